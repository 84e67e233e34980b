// The function list: 124 rows numbered in order, and the rows whose texts are fixed word for word.
#include "reports/FunctionList.h"

#include <gtest/gtest.h>
#include <set>

using namespace korvel;

// Runs over all 124 rows. Each number is the 1-based index padded to three digits, so index 6
// gives "007". The 常用 text is the mark only for the fifteen listed rows and is empty on every
// other row. Formula and content must both be non-empty.
TEST(FunctionList, NumberedRowsInOrderWithTheCommonMarks)
{
    const auto& rows = ReportFunctionList();
    // ASSERT rather than EXPECT ends the test here, because the loop below indexes rows 0 to 123
    // unchecked.
    ASSERT_EQ(rows.size(), 124u);
    // These are 1-based row numbers, and count(i + 1) turns the loop index into one of them.
    const std::set<int> common = {1, 2, 3, 4, 5, 6, 55, 63, 75, 76, 77, 78, 79, 80, 83};
    std::set<QString> formulas;
    for (int i = 0; i < 124; ++i) {
        // arg(i + 1, 3, 10, '0') pads in base 10 to width 3 with zeros, so 1 becomes "001" while
        // 124 stays "124".
        EXPECT_EQ(rows[i].number, QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        // The streamed i + 1 names the failing row in the message.
        EXPECT_EQ(rows[i].common, common.count(i + 1) ? QStringLiteral("常用") : QString()) << i + 1;
        EXPECT_FALSE(rows[i].formula.isEmpty()) << i + 1;
        EXPECT_FALSE(rows[i].content.isEmpty()) << i + 1;
        formulas.insert(rows[i].formula);
    }
    // A set keeps only distinct strings, so any repeated formula brings the size below 124.
    EXPECT_EQ(formulas.size(), 124u) << "a form is listed twice";
}

// Compares all four texts of chosen rows word for word. The second cw argument equals the row
// number only through row 17; row 18 carries 32 and row 22 carries 101.
TEST(FunctionList, RowsAsWritten)
{
    // The char16_t literals are UTF-16 already, so QString::fromUtf16 takes them without depending
    // on the source encoding.
    const struct {
        int row;
        const char16_t *formula, *time, *content, *remark;
    } cases[] = {
        {1, u"cw(会计科目代码, 1)", u"本年、年初", u"余额", u""},
        {13, u"cw(会计科目代码, 13)", u"本年、本月月初", u"余额", u""},
        {17, u"cw(会计科目代码, 17)", u"上年、全年", u"发生额(贷方)", u""},
        {18, u"cw(会计科目代码, 32)", u"本年、本季度", u"发生额(借方)", u"时间跨度不能早于启用年月"},
        {21, u"cw(会计科目代码, 63)", u"上年、本季度", u"发生额(贷方)", u"时间跨度不能早于启用年月"},
        {22, u"cw(会计科目代码, 101)", u"本年、年初", u"余额>0才取出，否则为0", u"请比较：? cw(会计科目代码,  1)"},
        {27, u"cw(会计科目代码, 306)", u"本年、本月月末", u"余额<0才取出并转为正数，否则为0",
         u"请比较：? cw(会计科目代码,  6)"},
        {35, u"cw(会计科目代码, 213)", u"本年、本月月初", u"余额<0才取出，否则为0", u"请比较：? cw(会计科目代码,  13)"},
        {37, u"cw(会计科目代码, 2, 移动月份)", u"年、月由移动月份决定", u"发生额(借方)",
         u"移动月份：0表示本月；1表示本年1月、2表示本年2月、、、；-1表示上月、-2表示上上月、、、"},
    };
    const auto& rows = ReportFunctionList();
    for (const auto& c : cases) {
        // The 1-based row maps to index row - 1. Each case must lie within 1..124, the size the
        // first test asserts.
        const FunctionListRow& r = rows[c.row - 1];
        EXPECT_EQ(r.formula, QString::fromUtf16(c.formula)) << c.row;
        EXPECT_EQ(r.time, QString::fromUtf16(c.time)) << c.row;
        EXPECT_EQ(r.content, QString::fromUtf16(c.content)) << c.row;
        EXPECT_EQ(r.remark, QString::fromUtf16(c.remark)) << c.row;
    }
}

// Spot checks the formula at the points where each group starts or changes form. Then it checks
// the shared remarks and the keyword forms that close the list.
TEST(FunctionList, FormulasOfEachGroup)
{
    const struct {
        int row;
        const char16_t* formula;
    } cases[] = {
        {41, u"cw(会计科目代码, 6, 移动月份)"},
        {42, u"辅助金额(会计科目代码, 辅助科目名称, 取数代号)"},
        {43, u"辅助金额(会计科目代码, 辅助科目名称, 取数代号, 移动月份, 1)"},
        {47, u"辅助单价(会计科目代码, 辅助科目名称, 取数代号, 移动月份, 1)"},
        {48, u"本年本月现金流入(科目1,科目2,...)"},
        {55, u"上年全年现金流入(科目1,科目2,...)"},
        {56, u"本年本月现金流出(科目1,科目2,...)"},
        {63, u"上年全年现金流出(科目1,科目2,...)"},
        {64, u"本年本月科目流动(贷：科目1,借：科目2)"},
        {66, u"本年本季度科目流动(贷：科目1,借：科目2)"},
        {67, u"上年本月科目流动(贷：科目1,借：科目2)"},
        {70, u"上年全年科目流动(贷：科目1,借：科目2)"},
        {71, u"km(代码)"},
        {74, u"km(代码,3)"},
        {75, u"单位()"},
        {82, u"年月(移动月数,1)"},
        {84, u"季度()"},
        {85, u"辅助科目名称序列(户头)"},
        {90, u"辅助科目名称序列(固定资产)"},
        {91, u"辅助科目名称序列(户头,行数)"},
        {102, u"辅助科目名称序列(固定资产,行数,会计代码串)"},
        {103, u"辅助科目金额序列(会计科目代码,取数代号)"},
        {108, u"辅助科目数量序列(会计科目代码,取数代号,行数,会计代码串)"},
        {109, u"辅助科目单价序列(会计科目代码,取数代号)"},
        {110, u"辅助科目单价序列(会计科目代码,取数代号,行数,会计代码串)"},
        {111, u"会计科目名称序列()"},
    };
    const auto& rows = ReportFunctionList();
    for (const auto& c : cases)
        EXPECT_EQ(rows[c.row - 1].formula, QString::fromUtf16(c.formula)) << c.row;

    // The row-count forms of the auxiliary sequences share one remark.
    for (int row : {91, 96, 97, 102, 104, 105, 110})
        EXPECT_EQ(rows[row - 1].remark, QStringLiteral("同上；限制取得行数：1--500")) << row;
    // The cash-flow functions state their period in the time column. Row 48 covers this year's
    // month and row 55 last year's whole year.
    EXPECT_EQ(rows[48 - 1].time, QStringLiteral("本年、本月"));
    EXPECT_EQ(rows[55 - 1].time, QStringLiteral("上年、全年"));
    // In this worked remark the credit account is given first, matching the formula's
    // (贷：科目1,借：科目2). The 30.58 comes out only in that order, and the reversed call returns 0.
    EXPECT_EQ(rows[64 - 1].remark,
              QStringLiteral("借：科目A  30.58  贷：科目B  30.58，则：?科目流动(科目B,科目A) 取出 30.58，?科目流动(科目A,科目B) 取出 0"));
    EXPECT_EQ(rows[81 - 1].remark, QStringLiteral("例：年月(-1)   返回上个月份，如：2007年4月；可以取值 0,-1,-2,...,-11"));
    EXPECT_EQ(rows[74 - 1].remark, QStringLiteral("? km(2171001002,3)--应交税金－应交增值税－已交税金"));
    // The keyword forms of the sequences that line up by auxiliary account.
    for (int row = 119; row <= 124; ++row)
        EXPECT_TRUE(rows[row - 1].formula.contains(QStringLiteral("序列2(过滤科目="))) << row;
    // The keyword block runs from the name sequence at row 119 to the unit price sequence at row
    // 124. Only row 124 is checked for the extra 取数月份= argument.
    EXPECT_TRUE(rows[119 - 1].formula.startsWith(QStringLiteral("辅助科目名称序列2(")));
    EXPECT_TRUE(rows[124 - 1].formula.startsWith(QStringLiteral("辅助科目单价序列2(")));
    EXPECT_TRUE(rows[124 - 1].formula.contains(QStringLiteral("取数月份=")));
}
