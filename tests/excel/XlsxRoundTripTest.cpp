/*
 * Checks the spreadsheet writer and reader against each other and against openpyxl. The round-trip
 * test writes the sample workbook with WriteSampleWorkbook and reads it back with ReadXlsx. It
 * checks every cell listed in kSample, along with the sheet names, the last row and column, and
 * the merge. When a system Python with openpyxl is present, it also compares openpyxl's JSON view
 * of cells, page setup, styles, widths and heights with what was written. The two writer tests
 * check that a writer which failed, or was never saved, leaves the target path and its folder as
 * they were.
 */
#include "excel/CellRef.h"
#include "excel/XlsxReader.h"
#include "excel/XlsxWriter.h"

#include "XlsxTestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace korvel::excel;
using namespace korvel::excel::test;

namespace {

// What the sample workbook holds, as text.
const struct { int sheet, row, col; const char16_t* text; const char16_t* formula; } kSample[] = {
    {0, 1, 1, u"记账凭证", u""}, {0, 2, 1, u"科目编码", u""}, {0, 2, 2, u"金额", u""},
    {0, 2, 3, u"摘要", u""},     {0, 3, 1, u"1001", u""},     {0, 3, 2, u"56000.58", u""},
    {0, 3, 3, u"提现", u""},     {0, 4, 1, u"1002", u""},     {0, 4, 2, u"-0.5", u""},
    {0, 4, 3, u"零钱", u""},     {0, 5, 1, u"合计", u""},     {0, 5, 2, u"56000.08", u"SUM(B3:B4)"},
    {0, 5, 4, u"备注", u""},     {1, 1, 1, u"1001", u""},     {1, 1, 2, u"库存现金", u""},
    {1, 2, 1, u"1002", u""},     {1, 2, 2, u"银行存款", u""},
};

} // namespace

