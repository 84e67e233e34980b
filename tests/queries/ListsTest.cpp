/*
 * Checks the named list sources that account, auxiliary-account and voucher windows read, among
 * them kjkmEndALL, fzkmGL_sx_1bh1kj, Pzh_YMPzhSum, JD_YM, A4 and A3, against a small chart and a
 * fixed set of voucher lines. ListsChart builds the chart and its auxiliary accounts in SetUp;
 * ListsVouchers runs that first and then adds the vouchers, so its tests see both. Queries go
 * through Dataset on the book's file with positional parameters, which for the voucher sources are
 * a low code, a high code and a year. The rows helper flattens a result to strings for whole-list
 * comparison, and one test prepares an expanded query with sqlite3 itself to run it twice.
 */
#include "database/Dataset.h"
#include "database/StoredQueries.h"
#include "support/Book.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

// Every row of a statement as its values joined by "|" (null reads as empty).
std::vector<QString> rows(Book& book, const QString& sql, const Params& params = {})
{
    // Rows keep the statement's order, so expected vectors list them in that order; numbers pass
    // through QVariant::toString, which is why an unrounded sum can read 0.30000000000000004.
    Dataset ds(book.file(), sql, params);
    std::vector<QString> out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList cells;
        for (const QVariant& v : ds.row(r))
            cells << v.toString();
        out.push_back(cells.join(QLatin1Char('|')));
    }
    return out;
}

// Low code, high code and year, all as text; "0" to "z" takes in every code of the chart.
const Params kAllCodes2024 = {QStringLiteral("0"), QStringLiteral("z"), QStringLiteral("2024")};

// A chart with parents and leaves of every attribute, auxiliary accounts of paired kinds, one
// reserved for 1122 and one for an account that is not 1122.
class ListsChart : public ::testing::Test {
protected:
    // Each account gets the sx attribute the pickers switch on; 1002 and 5001 are added with mj
    // false and are the two that kjkmEndALL leaves out.
    void SetUp() override
    {
        book.account({.dm = "1001", .mc = "现金", .sx = 2});
        book.account({.dm = "1002", .mc = "银行存款", .mj = false});
        book.account({.dm = "100201", .mc = "工行", .sx = 1});
        book.account({.dm = "100202", .mc = "建行"});
        book.account({.dm = "1122", .mc = "应收账款", .sx = 7});
        book.account({.dm = "1405", .mc = "库存商品", .sx = 4});
        book.account({.dm = "1601", .mc = "固定资产", .sx = 14});
        book.account({.dm = "1602", .mc = "累计折旧", .fx = 1, .sx = 13});
        book.account({.dm = "5001", .mc = "生产成本", .lb = 4, .mj = false});
        book.account({.dm = "500101", .mc = "直接材料", .lb = 4, .sx = 3});
        book.account({.dm = "6001", .mc = "主营业务收入", .lb = 3, .fx = 1, .sx = 5});
        book.account({.dm = "6601", .mc = "销售费用", .lb = 5, .sx = 6});
        book.account({.dm = "6711", .mc = "营业外支出", .lb = 5, .sx = 9});
        // Kinds 0 and 9 supply the "(无)" and "(非法)" rows; flMC ties 乙公司 to 1122 and 丙公司 to 2202.
        aux(1, "张三", "zs");
        aux(2, "工行美元户", "ghmyh", 1);
        aux(3, "钢材", "gc");
        aux(4, "铁板", "tb");
        aux(7, "甲公司", "jgs");
        aux(7, "乙公司", "ygs", 0, "1122");
        aux(7, "丙公司", "bgs", 0, "2202");
        aux(13, "机床", "jc");
        aux(14, "车床", "cc");
        aux(5, "新厂房", "xcf");
        aux(6, "销售部", "xsb");
        aux(0, "无类", "wl");
        aux(9, "怪类", "gl");
    }
    // py is set after adding because the pickers order by it: "bgs" < "jgs" < "ygs" puts 丙公司, 甲公司
    // and 乙公司 in that order.
    qint64 aux(int bh, const QString& mc, const QString& py, int sx = 0, const QString& flMC = QString())
    {
        const qint64 id = book.aux(bh, mc, sx, flMC);
        book.db().exec(QStringLiteral("update fzkmGL set py = ?1 where id = ?2"), {py, id});
        return id;
    }
    Book book;
};

} // namespace

