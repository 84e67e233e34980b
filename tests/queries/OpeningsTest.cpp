// Opening-balance lists, account summary and year end: YE_NC_kmzz1, YE_NC_kmmx1, YE_NC_kmfz1,
// YE_NC_YM, JD_YM_kmzz, JD_YM_kmmx1, JD_YM_kmfz1 and Nc6 on a small book whose figures are
// written out, and on random books checked against a plain summation of their rows.
#include "database/Dataset.h"
#include "support/Book.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;

namespace {

// Every code here begins with a digit, so the range "0" to "z" takes in every account; the queries
// take the low code, the high code and the year, in that order.
const QString kAll0 = QStringLiteral("0");
const QString kAllZ = QStringLiteral("z");

// Numbers to 4 decimals without trailing zeros, so "1130", "-300", "12.5".
QString cell(const QVariant& v)
{
    // Only doubles are reformatted; integers and text come back through toString as they are.
    if (v.typeId() != QMetaType::Double)
        return v.toString();
    // Four fixed decimals, then trailing zeros and the dot are cut: 12.5 gives "12.5000" then
    // "12.5", and 1130 gives "1130.0000", "1130." then "1130". The dot that 'f' always writes
    // stops the loop before it reaches zeros of the integer part.
    QString s = QString::number(v.toDouble(), 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.00001 becomes "-0.0000" and then "-0", so it is shown as "0" like
    // any other zero.
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// The rows of a statement, each the named columns joined by "|".
QStringList rows(const QString& file, const QString& sql, const Params& params, const QString& columns)
{
    Dataset ds(file, sql, params);
    // Cells follow the order of the columns argument, not the statement's column order, so the
    // expected strings are written in that order.
    const QStringList names = columns.split(QLatin1Char('|'));
    QStringList out;
    // Every row is read from first to eof; an empty result gives an empty list.
    for (ds.first(); !ds.eof(); ds.next()) {
        QStringList cells;
        for (const QString& name : names)
            cells << cell(ds.value(name));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The book begins in July 2024 with the figures of January to June. No voucher in August;
// 140502 turns from goods (3) to goods with quantities (4) in October.
//   1001 cash; 1122 receivables by unit (乙 has a credit balance); 1405 goods with 140501 and
//   140502; 2202 payables (credit-normal, with a debit balance); 2221 taxes (credit) with
//   222101 (debit-normal) and 222102 (credit); 4001 capital; 4103 profit; 6001 sales; 6602 costs.
struct SmallBook {
    // The book starts in month 7 of 2024, the month the opening rows below are written for.
    Book book{QStringLiteral("4222"), 2024, 7};
    // Ids returned by book.aux, kept so that expected rows can print them as fzdm1.
    qint64 unitA = 0, unitB = 0, goodsA = 0, goodsB = 0;

    SmallBook()
    {
        // The fourth field is the direction, with 1 on the credit-normal accounts, and the fifth
        // is the property; false marks 1405 and 2221, the two accounts with sub-accounts.
        const std::vector<AccountRow> accounts = {
            {"1001", "库存现金", 0, 0, 0},        {"1122", "应收账款", 0, 0, 7},
            {"1405", "库存商品", 0, 0, 0, false}, {"140501", "甲商品", 0, 0, 4},
            {"140502", "乙商品", 0, 0, 3},        {"2202", "应付账款", 1, 1, 0},
            {"2221", "应交税费", 1, 1, 0, false}, {"222101", "进项税额", 1, 0, 0},
            {"222102", "销项税额", 1, 1, 0},      {"4001", "实收资本", 2, 1, 0},
            {"4103", "本年利润", 2, 1, 0},        {"6001", "主营业务收入", 3, 1, 0},
            {"6602", "管理费用", 5, 0, 0},
        };
        for (const auto& a : accounts)
            book.account(a);
        unitA = book.aux(7, QStringLiteral("客户甲"));
        unitB = book.aux(7, QStringLiteral("客户乙"));
        // The goods take aux kind 3 whether their account has property 4 (140501) or 3 (140502).
        goodsA = book.aux(3, QStringLiteral("商品A"));
        goodsB = book.aux(3, QStringLiteral("商品B"));

        // Writes one July opening row: year-start amount, debit and credit totals so far this
        // year, and current balance, with quantities. In each call the balance is the year-start
        // amount moved by the totals on the account's own side: 1001 gives 1000 + 500 - 300 =
        // 1200, credit-normal 2202 gives -200 + 0 - 100 = -300, and 140501's quantity gives 20 +
        // 10 = 30.
        auto open = [&](const char* kjdm, qint64 fz, double ncJE, double jfLJ, double dfLJ, double JE,
                        double ncSL = 0, double jfslLJ = 0, double SL = 0) {
            book.opening({.year = 2024, .month = 7, .kjdm = QString::fromLatin1(kjdm), .fzdm1 = fz, .ncJE = ncJE,
                          .ncSL = ncSL, .JE = JE, .SL = SL, .jfjeLJ = jfLJ, .dfjeLJ = dfLJ, .jfslLJ = jfslLJ});
        };
        open("1001", 0, 1000, 500, 300, 1200);
        open("1122", unitA, 800, 200, 0, 1000);
        // 客户乙 has only a credit of 300 this year, so its debit-normal balance is -300.
        open("1122", unitB, 0, 0, 300, -300);
        open("140501", goodsA, 2000, 1000, 0, 3000, 20, 10, 30);
        open("140502", goodsB, 500, 0, 0, 500);
        open("2202", 0, -200, 100, 0, -300);
        open("222101", 0, 100, 50, 0, 150);
        open("222102", 0, 400, 0, 100, 500);
        open("4001", 0, 4200, 0, 1150, 5350);

        // Writes one voucher line. The lines of each month and voucher number balance, e.g.
        // voucher 2 of July debits 1130 against credits of 1000 and 130.
        auto line = [&](int month, int pzh, const char* kjdm, double jf, double df, qint64 fz = 0,
                        double jfsl = 0, double dfsl = 0) {
            LineRow l;
            l.year = 2024;
            l.month = month;
            l.pzh = pzh;
            l.kjdm = QString::fromLatin1(kjdm);
            l.jfje = jf;
            l.dfje = df;
            l.fzdm1 = fz;
            l.jfsl = jfsl;
            l.dfsl = dfsl;
            // Unit prices are amount over quantity, and 0 without a quantity: the September 140501
            // line gives 600 / 5 = 120.
            l.jfdj = jfsl != 0 ? jf / jfsl : 0;
            l.dfdj = dfsl != 0 ? df / dfsl : 0;
            book.line(l);
        };
        line(7, 1, "1001", 500, 0);
        line(7, 1, "6001", 0, 500);
        line(7, 2, "1122", 1130, 0, unitA);
        line(7, 2, "6001", 0, 1000);
        line(7, 2, "222102", 0, 130);
        line(9, 1, "140501", 600, 0, goodsA, 5);
        line(9, 1, "222101", 78, 0);
        line(9, 1, "2202", 0, 678);
        line(9, 2, "6602", 200, 0);
        line(9, 2, "1001", 0, 200);
        line(10, 1, "140502", 100, 0, goodsB);
        line(10, 1, "1001", 0, 100);
        // The property changes between the October and November lines, so 140502 has an opening
        // row and one line under property 3 and a line under property 4.
        book.db().exec(QStringLiteral("update kjkmGL set sx = 4 where dm = '140502'"));
        line(11, 1, "140502", 240, 0, goodsB, 2);
        line(11, 1, "1001", 0, 240);
        line(12, 1, "2202", 678, 0);
        line(12, 1, "1001", 0, 678);
        line(12, 2, "1122", 300, 0, unitB);
        line(12, 2, "1001", 0, 300);
        line(12, 3, "6001", 1500, 0);
        line(12, 3, "4103", 0, 1500);
        line(12, 4, "4103", 200, 0);
        line(12, 4, "6602", 0, 200);
        line(12, 5, "1122", 1500, 0, unitA);
        line(12, 5, "140501", 0, 1500, goodsA, 0, 12);
    }

    // Reads through the book's file, so it sees every row the book has written so far.
    QStringList query(const QString& sql, const Params& params, const QString& columns)
    {
        return rows(book.file(), sql, params, columns);
    }
};

} // namespace

TEST(OpeningsTest, OpeningListsSumTheRowsAndRollUpToLevelOne)
{
    SmallBook b;
    // Every account, with the year given as text.
    const Params all = {kAll0, kAllZ, QStringLiteral("2024")};
    // In the level-one list 2221 shows 300 = 400 - 100 and 350 = 500 - 150, while its movements 50
    // and 100 are added without negation.
    const QString accountColumns = QStringLiteral("year|dm|mc|kjfx|ncJE1|jfjeLJ1|dfjeLJ1|JE1");

    // Level 1: 222101 is debit-normal under the credit-normal 2221, so its balances count negated.
    EXPECT_EQ(b.query(QStringLiteral("select * from YE_NC_kmzz1"), all, accountColumns),
              QStringList({"2024|1001|库存现金|0|1000|500|300|1200", "2024|1122|应收账款|0|800|200|300|700",
                           "2024|1405|库存商品|0|2500|1000|0|3500", "2024|2202|应付账款|1|-200|100|0|-300",
                           "2024|2221|应交税费|1|300|50|100|350", "2024|4001|实收资本|1|4200|0|1150|5350"}));
    // The last-level list keeps one row per account, so 1122's two units are summed: 800 + 0, 200
    // + 0, 0 + 300 and 1000 - 300 = 700. Here 222101 keeps its own direction 0 and positive
    // figures.
    EXPECT_EQ(b.query(QStringLiteral("select * from YE_NC_kmmx1"), all, accountColumns),
              QStringList({"2024|1001|库存现金|0|1000|500|300|1200", "2024|1122|应收账款|0|800|200|300|700",
                           "2024|140501|甲商品|0|2000|1000|0|3000", "2024|140502|乙商品|0|500|0|0|500",
                           "2024|2202|应付账款|1|-200|100|0|-300", "2024|222101|进项税额|0|100|50|0|150",
                           "2024|222102|销项税额|1|400|0|100|500", "2024|4001|实收资本|1|4200|0|1150|5350"}));
    // One row per account and aux, with a blank aux name where the account has none; only 140501
    // has quantities.
    EXPECT_EQ(b.query(QStringLiteral("select * from YE_NC_kmfz1"), all,
                      QStringLiteral("year|kjdm|kjkmmc|fzkmmc|kjfx|ncJE|ncSL|jfjeLJ|dfjeLJ|jfslLJ|dfslLJ|JE|SL")),
              QStringList({"2024|1001|库存现金||0|1000|0|500|300|0|0|1200|0",
                           "2024|1122|应收账款|客户甲|0|800|0|200|0|0|0|1000|0",
                           "2024|1122|应收账款|客户乙|0|0|0|0|300|0|0|-300|0",
                           "2024|140501|甲商品|商品A|0|2000|20|1000|0|10|0|3000|30",
                           "2024|140502|乙商品|商品B|0|500|0|0|0|0|0|500|0",
                           "2024|2202|应付账款||1|-200|0|100|0|0|0|-300|0",
                           "2024|222101|进项税额||0|100|0|50|0|0|0|150|0",
                           "2024|222102|销项税额||1|400|0|0|100|0|0|500|0",
                           "2024|4001|实收资本||1|4200|0|0|1150|0|0|5350|0"}));

    // One account with its sub-accounts, the year as a number; a year without rows.
    const struct {
        // The range "2221" to "2221z" holds 2221 and every code that starts with it, since
        // "222101" sorts after "2221" and before "2221z". YE_NC_kmzz1 returns the level-one code,
        // YE_NC_kmmx1 the sub-accounts, YE_NC_kmfz1 one code per aux, and 2023 returns nothing.
        const char* query;
        Params params;
        QStringList codes;
    } ranges[] = {
        {"YE_NC_kmzz1", {QStringLiteral("2221"), QStringLiteral("2221z"), 2024}, {"2221"}},
        {"YE_NC_kmmx1", {QStringLiteral("2221"), QStringLiteral("2221z"), 2024}, {"222101", "222102"}},
        {"YE_NC_kmmx1", {QStringLiteral("1405"), QStringLiteral("1405z"), 2024}, {"140501", "140502"}},
        {"YE_NC_kmfz1", {QStringLiteral("1122"), QStringLiteral("1122z"), 2024}, {"1122", "1122"}},
        {"YE_NC_kmzz1", {kAll0, kAllZ, 2023}, {}},
    };
    for (const auto& r : ranges) {
        const QString q = QString::fromLatin1(r.query);
        // YE_NC_kmfz1 names its code column kjdm; the other two name it dm.
        const QString code = q == QLatin1String("YE_NC_kmfz1") ? QStringLiteral("kjdm") : QStringLiteral("dm");
        EXPECT_EQ(b.query(QStringLiteral("select * from ") + q, r.params, code), r.codes) << r.query;
    }
}

TEST(OpeningsTest, OpeningTotalsSplitBalancesBySide)
{
    SmallBook b;
    // The six totals cover the whole selection and repeat on every row.
    const QString totals = QStringLiteral("ncjfYE|ncdfYE|jfYE|dfYE|jfLJ|dfLJ");

    // A balance signed against its account's direction lies on the other side: 2202 (credit-normal,
    // -200 / -300) counts as debit, 客户乙 (debit-normal, -300) as credit.
    const QStringList all = b.query(QStringLiteral("SELECT * FROM YE_NC_YM "), {kAll0, kAllZ, QStringLiteral("2024")}, totals);
    // Nine rows, one per opening row. Opening debits are 1000 + 800 + 2000 + 500 + 100, plus 200
    // from 2202, which is 4600, against 400 + 4200 = 4600. The current balances are 6150 on each
    // side, with 300 from 客户乙 counted as credit and 300 from 2202 counted as debit.
    EXPECT_EQ(all, QStringList(9, QStringLiteral("4600|4600|6150|6150|1850|1850")));

    // With the range cut to 1122 the totals cover only its two rows: 800 opening debit, 1000 debit
    // and 300 credit balance, and 200 and 300 year to date.
    EXPECT_EQ(b.query(QStringLiteral("select * from YE_NC_YM"), {QStringLiteral("1122"), QStringLiteral("1122z"), 2024},
                      QStringLiteral("year|kjdm|fzdm1|ncJE|JE|SL|ncSL|jfjeLJ|dfjeLJ|jfslLJ|dfslLJ|") + totals),
              QStringList({QStringLiteral("2024|1122|%1|800|1000|0|0|200|0|0|0|800|0|1000|300|200|300").arg(b.unitA),
                           QStringLiteral("2024|1122|%1|0|-300|0|0|0|300|0|0|800|0|1000|300|200|300").arg(b.unitB)}));
    // The book has no 2025 rows yet, so the list is empty.
    EXPECT_TRUE(b.query(QStringLiteral("select * from YE_NC_YM"), {kAll0, kAllZ, 2025}, totals).isEmpty());
}

TEST(OpeningsTest, AccountSummaryGivesEachMonthWithLines)
{
    SmallBook b;
    // jfjeHJ and dfjeHJ sum the month's lines only; opening rows add nothing, so 1122 gives 1130
    // in July although its opening debit total is 200. December's 978 for 1001 is 678 + 300 from
    // vouchers 1 and 2.
    const QString columns = QStringLiteral("year|month|kjdm|mc|jfjeHJ|dfjeHJ");
    // August has no voucher and gives no row.
    const QStringList levelOne = {
        "2024|7|1001|库存现金|500|0",      "2024|9|1001|库存现金|0|200",      "2024|10|1001|库存现金|0|100",
        "2024|11|1001|库存现金|0|240",     "2024|12|1001|库存现金|0|978",     "2024|7|1122|应收账款|1130|0",
        "2024|12|1122|应收账款|1800|0",    "2024|9|1405|库存商品|600|0",      "2024|10|1405|库存商品|100|0",
        "2024|11|1405|库存商品|240|0",     "2024|12|1405|库存商品|0|1500",    "2024|9|2202|应付账款|0|678",
        "2024|12|2202|应付账款|678|0",     "2024|7|2221|应交税费|0|130",      "2024|9|2221|应交税费|78|0",
        "2024|12|4103|本年利润|200|1500",  "2024|7|6001|主营业务收入|0|1500", "2024|12|6001|主营业务收入|1500|0",
        "2024|9|6602|管理费用|200|0",      "2024|12|6602|管理费用|0|200",
    };
    const QStringList lastLevel = {
        "2024|7|1001|库存现金|500|0",      "2024|9|1001|库存现金|0|200",      "2024|10|1001|库存现金|0|100",
        "2024|11|1001|库存现金|0|240",     "2024|12|1001|库存现金|0|978",     "2024|7|1122|应收账款|1130|0",
        "2024|12|1122|应收账款|1800|0",    "2024|9|140501|甲商品|600|0",      "2024|12|140501|甲商品|0|1500",
        "2024|10|140502|乙商品|100|0",     "2024|11|140502|乙商品|240|0",     "2024|9|2202|应付账款|0|678",
        "2024|12|2202|应付账款|678|0",     "2024|9|222101|进项税额|78|0",     "2024|7|222102|销项税额|0|130",
        "2024|12|4103|本年利润|200|1500",  "2024|7|6001|主营业务收入|0|1500", "2024|12|6001|主营业务收入|1500|0",
        "2024|9|6602|管理费用|200|0",      "2024|12|6602|管理费用|0|200",
    };
    // The year arrives as text or as a number.
    for (const QVariant& year : {QVariant(QStringLiteral("2024")), QVariant(2024)}) {
        // At level one 140501 and 140502 fold into 1405 and 222101 and 222102 into 2221. 2221's
        // July 130 credit and September 78 debit are taken from the sub-accounts without negation.
        EXPECT_EQ(b.query(QStringLiteral("select * from JD_YM_kmzz"), {kAll0, kAllZ, year}, columns), levelOne);
        // The last level keeps each sub-account and merges the auxes, so 1122's December is one
        // row of 300 + 1500.
        EXPECT_EQ(b.query(QStringLiteral("select * from JD_YM_kmmx1"), {kAll0, kAllZ, year}, columns), lastLevel);
    }

    // "1001" to "1405z" covers 1001, 1122 and the 1405 sub-accounts and stops before 2202. 1122
    // splits by unit, so its December is 1500 for 客户甲 and 300 for 客户乙; quantities show only where
    // a line had them.
    EXPECT_EQ(b.query(QStringLiteral("select * from JD_YM_kmfz1"), {QStringLiteral("1001"), QStringLiteral("1405z"), 2024},
                      QStringLiteral("month|kjdm|kjkmmc|fzkmmc|jfjeHJ|dfjeHJ|jfslHJ|dfslHJ")),
              QStringList({"7|1001|库存现金||500|0|0|0",        "9|1001|库存现金||0|200|0|0",
                           "10|1001|库存现金||0|100|0|0",       "11|1001|库存现金||0|240|0|0",
                           "12|1001|库存现金||0|978|0|0",       "7|1122|应收账款|客户甲|1130|0|0|0",
                           "12|1122|应收账款|客户甲|1500|0|0|0", "12|1122|应收账款|客户乙|300|0|0|0",
                           "9|140501|甲商品|商品A|600|0|5|0",   "12|140501|甲商品|商品A|0|1500|0|12",
                           "10|140502|乙商品|商品B|100|0|0|0",  "11|140502|乙商品|商品B|240|0|2|0"}));

    // As the account-summary window reads them: a range of months, its own order (names by pinyin:
    // 客户甲 before 客户乙).
    EXPECT_EQ(b.query(QStringLiteral("select * from JD_YM_kmzz where ( month >= 9 and month <= 11) order by  kjdm,year,month "),
                      {kAll0, kAllZ, QStringLiteral("2024")}, QStringLiteral("kjdm|month")),
              QStringList({"1001|9", "1001|10", "1001|11", "1405|9", "1405|10", "1405|11", "2202|9", "2221|9", "6602|9"}));
    // Only December has 1122 lines in months 9 to 12, so each unit gives one row.
    EXPECT_EQ(b.query(QStringLiteral("select * from JD_YM_kmfz1 where ( month >= 9 and month <= 12) order by  kjdm,fzkmmc,year,month "),
                      {QStringLiteral("1122"), QStringLiteral("1122z"), QStringLiteral("2024")}, QStringLiteral("fzdm1|month")),
              QStringList({QStringLiteral("%1|12").arg(b.unitA), QStringLiteral("%1|12").arg(b.unitB)}));
    // With no month filter the 2221 range returns only the months that had lines under its
    // sub-accounts.
    EXPECT_EQ(b.query(QStringLiteral("select * from JD_YM_kmzz"), {QStringLiteral("2221"), QStringLiteral("2221z"), 2024},
                      QStringLiteral("kjdm|month")),
              QStringList({"2221|7", "2221|9"}));
}

TEST(OpeningsTest, YearEndGivesTheNextYearsOpeningRows)
{
    SmallBook b;
    // Only rows with a non-zero closing are expected.
    const QString columns = QStringLiteral("kjdm|fzdm1|kjsx|fzsx|ncJE|ncSL|JE|SL");
    // 客户乙, 6001 and 6602 close at 0 and are left out; 140502's row (opened with property 3) and
    // its lines (3, then 4) merge into one row with the account's property 4; 2202 keeps its debit
    // balance as a negative amount.
    const QStringList next = {
        "1001|0|0|0|182|0|182|0",
        QStringLiteral("1122|%1|7|0|3630|0|3630|0").arg(b.unitA),
        QStringLiteral("140501|%1|4|0|2100|23|2100|23").arg(b.goodsA),
        QStringLiteral("140502|%1|4|0|840|2|840|2").arg(b.goodsB),
        "2202|0|0|0|-300|0|-300|0",
        "222101|0|0|0|228|0|228|0",
        "222102|0|0|0|630|0|630|0",
        "4001|0|0|0|5350|0|5350|0",
        "4103|0|0|0|1300|0|1300|0",
    };
    // Each closing is the opening balance moved by the year's lines on the account's side. 1001
    // gives 1200 + 500 - 200 - 100 - 240 - 678 - 300 = 182. 140501 gives 3000 + 600 - 1500 = 2100
    // and 30 + 5 - 12 = 23. Credit-normal 4103 gives 1500 - 200 = 1300. ncJE equals JE in every
    // row.
    EXPECT_EQ(b.query(QStringLiteral("select * from Nc6"), {QStringLiteral("2024")}, columns), next);
    // The book starts in 2024, so 2023 gives no rows.
    EXPECT_TRUE(b.query(QStringLiteral("select * from Nc6"), {2023}, columns).isEmpty());

    // Written as 2025's opening rows (month 1), they give the same closing for a 2025 without
    // vouchers, and balanced opening totals.
    b.book.db().exec(QStringLiteral("insert into yeGL (year, month, kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL) "
                                    "select 2025, 1, kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL from Nc6"),
                     {2024});
    // The copied rows carry no year-to-date totals and 2025 has no lines, so each closing equals
    // its opening.
    EXPECT_EQ(b.query(QStringLiteral("select * from Nc6"), {2025}, columns), next);
    // Debit side: 182 + 3630 + 2100 + 840 + 300 (2202) + 228 = 7280. Credit side: 630 + 5350 +
    // 1300 = 7280. The year-to-date totals are 0 because the copied rows have none.
    EXPECT_EQ(b.query(QStringLiteral("select * from YE_NC_YM"), {kAll0, kAllZ, 2025}, QStringLiteral("ncjfYE|ncdfYE|jfYE|dfYE|jfLJ|dfLJ")),
              QStringList(9, QStringLiteral("7280|7280|7280|7280|0|0")));
}

// Random books: Nc6 and JD_YM_kmmx1 against sums of the written rows, in cents and 1/10000 units.
TEST(OpeningsTest, RandomBooksMatchPlainSums)
{
    // Three fixed seeds make the same three books on every run, and SCOPED_TRACE names the seed of
    // any failure.
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        // Opening rows go in this start month, and lines go in it or in a later month up to
        // December.
        const int startMonth = pick(1, 6);
        Book book(QStringLiteral("4222"), 2023, startMonth);

        struct Acct {
            QString dm;
            int fx, sx;
        };
        std::vector<Acct> leaves;
        // Top codes 1001 to 1005 get direction i % 2 (1001 credit-normal, 1002 debit-normal, and
        // so on) and 0 to 3 sub-accounts. A top with no subs is itself a leaf with property 0.
        // Subs such as 100102 get a random direction and property 0, 4 or 7.
        for (int i = 1; i <= 5; ++i) {
            const QString top = QString::number(1000 + i);
            const int subs = pick(0, 3);
            book.account({top, QStringLiteral("科目%1").arg(top), 0, i % 2, 0, subs == 0});
            if (subs == 0)
                leaves.push_back({top, i % 2, 0});
            for (int s = 1; s <= subs; ++s) {
                const Acct a{top + QStringLiteral("0%1").arg(s), pick(0, 1), std::vector<int>{0, 4, 7}[pick(0, 2)]};
                book.account({a.dm, QStringLiteral("子目%1").arg(a.dm), 0, a.fx, a.sx});
                leaves.push_back(a);
            }
        }
        // Three aux ids per property that needs one: kind 3 for property 4 and kind 7 for property
        // 7.
        std::map<int, std::vector<qint64>> auxOf;  // by the account property
        for (int k = 0; k < 3; ++k) {
            auxOf[4].push_back(book.aux(3, QStringLiteral("货%1").arg(k)));
            auxOf[7].push_back(book.aux(7, QStringLiteral("户%1").arg(k)));
        }
        // Property 0 takes aux 0; the others pick one of three ids, so one code can appear under
        // several auxes.
        auto auxFor = [&](const Acct& a) -> qint64 {
            return a.sx == 0 ? 0 : auxOf[a.sx][static_cast<size_t>(pick(0, 2))];
        };

        using Key = std::pair<QString, qint64>;
        // Expected balances are kept per (code, aux) in whole cents and 1/10000 units, so no
        // floating error enters the expected side. The month sums are per (code, month), with
        // auxes merged as JD_YM_kmmx1 merges them.
        std::map<Key, std::pair<qint64, qint64>> closing;                   // cents, 1/10000 units
        std::map<std::pair<QString, int>, std::pair<qint64, qint64>> month;  // debit, credit cents
        // All rows go in one transaction, committed before the Datasets below open the book by its
        // file.
        book.db().begin();
        // Only one opening row per (code, aux): a repeated pick is skipped, so at most eight rows
        // are written.
        std::map<Key, bool> opened;
        for (int n = 0; n < 8; ++n) {
            const Acct& a = leaves[static_cast<size_t>(pick(0, static_cast<int>(leaves.size()) - 1))];
            const Key key{a.dm, auxFor(a)};
            if (opened[key])
                continue;
            opened[key] = true;
            // Amounts run from -500.00 to 2000.00, and only property 4 gets a quantity. With no
            // movement yet, the opening and current columns are equal.
            const qint64 je = pick(-50000, 200000), sl = a.sx == 4 ? pick(0, 900000) : 0;
            OpeningRow r;
            r.year = 2023;
            r.month = startMonth;
            r.kjdm = key.first;
            r.fzdm1 = key.second;
            r.ncJE = r.JE = je / 100.0;
            r.ncSL = r.SL = sl / 10000.0;
            book.opening(r);
            closing[key].first += je;
            closing[key].second += sl;
        }
        for (int n = 0; n < 300; ++n) {
            const Acct& a = leaves[static_cast<size_t>(pick(0, static_cast<int>(leaves.size()) - 1))];
            LineRow l;
            l.year = 2023;
            l.month = pick(startMonth, 12);
            l.pzh = pick(1, 20);
            l.kjdm = a.dm;
            l.fzdm1 = auxFor(a);
            // The amount, 0.01 to 9999.99, and the quantity, for property 4 only, go on the same
            // side.
            const qint64 amount = pick(1, 999999), qty = a.sx == 4 ? pick(1, 99999) : 0;
            const bool debit = pick(0, 1) == 0;
            (debit ? l.jfje : l.dfje) = amount / 100.0;
            (debit ? l.jfsl : l.dfsl) = qty / 10000.0;
            book.line(l);
            // A line raises the balance when its side matches the account's direction: a credit of
            // 12.34 on a credit-normal account adds 1234 cents, and a debit on it subtracts them.
            // Quantities take the same sign.
            const qint64 sign = (debit == (a.fx == 0)) ? 1 : -1;
            closing[{a.dm, l.fzdm1}].first += sign * amount;
            closing[{a.dm, l.fzdm1}].second += sign * qty;
            (debit ? month[{a.dm, l.month}].first : month[{a.dm, l.month}].second) += amount;
        }
        // A line of another year is not counted.
        LineRow later;
        // This 77 debit dated 2024 must appear in neither 2023 result.
        later.year = 2024;
        later.month = 1;
        later.kjdm = leaves.front().dm;
        later.fzdm1 = auxFor(leaves.front());
        later.jfje = 77;
        book.line(later);
        book.db().commit();

        // Maps each leaf code to its Acct, so that the expected kjsx can be read from it.
        std::map<Key, Acct> accountOf;
        for (const Acct& a : leaves)
            accountOf[{a.dm, 0}] = a;
        // Expected rows come in map order, by code and then aux id. Keys whose amount and quantity
        // both close at 0 are left out, as Nc6 leaves out 客户乙 in the small book.
        QStringList expected;
        for (const auto& [key, v] : closing) {
            if (v.first == 0 && v.second == 0)
                continue;
            expected << QStringLiteral("%1|%2|%3|%4|%5").arg(key.first).arg(key.second)
                            .arg(accountOf[{key.first, 0}].sx).arg(v.first).arg(v.second);
        }
        QStringList actual;
        {
            Dataset ds(book.file(), QStringLiteral("select * from Nc6"), {2023});
            for (ds.first(); !ds.eof(); ds.next()) {
                // Values are rounded to whole cents and units before comparing, so floating noise
                // in the sums cannot fail the test; ncJE must equal JE.
                EXPECT_EQ(std::llround(ds.number(QStringLiteral("ncJE")) * 100), std::llround(ds.number(QStringLiteral("JE")) * 100));
                EXPECT_EQ(std::llround(ds.number(QStringLiteral("ncSL")) * 10000), std::llround(ds.number(QStringLiteral("SL")) * 10000));
                actual << QStringLiteral("%1|%2|%3|%4|%5").arg(ds.text(QStringLiteral("kjdm"))).arg(ds.integer(QStringLiteral("fzdm1")))
                              .arg(ds.integer(QStringLiteral("kjsx"))).arg(std::llround(ds.number(QStringLiteral("JE")) * 100))
                              .arg(std::llround(ds.number(QStringLiteral("SL")) * 10000));
            }
        }
        EXPECT_EQ(actual, expected);

        // Expected months come in map order, by code and then month, one for each month in which a
        // code had a line.
        QStringList expectedMonths, actualMonths;
        for (const auto& [key, v] : month)
            expectedMonths << QStringLiteral("%1|%2|%3|%4").arg(key.first).arg(key.second).arg(v.first).arg(v.second);
        {
            Dataset ds(book.file(), QStringLiteral("select * from JD_YM_kmmx1"), {kAll0, kAllZ, 2023});
            for (ds.first(); !ds.eof(); ds.next())
                actualMonths << QStringLiteral("%1|%2|%3|%4").arg(ds.text(QStringLiteral("kjdm"))).arg(ds.integer(QStringLiteral("month")))
                                    .arg(std::llround(ds.number(QStringLiteral("jfjeHJ")) * 100))
                                    .arg(std::llround(ds.number(QStringLiteral("dfjeHJ")) * 100));
        }
        EXPECT_EQ(actualMonths, expectedMonths);
    }
}