TEST(XlsxRoundTrip, WrittenWorkbookReadsBackTheSameHereAndInOpenpyxl)
{
    QTemporaryDir dir;
    // The file name mixes Chinese characters and a space, so the whole write and read path is run
    // on a non-ASCII name.
    const QString path = dir.filePath(QStringLiteral("凭证 导出.xlsx"));
    QString error;
    ASSERT_TRUE(WriteSampleWorkbook(path, &error)) << error.toStdString();
    // Only the workbook may remain in the folder once save returns; any helper file used while
    // writing must be gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("凭证 导出.xlsx")});

    // book tests false when reading fails, and error then carries the reason that the assertion
    // prints.
    const auto book = ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 2);
    EXPECT_EQ(book->sheets[0].name, QStringLiteral("凭证"));
    EXPECT_EQ(book->sheets[1].name, QStringLiteral("科目"));
    // Numbers come back as text in their shortest form (56000.58, -0.5). The formula cell B5
    // yields its cached value 56000.08 and its formula without the leading '='. Every other cell
    // must report an empty formula.
    for (const auto& c : kSample) {
        EXPECT_EQ(book->sheets[c.sheet].text(c.row, c.col), QString::fromUtf16(c.text)) << c.row << "," << c.col;
        EXPECT_EQ(book->sheets[c.sheet].formula(c.row, c.col), QString::fromUtf16(c.formula));
    }
    // D5 holding 备注 makes column 4 the last. Column 5 was only given a width, and it does not
    // count as content.
    EXPECT_EQ(book->sheets[0].lastRow, 5);
    EXPECT_EQ(book->sheets[0].lastColumn, 4);
    EXPECT_EQ(book->sheets[0].merges, QStringList{QStringLiteral("A1:D1")});

    // openpyxl is an independent reader. Without it the remaining checks are skipped rather than
    // failed, after the reader checks above have already run.
    const OpenpyxlView view = ReadWithOpenpyxl(path);
    if (view.skipped)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    ASSERT_TRUE(view.error.isEmpty()) << view.error.toStdString();
    const QJsonArray sheets = view.json.value(QLatin1String("sheets")).toArray();
    ASSERT_EQ(sheets.size(), book->sheets.size());
    for (int i = 0; i < sheets.size(); ++i) {
        const QJsonObject theirs = sheets[i].toObject();
        EXPECT_EQ(theirs.value(QLatin1String("name")).toString(), book->sheets[i].name);
        // Builds the same map from our reader, keyed by A1-style names such as B5 (column letters
        // from at.second, row from at.first). Cells with neither text nor formula are left out,
        // just as the script skips cells whose value is None.
        QJsonObject ours;
        for (const auto& [at, cell] : book->sheets[i].cells)
            if (!cell.text.isEmpty() || !cell.formula.isEmpty())
                ours.insert(ColumnLetters(at.second) + QString::number(at.first),
                            QJsonObject{{QStringLiteral("text"), cell.text},
                                        {QStringLiteral("formula"), cell.formula}});
        EXPECT_EQ(theirs.value(QLatin1String("cells")).toObject(), ours) << "sheet " << i;
    }
    // Page setup was only applied to the first sheet, so only that sheet's page fields are
    // checked.
    const QJsonObject page = sheets[0].toObject();
    EXPECT_EQ(page.value(QLatin1String("merges")).toArray(), QJsonArray{QStringLiteral("A1:D1")});
    EXPECT_EQ(page.value(QLatin1String("orientation")).toString(), QStringLiteral("landscape"));
    // These match the PageSetup values that WriteSampleWorkbook sets: paperSize 9, zoom 80 and
    // horizontal centring only, so centerV stays false.
    EXPECT_EQ(page.value(QLatin1String("paperSize")).toInt(), 9);
    EXPECT_EQ(page.value(QLatin1String("scale")).toInt(), 80);
    EXPECT_TRUE(page.value(QLatin1String("centerH")).toBool());
    EXPECT_FALSE(page.value(QLatin1String("centerV")).toBool());
    EXPECT_DOUBLE_EQ(page.value(QLatin1String("left")).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(page.value(QLatin1String("right")).toDouble(), 0.4);
    // titleFirstRow 1 and titleLastRow 2 are read back as the absolute row range $1:$2.
    EXPECT_EQ(page.value(QLatin1String("titleRows")).toString(), QStringLiteral("$1:$2"));
    // The break goes after row 3, so row 4 starts the second page.
    EXPECT_EQ(page.value(QLatin1String("rowBreaks")).toArray(), QJsonArray{3});
    // Column E was given width 0 and comes back as a hidden column.
    EXPECT_EQ(page.value(QLatin1String("hiddenColumns")).toArray(), QJsonArray{QStringLiteral("E")});
    // setActiveSheet(v) chose the first sheet, so the active index is 0.
    EXPECT_EQ(view.json.value(QLatin1String("active")).toInt(), 0);

    // Each style array follows the script's order: font name, size, bold, colour, left border,
    // number format, horizontal alignment, vertical alignment, wrap.
    const QJsonObject styles = page.value(QLatin1String("styles")).toObject();
    // A2 was written without a format, so its font name and size stand for the workbook default.
    // B3 and C4 must carry that default too, because their formats set no font.
    const QJsonArray plain = styles.value(QLatin1String("A2")).toArray();
    const struct { const char* cell; QJsonArray look; } looks[] = {
        {"A1", {QStringLiteral("宋体"), 16.0, true, QString(), QStringLiteral("thin"), QStringLiteral("General"),
                QStringLiteral("center"), QStringLiteral("center"), false}},
        {"B3", {plain[0], plain[1], false, QString(), QStringLiteral("thin"), QStringLiteral("#,##0.00"),
                QString(), QString(), false}},
        {"C4", {plain[0], plain[1], false, QStringLiteral("FFFF0000"), QString(), QStringLiteral("General"),
                QString(), QString(), true}},
    };
    for (const auto& l : looks)
        EXPECT_EQ(styles.value(QLatin1String(l.cell)).toArray(), l.look) << l.cell;
    // Widths carry the spreadsheet's padding on top of the characters asked for.
    const QJsonObject widths = page.value(QLatin1String("widths")).toObject();
    // Column A was set to 12 and reads 12.71, and column C was set to 20 and reads 20.71, so each
    // gains 0.71.
    EXPECT_NEAR(widths.value(QLatin1String("A")).toDouble(), 12.71, 0.01);
    EXPECT_NEAR(widths.value(QLatin1String("C")).toDouble(), 20.71, 0.01);
    // Only row 1 was given a height (30). openpyxl keys row heights by the row number as a string.
    EXPECT_EQ(page.value(QLatin1String("heights")).toObject(), (QJsonObject{{QStringLiteral("1"), 30.0}}));
}

