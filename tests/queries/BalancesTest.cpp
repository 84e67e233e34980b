// Month balances: JDY_YM_Kmmx1, JDY_YM_kmmx2, JDY_YM_kmzz2, JDY_YM_Kmfz5, JDY_YM_Kmfz,
// JDY_YM_Kmfz6 and wb_ye_mc on a small book whose figures are written out, and on random books
// checked against a plain summation of their rows.
#include "database/Dataset.h"
#include "support/Book.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;

namespace {

// Rounds to the nearest cent with llround, so exact halves go away from zero. Amounts from the
// datasets and the expected doubles both pass through it, so small binary errors in either one
// vanish before the two are compared.
qint64 cents(double v) { return std::llround(v * 100.0); }
// Quantities are compared to four decimals in the same way as amounts are compared to two: scaled
// by 10000 and rounded to an integer.
qint64 units4(double v) { return std::llround(v * 10000.0); }

// The lower code bound. Paired with "z", it takes in every digit code when codes are compared as
// text.
const QString kAll0 = QStringLiteral("0");
const QString kAllZ = QStringLiteral("z");

// Parameters in the order the stored queries take them: ?1 and ?2 are the code bounds, here the
// whole chart, ?3 is the year and ?4 the month.
Params period(int year, int month) { return {kAll0, kAllZ, year, month}; }

// The book: begins 2024-07 with the figures of January to June; August has no voucher; the year
// end into 2025 was run for 1001 only.
//   1001 cash; 1002 bank with 100201 and 100202 (foreign currency: USD and a EUR holder without a
//   currency name); 1122 receivables by unit; 1405 goods with quantities; 2202 payables (credit)
//   with 220201 (credit) and 220202 (debit); 2221 taxes (credit, ends in a debit balance);
//   4001 capital without any figure; 6001 sales.
struct SmallBook {
    // Built with code structure "4222", year 2024 and month 7. The opening rows written below
    // carry month 7 to match.
    Book book{QStringLiteral("4222"), 2024, 7};
    // Ids of the auxiliary accounts, set in the constructor. Zero is the fzdm1 of lines and
    // openings with no auxiliary account.
    qint64 unitA = 0, unitB = 0, steel = 0, usd = 0, eur = 0;

    SmallBook()
    {
        // Positional rows: code, name, then three integers and the last-level flag. The same
        // layout appears in the random test, where the fourth value is the direction fx and the
        // fifth is sx. Rows with false are the parents 1002 and 2202.
        const std::vector<AccountRow> accounts = {
            {"1001", "库存现金", 0, 0, 0},         {"1002", "银行存款", 0, 0, 0, false},
            {"100201", "工商银行", 0, 0, 0},       {"100202", "外币户", 0, 0, 1},
            {"1122", "应收账款", 0, 0, 7},         {"1405", "库存商品", 0, 0, 4},
            {"2202", "应付账款", 1, 1, 0, false},  {"220201", "货款", 1, 1, 7},
            {"220202", "暂付款", 1, 0, 0},         {"2221", "应交税费", 1, 1, 0},
            {"4001", "实收资本", 2, 1, 0},         {"6001", "主营业务收入", 3, 1, 0},
        };
        for (const auto& a : accounts)
            book.account(a);
        unitA = book.aux(7, QStringLiteral("甲公司"));
        unitB = book.aux(7, QStringLiteral("乙公司"));
        steel = book.aux(3, QStringLiteral("钢材"));
        usd = book.aux(1, QStringLiteral("美元存款"), 1);
        eur = book.aux(1, QStringLiteral("欧元存款"), 1);
        // Only the USD holder gets a currency name. The EUR holder keeps none, and wb_ye_mc leaves
        // it out further down.
        book.db().exec(QStringLiteral("update fzkmGL set wbMC = '美元' where id = ?1"), {usd});

        // Writes one opening row at month 7 of 2024. ncJE is the year's opening, JE is the balance
        // at the start month, and jfLJ/dfLJ are January to June. For 1001 that gives 1000 + 2000 −
        // 1500 = 1500 = JE.
        auto open = [&](const char* kjdm, qint64 fz, double ncJE, double JE, double jfLJ, double dfLJ,
                        double ncSL = 0, double SL = 0, double jfslLJ = 0) {
            book.opening({.year = 2024, .month = 7, .kjdm = QString::fromLatin1(kjdm), .fzdm1 = fz, .ncJE = ncJE,
                          .ncSL = ncSL, .JE = JE, .SL = SL, .jfjeLJ = jfLJ, .dfjeLJ = dfLJ, .jfslLJ = jfslLJ});
        };
        open("1001", 0, 1000, 1500, 2000, 1500);
        open("100201", 0, 5000, 8000, 6000, 3000);
        open("100202", usd, 700, 1400, 700, 0, 100, 200, 100);
        open("100202", eur, 80, 80, 0, 0, 10, 10);
        open("1122", unitA, 300, 300, 0, 0);
        open("1405", steel, 1000, 1000, 0, 0, 10, 10);
        open("220201", unitB, 2000, 2500, 0, 500);
        open("220202", 0, 400, 400, 0, 0);
        // A credit account opening in credit: 100 + 0 − 150 gives the −50 it starts July with.
        open("2221", 0, 100, -50, 150, 0);
        // The 2025 opening of 1001 equals its 2024-12 balance: 1500 at the start plus the July
        // debit of 200 gives 1700. No other account gets a 2025 row, so the others open 2025 at
        // zero.
        OpeningRow next;
        next.year = 2025;
        next.month = 1;
        next.kjdm = QStringLiteral("1001");
        next.ncJE = next.JE = 1700;
        book.opening(next);

        // Lines without an auxiliary account leave fz at 0. Quantities default to zero on both
        // sides.
        auto line = [&](int y, int m, int pzh, const char* kjdm, double jf, double df, qint64 fz = 0,
                        double jfsl = 0, double dfsl = 0) {
            LineRow l;
            l.year = y;
            l.month = m;
            l.pzh = pzh;
            l.kjdm = QString::fromLatin1(kjdm);
            l.jfje = jf;
            l.dfje = df;
            l.fzdm1 = fz;
            l.jfsl = jfsl;
            l.dfsl = dfsl;
            book.line(l);
        };
        line(2024, 7, 1, "1001", 200, 0);
        line(2024, 7, 1, "100201", 0, 200);
        // One balanced voucher: 1130 debit on the receivable against 1000 of sales and 130 of tax.
        line(2024, 7, 2, "1122", 1130, 0, unitA);
        line(2024, 7, 2, "6001", 0, 1000);
        line(2024, 7, 2, "2221", 0, 130);
        line(2024, 7, 3, "1405", 500, 0, steel, 5);
        line(2024, 7, 3, "220201", 0, 500, unitB);
        // The 300 debit on the tax account takes its July balance of 80 in credit to −220.
        line(2024, 9, 1, "2221", 300, 0);
        line(2024, 9, 1, "100201", 0, 300);
        line(2024, 9, 2, "100202", 700, 0, usd, 100);
        line(2024, 9, 2, "6001", 0, 700);
        line(2024, 9, 3, "220202", 100, 0);
        line(2024, 9, 3, "100201", 0, 100);
        // Carries a credit quantity of 3, so steel ends September at 10 + 5 − 3 = 12 units.
        line(2024, 9, 4, "1405", 0, 300, steel, 0, 3);
        line(2024, 9, 4, "220201", 300, 0, unitB);
        // The only lines of 2025. They show that months after the year end start from the 2025
        // opening.
        line(2025, 1, 1, "1001", 50, 0);
        line(2025, 1, 1, "6001", 0, 50);
    }

