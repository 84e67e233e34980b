// Ledger lines and fixed-asset queries: zbzz13, zbmxA13, zbmf14, zbmf15, gdzc_mx1, gdzc_pcb and
// gdzc_zjb1 on one small book whose lines are written out, read the way the ledger windows open
// them (a month filter or an auxiliary-account filter added to the stored query).
#include "database/Dataset.h"
#include "support/Book.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;

namespace {

// A column of the expected lines: its name and how it is written (-1 as it is, else decimals).
using Columns = std::vector<std::pair<const char*, int>>;

std::string cell(const Dataset& ds, const char* field, int decimals)
{
    const QVariant v = ds.value(QString::fromLatin1(field));
    if (v.isNull())
        return std::string();
    if (decimals < 0)
        return v.toString().toStdString();
    const double d = v.toDouble();
    // Amounts come out exact in cents, quantities and prices in ten-thousandths.
    const double scale = std::pow(10.0, decimals);
    EXPECT_EQ(d, std::llround(d * scale) / scale) << field << " = " << d;
    return QString::number(d, 'f', decimals).toStdString();
}

// The rows as "a|b|c" texts; px must number them in the order they come.
std::vector<std::string> lines(Book& book, const QString& sql, const Params& params, const Columns& columns)
{
    Dataset ds(book.file(), sql, params);
    std::vector<std::string> out;
    qint64 lastPx = 0;
    for (ds.first(); !ds.eof(); ds.next()) {
        if (ds.hasField(QStringLiteral("px"))) {
            EXPECT_GT(ds.integer(QStringLiteral("px")), lastPx) << sql.toStdString();
            lastPx = ds.integer(QStringLiteral("px"));
        }
        std::string row;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                row += '|';
            row += cell(ds, columns[i].first, columns[i].second);
        }
        out.push_back(row);
    }
    return out;
}

const Columns kLedger = {{"flag", -1}, {"month", -1}, {"day", -1}, {"pzh", -1},
                         {"zy", -1},   {"jfje", 2},   {"dfje", 2}, {"yeje", 2}};

// The books start in April 2024 with the figures of January to March; the year end into 2025
// was run for the receivables.
//   1001 cash (journal) by 户头; 1122 receivables with 112201 and 112202; 1405 goods with
//   quantities by item; 1601 fixed assets (cost) and 1602 depreciation (credit) by card;
//   2202 payables (credit) ending in a debit balance; 6602 expenses.
struct LedgerBook {
    Book book{QStringLiteral("4222"), 2024, 4};
    qint64 cash = 0, petty = 0, unitC = 0, itemX = 0, itemY = 0, pc = 0, printer = 0, car = 0;

