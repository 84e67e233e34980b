/*
 * Checks the report functions against a small ledger. fill builds a chart of parent and child
 * codes, openings for 2023 and 2024, and balanced vouchers. Each test builds a ReportFunctions on
 * the book's connection with a ReportContext for a month of 2024. expectCalls runs name and
 * argument lists through call and compares the text written, while fails expects a refusal. Every
 * expected figure is traced from fill, so changing fill moves many of them at once.
 */
#include "reports/ReportFunctions.h"
#include "database/Database.h"
#include "support/Book.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;

namespace {

// Writes one voucher as two lines under the same year, month and number, with the amount on the
// debit code in one and on the credit code in the other, so every voucher in fill balances.
void voucher(Book& b, int year, int month, int pzh, const QString& debit, const QString& credit, double amount)
{
    b.line({.year = year, .month = month, .pzh = pzh, .kjdm = debit, .jfje = amount});
    b.line({.year = year, .month = month, .pzh = pzh, .kjdm = credit, .dfje = amount});
}

// Books kept from January 2023. Month-end balances in 2024 (own side positive):
//   100201  1340 | Feb 1890 | Apr 1960 | Aug 1930      100202  Jan 100 | May 2100
//   1122     540 | Feb  940 | Apr  870 | May -1130     22210101 200 | Feb 150
void fill(Book& b)
{
    b.account({.dm = "1002", .mc = "银行存款", .mj = false});
    b.account({.dm = "100201", .mc = "工商银行", .hb = true});
    b.account({.dm = "100202", .mc = "建设银行", .hb = true});
    b.account({.dm = "1122", .mc = "应收账款"});
    b.account({.dm = "2221", .mc = "应交税费", .fx = 1, .mj = false});
    b.account({.dm = "222101", .mc = "应交增值税", .fx = 1, .mj = false});
    b.account({.dm = "22210101", .mc = "已交税金", .fx = 1});
    b.account({.dm = "5602", .mc = "管理费用", .mj = false});
    b.account({.dm = "560201", .mc = "工资"});
    b.account({.dm = "6001", .mc = "主营业务收入", .fx = 1});
    using Opening = std::tuple<const char*, double, double>;
    // 2024's figures follow from 2023's: 100201 has 1000 + 300 + 40 = 1340, and 1122 has 500 + 80
    // − 40 = 540, so the two years agree.
    for (const auto& [dm, y2023, y2024] : {Opening{"100201", 1000, 1340}, Opening{"1122", 500, 540}, Opening{"22210101", 200, 200}}) {
        b.opening({.year = 2023, .kjdm = dm, .ncJE = y2023, .JE = y2023});
        b.opening({.year = 2024, .kjdm = dm, .ncJE = y2024, .JE = y2024});
    }
    // February 2024, for example, takes 100201 from 1340 to 1340 + 600 − 50 = 1890, as listed in
    // the comment above fill.
    voucher(b, 2023, 5, 1, "100201", "6001", 300);
    voucher(b, 2023, 11, 1, "1122", "6001", 80);
    voucher(b, 2023, 12, 1, "100201", "1122", 40);
    voucher(b, 2024, 1, 1, "100202", "6001", 100);
    voucher(b, 2024, 2, 1, "1122", "6001", 1000);
    voucher(b, 2024, 2, 2, "100201", "1122", 600);
    voucher(b, 2024, 2, 3, "22210101", "100201", 50);
    voucher(b, 2024, 4, 1, "100201", "1122", 70);
    voucher(b, 2024, 5, 1, "100202", "1122", 2000);
    voucher(b, 2024, 8, 1, "560201", "100201", 30);
}

// m1 and m2 default to 1 and are set only by tests that read a span of months. The monetary codes
// are read from the same connection, so they follow the accounts fill added.
ReportContext context(const Connection& c, int month, int m1 = 1, int m2 = 1)
{
    ReportContext x;
    x.database = c.file();
    x.dwmc = QStringLiteral("测试单位");
    x.dwzg = QStringLiteral("张三");
    x.dwkj = QStringLiteral("李四");
    x.year = 2024;
    x.month = month;
    x.m1 = m1;
    x.m2 = m2;
    x.beginYear = 2023;
    x.beginMonth = 1;
    x.monetaryCodes = ReadMonetaryCodes(c);
    return x;
}

struct Call {
    const char* name;
    QStringList args;
    const char* value;
};

// value starts as "?", so a call that returns true without writing anything still shows up as a
// mismatch.
void expectCalls(ReportFunctions& f, const std::vector<Call>& calls)
{
    for (const auto& call : calls) {
        QString value = QStringLiteral("?");
        EXPECT_TRUE(f.call(QString::fromUtf8(call.name), call.args, value)) << call.name << " " << call.args.join(',').toStdString();
        EXPECT_EQ(value, QString::fromUtf8(call.value)) << call.name << "(" << call.args.join(',').toStdString() << ")";
    }
}

// True only when the call returns false and also leaves the value empty.
bool fails(ReportFunctions& f, const char* name, const QStringList& args)
{
    QString value;
    return !f.call(QString::fromUtf8(name), args, value) && value.isEmpty();
}

class ReportFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { fill(book); }
    Book book{QStringLiteral("4222"), 2023, 1};
};

} // namespace