// Each fault drives the writer into a failed state with a different bad input. The inputs are a
// name with brackets, a 32-character name, a name that differs from an existing one only in case,
// 40000 characters of text, sheet index 1 when only sheet 0 exists, row 0, and a merge of a single
// cell.
TEST(XlsxWriter, FailureLeavesTheTargetAsItWas)
{
    const std::function<void(XlsxWriter&)> faults[] = {
        [](XlsxWriter& w) { EXPECT_EQ(w.addSheet(QStringLiteral("科目[1]")), -1); },
        [](XlsxWriter& w) { EXPECT_EQ(w.addSheet(QString(32, u'长')), -1); },
        [](XlsxWriter& w) { w.addSheet(QStringLiteral("A")); EXPECT_EQ(w.addSheet(QStringLiteral("a")), -1); },
        [](XlsxWriter& w) { w.addSheet(QStringLiteral("A")); EXPECT_FALSE(w.writeText(0, 1, 1, QString(40000, u'x'))); },
        [](XlsxWriter& w) { w.addSheet(QStringLiteral("A")); EXPECT_FALSE(w.writeNumber(1, 1, 1, 5)); },
        [](XlsxWriter& w) { w.addSheet(QStringLiteral("A")); EXPECT_FALSE(w.writeNumber(0, 0, 1, 5)); },
        [](XlsxWriter& w) { w.addSheet(QStringLiteral("A")); EXPECT_FALSE(w.mergeCells(0, 1, 1, 1, 1, QString())); },
    };
    // Each case gets a fresh folder with known bytes already at the target path, so the test can
    // see whether a failed writer overwrote or removed the file.
    for (const auto& fault : faults) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("报表.xlsx"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous workbook");
        old.close();
        {
            // The writer is destroyed at the end of this block, so anything it does on destruction
            // has happened before the bytes and the folder are compared.
            XlsxWriter w(path);
            fault(w);
            // Later calls fail too, and save refuses.
            w.addSheet(QStringLiteral("后来"));
            EXPECT_FALSE(w.save());
            EXPECT_FALSE(w.error().isEmpty());
        }
        EXPECT_EQ(FileBytes(path), QByteArray("previous workbook"));
        // QDir::Hidden also lists dot files, so a leftover hidden file from the writer would show
        // up here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("报表.xlsx")});
    }
}

// A writer that is filled but never saved must leave the folder empty after it is destroyed. A
// writer whose target folder does not exist already fails at its first addSheet, and save then
// reports an error.
TEST(XlsxWriter, WritesNothingUnlessSavedOrWhereItCannot)
{
    QTemporaryDir dir;
    {
        XlsxWriter w(dir.filePath(QStringLiteral("unsaved.xlsx")));
        w.addSheet(QStringLiteral("表"));
        w.writeNumber(0, 1, 1, 1);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    XlsxWriter nowhere(dir.filePath(QStringLiteral("no/such/folder/a.xlsx")));
    EXPECT_EQ(nowhere.addSheet(QStringLiteral("表")), -1);
    EXPECT_FALSE(nowhere.save());
    EXPECT_FALSE(nowhere.error().isEmpty());
}