TEST_F(ListsChart, LastLevelAccountsInCodeOrderWithAllChartColumns)
{
    Dataset ds(book.file(), QStringLiteral("select * from kjkmEndALL order by dm"));
    for (const char* col : {"id", "dm", "mc", "py", "wb", "jc", "mj", "lb", "fx", "sx", "hb", "dj", "bz"})
        EXPECT_TRUE(ds.hasField(QString::fromLatin1(col))) << col;
    QStringList codes;
    for (; !ds.eof(); ds.next())
        codes << ds.text(QStringLiteral("dm"));
    // Only leaves appear: 1002 and 5001, added with mj false, are missing while their children
    // 100201, 100202 and 500101 remain.
    EXPECT_EQ(codes.join(' '), "1001 100201 100202 1122 1405 1601 1602 500101 6001 6601 6711");

    // The journal accounts as the ledger window asks for them.
    EXPECT_EQ(rows(book, "select dm from kjkmEndALL where ((sx =1) or (sx =2)) order by dm"),
              (std::vector<QString>{"1001", "100201"}));
}

TEST_F(ListsChart, AccountPickerNamesTheAttribute)
{
    // sx1 names the sx value; sx 0 gives an empty name and sx 9 reads "(非法)".
    EXPECT_EQ(rows(book, "select dm, mc, lb, fx, sx, sx1 from kjkmEndALL_sx"),
              (std::vector<QString>{"1001|现金|0|0|2|日记账", "100201|工行|0|0|1|户头", "100202|建行|0|0|0|",
                                    "1122|应收账款|0|0|7|单位", "1405|库存商品|0|0|4|实物加数量",
                                    "1601|固定资产|0|0|14|固定资产原值", "1602|累计折旧|0|1|13|固定资产折旧",
                                    "500101|直接材料|4|0|3|实物", "6001|主营业务收入|3|1|5|项目",
                                    "6601|销售费用|5|0|6|部门", "6711|营业外支出|5|0|9|(非法)"}));
}

TEST_F(ListsChart, AuxiliaryAccountsAnAccountMayUse)
{
    // kind and account are bound as the query's first and second parameters.
    struct Case {
        const char* kind;
        const char* account;
        std::vector<QString> expected;  // mc|bh|bh1, ordered by pinyin code
    };
    // Kinds 1 and 2, 3 and 4, and 13 and 14 each offer both members of their pair. Kind 7 offers
    // the units reserved for no account plus the one reserved for the account asked about, so 6601
    // sees only 甲公司 and 2202 sees 丙公司 ahead of 甲公司 by pinyin.
    const Case cases[] = {
        {"1", "100201", {"工行美元户|2|户头", "张三|1|户头"}},
        {"2", "1001", {"工行美元户|2|户头", "张三|1|户头"}},  // the pair's second member reads like the first
        {"3", "1405", {"钢材|3|实物", "铁板|4|实物"}},
        {"13", "1601", {"车床|14|固定资产", "机床|13|固定资产"}},
        {"14", "1602", {"车床|14|固定资产", "机床|13|固定资产"}},
        {"5", "6001", {"新厂房|5|项目"}},
        {"6", "6601", {"销售部|6|部门"}},
        {"7", "1122", {"甲公司|7|单位", "乙公司|7|单位"}},  // its own reserved unit, not 丙公司
        {"7", "2202", {"丙公司|7|单位", "甲公司|7|单位"}},
        {"7", "6601", {"甲公司|7|单位"}},
        {"9", "6711", {"无类|0|(无)"}},  // an unknown kind offers what kind 0 offers
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(book, "select mc, bh, bh1 from fzkmGL_sx_1bh1kj",
                       {QString::fromLatin1(c.kind), QString::fromLatin1(c.account)}),
                  c.expected)
            << c.kind << " " << c.account;

    // The picker reads id, mc, py, wb and sx too; the currency flag comes through.
    Dataset ds(book.file(), QStringLiteral("SELECT * FROM fzkmGL_sx_1bh1kj where mc = '工行美元户'"),
               {QStringLiteral("1"), QStringLiteral("100201")});
    // The mc filter leaves just the currency account; its sx 1 is the value passed to aux for it.
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_GT(ds.integer(QStringLiteral("id")), 0);
    EXPECT_EQ(ds.text(QStringLiteral("py")), "ghmyh");
    EXPECT_TRUE(ds.hasField(QStringLiteral("wb")));
    EXPECT_EQ(ds.integer(QStringLiteral("sx")), 1);
}