    LedgerBook()
    {
        book.db().begin();
        const std::vector<AccountRow> accounts = {
            {"1001", "库存现金", 0, 0, 2},      {"1122", "应收账款", 0, 0, 0, false},
            {"112201", "甲公司", 0, 0, 0},      {"112202", "乙公司", 0, 0, 0},
            {"1405", "库存商品", 0, 0, 4},      {"1601", "固定资产", 0, 0, 14},
            {"1602", "累计折旧", 0, 1, 13},     {"2202", "应付账款", 1, 1, 0},
            {"6602", "管理费用", 5, 0, 0},
        };
        for (const auto& a : accounts)
            book.account(a);
        cash = book.aux(1, QStringLiteral("现金户"));
        petty = book.aux(1, QStringLiteral("备用金"));
        unitC = book.aux(7, QStringLiteral("丙公司"));
        itemX = book.aux(3, QStringLiteral("商品X"));
        itemY = book.aux(3, QStringLiteral("商品Y"));
        pc = card(QStringLiteral("电脑"), 2024, 5, 2024, 12, 300);
        printer = card(QStringLiteral("打印机"), 2024, 5, 2024, 6, 100);
        car = card(QStringLiteral("旧车"), 2024, 1, 2024, 12, 50);

        open(2024, 4, "2202", 0, 0, 500, 100, 600);
        open(2024, 4, "112201", 0, 2000, 2000);
        open(2024, 4, "1405", itemX, 800, 1000, 300, 100, 80, 100, 30, 10);
        open(2024, 4, "1001", cash, 800, 1000, 500, 300);
        open(2024, 4, "1601", pc, 5000, 5000, 0, 0, 2, 2);
        open(2024, 4, "1602", pc, 4500, 4500);
        open(2024, 4, "1601", car, 1000, 1000, 0, 0, 1, 1);
        open(2024, 4, "1602", car, 1000, 1000);

        line({.year = 2024, .month = 4, .day = 3, .pzh = 1, .kjdm = "2202", .jfje = 800, .zy = "预付货款"});
        line({.year = 2024, .month = 4, .day = 9, .pzh = 3, .kjdm = "2202", .dfje = 100, .zy = "购货"});
        line({.year = 2024, .month = 6, .day = 2, .pzh = 2, .kjdm = "2202", .dfje = 50, .zy = "购货"});
        line({.year = 2024, .month = 4, .day = 5, .pzh = 2, .kjdm = "112201", .jfje = 300, .zy = "销售"});
        line({.year = 2024, .month = 4, .day = 5, .pzh = 2, .kjdm = "112202", .jfje = 200, .zy = "销售乙"});
        line({.year = 2024, .month = 4, .day = 20, .pzh = 4, .kjdm = "112202", .dfje = 50, .zy = "收款"});
        line({.year = 2024, .month = 4, .day = 6, .pzh = 5, .kjdm = "1405", .jfje = 105, .fzdm1 = itemX,
              .jfsl = 10, .jfdj = 10.5, .zy = "进货"});
        line({.year = 2024, .month = 4, .day = 7, .pzh = 6, .kjdm = "1405", .dfje = 300, .fzdm1 = itemX,
              .dfsl = 30, .dfdj = 10, .zy = "出库"});
        line({.year = 2024, .month = 4, .day = 7, .pzh = 6, .kjdm = "1405", .dfje = 20, .fzdm1 = itemY,
              .dfsl = 2, .dfdj = 10, .zy = "出库"});
        line({.year = 2024, .month = 4, .day = 8, .pzh = 7, .kjdm = "1001", .jfje = 250.5, .fzdm1 = cash,
              .zy = "收丙公司款", .fzdm2 = unitC});
        book.db().exec(QStringLiteral("update pzGL set fjs = 2, qtxx1 = '支票', qtxx2 = 'No.123' where id = ?1"),
                       {book.db().lastInsertId()});
        line({.year = 2024, .month = 4, .day = 8, .pzh = 7, .kjdm = "1001", .dfje = 30, .fzdm1 = petty, .zy = "备用金"});
        line({.year = 2024, .month = 5, .day = 31, .pzh = 8, .kjdm = "1602", .dfje = 300, .fzdm1 = pc, .zy = "计提折旧"});
        line({.year = 2024, .month = 5, .day = 31, .pzh = 8, .kjdm = "6602", .jfje = 300, .zy = "计提折旧"});
        line({.year = 2024, .month = 5, .day = 15, .pzh = 9, .kjdm = "1601", .jfje = 3000, .fzdm1 = printer,
              .jfsl = 1, .jfdj = 3000, .zy = "购打印机"});

        open(2025, 1, "112201", 0, 2300, 2300);
        open(2025, 1, "112202", 0, 150, 150);
        line({.year = 2025, .month = 1, .day = 10, .pzh = 1, .kjdm = "112202", .dfje = 150, .zy = "收款"});
        line({.year = 2025, .month = 3, .day = 15, .pzh = 1, .kjdm = "112201", .jfje = 100, .zy = "销售"});
        book.db().commit();
    }

    qint64 card(const QString& mc, int y1, int m1, int y2, int m2, double perUnit)
    {
        const qint64 id = book.aux(13, mc);
        book.db().exec(QStringLiteral("update fzkmGL set f_y1 = ?2, f_m1 = ?3, f_y2 = ?4, f_m2 = ?5, f_per_per = ?6, "
                                      "f_kjdm = '6602', dwmc = '台' where id = ?1"),
                       {id, y1, m1, y2, m2, perUnit});
        return id;
    }

    void open(int year, int month, const char* kjdm, qint64 fz, double ncJE, double JE, double jfLJ = 0,
              double dfLJ = 0, double ncSL = 0, double SL = 0, double jfslLJ = 0, double dfslLJ = 0)
    {
        book.opening({.year = year, .month = month, .kjdm = QString::fromLatin1(kjdm), .fzdm1 = fz, .ncJE = ncJE,
                      .ncSL = ncSL, .JE = JE, .SL = SL, .jfjeLJ = jfLJ, .dfjeLJ = dfLJ, .jfslLJ = jfslLJ,
                      .dfslLJ = dfslLJ});
    }