    // Wraps a stored query or table function in "select *" over the book's file.
    Dataset open(const QString& query, const Params& params)
    {
        return Dataset(book.file(), QStringLiteral("select * from ") + query, params);
    }
};

// The row of the dataset whose columns equal the key values, or -1.
int findRow(const Dataset& d, const QStringList& columns, const QVariantList& key)
{
    // Linear scan that returns the first row where every key column matches. Values are compared
    // as text, so an integer key such as an auxiliary id matches its column whatever the stored
    // type.
    for (int r = 0; r < d.recordCount(); ++r) {
        bool same = true;
        for (int c = 0; c < columns.size() && same; ++c)
            same = d.valueAt(r, d.fieldIndex(columns[c])).toString() == key[c].toString();
        if (same)
            return r;
    }
    return -1;
}

// The column's values as text, in the order the dataset returns them. This lets a test compare the
// row order and the content at once.
QStringList column(const Dataset& d, const QString& name)
{
    QStringList out;
    for (int r = 0; r < d.recordCount(); ++r)
        out << d.valueAt(r, d.fieldIndex(name)).toString();
    return out;
}

// Columns and expected values are paired by position, so expected must have at least as many
// entries as columns.
void expectAmounts(const Dataset& d, int row, const QStringList& columns, const std::vector<double>& expected,
                   const std::string& what)
{
    for (int c = 0; c < columns.size(); ++c)
        EXPECT_EQ(cents(d.valueAt(row, d.fieldIndex(columns[c])).toDouble()), cents(expected[c]))
            << what << " " << columns[c].toStdString();
}

} // namespace