TEST_F(ListsChart, EveryAuxiliaryAccountWithItsKindName)
{
    // Ordered by kind as a number, 9 before 13, then by pinyin within a kind.
    EXPECT_EQ(rows(book, "select bh, mc, bh1 from fzkmGL_sx_all"),
              (std::vector<QString>{"0|无类|(无)", "1|张三|户头", "2|工行美元户|户头", "3|钢材|实物", "4|铁板|实物",
                                    "5|新厂房|项目", "6|销售部|部门", "7|丙公司|单位", "7|甲公司|单位",
                                    "7|乙公司|单位", "9|怪类|(非法)", "13|机床|固定资产", "14|车床|固定资产"}));
}

namespace {

// Vouchers of March and April 2024 (and one of 2023):
//   2024.3 #1  1001 debit 100 (counterpart 甲公司) / 1122 乙公司 credit 100, reviewed and posted
//   2024.3 #2  100201 debit 0.1 and 0.2 / 6001 credit 0.3: balanced once rounded to cents
//   2024.3 #4  (after a gap) 1405 钢材 debit 50 / 6001 credit 40: unbalanced
//   2024.3 #5  automatic: 6001 debit 10 / 100202 credit 10
//   2024.4 #0, #-1 and #1 balanced; 2024.6 one line without a number; 2023.5 #3 balanced
class ListsVouchers : public ListsChart {
protected:
    void SetUp() override
    {
        ListsChart::SetUp();
        // Ids are looked up by name, and each of these names appears once in the chart.
        const qint64 jia = id("甲公司"), yi = id("乙公司"), gc = id("钢材");
        book.line({.year = 2024, .month = 3, .day = 2, .pzh = 1, .kjdm = "1001", .jfje = 100, .zy = "收款", .fzdm2 = jia});
        book.line({.year = 2024, .month = 3, .day = 2, .pzh = 1, .kjdm = "1122", .dfje = 100, .fzdm1 = yi, .zy = "收款"});
        // A reviewer and a poster on voucher #1 of March, which A4 shows as 是 in IsCheck1 and
        // IsJz1.
        book.db().exec(QStringLiteral("update pzGL set shRen = '审核员', jzRen = '记账员' where month = 3 and pzh = 1"));
        // 0.1 + 0.2 and 0.3 differ as doubles, so voucher #2 balances only once rounded to cents.
        book.line({.year = 2024, .month = 3, .day = 5, .pzh = 2, .kjdm = "100201", .jfje = 0.1, .zy = "零头"});
        book.line({.year = 2024, .month = 3, .day = 5, .pzh = 2, .kjdm = "100201", .jfje = 0.2, .zy = "零头"});
        book.line({.year = 2024, .month = 3, .day = 5, .pzh = 2, .kjdm = "6001", .dfje = 0.3, .zy = "零头"});
        book.line({.year = 2024, .month = 3, .day = 9, .pzh = 4, .kjdm = "1405", .jfje = 50, .fzdm1 = gc, .jfsl = 2,
                   .jfdj = 25, .zy = "进货"});
        book.line({.year = 2024, .month = 3, .day = 9, .pzh = 4, .kjdm = "6001", .dfje = 40, .zy = "进货"});
        book.line({.year = 2024, .month = 3, .day = 31, .pzh = 5, .kjdm = "6001", .jfje = 10, .zy = "结转", .isAuto = true});
        book.line({.year = 2024, .month = 3, .day = 31, .pzh = 5, .kjdm = "100202", .dfje = 10, .zy = "结转", .isAuto = true});
        // April repeats one balanced voucher under 0, -1 and 1, giving two numbers below one.
        for (int pzh : {0, -1, 1}) {
            book.line({.year = 2024, .month = 4, .pzh = pzh, .kjdm = "100201", .jfje = 0.1, .zy = "调整"});
            book.line({.year = 2024, .month = 4, .pzh = pzh, .kjdm = "100201", .jfje = 0.2, .zy = "调整"});
            book.line({.year = 2024, .month = 4, .pzh = pzh, .kjdm = "6001", .dfje = 0.3, .zy = "调整"});
        }
        // Inserted directly so that pzh stays null.
        book.db().exec(QStringLiteral("insert into pzGL (year, month, day, pzh, kjdm, jfje) values (2024, 6, 1, null, '1001', 0)"));
        book.line({.year = 2023, .month = 5, .pzh = 3, .kjdm = "1001", .jfje = 7, .zy = "上年"});
        book.line({.year = 2023, .month = 5, .pzh = 3, .kjdm = "6001", .dfje = 7, .zy = "上年"});
    }
    qint64 id(const QString& mc)
    {
        return book.db().scalar(QStringLiteral("select id from fzkmGL where mc = ?1"), {mc}).toLongLong();
    }
};

} // namespace