    void line(LineRow r) { book.line(r); }

    std::vector<std::string> rows(const QString& sql, const Params& params, const Columns& columns = kLedger)
    {
        return lines(book, sql, params, columns);
    }
};

} // namespace

// A credit account with a debit balance in the year the books start (April): the opening line
// brings the figures of January to March, May has no voucher and so no line, and a caller's
// month filter keeps the rows in order.
TEST(Ledgers, DetailLedgerOfCreditAccountStartedInMidYear)
{
    LedgerBook b;
    const Params p = {QStringLiteral("2202"), QStringLiteral("2202"), QStringLiteral("2024")};
    const std::vector<std::string> all = {
        "1|4|||上月结转|100.00|600.00|500.00", "3|4|3|1|预付货款|800.00|0.00|-300.00",
        "3|4|9|3|购货|0.00|100.00|-200.00",    "8|4|||月    计|800.00|100.00|-200.00",
        "9|4|||累    计|900.00|700.00|-200.00", "3|6|2|2|购货|0.00|50.00|-150.00",
        "8|6|||月    计|0.00|50.00|-150.00",    "9|6|||累    计|900.00|750.00|-150.00",
    };
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbmxA13"), p), all);
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbmxA13 where (month >= 5) and (month <= 12)"), p,
                     {{"px", -1}, {"flag", -1}, {"month", -1}, {"kjfx", -1}, {"yeje", 2}}),
              (std::vector<std::string>{"6|3|6|1|-150.00", "7|8|6|1|-150.00", "8|9|6|1|-150.00"}));
    // The general ledger of a leaf shows the same lines.
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbzz13"), {QStringLiteral("2202"), QStringLiteral("2202z"), 2024}), all);
}

// The general ledger rolls the sub-accounts up to the level-1 account, one line per voucher with
// the summary of its first line there; the detail ledger keeps one ledger per sub-account.
TEST(Ledgers, GeneralLedgerRollsSubAccountsUpPerVoucher)
{
    LedgerBook b;
    const Params p = {QStringLiteral("1122"), QStringLiteral("1122z"), 2024};
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbzz13"), p, {{"kjdm", -1}, {"flag", -1}, {"month", -1}, {"day", -1},
                                                                   {"pzh", -1}, {"zy", -1}, {"jfje", 2}, {"dfje", 2},
                                                                   {"yeje", 2}}),
              (std::vector<std::string>{
                  "1122|1|4|||上月结转|0.00|0.00|2000.00", "1122|3|4|5|2|销售|500.00|0.00|2500.00",
                  "1122|3|4|20|4|收款|0.00|50.00|2450.00", "1122|8|4|||月    计|500.00|50.00|2450.00",
                  "1122|9|4|||累    计|500.00|50.00|2450.00"}));
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbmxA13"), p,
                     {{"kjdm", -1}, {"flag", -1}, {"pzh", -1}, {"zy", -1}, {"jfje", 2}, {"dfje", 2}, {"yeje", 2}}),
              (std::vector<std::string>{
                  "112201|1||上月结转|0.00|0.00|2000.00", "112201|3|2|销售|300.00|0.00|2300.00",
                  "112201|8||月    计|300.00|0.00|2300.00", "112201|9||累    计|300.00|0.00|2300.00",
                  "112202|1||上月结转|0.00|0.00|0.00", "112202|3|2|销售乙|200.00|0.00|200.00",
                  "112202|3|4|收款|0.00|50.00|150.00", "112202|8||月    计|200.00|50.00|150.00",
                  "112202|9||累    计|200.00|50.00|150.00"}));
}

