/*
 * Checks rules shared by the book code: kind names, filters and canonical kinds, kind
 * compatibility, code-structure levels and parent codes, period arithmetic and quarter ends, and
 * code search and maximum code length. Most tests loop over a case array and stream the input
 * after each check, so one bad row names itself and does not hide the others. The last two tests
 * build a korvel::test::Book, add accounts and query its file, so they also depend on the database
 * layer.
 */
#include "books/Codes.h"
#include "books/Kinds.h"
#include "database/MyDBUtils.h"
#include "foundation/Periods.h"
#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(Kinds, NamesFiltersAndPairs)
{
    // One row per kind number gives the expected display name, auxiliary name, SQL filter text and
    // canonical kind. The filters are compared exactly, padding spaces included. Kinds 2, 4 and 14
    // share the filter and canonical kind of their partner. Kind 9 gets the filter of kind 0 but
    // keeps itself as canonical.
    struct Case {
        int kind;
        const char* name;
        const char* auxName;
        const char* filter;
        int canonical;
    } cases[] = {
        {0, "(无)", "(无)", "  (bh = 0) ", 0},
        {1, "户头", "户头", " ((bh = 1) or (bh = 2)) ", 1},
        {2, "日记账", "户头", " ((bh = 1) or (bh = 2)) ", 1},
        {3, "实物", "实物", " ((bh = 3) or (bh = 4)) ", 3},
        {4, "实物加数量", "实物", " ((bh = 3) or (bh = 4)) ", 3},
        {5, "项目", "项目", "  (bh = 5) ", 5},
        {6, "部门", "部门", "  (bh = 6) ", 6},
        {7, "单位", "单位", "  (bh = 7) ", 7},
        {13, "固定资产折旧", "固定资产", " ((bh =13) or (bh =14)) ", 13},
        {14, "固定资产原值", "固定资产", " ((bh =13) or (bh =14)) ", 13},
        {9, "(非法)", "(非法)", "  (bh = 0) ", 9},
    };
    // Streaming c.kind after each check names the failing row in the gtest output.
    for (const Case& c : cases) {
        EXPECT_EQ(KindName(c.kind), QString::fromUtf8(c.name)) << c.kind;
        EXPECT_EQ(AuxKindName(c.kind), QString::fromUtf8(c.auxName)) << c.kind;
        EXPECT_EQ(KindFilterSql(c.kind), QString::fromUtf8(c.filter)) << c.kind;
        EXPECT_EQ(CanonicalKind(c.kind), c.canonical) << c.kind;
    }
    // With the second argument true, kind 0 gives an empty string instead of its placeholder name.
    EXPECT_EQ(KindName(0, true), QString());
    EXPECT_EQ(AuxKindName(0, true), QString());
}

TEST(Kinds, Compatibility)
{
    // Each row holds an account kind, an aux kind, the match mode and the expected answer.
    // Canonical accepts 4 with 3 and 14 with 13 because each pair shares a canonical kind, but
    // rejects 5 with 6. Equal needs identical kinds. Loose accepts kind 0 with 7, 2 with 1 and 3
    // with 4, but rejects 14 with 13.
    struct Case {
        int account, aux;
        KindMatch mode;
        bool ok;
    } cases[] = {
        {4, 3, KindMatch::Canonical, true}, {4, 3, KindMatch::Equal, false}, {0, 7, KindMatch::Loose, true},
        {14, 13, KindMatch::Loose, false},  {14, 13, KindMatch::Canonical, true}, {2, 1, KindMatch::Loose, true},
        {7, 7, KindMatch::Equal, true},     {5, 6, KindMatch::Canonical, false}, {3, 4, KindMatch::Loose, true},
    };
    // The mode is cast to int so that it prints as a number.
    for (const Case& c : cases)
        EXPECT_EQ(KindsCompatible(c.account, c.aux, c.mode), c.ok) << c.account << "," << c.aux << "," << int(c.mode);
}

TEST(Codes, LevelsUnderACodeStructure)
{
    // The digits of the structure are level widths, 4 and then 2 for each level below, so the
    // cumulative lengths run 4, 6, 8 … 18.
    const QString deep = QStringLiteral("42222222");
    const int lengths[] = {4, 6, 8, 10, 12, 14, 16, 18};
    // A code whose length equals the cumulative width of level n must report level n; for example,
    // length 10 = 4+2+2+2 gives level 4.
    for (int level = 1; level <= 8; ++level)
        EXPECT_EQ(CodeLevel(deep, QString(lengths[level - 1], QLatin1Char('1'))), level);
    // Length 5 falls between the boundaries 4 and 6, so it belongs to no level and gives 0; an
    // empty structure also gives 0.
    EXPECT_EQ(CodeLevel(QStringLiteral("4222"), QStringLiteral("10010")), 0);
    EXPECT_EQ(CodeLevel(QStringLiteral("4222"), QString()), 0);
    // With structure 4222, index 1 gives 4+2 = 6 and index 3 gives 4+2+2+2 = 10. Index 0 and index
    // 4, one past the last digit, both give 0.
    EXPECT_EQ(CodeLengthSum(QStringLiteral("4222"), 1), 6);
    EXPECT_EQ(CodeLengthSum(QStringLiteral("4222"), 3), 10);
    EXPECT_EQ(CodeLengthSum(QStringLiteral("4222"), 4), 0);
    EXPECT_EQ(CodeLengthSum(QStringLiteral("4222"), 0), 0);
    // Under 4333, the seven-digit code 2221001 ends at the second boundary (4+3), so its parent is
    // its first four digits. A first-level code has no parent and gives an empty string.
    EXPECT_EQ(ParentCode(QStringLiteral("4333"), QStringLiteral("2221001")), QStringLiteral("2221"));
    EXPECT_EQ(ParentCode(QStringLiteral("4333"), QStringLiteral("2221")), QString());
}