// Columns are year, month, highest number and count of distinct numbers: March has 1, 2, 4 and 5,
// so 5|4; June's only number is null, so the highest is empty and the count 0.
TEST_F(ListsVouchers, VoucherCountsAndNumbersPerMonth)
{
    EXPECT_EQ(rows(book, "select * from Pzh_YMPzhSum"),
              (std::vector<QString>{"2023|5|3|1", "2024|3|5|4", "2024|4|1|3", "2024|6||0"}));
    // The next-number lookup of voucher entry.
    EXPECT_EQ(rows(book, "select pzhMax, pzhSum from Pzh_YMPzhSum where year = 2024 and month = 3"),
              (std::vector<QString>{"5|4"}));
    // Renumbering and the gap check walk the numbers of one month in order.
    EXPECT_EQ(rows(book, "select * from Pzh_YMPzhALL where (year = 2024) and (month = 3)"),
              (std::vector<QString>{"2024|3|1", "2024|3|2", "2024|3|4", "2024|3|5"}));
    // Ascending, so -1 comes before 0.
    EXPECT_EQ(rows(book, "select pzh from Pzh_YMPzhALL where year = 2024 and month = 4"),
              (std::vector<QString>{"-1", "0", "1"}));
}

TEST_F(ListsVouchers, IllegalNumbersAreTheMissingAndTheBelowOne)
{
    // The gap before #4 of March is no illegal number: the check reports gaps on their own.
    EXPECT_EQ(rows(book, "select * from Pzh_YMPzhIllegal"),
              (std::vector<QString>{"2024|4|-1", "2024|4|0", "2024|6|"}));
    // The month bounds are added as the window writes them; June falls inside 5 to 12.
    EXPECT_EQ(rows(book, "select * from Pzh_YMPzhIllegal where year = 2024 and ( ( month >= 5) and (month <= 12))"),
              (std::vector<QString>{"2024|6|"}));
    EXPECT_TRUE(rows(book, "select * from Pzh_YMPzhIllegal where year = 2023").empty());
}

TEST_F(ListsVouchers, DebitAndCreditTotalsPerMonthAndVoucher)
{
    const QString months = QStringLiteral(" where ( ( month >= 1) and (month <= 12))");
    // March debits 100 + 0.1 + 0.2 + 50 + 10 = 160.3 against credits 100 + 0.3 + 40 + 10 = 150.3;
    // April has three times 0.3 on each side.
    EXPECT_EQ(rows(book, "select * from JD_YM" + months, kAllCodes2024),
              (std::vector<QString>{"2024|3|160.3|150.3", "2024|4|0.9|0.9", "2024|6|0|0"}));
    // Only months whose two totals differ, so April and June drop out.
    EXPECT_EQ(rows(book, "select * from JD_YM_Not" + months, kAllCodes2024), (std::vector<QString>{"2024|3|160.3|150.3"}));
    EXPECT_EQ(rows(book, "select * from JD_YM_Pzh where ( ( month >= 3) and (month <= 3))", kAllCodes2024),
              (std::vector<QString>{"2024|3|1|100|100", "2024|3|2|0.3|0.3", "2024|3|4|50|40", "2024|3|5|10|10"}));
    // 0.1 + 0.2 against 0.3 balances in cents: only #4 is unbalanced, also with the year as a number.
    const std::vector<QString> unbalanced{"2024|3|4|50|40"};
    EXPECT_EQ(rows(book, "select * from JD_YM_Pzh_Not where (( month >= 1) and ( month <= 12))", kAllCodes2024), unbalanced);
    EXPECT_EQ(rows(book, "select * from JD_YM_Pzh_Not", {QStringLiteral("0"), QStringLiteral("z"), 2024}), unbalanced);
    // The one voucher of 2023 balances, so the list is empty.
    EXPECT_TRUE(rows(book, "select * from JD_YM_Pzh_Not", {QStringLiteral("0"), QStringLiteral("z"), 2023}).empty());

    // Code bounds take the sub-accounts of the upper bound.
    EXPECT_EQ(rows(book, "select * from JD_YM_Pzh", {QStringLiteral("1002"), QStringLiteral("1002"), 2024}),
              (std::vector<QString>{"2024|3|2|0.3|0", "2024|3|5|0|10", "2024|4|-1|0.3|0", "2024|4|0|0.3|0",
                                    "2024|4|1|0.3|0"}));
}