// May with m1 = 2 and m2 = 4. For 1002 (100201 plus 100202), item 4 is the year's debits 100 + 600
// + 70 + 2000 = 2770 and item 6 is the close 1960 + 2100 = 4060. Item 12 is May 2023's 1000 + 300
// = 1300, and item 35 is the February to April credits to 1122, 600 + 70 = 670.
TEST_F(ReportFunctionsTest, ItemCodesInMay)
{
    ReportFunctions f(book.db(), context(book.db(), 5, 2, 4));
    // For 1122, the opening 540 gives 540, 0, 0 under items 101, 201 and 301. May's −1130 gives 0,
    // −1130 and 1130 under items 106, 206 and 306.
    expectCalls(f, {
        {"CW", {"1002", "1"}, "1340"},
        {"CW", {"1002", "2"}, "2000"},
        {"CW", {"1122", "3"}, "2000"},
        {"CW", {"1002", "4"}, "2770"},
        {"CW", {"1002", "5"}, "50"},
        {"CW", {"1002*", "6"}, "4060"},
        {"财务", {" 1002 ", "6"}, "4060"},
        {"CW", {"1002", "7"}, "1000"},
        {"CW", {"1002", "8"}, "300"},
        {"CW", {"6001", "9"}, "300"},
        {"CW", {"1002", "10"}, "300"},
        {"CW", {"6001", "11"}, "300"},
        {"CW", {"1002", "12"}, "1300"},
        {"CW", {"1002", "13"}, "2060"},  // April's closing balance
        {"CW", {"1002", "14"}, "70"},
        {"CW", {"1122", "15"}, "70"},
        {"CW", {"1002", "16"}, "340"},
        {"CW", {"6001", "17"}, "380"},
        {"CW", {"1002", "32"}, "2070"},   // April and May
        {"CW", {"1122", "33"}, "2070"},
        {"CW", {"1002", "62"}, "300"},
        {"CW", {"6001", "63"}, "300"},
        {"CW", {"1122", "34"}, "1000"},   // February to April
        {"CW", {"1122", "35"}, "670"},
        {"CW", {"6001", "39"}, "0"},
        {"CW", {"1002", "41"}, "1440"},   // January's closing balance
        {"CW", {"1002", "42"}, "600"},
        {"CW", {"1002", "43"}, "50"},
        {"CW", {"1002", "46"}, "1990"},
        {"CW", {"1002", "51"}, "1990"},   // March's closing balance
        {"CW", {"1002", "56"}, "2060"},
        {"CW", {"1122", "101"}, "540"},
        {"CW", {"1122", "201"}, "0"},
        {"CW", {"1122", "301"}, "0"},
        {"CW", {"1122", "106"}, "0"},
        {"CW", {"1122", "206"}, "-1130"},
        {"CW", {"1122", "306"}, "1130"},
        {"CW", {"1122", "112"}, "500"},
        {"CW", {"", "6"}, "0"},
        {"CW", {"*", "6"}, "0"},
        {"CW", {"9999", "99"}, "0"},  // an unknown item with nothing to take it of
    });
    // Item 99 fails on a real code, unlike the unknown 9999 above. Item 105 fails too, although
    // 101, 106 and 112 pass.
    EXPECT_TRUE(fails(f, "CW", {"1002", "99"}));
    EXPECT_TRUE(fails(f, "CW", {"1002", "x"}));  // no number: item 0
    EXPECT_TRUE(fails(f, "CW", {"1002", "105"}));
}