TEST(Balances, AccountMonthFigures)
{
    SmallBook b;
    struct Case {
        int year, month;
        const char* kjdm;
        double ncYE0, ncye1, jfYJ, dfYJ, jfLJ, dfLJ, ye;
    };
    // Worked case for 100201 in September: vouchers of July (200) and September (300 + 100) on the
    // credit side give dfYJ 400, dfLJ 3000 + 600 = 3600 and ye 8000 − 600 = 7400.
    const Case cases[] = {
        // Start month: the opening carries January to June.
        {2024, 7, "1001", 1000, 1500, 200, 0, 2200, 1500, 1700},
        {2024, 7, "100201", 5000, 8000, 0, 200, 6000, 3200, 7800},
        {2024, 7, "100202", 780, 1480, 0, 0, 700, 0, 1480},
        {2024, 7, "220201", 2000, 2500, 0, 500, 0, 1000, 3000},
        {2024, 7, "2221", 100, -50, 0, 130, 150, 130, 80},
        {2024, 7, "4001", 0, 0, 0, 0, 0, 0, 0},
        {2024, 7, "6001", 0, 0, 0, 1000, 0, 1000, 1000},
        // A month without vouchers.
        {2024, 8, "1001", 1000, 1500, 0, 0, 2200, 1500, 1700},
        {2024, 8, "2221", 100, -50, 0, 0, 150, 130, 80},
        // The credit account turns to a debit balance.
        {2024, 9, "2221", 100, -50, 300, 0, 450, 130, -220},
        {2024, 9, "100201", 5000, 8000, 0, 400, 6000, 3600, 7400},
        {2024, 9, "100202", 780, 1480, 700, 0, 1400, 0, 2180},
        {2024, 9, "1405", 1000, 1000, 0, 300, 500, 300, 1200},
        {2024, 9, "220202", 400, 400, 100, 0, 100, 0, 500},
        {2024, 9, "6001", 0, 0, 0, 700, 0, 1700, 1700},
        // Before the start month: the start month's opening.
        {2024, 6, "1001", 1000, 1500, 0, 0, 2000, 1500, 1500},
        // After the year end of 1001 only: accounts without an opening row of the year open at 0.
        {2025, 1, "1001", 1700, 1700, 50, 0, 50, 0, 1750},
        {2025, 1, "6001", 0, 0, 0, 50, 0, 50, 50},
        {2025, 1, "100201", 0, 0, 0, 0, 0, 0, 0},
        {2023, 12, "1001", 0, 0, 0, 0, 0, 0, 0},
    };
    const QStringList cols = {"ncYE0", "ncye1", "jfYJ", "dfYJ", "jfLJ", "dfLJ", "ye"};
    for (const Case& c : cases) {
        // Every case reads the whole chart for its own period and then looks up its account.
        Dataset d = b.open(QStringLiteral("JDY_YM_Kmmx1"), period(c.year, c.month));
        const int r = findRow(d, {"kjdm"}, {QString::fromLatin1(c.kjdm)});
        // ASSERT stops the test here, because a missing row would make the indexed reads below
        // meaningless.
        ASSERT_GE(r, 0) << c.kjdm;
        expectAmounts(d, r, cols, {c.ncYE0, c.ncye1, c.jfYJ, c.dfYJ, c.jfLJ, c.dfLJ, c.ye},
                      std::to_string(c.year) + "-" + std::to_string(c.month) + " " + c.kjdm);
        // The year and month columns echo the period that was asked for.
        EXPECT_EQ(d.valueAt(r, d.fieldIndex("year")).toInt(), c.year);
        EXPECT_EQ(d.valueAt(r, d.fieldIndex("month")).toInt(), c.month);
    }
}

TEST(Balances, AccountRowsAreTheLastLevelAccountsOfTheRange)
{
    SmallBook b;
    Dataset all = b.open(QStringLiteral("JDY_YM_Kmmx1"), period(2024, 9));
    // Only last-level accounts are listed, in code order. 4001 is included even though it has no
    // figure, and the parents 1002 and 2202 are not.
    EXPECT_EQ(column(all, "kjdm"), QStringList({"1001", "100201", "100202", "1122", "1405", "220201", "220202",
                                                "2221", "4001", "6001"}));
    // kjfx is each account's own direction. 220202 is debit (0) under the credit parent 2202.
    EXPECT_EQ(column(all, "kjfx"), QStringList({"0", "0", "0", "0", "0", "1", "0", "1", "1", "1"}));

    // One account tree, with year and month given as text as the older callers do.
    Dataset bank = b.open(QStringLiteral("JDY_YM_Kmmx1"),
                          {QStringLiteral("1002"), QStringLiteral("1002z"), QStringLiteral("2024"), QStringLiteral("09")});
    EXPECT_EQ(column(bank, "kjdm"), QStringList({"100201", "100202"}));
    // With bounds "1002" and "1002z" only codes beginning with 1002 fall inside. Row 0 is 100201
    // with September's 7400.
    EXPECT_EQ(cents(bank.valueAt(0, bank.fieldIndex("ye")).toDouble()), cents(7400));
}

TEST(Balances, BalanceListsOfLevelOneAndLastLevelAccounts)
{
    SmallBook b;
    struct Row {
        const char* code;
        const char* name;
        int fx;
        double nc, jfYJ, dfYJ, jfLJ, dfLJ, ye;
    };
    const QStringList cols = {"年初余额", "借方月计", "贷方月计", "借方累计", "贷方累计", "余额"};
    // Rows are matched by position, so the expected list must be in the query's order. The count
    // is asserted first, so indexing into rows stays in range.
    auto check = [&](const QString& query, const std::vector<Row>& rows) {
        Dataset d = b.open(query, period(2024, 9));
        ASSERT_EQ(d.recordCount(), static_cast<int>(rows.size())) << query.toStdString();
        for (int i = 0; i < d.recordCount(); ++i) {
            const Row& e = rows[i];
            EXPECT_EQ(d.valueAt(i, d.fieldIndex("科目代码")).toString(), QString::fromUtf8(e.code));
            EXPECT_EQ(d.valueAt(i, d.fieldIndex("科目名称")).toString(), QString::fromUtf8(e.name));
            EXPECT_EQ(d.valueAt(i, d.fieldIndex("余额方向")).toInt(), e.fx) << e.code;
            expectAmounts(d, i, cols, {e.nc, e.jfYJ, e.dfYJ, e.jfLJ, e.dfLJ, e.ye}, query.toStdString() + " " + e.code);
        }
    };
    // 220202 is a debit account under the credit account 2202: its balances enter with the sign
    // turned. 4001 has no figure and is not listed.
    check(QStringLiteral("JDY_YM_kmzz2"), {
                                              {"1001", "库存现金", 0, 1000, 0, 0, 2200, 1500, 1700},
                                              {"1002", "银行存款", 0, 5780, 700, 400, 7400, 3600, 9580},
                                              {"1122", "应收账款", 0, 300, 0, 0, 1130, 0, 1430},
                                              {"1405", "库存商品", 0, 1000, 0, 300, 500, 300, 1200},
                                              {"2202", "应付账款", 1, 1600, 400, 0, 400, 1000, 2200},
                                              {"2221", "应交税费", 1, 100, 300, 0, 450, 130, -220},
                                              {"6001", "主营业务收入", 1, 0, 0, 700, 0, 1700, 1700},
                                          });
    // Same figures per last-level account. Here 220202 keeps its own debit direction and sign: 400
    // + 100 = 500.
    check(QStringLiteral("JDY_YM_kmmx2"), {
                                              {"1001", "库存现金", 0, 1000, 0, 0, 2200, 1500, 1700},
                                              {"100201", "工商银行", 0, 5000, 0, 400, 6000, 3600, 7400},
                                              {"100202", "外币户", 0, 780, 700, 0, 1400, 0, 2180},
                                              {"1122", "应收账款", 0, 300, 0, 0, 1130, 0, 1430},
                                              {"1405", "库存商品", 0, 1000, 0, 300, 500, 300, 1200},
                                              {"220201", "货款", 1, 2000, 300, 0, 300, 1000, 2700},
                                              {"220202", "暂付款", 0, 400, 100, 0, 100, 0, 500},
                                              {"2221", "应交税费", 1, 100, 300, 0, 450, 130, -220},
                                              {"6001", "主营业务收入", 1, 0, 0, 700, 0, 1700, 1700},
                                          });
}