TEST_F(ListsVouchers, VoucherListLinesWithNames)
{
    const QString sql = QStringLiteral(
        "select year, month, day, pzh, XhInPzh, zy, kjdm, kjkmmc, fzkmmc1, fzkmmc2, jfje, dfje, jfsl, jfdj, "
        "IsAuto1, IsCheck1, IsJz1 from A4 where ((month >= 3) and  (month <= 3)) order by year,month,pzh, XhInPzh,id ");
    // fzkmmc1 and fzkmmc2 name fzdm1 and fzdm2, empty where a line has none; IsAuto1 reads 是 only
    // on the automatic voucher #5, and XhInPzh counts the lines of a voucher from 1.
    EXPECT_EQ(rows(book, sql, kAllCodes2024),
              (std::vector<QString>{
                  "2024|3|2|1|1|收款|1001|现金||甲公司|100|0|0|0|否|是|是",
                  "2024|3|2|1|2|收款|1122|应收账款|乙公司||0|100|0|0|否|是|是",
                  "2024|3|5|2|1|零头|100201|工行|||0.1|0|0|0|否|否|否",
                  "2024|3|5|2|2|零头|100201|工行|||0.2|0|0|0|否|否|否",
                  "2024|3|5|2|3|零头|6001|主营业务收入|||0|0.3|0|0|否|否|否",
                  "2024|3|9|4|1|进货|1405|库存商品|钢材||50|0|2|25|否|否|否",
                  "2024|3|9|4|2|进货|6001|主营业务收入|||0|40|0|0|否|否|否",
                  "2024|3|31|5|1|结转|6001|主营业务收入|||10|0|0|0|是|否|否",
                  "2024|3|31|5|2|结转|100202|建行|||0|10|0|0|是|否|否",
              }));

    // Every voucher-line column comes along, the line's id and number included.
    Dataset ds(book.file(), QStringLiteral("select * from A4 where month = 3 and pzh = 1 order by XhInPzh"), kAllCodes2024);
    for (const char* col : {"id", "year", "month", "day", "pzh", "XhInPzh", "fjs", "zy", "kjdm", "kjsx", "fzdm1",
                            "fzsx", "fzdm2", "jfje", "dfje", "jfsl", "jfdj", "dfsl", "dfdj", "qtxx1", "qtxx2", "bz",
                            "zdRen", "shRen", "jzRen", "zgRen", "IsAuto", "kjkmmc", "fzkmmc1", "fzkmmc2", "IsAuto1",
                            "IsCheck1", "IsJz1"})
        EXPECT_TRUE(ds.hasField(QString::fromLatin1(col))) << col;
    ASSERT_EQ(ds.recordCount(), 2);
    // kjsx reads 2, the sx given to 1001 in the chart.
    EXPECT_EQ(ds.integer(QStringLiteral("kjsx")), 2);
    EXPECT_EQ(ds.integer(QStringLiteral("fzdm2")), id("甲公司"));

    // The year and the code bounds.
    EXPECT_EQ(rows(book, "select count(*) from A4", {QStringLiteral("0"), QStringLiteral("z"), 2023}),
              (std::vector<QString>{"2"}));
    // Bounds 1002 to 1405 leave out 1001 and 6001 yet take in 100201 and 100202.
    EXPECT_EQ(rows(book, "select distinct kjdm from A4 where month = 3 order by kjdm",
                   {QStringLiteral("1002"), QStringLiteral("1405"), QStringLiteral("2024")}),
              (std::vector<QString>{"100201", "100202", "1122", "1405"}));
}

