// A month's report workbook generated from the account set's definition, and the check of a
// definition's formulas.
#include "reports/ReportGeneration.h"
#include "reports/ReportLint.h"

#include "excel/XlsxReader.h"
#include "excel/XlsxWriter.h"
#include "support/Book.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

// Accounts 1001 and 6001 with one balanced March 2024 entry of 1200, plus the 报表/ output folder.
// The definition is written only by define, so tests can leave it absent.
struct GenerationBook {
    Book book;
    QString root, folder;

    GenerationBook()
    {
        book.account(AccountRow{.dm = "1001", .mc = "库存现金", .hb = true});
        book.account(AccountRow{.dm = "6001", .mc = "主营业务收入", .fx = 1});
        book.line(LineRow{.year = 2024, .month = 3, .kjdm = "1001", .jfje = 1200});
        book.line(LineRow{.year = 2024, .month = 3, .kjdm = "6001", .dfje = 1200});
        root = book.root().path();
        folder = root + QStringLiteral("报表/");
        QDir().mkpath(folder);
    }

    // Three sheets, the second shown on opening.
    void define()
    {
        // The file name carries the same 7 that generate passes to GenerateMonthReport. Each sheet
        // holds a label, a well-formed formula, one with an unclosed bracket, and a call by a
        // Chinese function name.
        excel::XlsxWriter w(root + QStringLiteral("报表定义_帐套7.xlsx"));
        for (const char* name : {"资产负债表", "利润表", "现金流量表"}) {
            const int s = w.addSheet(QString::fromUtf8(name));
            w.writeText(s, 1, 1, QStringLiteral("货币资金"));
            w.writeText(s, 1, 2, QStringLiteral("?cw(1001,6)"));
            w.writeText(s, 2, 2, QStringLiteral("?cw(1001,6"));
            w.writeText(s, 3, 2, QStringLiteral("?本年本月现金流入(6001)"));
        }
        // The second sheet is made active so the test can see that the generated copy opens on the
        // first.
        w.setActiveSheet(1);
        ASSERT_TRUE(w.save()) << qPrintable(w.error());
    }

    // Uses m1 = 1 and m2 = the month, with monetary codes read from the book.
    ReportGeneration generate(int month)
    {
        ReportContext cx;
        cx.database = book.file();
        cx.year = 2024, cx.month = month, cx.m1 = 1, cx.m2 = month;
        cx.beginYear = 2024, cx.beginMonth = 1;
        cx.monetaryCodes = ReadMonetaryCodes(book.db());
        return GenerateMonthReport(book.db(), cx, 7, root, folder);
    }

    QStringList folderFiles() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

// Returns an empty array when the file cannot be opened, so a missing file reads as empty.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Only step-1 captions are kept, one per sheet. The three cells starting with ? count as formulas.
// The unclosed one is the single error and shows (公式错误), while both good ones read the 1200 March
// entry.
TEST(ReportGeneration, FillsACopyOfTheDefinitionAndShowsTheFirstSheet)
{
    GenerationBook g;
    g.define();
    const QByteArray definition = Bytes(g.root + QStringLiteral("报表定义_帐套7.xlsx"));
    QStringList steps;
    const ReportGeneration r = GenerateMonthReport(g.book.db(), [&] {
        ReportContext cx;
        cx.database = g.book.file();
        cx.year = 2024, cx.month = 3, cx.m1 = 1, cx.m2 = 3, cx.beginYear = 2024, cx.beginMonth = 1;
        cx.monetaryCodes = {QStringLiteral("1001")};
        return cx;
    }(), 7, g.root, g.folder, [&](const QString& caption, int done, int) {
        if (done == 1)
            steps << caption;
    });
    ASSERT_TRUE(r.written) << qPrintable(r.error);
    EXPECT_EQ(r.output, g.folder + QStringLiteral("报表_帐套7_202403.xlsx"));
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(steps, (QStringList{"报表1：", "报表2：", "报表3："}));
    ASSERT_EQ(r.sheets.size(), 3);
    EXPECT_EQ(r.sheets[2].name, QStringLiteral("现金流量表"));
    EXPECT_EQ(r.sheets[2].formulas, 3);
    EXPECT_EQ(r.sheets[2].errors, 1);

    const auto read = excel::ReadXlsx(r.output);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->activeSheet, 0);
    ASSERT_EQ(read->sheets.size(), 3);
    for (const excel::XlsxSheet& s : read->sheets) {
        EXPECT_EQ(s.text(1, 1), QStringLiteral("货币资金"));
        EXPECT_EQ(s.text(1, 2), QStringLiteral("1200"));
        EXPECT_EQ(s.text(2, 2), QStringLiteral("(公式错误)"));
        EXPECT_EQ(s.text(3, 2), QStringLiteral("1200"));
    }
    // The definition keeps its exact bytes, and the folder holds only the month's workbook, named
    // by set and year-month.
    EXPECT_EQ(Bytes(g.root + QStringLiteral("报表定义_帐套7.xlsx")), definition);
    EXPECT_EQ(g.folderFiles(), QStringList{QStringLiteral("报表_帐套7_202403.xlsx")});
}