// Codes roll up by characters, not bytes: openings and lines of codes in Chinese characters meet
// in one ledger.
TEST(Ledgers, GeneralLedgerRollsUpCodesByCharacters)
{
    Book book(QStringLiteral("222"));
    book.account({.dm = "银行", .mc = "银行", .mj = false});
    book.account({.dm = "银行01", .mc = "工行"});
    book.account({.dm = "银行02", .mc = "建行"});
    book.opening({.year = 2024, .kjdm = "银行01", .ncJE = 100, .JE = 100});
    book.line({.year = 2024, .month = 2, .day = 3, .kjdm = "银行02", .jfje = 5, .zy = "存入"});
    book.line({.year = 2024, .month = 2, .day = 3, .kjdm = "银行01", .dfje = 2, .zy = "取出"});
    Dataset ds(book.file(), QStringLiteral("select kjdm, flag, zy, jfje, dfje, yeje from zbzz13"),
               {QStringLiteral("银行"), QStringLiteral("银行z"), 2024});
    QStringList got;
    for (ds.first(); !ds.eof(); ds.next())
        got << QStringList{ds.text(QStringLiteral("kjdm")), ds.text(QStringLiteral("flag")), ds.text(QStringLiteral("zy")),
                           ds.text(QStringLiteral("jfje")), ds.text(QStringLiteral("dfje")), ds.text(QStringLiteral("yeje"))}
                   .join('|');
    EXPECT_EQ(got.join(' '), "银行|0|上年结转|0|0|100 银行|3|存入|5|2|103 银行|8|月    计|5|2|103 银行|9|累    计|5|2|103");
}

// Over all accounts every ledger starts from its own opening balance and runs to its own closing
// balance, whatever the direction of the ledgers before it.
TEST(Ledgers, EveryLedgerOfARangeRunsOnItsOwn)
{
    LedgerBook b;
    Dataset ds(b.book.file(), QStringLiteral("select * from zbmxA13"), {QStringLiteral("0"), QStringLiteral("z"), 2024});
    std::map<std::string, std::pair<double, double>> firstLast;
    for (ds.first(); !ds.eof(); ds.next()) {
        auto [it, fresh] = firstLast.try_emplace(ds.text(QStringLiteral("kjdm")).toStdString());
        if (fresh)
            it->second.first = ds.number(QStringLiteral("yeje"));
        it->second.second = ds.number(QStringLiteral("yeje"));
    }
    const std::map<std::string, std::pair<double, double>> expected = {
        {"1001", {1000, 1220.5}}, {"112201", {2000, 2300}}, {"112202", {0, 150}}, {"1405", {1000, 785}},
        {"1601", {6000, 9000}},   {"1602", {5500, 5800}},   {"2202", {500, -150}}, {"6602", {0, 300}},
    };
    EXPECT_EQ(firstLast, expected);
}

// A later year opens in January with last year's balance; months without vouchers have no lines.
TEST(Ledgers, LaterYearOpensWithLastYearsBalance)
{
    LedgerBook b;
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbzz13 where (month >= 1) and (month <= 12)"),
                     {QStringLiteral("1122"), QStringLiteral("1122z"), QStringLiteral("2025")}),
              (std::vector<std::string>{
                  "0|1|||上年结转|0.00|0.00|2450.00", "3|1|10|1|收款|0.00|150.00|2300.00",
                  "8|1|||月    计|0.00|150.00|2300.00", "9|1|||累    计|0.00|150.00|2300.00",
                  "3|3|15|1|销售|100.00|0.00|2400.00", "8|3|||月    计|100.00|0.00|2400.00",
                  "9|3|||累    计|100.00|150.00|2400.00"}));
}

// An auxiliary account of goods: quantities and prices run beside the amounts; the other item of
// the account is filtered away by the caller.
TEST(Ledgers, AuxiliaryLedgerCarriesQuantities)
{
    LedgerBook b;
    const Columns columns = {{"flag", -1}, {"pzh", -1}, {"zy", -1},   {"jfje", 2}, {"dfje", 2},
                             {"yeje", 2},  {"jfsl", 4}, {"jfdj", 4},  {"dfsl", 4}, {"dfdj", 4},
                             {"yesl", 4},  {"yedj", 4}};
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbmf14 where (month >= 4) and (month <= 12) and  (fzdm1 = %1)")
                         .arg(b.itemX),
                     {QStringLiteral("1405"), QStringLiteral("1405"), 2024}, columns),
              (std::vector<std::string>{
                  "1||上月结转|300.00|100.00|1000.00|30.0000|10.0000|10.0000|10.0000|100.0000|10.0000",
                  "3|5|进货|105.00|0.00|1105.00|10.0000|10.5000|0.0000|0.0000|110.0000|10.0455",
                  "3|6|出库|0.00|300.00|805.00|0.0000|0.0000|30.0000|10.0000|80.0000|10.0625",
                  "8||月    计|105.00|300.00|805.00|10.0000|10.5000|30.0000|10.0000|80.0000|10.0625",
                  "9||累    计|405.00|400.00|805.00|40.0000|10.1250|40.0000|10.0000|80.0000|10.0625"}));
}