TEST(Balances, AuxiliaryMonthFigures)
{
    SmallBook b;
    const QStringList cols = {"ncJE", "JE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE"};
    const QStringList qcols = {"ncSL", "SL", "jfslYJ", "dfslYJ", "jfslLJ", "dfslLJ", "slYE"};
    struct Case {
        // A member pointer selects which id of the SmallBook instance to read. This lets one
        // static table name ids that only exist after the book is built.
        qint64 SmallBook::*fz;  // nullptr: no auxiliary account
        const char* kjdm;
        int sx;
        std::vector<double> amounts, quantities;
    };
    // USD worked case: 1400 at the start plus September's 700 debit gives jeYE 2100. The quantity
    // goes 200 + 100 = 300.
    const Case cases[] = {
        {nullptr, "1001", 0, {1000, 1500, 0, 0, 2200, 1500, 1700}, {0, 0, 0, 0, 0, 0, 0}},
        {&SmallBook::usd, "100202", 1, {700, 1400, 700, 0, 1400, 0, 2100}, {100, 200, 100, 0, 200, 0, 300}},
        {&SmallBook::eur, "100202", 1, {80, 80, 0, 0, 0, 0, 80}, {10, 10, 0, 0, 0, 0, 10}},
        {&SmallBook::unitA, "1122", 7, {300, 300, 0, 0, 1130, 0, 1430}, {0, 0, 0, 0, 0, 0, 0}},
        {&SmallBook::steel, "1405", 4, {1000, 1000, 0, 300, 500, 300, 1200}, {10, 10, 0, 3, 5, 3, 12}},
        {&SmallBook::unitB, "220201", 7, {2000, 2500, 300, 0, 300, 1000, 2700}, {0, 0, 0, 0, 0, 0, 0}},
        {nullptr, "2221", 0, {100, -50, 300, 0, 450, 130, -220}, {0, 0, 0, 0, 0, 0, 0}},
        {nullptr, "6001", 0, {0, 0, 0, 700, 0, 1700, 1700}, {0, 0, 0, 0, 0, 0, 0}},
    };
    // The two queries must give the same rows and figures, so they share one set of cases.
    for (const QString& query : {QStringLiteral("JDY_YM_Kmfz5"), QStringLiteral("JDY_YM_Kmfz")}) {
        Dataset d = b.open(query, period(2024, 9));
        // The ten pairs are 1001, 100201, both 100202 holders, 1122, 1405, 220201, 220202, 2221
        // and 6001. 4001 has neither an opening nor a line.
        EXPECT_EQ(d.recordCount(), 10) << "every pair with an opening row or a line of the year";
        for (const Case& c : cases) {
            // Zero stands for "no auxiliary account", which is the fzdm1 written for such lines.
            const qint64 fz = c.fz ? b.*(c.fz) : 0;
            const std::string what = query.toStdString() + " " + c.kjdm + "/" + std::to_string(fz);
            const int r = findRow(d, {"kjdm", "fzdm1"}, {QString::fromLatin1(c.kjdm), fz});
            ASSERT_GE(r, 0) << what;
            expectAmounts(d, r, cols, c.amounts, what);
            // Quantities are compared to four decimals, not to cents.
            for (int i = 0; i < qcols.size(); ++i)
                EXPECT_EQ(units4(d.valueAt(r, d.fieldIndex(qcols[i])).toDouble()), units4(c.quantities[i]))
                    << what << " " << qcols[i].toStdString();
            // kjsx echoes the account's sx: 1 for 100202, 4 for 1405, 7 for the unit accounts.
            EXPECT_EQ(d.valueAt(r, d.fieldIndex("kjsx")).toInt(), c.sx) << what;
        }
    }

    // With names: only the rows of an auxiliary account.
    Dataset named = b.open(QStringLiteral("JDY_YM_Kmfz6"), period(2024, 9));
    // Five rows, those with a nonzero fzdm1, in account code order.
    EXPECT_EQ(column(named, "fzkmmc"), QStringList({"美元存款", "欧元存款", "甲公司", "钢材", "乙公司"}));
    EXPECT_EQ(column(named, "kjkmmc"), QStringList({"外币户", "外币户", "应收账款", "库存商品", "货款"}));
    EXPECT_EQ(column(named, "fzkmbh"), QStringList({"1", "1", "7", "3", "7"}));
    EXPECT_EQ(column(named, "kjfx"), QStringList({"0", "0", "0", "0", "1"}));
    EXPECT_EQ(column(named, "slYE"), QStringList({"300", "10", "0", "12", "0"}));
    // Row 4 is 220201 with unit B. It is a credit account, so 2500 + 500 − 300 = 2700.
    expectAmounts(named, 4, {"ncJE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE"}, {2000, 300, 0, 300, 1000, 2700},
                  "Kmfz6 220201");

    // Foreign-currency balances: the holder without a currency name is left out.
    Dataset fx = b.open(QStringLiteral("wb_ye_mc"), period(2024, 9));
    // Only the USD holder has a currency name, so the one row is checked by column name.
    ASSERT_EQ(fx.recordCount(), 1);
    EXPECT_EQ(fx.text("kjdm"), QStringLiteral("100202"));
    EXPECT_EQ(fx.integer("fzdm1"), b.usd);
    EXPECT_EQ(fx.text("wbMC"), QStringLiteral("美元"));
    EXPECT_EQ(fx.integer("kjfx"), 0);
    EXPECT_EQ(fx.integer("kjlb"), 0);
    EXPECT_EQ(fx.integer("kjsx"), 1);
    // The balance of the USD holder alone, 2100, not the 2180 of the whole account 100202.
    EXPECT_EQ(cents(fx.number("jeYE")), cents(2100));
    EXPECT_EQ(units4(fx.number("slYE")), units4(300));
}