// January's cell comes out as empty text rather than 0. After a November voucher of 300,
// regenerating November gives 1200 + 300 = 1500 and new bytes, while January's file stays
// byte-identical.
TEST(ReportGeneration, RegeneratingAMonthRewritesOnlyThatMonth)
{
    GenerationBook g;
    g.define();
    ASSERT_TRUE(g.generate(1).written);
    ASSERT_TRUE(g.generate(11).written);
    const QByteArray january = Bytes(g.folder + QStringLiteral("报表_帐套7_202401.xlsx"));
    ASSERT_FALSE(january.isEmpty());
    const QByteArray november = Bytes(g.folder + QStringLiteral("报表_帐套7_202411.xlsx"));
    EXPECT_EQ(excel::ReadXlsx(g.folder + QStringLiteral("报表_帐套7_202401.xlsx"))->sheets[0].text(1, 2), QString());

    g.book.line(LineRow{.year = 2024, .month = 11, .pzh = 1, .kjdm = "1001", .jfje = 300});
    g.book.line(LineRow{.year = 2024, .month = 11, .pzh = 1, .kjdm = "6001", .dfje = 300});
    const ReportGeneration again = g.generate(11);
    ASSERT_TRUE(again.written);
    EXPECT_EQ(excel::ReadXlsx(again.output)->sheets[0].text(1, 2), QStringLiteral("1500"));
    EXPECT_EQ(Bytes(g.folder + QStringLiteral("报表_帐套7_202401.xlsx")), january);
    EXPECT_NE(Bytes(again.output), november);
    EXPECT_EQ(g.folderFiles(), (QStringList{"报表_帐套7_202401.xlsx", "报表_帐套7_202411.xlsx"}));
}

// A good March report is made first, so the check is that regenerating from bytes that are not a
// workbook logs the error first and leaves that report's bytes and the folder listing untouched.
TEST(ReportGeneration, AFailureKeepsTheLastGoodReport)
{
    GenerationBook g;
    g.define();
    const ReportGeneration good = g.generate(3);
    ASSERT_TRUE(good.written);
    const QByteArray kept = Bytes(good.output);

    // A definition damaged since: nothing is replaced and no work file is left.
    QFile damaged(g.root + QStringLiteral("报表定义_帐套7.xlsx"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("PK\x03\x04 not a workbook");
    damaged.close();
    const ReportGeneration r = g.generate(3);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("本月报表没有生成："))) << qPrintable(r.error);
    ASSERT_FALSE(r.log.isEmpty());
    EXPECT_EQ(r.log.first(), QStringLiteral("　▲错误："));
    EXPECT_EQ(Bytes(good.output), kept);
    EXPECT_EQ(g.folderFiles(), QStringList{QStringLiteral("报表_帐套7_202403.xlsx")});
}

// With no definition, the second and third log lines give the path and the refusal, and the folder
// stays empty. Sheets with no cells still generate, with the blank warning third and an empty last
// line.
TEST(ReportGeneration, MissingOrBlankDefinitionIsLogged)
{
    GenerationBook g;
    ReportGeneration r = g.generate(3);
    EXPECT_FALSE(r.written);
    ASSERT_GE(r.log.size(), 3);
    EXPECT_EQ(r.log[1], QStringLiteral("　　报表定义表：") + g.root + QStringLiteral("报表定义_帐套7.xlsx"));
    EXPECT_EQ(r.log[2], QStringLiteral("　　不存在！所以本月报表没有生成。"));
    EXPECT_TRUE(g.folderFiles().isEmpty());

    // Sheets that hold nothing make a blank definition, which is said but still generated.
    {
        excel::XlsxWriter w(g.root + QStringLiteral("报表定义_帐套7.xlsx"));
        w.addSheet(QStringLiteral("Sheet1"));
        w.addSheet(QStringLiteral("Sheet2"));
        ASSERT_TRUE(w.save());
    }
    r = g.generate(3);
    EXPECT_TRUE(r.written) << qPrintable(r.error);
    ASSERT_GE(r.log.size(), 3);
    EXPECT_EQ(r.log[2], QStringLiteral("　　内容空白！所以本月生成的报表也将是空白的。"));
    EXPECT_EQ(r.log.last(), QString());
}