// The report is February's. A shift of −3 lands on November 2023: 1122's debit is 80, and 1002's
// close is 1000 + 300 = 1300. A shift of −1 lands on January's 100 debit to 100202.
TEST_F(ReportFunctionsTest, MonthShiftsReadOtherMonths)
{
    ReportFunctions f(book.db(), context(book.db(), 2));
    expectCalls(f, {
        {"CW", {"1122", "2", "-3"}, "80"},     // November of last year
        {"CW", {"1002", "6", "-3"}, "1300"},
        {"CW", {"1122", "3", "5"}, "2000"},    // May of this year, though the report is February's
        {"CW", {"1002", "6", "5"}, "4060"},
        {"CW", {"1002", "2", "-1"}, "100"},
        {"CW", {"1002", "6", "-20"}, "1000"},  // held at -11: March of last year
        {"CW", {"1002", "1", "-3"}, "1340"},   // the shift is for items 2 to 6 only
        {"CW", {"1002", "13"}, "1440"},        // January's closing balance
    });
}

// January's item 13 is December 2023's close, 1340, and item 14 is its debit of 40. The late book
// opens in May 2024 with JE 300 = 100 + 250 − 50. Item 4 there adds May's 40 to jfjeLJ 250, giving
// 290.
TEST_F(ReportFunctionsTest, ItemThirteenInJanuaryAndInTheStartMonth)
{
    ReportFunctions january(book.db(), context(book.db(), 1));
    expectCalls(january, {{"CW", {"1002", "13"}, "1340"}, {"CW", {"1002", "14"}, "40"}});

    Book late(QStringLiteral("4222"), 2024, 5);
    late.account({.dm = "1122", .mc = "应收账款"});
    late.account({.dm = "6001", .mc = "主营业务收入", .fx = 1});
    late.opening({.year = 2024, .month = 5, .kjdm = "1122", .ncJE = 100, .JE = 300, .jfjeLJ = 250, .dfjeLJ = 50});
    voucher(late, 2024, 5, 1, "1122", "6001", 40);
    auto at = [&late](int month) {
        ReportContext x = context(late.db(), month);
        x.beginYear = 2024;
        x.beginMonth = 5;
        return x;
    };
    ReportFunctions may(late.db(), at(5));
    expectCalls(may, {{"CW", {"1122", "13"}, "300"}, {"CW", {"1122", "1"}, "100"}, {"CW", {"1122", "4"}, "290"}});
    // June sees May's close, 300 + 40 = 340. YE2 and 移动月余额 count back from June, so −2 reaches
    // April, which gives 0 like YE1 of 4.
    ReportFunctions june(late.db(), at(6));
    expectCalls(june, {
        {"CW", {"1122", "13"}, "340"},
        {"YE1", {"1122", "4"}, "0"},  // before the books begin
        {"YE1", {"1122", "5"}, "340"},
        {"YE2", {"1122", "-1"}, "340"},
        {"移动月余额", {"1122", "-2"}, "0"},
    });
}