// Random books: every figure of the four queries equals the plain sum of the book's rows.
TEST(Balances, RandomBooksAgreeWithPlainSums)
{
    // The book starts in April 2024, so openings below carry month 4.
    Book book(QStringLiteral("4222"), 2024, 4);
    struct Acc {
        const char* dm;
        int fx, sx;
        bool mj;
    };
    // The chart mixes directions inside trees: 100202 is credit under debit 1002, 220202 is debit
    // under credit 2202, and 22210102 is debit under credit 2221. This exercises the sign turn in
    // the level-1 totals.
    const Acc chart[] = {
        {"1001", 0, 0, true},     {"1002", 0, 0, false},    {"100201", 0, 0, true},   {"100202", 1, 0, true},
        {"1122", 0, 7, true},     {"1405", 0, 4, true},     {"2202", 1, 0, false},    {"220201", 1, 7, true},
        {"220202", 0, 0, true},   {"2221", 1, 0, false},    {"222101", 1, 0, false},  {"22210101", 1, 0, true},
        {"22210102", 0, 4, true}, {"4001", 1, 0, true},     {"6001", 1, 0, true},     {"6602", 0, 0, true},
    };
    std::map<QString, int> fxOf;
    std::vector<const Acc*> leaves;
    for (const Acc& a : chart) {
        // Names are "科目" followed by the code. The third value is 0 for every account.
        book.account({QString::fromLatin1(a.dm), QStringLiteral("科目") + QString::fromLatin1(a.dm), 0, a.fx, a.sx, a.mj});
        fxOf[QString::fromLatin1(a.dm)] = a.fx;
        if (a.mj)
            leaves.push_back(&a);
    }
    std::vector<qint64> units, goods;
    for (int i = 0; i < 4; ++i)
        units.push_back(book.aux(7, QStringLiteral("单位%1").arg(i)));
    for (int i = 0; i < 3; ++i)
        goods.push_back(book.aux(3, QStringLiteral("商品%1").arg(i)));

    std::mt19937 rng(20240917);
    // Uniform index in [0, n).
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Uniform in [−maxCents/10, maxCents]. For 500000 that is [−50000, 500000], so about one draw
    // in eleven is negative.
    auto amount = [&](int maxCents) { return std::uniform_int_distribution<qint64>(-maxCents / 10, maxCents)(rng); };
    // Unit accounts (sx 7) draw a unit, goods accounts (sx 4) draw a goods item, and all others
    // use 0.
    auto auxFor = [&](const Acc* a) -> qint64 {
        if (a->sx == 7)
            return units[pick(int(units.size()))];
        if (a->sx == 4)
            return goods[pick(int(goods.size()))];
        return 0;
    };

    // Figures in whole cents and ten-thousandths, so that the reference sums are exact.
    struct Opening {
        int year, month;
        QString kjdm;
        qint64 fz, ncJE, JE, jfLJ, dfLJ, ncSL, SL, jfslLJ, dfslLJ;
    };
    struct Line {
        int year, month;
        QString kjdm;
        qint64 fz, jf, df, jfsl, dfsl;
    };
    std::vector<Opening> openings;
    // Each account and auxiliary pair gets at most one 2024 opening. A pair is recorded even when
    // pick(5) skips it, so the second loop pass cannot give it one later.
    std::set<std::pair<QString, qint64>> opened;
    for (const Acc* a : leaves) {
        for (int k = 0; k < 2; ++k) {
            const qint64 fz = auxFor(a);
            if (!opened.insert({QString::fromLatin1(a->dm), fz}).second || pick(5) == 0)
                continue;
            // Only goods accounts get opening quantities.
            const bool qty = a->sx == 4;
            openings.push_back({2024, 4, QString::fromLatin1(a->dm), fz, amount(500000), amount(500000),
                                amount(300000), amount(300000), qty ? amount(900000) : 0, qty ? amount(900000) : 0,
                                qty ? amount(400000) : 0, qty ? amount(400000) : 0});
            // A 2025 opening has ncJE equal to JE and no accumulated figures. Pairs without one
            // open 2025 at zero, as for 6001 in the small book.
            if (pick(2) == 0) {  // the year end was run for this pair
                const qint64 nc = amount(500000), ncSL = qty ? amount(900000) : 0;
                openings.push_back({2025, 1, QString::fromLatin1(a->dm), fz, nc, nc, 0, 0, ncSL, ncSL, 0, 0});
            }
        }
    }
    std::vector<Line> lines;
    for (int n = 0; n < 400; ++n) {
        const Acc* a = leaves[pick(int(leaves.size()))];
        // 4 to 18 maps to 2024-04 through 2025-06. Values above 12 become months 1 to 6 of 2025.
        const int ym = 4 + pick(15);  // 2024-04 … 2025-06
        const bool debit = pick(2) == 0;
        const qint64 amt = amount(1000000);
        // Goods accounts always carry a quantity. About one in twenty other lines also carry one,
        // and those lines have no goods item.
        const qint64 sl = a->sx == 4 || pick(20) == 0 ? amount(2000000) : 0;
        lines.push_back({ym <= 12 ? 2024 : 2025, ym <= 12 ? ym : ym - 12, QString::fromLatin1(a->dm), auxFor(a),
                         debit ? amt : 0, debit ? 0 : amt, debit ? sl : 0, debit ? 0 : sl});
    }
    // Amounts are converted back to currency units and quantities to whole units only when
    // written, so the book's doubles come from exact integers.
    for (const Opening& o : openings)
        book.opening({.year = o.year, .month = o.month, .kjdm = o.kjdm, .fzdm1 = o.fz, .ncJE = o.ncJE / 100.0,
                      .ncSL = o.ncSL / 10000.0, .JE = o.JE / 100.0, .SL = o.SL / 10000.0, .jfjeLJ = o.jfLJ / 100.0,
                      .dfjeLJ = o.dfLJ / 100.0, .jfslLJ = o.jfslLJ / 10000.0, .dfslLJ = o.dfslLJ / 10000.0});
    // All 400 lines go in one transaction. Three lines share each voucher, numbered 1 to 3 by
    // xhInPzh.
    book.db().begin();
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& l = lines[n];
        book.line({.year = l.year, .month = l.month, .pzh = int(n / 3) + 1, .kjdm = l.kjdm, .jfje = l.jf / 100.0,
                   .dfje = l.df / 100.0, .fzdm1 = l.fz, .jfsl = l.jfsl / 10000.0, .dfsl = l.dfsl / 10000.0,
                   .xhInPzh = int(n % 3) + 1});
    }
    book.db().commit();

    // The reference: per account and auxiliary account, by plain summation.
    struct Fig {
        qint64 ncJE = 0, JE = 0, jfYJ = 0, dfYJ = 0, jfLJ = 0, dfLJ = 0, ye = 0;
        qint64 ncSL = 0, SL = 0, jfslYJ = 0, dfslYJ = 0, jfslLJ = 0, dfslLJ = 0, slYE = 0;
        // Only amounts decide whether an account is shown in the balance lists; quantities are
        // ignored.
        bool nonZero() const { return ncJE || JE || jfYJ || dfYJ || jfLJ || dfLJ || ye; }
    };
    // Takes openings of the asked year only. The balance starts at JE, then every line of that
    // year up to the month is added. The month's own lines also go into the YJ figures. The sign
    // follows the account's own direction: a credit account with a 500 debit line moves its
    // balance by −500.
    auto reference = [&](int year, int month) {
        std::map<std::pair<QString, qint64>, Fig> figs;
        for (const Opening& o : openings) {
            if (o.year != year)
                continue;
            Fig& f = figs[{o.kjdm, o.fz}];
            f.ncJE += o.ncJE;
            f.JE += o.JE;
            f.jfLJ += o.jfLJ;
            f.dfLJ += o.dfLJ;
            f.ye += o.JE;
            f.ncSL += o.ncSL;
            f.SL += o.SL;
            f.jfslLJ += o.jfslLJ;
            f.dfslLJ += o.dfslLJ;
            f.slYE += o.SL;
        }
        for (const Line& l : lines) {
            if (l.year != year || l.month > month)
                continue;
            Fig& f = figs[{l.kjdm, l.fz}];
            const int sign = fxOf[l.kjdm] == 0 ? 1 : -1;
            if (l.month == month) {
                f.jfYJ += l.jf;
                f.dfYJ += l.df;
                f.jfslYJ += l.jfsl;
                f.dfslYJ += l.dfsl;
            }
            f.jfLJ += l.jf;
            f.dfLJ += l.df;
            f.ye += sign * (l.jf - l.df);
            f.jfslLJ += l.jfsl;
            f.dfslLJ += l.dfsl;
            f.slYE += sign * (l.jfsl - l.dfsl);
        }
        return figs;
    };
    auto at = [](const Dataset& d, int r, const char* col) { return d.valueAt(r, d.fieldIndex(col)).toDouble(); };

    // The periods cover: before any figure, before the start month, the start month, a middle
    // month, the year end, the first month of 2025 and the last month with lines.
    for (const auto& [year, month] : std::vector<std::pair<int, int>>{
             {2023, 12}, {2024, 3}, {2024, 4}, {2024, 7}, {2024, 12}, {2025, 1}, {2025, 6}}) {
        SCOPED_TRACE(std::to_string(year) + "-" + std::to_string(month));
        const auto figs = reference(year, month);
        const Params p = period(year, month);

        // Per account and auxiliary account.
        Dataset fz(book.file(), QStringLiteral("select * from JDY_YM_Kmfz5"), p);
        // The query must list exactly the pairs the reference met: those with an opening of the
        // year or a line of the year up to the month. For 2023-12 that is none.
        ASSERT_EQ(fz.recordCount(), static_cast<int>(figs.size()));
        int r = 0;
        for (const auto& [key, f] : figs) {  // same order: kjdm, fzdm1
            ASSERT_EQ(fz.valueAt(r, fz.fieldIndex("kjdm")).toString(), key.first);
            ASSERT_EQ(fz.valueAt(r, fz.fieldIndex("fzdm1")).toLongLong(), key.second);
            const std::string what = key.first.toStdString() + "/" + std::to_string(key.second);
            EXPECT_EQ(cents(at(fz, r, "ncJE")), f.ncJE) << what;
            EXPECT_EQ(cents(at(fz, r, "JE")), f.JE) << what;
            EXPECT_EQ(cents(at(fz, r, "jfjeYJ")), f.jfYJ) << what;
            EXPECT_EQ(cents(at(fz, r, "dfjeYJ")), f.dfYJ) << what;
            EXPECT_EQ(cents(at(fz, r, "jfjeLJ")), f.jfLJ) << what;
            EXPECT_EQ(cents(at(fz, r, "dfjeLJ")), f.dfLJ) << what;
            EXPECT_EQ(cents(at(fz, r, "jeYE")), f.ye) << what;
            EXPECT_EQ(units4(at(fz, r, "ncSL")), f.ncSL) << what;
            EXPECT_EQ(units4(at(fz, r, "SL")), f.SL) << what;
            EXPECT_EQ(units4(at(fz, r, "jfslYJ")), f.jfslYJ) << what;
            EXPECT_EQ(units4(at(fz, r, "dfslYJ")), f.dfslYJ) << what;
            EXPECT_EQ(units4(at(fz, r, "jfslLJ")), f.jfslLJ) << what;
            EXPECT_EQ(units4(at(fz, r, "dfslLJ")), f.dfslLJ) << what;
            EXPECT_EQ(units4(at(fz, r, "slYE")), f.slYE) << what;
            ++r;
        }

        // Per last-level account, every one listed.
        std::map<QString, Fig> byAccount;
        // Every last-level account gets an entry, even one without any figure, because Kmmx1 lists
        // them all.
        for (const Acc* a : leaves)
            byAccount[QString::fromLatin1(a->dm)];
        // Amounts of all auxiliary accounts of one account are added with no sign change, since
        // they share the account's direction.
        for (const auto& [key, f] : figs) {
            Fig& t = byAccount[key.first];
            t.ncJE += f.ncJE;
            t.JE += f.JE;
            t.jfYJ += f.jfYJ;
            t.dfYJ += f.dfYJ;
            t.jfLJ += f.jfLJ;
            t.dfLJ += f.dfLJ;
            t.ye += f.ye;
        }
        Dataset mx1(book.file(), QStringLiteral("select * from JDY_YM_Kmmx1"), p);
        ASSERT_EQ(mx1.recordCount(), static_cast<int>(byAccount.size()));
        r = 0;
        for (const auto& [code, f] : byAccount) {
            ASSERT_EQ(mx1.valueAt(r, mx1.fieldIndex("kjdm")).toString(), code);
            EXPECT_EQ(mx1.valueAt(r, mx1.fieldIndex("kjfx")).toInt(), fxOf[code]);
            const std::vector<std::pair<const char*, qint64>> want = {
                {"ncYE0", f.ncJE}, {"ncye1", f.JE}, {"jfYJ", f.jfYJ}, {"dfYJ", f.dfYJ},
                {"jfLJ", f.jfLJ},  {"dfLJ", f.dfLJ}, {"ye", f.ye}};
            for (const auto& [col, v] : want)
                EXPECT_EQ(cents(at(mx1, r, col)), v) << code.toStdString() << " " << col;
            ++r;
        }

        // Balance lists: last-level accounts with a figure, and their level-1 totals in the
        // level-1 account's direction.
        auto checkList = [&](const QString& query, const std::map<QString, Fig>& want) {
            Dataset d(book.file(), QStringLiteral("select * from ") + query, p);
            ASSERT_EQ(d.recordCount(), static_cast<int>(want.size())) << query.toStdString();
            int i = 0;
            for (const auto& [code, f] : want) {
                ASSERT_EQ(d.valueAt(i, d.fieldIndex("科目代码")).toString(), code);
                EXPECT_EQ(d.valueAt(i, d.fieldIndex("余额方向")).toInt(), fxOf[code]);
                const std::vector<std::pair<const char*, qint64>> cols = {
                    {"年初余额", f.ncJE}, {"借方月计", f.jfYJ}, {"贷方月计", f.dfYJ},
                    {"借方累计", f.jfLJ}, {"贷方累计", f.dfLJ}, {"余额", f.ye}};
                for (const auto& [col, v] : cols)
                    EXPECT_EQ(cents(at(d, i, col)), v) << query.toStdString() << " " << code.toStdString() << " " << col;
                ++i;
            }
        };
        std::map<QString, Fig> detail, level1;
        std::set<QString> level1Shown;
        for (const auto& [code, f] : byAccount) {
            // The first four characters are the level-1 code under structure 4222.
            const QString top = code.left(4);
            Fig& t = level1[top];
            // Opening and balance enter the level-1 total with the sign turned when the leaf's
            // direction differs from the level-1 direction. Month and accumulated debits and
            // credits are added as they are. For example, a credit balance of 50 on 100202 counts
            // as −50 in 1002.
            const int s = fxOf[code] == fxOf[top] ? 1 : -1;
            t.ncJE += s * f.ncJE;
            t.ye += s * f.ye;
            t.jfYJ += f.jfYJ;
            t.dfYJ += f.dfYJ;
            t.jfLJ += f.jfLJ;
            t.dfLJ += f.dfLJ;
            if (f.nonZero()) {
                detail[code] = f;
                level1Shown.insert(top);
            }
        }
        // A level-1 account is listed only if at least one of its last-level accounts has a
        // nonzero figure.
        std::erase_if(level1, [&](const auto& e) { return !level1Shown.count(e.first); });
        checkList(QStringLiteral("JDY_YM_kmmx2"), detail);
        checkList(QStringLiteral("JDY_YM_kmzz2"), level1);
    }
}