TEST_F(ListsVouchers, VoucherListNamesAsTheChartHasThem)
{
    // Codes compare as the code column does, a code or id missing from the chart has no name, and
    // a name changed between two runs of one prepared statement shows in the second.
    book.line({.year = 2024, .month = 7, .pzh = 1, .kjdm = "6001", .jfje = 1, .fzdm1 = id("乙公司")});
    // Neither code 9999 nor auxiliary id 999 is in the chart.
    book.line({.year = 2024, .month = 7, .pzh = 1, .kjdm = "9999", .dfje = 1, .fzdm1 = 999});
    book.db().exec(QStringLiteral("insert into kjkmGL (dm, mc) values ('1abc', 'ABC')"));
    // The lines coded '1ABC' and '1abc' both come out named ABC below.
    book.line({.year = 2024, .month = 7, .pzh = 2, .kjdm = "1ABC", .jfje = 1});
    book.line({.year = 2024, .month = 7, .pzh = 2, .kjdm = "1abc", .dfje = 1});

    sqlite3* db = book.db().handle();
    sqlite3_stmt* st = nullptr;
    // Expanded to plain SQL so sqlite3 can prepare it without Dataset.
    const QByteArray sql = ExpandStoredQueries(book.db(),
                                               QStringLiteral("select kjkmmc || '/' || fzkmmc1 from A4 where month = 7 "
                                                              "order by pzh, XhInPzh"))
                               .toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Three text bindings: low code, high code and year.
    sqlite3_bind_text(st, 1, "0", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "z", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "2024", -1, SQLITE_STATIC);
    auto run = [st] {
        QStringList out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // A reset keeps the bindings, so the second run reuses them unchanged.
        sqlite3_reset(st);
        return out.join(' ');
    };
    // The rows are 6001 with 乙公司, then 9999 with both names empty and shown as "/", then the two
    // ABC lines with no auxiliary name.
    EXPECT_EQ(run(), "主营业务收入/乙公司 / ABC/ ABC/");
    book.db().exec(QStringLiteral("update kjkmGL set mc = '收入' where dm = '6001'"));
    book.db().exec(QStringLiteral("update fzkmGL set mc = '乙' where mc = '乙公司'"));
    // The second run of the same prepared statement already shows the new names.
    EXPECT_EQ(run(), "收入/乙 / ABC/ ABC/");
    sqlite3_finalize(st);
}

TEST_F(ListsVouchers, UniversalTotalsSourceGroupsByNames)
{
    // As the totals window builds it: one part per band, each over A3 with the year and months.
    const QString part = QStringLiteral(
        " select kjkmmc as 会计科目, count(*) as 记录条数, sum(jfSL) AS 借方数量, sum(jfJE) AS 借方金额, "
        "sum(dfJE) AS 贷方金额 from A3 where %1 (year=2024) and ((month>=3) and (month<=3)) group by kjkmmc ");
    // Both bands cover March 2024 and are joined with union all, so each band groups its own lines
    // by account name.
    const QString sql = "select * from ( " + part.arg("(jfJE<=20) and") + " union all " + part.arg("(jfJE>20) and")
        + " ) as d order by 会计科目, 借方金额";
    // 主营业务收入 has three March lines, all with a debit of at most 20: debit 10, credit 0.3 + 40.
    // 工行's debits 0.1 + 0.2 add as doubles with no rounding.
    EXPECT_EQ(rows(book, sql, kAllCodes2024),
              (std::vector<QString>{"主营业务收入|3|0|10|40.3", "工行|2|0|0.30000000000000004|0", "库存商品|1|2|50|0",
                                    "应收账款|1|0|0|100", "建行|1|0|0|10", "现金|1|0|100|0"}));
    Dataset ds(book.file(), QStringLiteral("select * from A3 where month = 3 and pzh = 4 and jfJE <> 0"), kAllCodes2024);
    // A3 returns exactly these fourteen columns, in this order.
    EXPECT_EQ(ds.fieldNames().join(','), "year,month,day,pzh,zy,kjdm,kjkmmc,fzkmmc1,jfSL,jfDJ,jfJE,dfSL,dfDJ,dfJE");
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.text(QStringLiteral("fzkmmc1")), "钢材");
    // The unit price entered with the line, 50 for 2 units.
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("jfDJ")), 25);
}