// JF1, DF1 and YE1 take a month of this year, where 0 or empty means May and 13 or −1 give 0. JF2,
// DF2 and YE2 count back from May, so −5 reaches December with 1002's close of 1340.
TEST_F(ReportFunctionsTest, MonthFunctions)
{
    ReportFunctions f(book.db(), context(book.db(), 5));
    expectCalls(f, {
        {"JF1", {"1002", "13"}, "0"},
        {"JF1", {"1002", "0"}, "2000"},
        {"指定月借方", {"1002", ""}, "2000"},
        {"JF1", {"1002", "2"}, "600"},
        {"JF1", {"1002", "-1"}, "0"},
        {"DF1", {"1002", "2"}, "50"},
        {"JF2", {"1002", "-1"}, "70"},
        {"JF2", {"1122", "-6"}, "80"},  // November of last year
        {"DF2", {"1122", "0"}, "2000"},
        {"YE1", {"1002", "2"}, "1990"},
        {"YE1", {"1002", "0"}, "4060"},
        {"YE2", {"1002", "-1"}, "2060"},
        {"YE2", {"1002", "-5"}, "1340"},  // December of last year
    });
}

// Flag 1 drops the year in May (4月.), but in January the same shift crosses into 2023 and keeps
// it. A shift of 3 in May still gives May. February 2024 ends on the 29th, and 起止月 runs from m1 =
// 2 to m2 = 4.
TEST_F(ReportFunctionsTest, TextsOfTheUnitAndThePeriod)
{
    ReportFunctions january(book.db(), context(book.db(), 1));
    expectCalls(january, {{"年月", {"-1", "1"}, "2023年12月."}, {"YM", {"-1"}, "2023年12月."}});
    ReportFunctions may(book.db(), context(book.db(), 5));
    expectCalls(may, {
        {"年月", {"-1", "1"}, "4月."},
        {"年月", {}, "2024年5月."},
        {"YM", {"0", "1"}, "5月."},
        {"YM", {"-20"}, "2023年6月."},
        {"YM", {"3"}, "2024年5月."},
    });
    ReportFunctions august(book.db(), context(book.db(), 8));
    expectCalls(august, {{"季度", {}, "2024年第3季度"}, {"YQ", {}, "2024年第3季度"}});
    ReportFunctions february(book.db(), context(book.db(), 2, 2, 4));
    expectCalls(february, {
        {"YMD", {}, "2024年2月29日."},
        {"起止月", {}, "2024年2月至4月"},
        {"年", {}, "2024年."},
        {"DWMC", {}, "测试单位"},
        {"单位名称2", {}, "编制单位：测试单位"},
        {"DWMC2", {}, "编制单位：测试单位"},
        {"主管", {}, "张三"},
        {"单位会计", {}, "李四"},
        {"会计", {}, "李四"},
    });
}

// On 22210101, level 1 or 2 names the ancestor at that depth, and 3 joins every level from the top
// with －. 1002 at level 2 or 3 gives its own name, and at level 7 gives empty text.
TEST_F(ReportFunctionsTest, AccountNames)
{
    ReportFunctions f(book.db(), context(book.db(), 5));
    expectCalls(f, {
        {"KM", {"22210101"}, "已交税金"},
        {"KM", {"22210101", "0"}, "已交税金"},
        {"KM", {"22210101", "1"}, "应交税费"},
        {"科目", {"22210101", "2"}, "应交增值税"},
        {"会计科目", {"22210101", "3"}, "应交税费－应交增值税－已交税金"},
        {"KJKM", {"222101", "3"}, "应交税费－应交增值税"},
        {"KM", {"1002", "3"}, "银行存款"},
        {"KM", {"1002", "2"}, "银行存款"},
        {"KM", {"1002", "7"}, ""},
        {"KM", {"9999"}, ""},
        {"KM", {"1002*"}, ""},  // names are looked up exactly
    });
}