// The ledger of the auxiliary account a caller keeps is built alone; it has the lines it has
// among the ledgers of every auxiliary account of the range.
TEST(Ledgers, OneAuxiliaryLedgerBuiltAloneIsTheSame)
{
    LedgerBook b;
    Columns all;
    for (const char* c : {"flag", "year", "month", "day", "pzh", "xhInPzh", "fjs", "zy", "kjdm", "kjfx", "fzdm1", "fzdm2",
                          "fzkmmc2", "qtxx1", "qtxx2"})
        all.emplace_back(c, -1);
    for (const char* c : {"jfje", "dfje", "yeje"})
        all.emplace_back(c, 2);
    for (const char* c : {"jfsl", "jfdj", "dfsl", "dfdj", "yesl", "yedj"})
        all.emplace_back(c, 4);
    for (const qint64 fz : {b.itemX, b.cash}) {
        const Params p = {QStringLiteral("1"), QStringLiteral("z"), 2024};
        const auto alone = b.rows(QStringLiteral("select * from zbmf14 where (fzdm1 = %1)").arg(fz), p, all);
        EXPECT_FALSE(alone.empty());
        // A materialized copy keeps the condition from reaching the ledgers.
        EXPECT_EQ(alone, b.rows(QStringLiteral("with t as materialized (select * from zbmf14) select * from t "
                                               "where (fzdm1 = %1) order by px").arg(fz),
                                p, all));
    }
}

// A journal line shows its counterpart unit and bill; the other 户头 of the account is not shown.
TEST(Ledgers, JournalLinesCarryCounterpartAndBill)
{
    LedgerBook b;
    const Columns columns = {{"flag", -1}, {"day", -1},     {"pzh", -1},   {"fjs", -1},   {"zy", -1},
                             {"jfje", 2},  {"dfje", 2},     {"yeje", 2},   {"fzkmmc2", -1}, {"qtxx1", -1},
                             {"qtxx2", -1}};
    EXPECT_EQ(b.rows(QStringLiteral("select * from zbmf15 where (month >= 4) and (month <= 12) and  (fzdm1 = %1)").arg(b.cash),
                     {QStringLiteral("1001"), QStringLiteral("1001"), 2024}, columns),
              (std::vector<std::string>{"1||||上月结转|500.00|300.00|1000.00|||",
                                        "3|8|7|2|收丙公司款|250.50|0.00|1250.50|丙公司|支票|No.123",
                                        "8||||月    计|250.50|0.00|1250.50|||",
                                        "9||||累    计|750.50|300.00|1250.50|||"}));
}

// Depreciation is quantity × monthly amount in the card's months, at most the net value; a fully
// depreciated card and a card not yet bought give no row.
TEST(Ledgers, FixedAssetDepreciationIsLimitedByNetValue)
{
    LedgerBook b;
    EXPECT_EQ(b.rows(QStringLiteral("select * from gdzc_pcb"), {2024, 5},
                     {{"mc", -1}, {"gdzcSL", 4}, {"gdzcDJ", 4}, {"gdzcJE", 2}, {"ljzjJE", 2}, {"netValue", 2}}),
              (std::vector<std::string>{"打印机|1.0000|3000.0000|3000.00|0.00|3000.00",
                                        "电脑|2.0000|2500.0000|5000.00|4800.00|200.00",
                                        "旧车|1.0000|1000.0000|1000.00|1000.00|0.00"}));

    const struct {
        int month;
        std::vector<std::string> rows;
    } months[] = {
        {4, {}},
        {5, {"打印机|100.00|3000.00", "电脑|200.00|200.00"}},
        {6, {"打印机|100.00|3000.00", "电脑|200.00|200.00"}},
        {7, {"电脑|200.00|200.00"}},
    };
    for (const auto& m : months)
        EXPECT_EQ(b.rows(QStringLiteral("select * from gdzc_zjb1"), {QStringLiteral("2024"), QString::number(m.month)},
                         {{"mc", -1}, {"zj1m", 2}, {"netValue", 2}}),
                  m.rows)
            << "month " << m.month;

    // The expense totals of the depreciation voucher.
    EXPECT_EQ(b.rows(QStringLiteral("SELECT [f_kjdm], [f_fzdm1], sum(zj1m_km0) AS zj1m_km FROM ( SELECT [f_kjdm], [f_fzdm1], "
                                    "sum([zj1m])   AS zj1m_km0 FROM   gdzc_zjb1 WHERE [zj1m]<=[netValue] GROUP  BY [f_kjdm], "
                                    "[f_fzdm1] union all SELECT [f_kjdm], [f_fzdm1], sum([netValue]) AS zj1m_km0 FROM   "
                                    "gdzc_zjb1 WHERE [zj1m]> [netValue] GROUP  BY [f_kjdm], [f_fzdm1] ) GROUP  BY [f_kjdm], "
                                    "[f_fzdm1] "),
                     {2024, 5}, {{"f_kjdm", -1}, {"f_fzdm1", -1}, {"zj1m_km", 2}}),
              (std::vector<std::string>{"6602|0|300.00"}));
}