// The auxiliary balances take a caller's ORDER BY over (the table function sorts them): the
// order must be the one SQL gives when it sorts the same rows itself.
TEST(Balances, AuxiliaryBalancesComeInTheOrderAskedFor)
{
    Book book;
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    book.account({QStringLiteral("2202"), QStringLiteral("应付账款"), 0, 1, 7});
    // Two units share the name 甲, and b and B differ only in case. This gives ties and
    // case-sensitive name orders to sort by.
    const qint64 units[] = {book.aux(7, QStringLiteral("乙")), book.aux(7, QStringLiteral("甲")), book.aux(7, QStringLiteral("b")),
                            book.aux(7, QStringLiteral("B")), book.aux(7, QStringLiteral("甲"))};
    int pzh = 0;
    // Ten lines, one per voucher 1 to 10. Debits go 10·(pzh % 4), that is 10, 20, 30, 0, 10, 20,
    // 30, 0, 10, 20, so some balances tie.
    for (const char* code : {"1122", "2202"})
        for (qint64 unit : units)
            book.line({.year = 2024, .month = 3, .pzh = ++pzh, .kjdm = QString::fromLatin1(code), .jfje = 10.0 * (pzh % 4),
                       .fzdm1 = unit});
    const Params p = period(2024, 3);
    // The values of the ordering columns, row by row (rows that tie may come either way).
    auto keys = [&](const QString& sql, const QStringList& columns) {
        Dataset d(book.file(), sql, p);
        std::vector<QStringList> out;
        for (int r = 0; r < d.recordCount(); ++r) {
            QStringList k;
            for (const QString& c : columns)
                k << d.valueAt(r, d.fieldIndex(c)).toString();
            out.push_back(k);
        }
        return out;
    };
    for (const char* order : {"fzkmmc,kjdm", "fzkmmc desc, kjdm", "jeYE desc, fzdm1", "kjkmmc, fzdm1 desc", "kjdm, fzdm1"}) {
        SCOPED_TRACE(order);
        QStringList columns;
        // The column of each ORDER BY term is its first word, which drops a trailing "desc".
        for (const QString& term : QString::fromLatin1(order).split(QLatin1Char(',')))
            columns << term.trimmed().section(QLatin1Char(' '), 0, 0);
        // A materialized copy makes SQL sort the rows itself.
        const auto bySql = keys(
            QStringLiteral("with t as materialized (select * from JDY_YM_Kmfz6) select * from t order by ") + order, columns);
        // Two accounts times five units, each pair with one line.
        ASSERT_EQ(bySql.size(), 10u);
        // The same ORDER BY applied straight to the table function must give the same key sequence
        // as the sorted copy.
        EXPECT_EQ(keys(QStringLiteral("select * from JDY_YM_Kmfz6 order by ") + order, columns), bySql);
    }
}