// Options follow the code as name=value. Names are indented two spaces for each level below the
// top. 取数月份=-3 from May reaches February, when 100201 was debited 600.
TEST_F(ReportFunctionsTest, AccountSequenceRows)
{
    ReportFunctions f(book.db(), context(book.db(), 5));
    expectCalls(f, {
        {"会计科目代码序列", {"560201", "过滤科目=5602", "取数级别=2"}, "560201"},
        {"会计科目名称序列", {"560201", "过滤科目=5602", "取数级别=2"}, "  工资"},
        {"会计科目名称序列", {"22210101"}, "    已交税金"},
        {"会计科目名称序列", {"1002"}, "银行存款"},
        {"会计科目方向序列", {"2221"}, "贷方"},
        {"会计科目方向序列", {"1002"}, "借方"},
        {"会计科目金额序列", {"1002", "取数代号=6", "取数月份=0"}, "4060"},
        {"会计科目金额序列", {"100201", "过滤科目=1002", "取数代号=2", "取数月份=-3"}, "600"},
        {"会计科目金额序列", {"1122", "取数代号=306"}, "1130"},
        {"会计科目金额序列", {"560201"}, "0"},
    });
}

// The callable from caller() returns true even for an unknown name and leaves empty text. The
// monetary codes come back as 1002's two children, in code order.
TEST_F(ReportFunctionsTest, UnknownNamesGiveEmptyText)
{
    ReportFunctions f(book.db(), context(book.db(), 5));
    QString value = QStringLiteral("?");
    EXPECT_TRUE(f.caller()(QStringLiteral("NOSUCH"), {QStringLiteral("1")}, value));
    EXPECT_TRUE(value.isEmpty());
    ASSERT_TRUE(f.caller()(QStringLiteral("CW"), {QStringLiteral("1002"), QStringLiteral("6")}, value));
    EXPECT_EQ(value, QStringLiteral("4060"));
    EXPECT_EQ(ReadMonetaryCodes(book.db()), (QStringList{QStringLiteral("100201"), QStringLiteral("100202")}));
}

// Without the JDY_YM_Kmmx1 row, items 6 and 7 and YE1 fail, while JF1, KM and a call with no code
// still answer. The functions are built on a Connection opened after the delete.
TEST_F(ReportFunctionsTest, AMissingQueryFailsTheCallsThatReadIt)
{
    book.db().exec(QStringLiteral("delete from sysQueries where name = ?1"), {QStringLiteral("JDY_YM_Kmmx1")});
    Connection c(book.file());
    ReportFunctions f(c, context(c, 5));
    EXPECT_TRUE(fails(f, "CW", {"1002", "6"}));
    EXPECT_TRUE(fails(f, "CW", {"1002", "7"}));
    EXPECT_TRUE(fails(f, "YE1", {"1002", "2"}));
    expectCalls(f, {{"JF1", {"1002", "2"}, "600"}, {"KM", {"1002"}, "银行存款"}, {"CW", {"", "6"}, "0"}});
}

// The rewritten query returns only year, month, code and ncYE0. Item 6 on 1002 fails because rows
// match; 9999 matches none, so it gives 0.
TEST_F(ReportFunctionsTest, AMissingColumnFailsWhenARowMatches)
{
    book.db().exec(QStringLiteral("update sysQueries set sql = ?1 where name = ?2"),
                   {QStringLiteral("select cast(?3 as integer) as year, cast(?4 as integer) as month, dm as kjdm, 0 as ncYE0 "
                                   "from kjkmGL where dm >= ?1 and dm <= ?2"),
                    QStringLiteral("JDY_YM_Kmmx1")});
    Connection c(book.file());
    ReportFunctions f(c, context(c, 5));
    EXPECT_TRUE(fails(f, "CW", {"1002", "6"}));
    expectCalls(f, {{"CW", {"1002", "1"}, "0"}, {"CW", {"9999", "6"}, "0"}});
}