// The fixed-asset ledger of one card: both sides open, the depreciation line moves only its side.
TEST(Ledgers, FixedAssetLedgerOfOneCard)
{
    LedgerBook b;
    EXPECT_EQ(b.rows(QStringLiteral("select * from gdzc_mx1 where (month>=4) and (month<=12) and (fzdm1 = %1)").arg(b.pc),
                     {QStringLiteral("0"), QStringLiteral("z"), QStringLiteral("2024")},
                     {{"month", -1}, {"flag", -1}, {"pzh", -1}, {"xhInPzh", -1}, {"zy", -1}, {"kjsx", -1}, {"jfje", 2},
                      {"dfje", 2}, {"yeje", 2}, {"yesl", 4}, {"yedj", 4}}),
              (std::vector<std::string>{"4|1|||上月结转|14|0.00|0.00|5000.00|2.0000|2500.0000",
                                        "4|1|||上月结转|13|0.00|0.00|4500.00|0.0000|0.0000",
                                        "5|3|8|1|计提折旧|13|0.00|300.00|4800.00|0.0000|0.0000",
                                        "5|8|||月    计|13|0.00|300.00|4800.00|0.0000|0.0000",
                                        "5|9|||累    计|13|0.00|300.00|4800.00|0.0000|0.0000"}));
}