TEST(Periods, PreviousCompareAndQuarter)
{
    // When the flag is true, the third and fourth arguments act as a floor: stepping back from
    // 2023/3 with floor 2023/3 stays at 2023/3. With the flag false it goes to 2023/2. January
    // steps back into December of the year before.
    EXPECT_EQ(PreviousPeriod(2024, 1, 2023, 3, true), (Period{2023, 12}));
    EXPECT_EQ(PreviousPeriod(2023, 4, 2023, 3, true), (Period{2023, 3}));
    EXPECT_EQ(PreviousPeriod(2023, 3, 2023, 3, true), (Period{2023, 3}));
    EXPECT_EQ(PreviousPeriod(2023, 3, 2023, 3, false), (Period{2023, 2}));
    // The result is 1 when the first period is earlier, -1 when it is later and 0 when they are
    // equal. With the trailing flag it gives the month distance instead: 2023/11 to 2024/2 is 3.
    EXPECT_EQ(ComparePeriods(2023, 12, 2024, 1), 1);
    EXPECT_EQ(ComparePeriods(2024, 1, 2024, 1), 0);
    EXPECT_EQ(ComparePeriods(2024, 2, 2024, 1), -1);
    EXPECT_EQ(ComparePeriods(2023, 11, 2024, 2, true), 3);
    // The expected quarter-end month for each month, indexed by the month minus one.
    const int quarterEnds[] = {3, 3, 3, 6, 6, 6, 9, 9, 9, 12, 12, 12};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(QuarterEndMonth(m, 0), quarterEnds[m - 1]);
    // A month outside 1..12 returns the second argument unchanged.
    EXPECT_EQ(QuarterEndMonth(13, 99), 99);
}

TEST(Codes, SearchMatchesPrefixOrSubstringAndTakesWildcardsLiterally)
{
    korvel::test::Book book;
    // Two of the names contain the LIKE wildcards % and _, so the search is tested on literal
    // wildcard characters.
    for (const auto& [dm, mc] : std::vector<std::pair<QString, QString>>{
             {"1001", "库存现金"}, {"1002", "银行存款"}, {"100201", "工行100%专户"}, {"5602", "管理费用_A"}, {"5603", "财务费用"}})
        book.account({dm, mc});
    // Only 1002 gets a py value, so a match on 'yhck' can come from that column alone.
    book.db().exec(QStringLiteral("update kjkmGL set py = 'YHCK' where dm = '1002'"));
    // Builds the condition over dm, mc and py with an empty third column name, runs it with its
    // bound params and returns the matching codes in dm order.
    auto find = [&](const QString& text) {
        const SqlCondition cond = CodeSearchSql({QStringLiteral("dm"), QStringLiteral("mc"), QString(), QStringLiteral("py")}, text);
        DatasetVar ds;
        EXPECT_TRUE(OpenQuery(ds, book.file(), QStringLiteral("select dm from kjkmGL where ") + cond.sql + QStringLiteral(" order by dm"),
                              cond.params));
        QStringList codes;
        // ds is checked before eof because a failed open leaves it null.
        for (; ds && !ds->eof(); ds->next())
            codes << ds->text(QStringLiteral("dm"));
        return codes;
    };
    EXPECT_EQ(find(QStringLiteral("100")), (QStringList{"1001", "1002", "100201"}));
    // '02' lies inside 1002, 100201 and 5602 but starts none of them, which shows substring
    // matching on dm.
    EXPECT_EQ(find(QStringLiteral("02")), (QStringList{"1002", "100201", "5602"}));
    // Lowercase text finds the uppercase py value.
    EXPECT_EQ(find(QStringLiteral("yhck")), QStringList{"1002"});
    EXPECT_EQ(find(QStringLiteral("费用")), (QStringList{"5602", "5603"}));
    // '%' and '_' match only the names that contain them literally, not every row.
    EXPECT_EQ(find(QStringLiteral("%")), QStringList{"100201"});
    EXPECT_EQ(find(QStringLiteral("_")), QStringList{"5602"});
    // The text is bound as a parameter, so its quotes and comment marker match nothing instead of
    // changing the statement.
    EXPECT_EQ(find(QStringLiteral("' or 1=1 --")), QStringList{});
}

TEST(Codes, MaxCodeLength)
{
    korvel::test::Book book;
    // An empty book returns the fallback 4. After 100201 is added, the six-digit length is
    // returned. A file that cannot be opened returns the fallback 7.
    EXPECT_EQ(MaxCodeLength(book.file(), 4), 4);
    book.account({QStringLiteral("100201"), QStringLiteral("工行")});
    EXPECT_EQ(MaxCodeLength(book.file(), 4), 6);
    EXPECT_EQ(MaxCodeLength(QStringLiteral("missing.mdb"), 7), 7);
}