// The second argument lists the known codes. Column A yields nothing: A1 is valid with a starred
// code and a two-argument function, A3 takes an option, and A4 has empty brackets. nosuch is
// reported as NOSUCH, cw(10,6) draws no finding, and B4 has 11 + 100 × 11 = 1111 characters.
TEST(ReportLint, FindsWhatWouldGoWrongInAFormula)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("def.xlsx"));
    {
        excel::XlsxWriter w(path);
        const int s = w.addSheet(QStringLiteral("表"));
        w.writeText(s, 1, 1, QStringLiteral("?cw(1001,6)+cw(1122*,6)-本年本月现金流入(6001,1122)"));
        w.writeText(s, 2, 1, QStringLiteral("资产：?cw(9999,6)"));  // a caption: no formula
        w.writeText(s, 3, 1, QStringLiteral("?会计科目名称序列(过滤科目=1001)"));
        w.writeText(s, 4, 1, QStringLiteral("?单位名称2()"));
        w.writeText(s, 1, 2, QStringLiteral("?cw(1001,6"));
        w.writeText(s, 2, 2, QStringLiteral("?cw(1009,6)+cw(10,6)+nosuch(1)"));
        w.writeText(s, 3, 2, QStringLiteral("?本年本月科目流动(1001,6002)"));
        w.writeText(s, 4, 2, QStringLiteral("?cw(1001,6)") + QStringLiteral("+cw(1001,6)").repeated(100));
        ASSERT_TRUE(w.save());
    }
    QString error;
    const QList<LintFinding> found = LintReportDefinition(path, {"1001", "1122", "6001"}, &error);
    ASSERT_TRUE(error.isEmpty());
    QStringList seen;
    for (const LintFinding& f : found)
        seen << f.cell + QLatin1Char(' ') + f.problem;
    EXPECT_EQ(seen, (QStringList{"B1 括号不匹配", "B2 科目代码不在会计科目表中：1009", "B2 没有这个函数：NOSUCH",
                                 "B3 科目代码不在会计科目表中：6002", "B4 公式超过 1000 个字符，会被截断"}));

    // An empty list alone does not tell success from a read failure; only error does.
    EXPECT_TRUE(LintReportDefinition(dir.filePath(QStringLiteral("none.xlsx")), {}, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// While the unplaced report lives, the folder holds two files. Destroying it removes the extra
// file and leaves March's bytes alone. place() then puts the rebuilt 1200 + 5 = 1205 under the
// month's name, and a second place() returns false.
TEST(ReportGeneration, ABuiltReportReplacesTheMonthOnlyWhenPlaced)
{
    GenerationBook g;
    g.define();
    const QByteArray before = Bytes(g.generate(3).output);
    g.book.line(LineRow{.year = 2024, .month = 3, .pzh = 2, .kjdm = "1001", .jfje = 5});
    g.book.line(LineRow{.year = 2024, .month = 3, .pzh = 2, .kjdm = "6001", .dfje = 5});
    ReportContext cx;
    cx.database = g.book.file();
    cx.year = 2024, cx.month = 3, cx.m1 = 1, cx.m2 = 3, cx.beginYear = 2024, cx.beginMonth = 1;
    const QString month = g.folder + QStringLiteral("报表_帐套7_202403.xlsx");
    {
        // Dropped unplaced, as a period-end that rolled back drops it.
        MonthReport dropped = BuildMonthReport(g.book.db(), cx, 7, g.root, g.folder);
        ASSERT_TRUE(dropped.built());
        EXPECT_FALSE(dropped.result().written);
        EXPECT_EQ(g.folderFiles().size(), 2);
    }
    EXPECT_EQ(Bytes(month), before);
    EXPECT_EQ(g.folderFiles(), QStringList{QStringLiteral("报表_帐套7_202403.xlsx")});

    MonthReport placed = BuildMonthReport(g.book.db(), cx, 7, g.root, g.folder);
    ASSERT_TRUE(placed.place());
    EXPECT_EQ(placed.result().output, month);
    EXPECT_EQ(excel::ReadXlsx(month)->sheets[0].text(1, 2), QStringLiteral("1205"));
    EXPECT_FALSE(placed.place());
    EXPECT_EQ(g.folderFiles(), QStringList{QStringLiteral("报表_帐套7_202403.xlsx")});
}