// Two opening rows of one pair in a year make one balance with their sums; the table function
// behind it keeps its rows when a caller names an argument column again.
TEST(Balances, OpeningRowsOfAPairAddUp)
{
    Book book;
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    const qint64 unit = book.aux(7, QStringLiteral("甲"));
    // Two opening rows of the same pair in the same year: 100 + 50 gives ncJE 150. With March's 30
    // debit the balance is 180.
    book.opening({.year = 2024, .month = 1, .kjdm = QStringLiteral("1122"), .fzdm1 = unit, .ncJE = 100, .JE = 100});
    book.opening({.year = 2024, .month = 1, .kjdm = QStringLiteral("1122"), .fzdm1 = unit, .ncJE = 50, .JE = 50});
    book.line({.year = 2024, .month = 3, .kjdm = QStringLiteral("1122"), .jfje = 30, .fzdm1 = unit});
    Dataset d(book.file(), QStringLiteral("select * from JDY_YM_Kmfz5"), period(2024, 3));
    ASSERT_EQ(d.recordCount(), 1);
    EXPECT_EQ(cents(d.valueAt(0, d.fieldIndex("ncJE")).toDouble()), 15000);
    EXPECT_EQ(cents(d.valueAt(0, d.fieldIndex("jfjeYJ")).toDouble()), 3000);
    EXPECT_EQ(cents(d.valueAt(0, d.fieldIndex("jeYE")).toDouble()), 18000);

    // Calls the table function directly and filters on arg3 with the year it was given, 2024. The
    // single row must survive that filter.
    Dataset again(book.file(), QStringLiteral("select * from pair_balances('0', 'z', 2024, 3) where arg3 = 2024"));
    EXPECT_EQ(again.recordCount(), 1);
}