// Random books started in mid-year: every general and detail ledger against running sums of the
// written lines, in cents.
TEST(Ledgers, RandomBooksAgreeWithPlainRunningSums)
{
    Book book(QStringLiteral("4222"), 2024, 4);
    struct Acc {
        const char* dm;
        int fx;
        bool mj;
    };
    const Acc chart[] = {{"1001", 0, true},   {"1002", 0, false},  {"100201", 0, true}, {"100202", 1, true},
                         {"2202", 1, false},  {"220201", 1, true}, {"220202", 0, true}, {"6001", 1, true},
                         {"6602", 0, false},  {"660201", 0, true}, {"660202", 0, true}};
    std::map<std::string, int> fxOf;
    std::vector<std::string> leaves;
    for (const Acc& a : chart) {
        book.account({QString::fromLatin1(a.dm), QStringLiteral("科目"), 0, a.fx, 0, a.mj});
        fxOf[a.dm] = a.fx;
        if (a.mj)
            leaves.push_back(a.dm);
    }
    std::mt19937 rng(4711);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    auto cents = [&] { return std::uniform_int_distribution<qint64>(-2000, 90000)(rng); };

    struct Open {
        qint64 je = 0, jf = 0, df = 0;
    };
    std::map<std::string, Open> openings;  // by leaf
    for (const std::string& leaf : leaves) {
        if (pick(3) == 0)
            continue;
        Open& o = openings[leaf];
        o = {cents(), cents(), cents()};
        book.opening({.year = 2024, .month = 4, .kjdm = QString::fromStdString(leaf), .JE = o.je / 100.0,
                      .jfjeLJ = o.jf / 100.0, .dfjeLJ = o.df / 100.0});
    }
    struct Line {
        int month, pzh, xh;
        std::string kjdm;
        qint64 jf, df;
    };
    std::vector<Line> lines;
    book.db().begin();
    for (int month : {4, 5, 7, 9, 12}) {  // June, August, October and November have none
        for (int pzh = 1; pzh <= 12; ++pzh) {
            const int n = 1 + pick(4);
            for (int xh = 1; xh <= n; ++xh) {
                const Line l{month, pzh, xh, leaves[pick(int(leaves.size()))], pick(2) ? cents() : 0, pick(2) ? cents() : 0};
                lines.push_back(l);
                book.line({.year = 2024, .month = month, .day = pzh, .pzh = pzh, .kjdm = QString::fromStdString(l.kjdm),
                           .jfje = l.jf / 100.0, .dfje = l.df / 100.0, .zy = QStringLiteral("摘要%1").arg(xh), .xhInPzh = xh});
            }
        }
    }
    book.db().commit();

    // Expected lines "flag|month|pzh|jf|df|balance" of the ledger of a code: its lines rolled up
    // per voucher (general) or one by one (detail).
    auto expected = [&](const std::string& code, bool perVoucher) {
        const int fx = fxOf[code];
        auto under = [&](const std::string& c) { return c.compare(0, code.size(), code) == 0; };
        Open o;
        for (const auto& [leaf, v] : openings)
            if (under(leaf)) {
                o.je += v.je;
                o.jf += v.jf;
                o.df += v.df;
            }
        std::vector<std::string> out;
        auto row = [&](int flag, int month, int pzh, qint64 jf, qint64 df, qint64 bal) {
            out.push_back(std::to_string(flag) + "|" + std::to_string(month) + "|" + (pzh ? std::to_string(pzh) : "") + "|"
                          + std::to_string(jf) + "|" + std::to_string(df) + "|" + std::to_string(bal));
        };
        qint64 bal = o.je, cumJf = o.jf, cumDf = o.df;
        row(1, 4, 0, o.jf, o.df, bal);
        for (int month = 1; month <= 12; ++month) {
            std::map<std::pair<int, int>, std::pair<qint64, qint64>> entries;  // (pzh, xh or 0) → jf, df
            for (const Line& l : lines)
                if (l.month == month && under(l.kjdm)) {
                    auto& e = entries[{l.pzh, perVoucher ? 0 : l.xh}];
                    e.first += l.jf;
                    e.second += l.df;
                }
            if (entries.empty())
                continue;
            qint64 mJf = 0, mDf = 0;
            for (const auto& [key, e] : entries) {
                bal += fx == 1 ? e.second - e.first : e.first - e.second;
                mJf += e.first;
                mDf += e.second;
                row(3, month, key.first, e.first, e.second, bal);
            }
            cumJf += mJf;
            cumDf += mDf;
            row(8, month, 0, mJf, mDf, bal);
            row(9, month, 0, cumJf, cumDf, bal);
        }
        return out;
    };
    auto actual = [&](const QString& query, const std::string& lo, const std::string& hi) {
        Dataset ds(book.file(), QStringLiteral("select * from ") + query,
                   {QString::fromStdString(lo), QString::fromStdString(hi), 2024});
        std::vector<std::string> out;
        for (ds.first(); !ds.eof(); ds.next())
            out.push_back(ds.text(QStringLiteral("flag")).toStdString() + "|" + ds.text(QStringLiteral("month")).toStdString()
                          + "|" + ds.text(QStringLiteral("pzh")).toStdString() + "|"
                          + std::to_string(std::llround(ds.number(QStringLiteral("jfje")) * 100)) + "|"
                          + std::to_string(std::llround(ds.number(QStringLiteral("dfje")) * 100)) + "|"
                          + std::to_string(std::llround(ds.number(QStringLiteral("yeje")) * 100)));
        return out;
    };
    for (const Acc& a : chart) {
        SCOPED_TRACE(a.dm);
        if (std::string(a.dm).size() == 4) {
            EXPECT_EQ(actual(QStringLiteral("zbzz13"), a.dm, std::string(a.dm) + "z"), expected(a.dm, true));
        }
        if (a.mj) {
            EXPECT_EQ(actual(QStringLiteral("zbmxA13"), a.dm, a.dm), expected(a.dm, false));
        }
    }
}
