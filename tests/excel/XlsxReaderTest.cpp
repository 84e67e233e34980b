/*
 * Tests ReadXlsx, which loads every sheet of a package and turns each cell, whatever its stored
 * type, into display text, and which reports unreadable files through an error string. Shared
 * strings with rich-text runs, phonetic hints, escapes and a lone space, together with numeric,
 * boolean, formula, error, inline, empty styled and unaddressed cells, show how each kind becomes
 * text. A second sheet written with namespace prefixes checks that elements are recognised by
 * namespace. The used range is checked through lastRow and lastColumn. The failure test expects
 * the error to name the missing file, the unreadable file, or the missing part.
 */
#include "excel/XlsxReader.h"

#include "XlsxTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel::excel;
using namespace korvel::excel::test;

namespace {

// Entry 1 joins its two runs and leaves out the phonetic rPh text. Entry 2 holds an _x000D_ escape
// that is read as a carriage return. Entry 3 is a single preserved space.
const QByteArray kShared =
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>科目</t></si>"
    "<si><r><rPr><b/></rPr><t>富</t></r><r><t xml:space=\"preserve\"> 文本</t></r>"
    "<rPh sb=\"0\" eb=\"1\"><t>ふ</t></rPh></si>"
    "<si><t>a_x000D_b</t></si>"
    "<si><t xml:space=\"preserve\"> </t></si>"
    "</sst>";

// Numbers are normalised: 56000.580000000002 reads as 56000.58 and 1.0E+3 as 1000. Boolean 1 and 0
// read as TRUE and FALSE. Formula cells give their cached value, and error cells give their error
// text. E3 has only a style, so it reads as empty.
const QByteArray kCells =
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
    "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>1001</v></c><c r=\"B2\"><v>56000.580000000002</v></c>"
    "<c r=\"C2\" t=\"n\"><v>1.0E+3</v></c><c r=\"D2\" t=\"b\"><v>1</v></c><c r=\"E2\" t=\"b\"><v>0</v></c></row>"
    "<row r=\"3\"><c r=\"A3\"><f>A2*2</f><v>2002</v></c><c r=\"B3\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c>"
    "<c r=\"C3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"D3\" t=\"inlineStr\"><is><t>内联</t></is></c>"
    "<c r=\"E3\" s=\"1\"/></row>"
    // No addresses: the row follows row 3, the cells follow each other and E4.
    "<row><c><v>7</v></c><c><v>8</v></c><c r=\"E4\"><v>9</v></c><c><v>10</v></c></row>"
    "<row r=\"9\" ht=\"30\" customHeight=\"1\"/>";

// Every element carries an x: prefix, so the reader has to match elements by namespace rather than
// by literal tag name.
const QByteArray kPrefixed =
    "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
    "<x:row r=\"2\"><x:c r=\"B2\" t=\"inlineStr\"><x:is><x:t>前缀</x:t></x:is></x:c></x:row>"
    "</x:sheetData><x:mergeCells count=\"1\"><x:mergeCell ref=\"B2:C2\"/></x:mergeCells></x:worksheet>";

} // namespace

TEST(XlsxReader, ReadsEveryKindOfCellAsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    // The three sheets are the cell sheet, the prefixed sheet and an empty one, with kShared as
    // the shared string table.
    ASSERT_TRUE(WriteZip(path, Package({SheetXml(kCells), kPrefixed, SheetXml("")}, kShared)));

    QString error;
    const auto book = ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 3);
    EXPECT_EQ(book->sheets[1].name, QStringLiteral("Sheet2"));
    // Looking up sheet3 finds the sheet named Sheet3, so this lookup ignores case.
    EXPECT_EQ(book->indexOf(QStringLiteral("sheet3")), 2);

    const XlsxSheet& s = book->sheets[0];
    const struct { int row, col; QString text; } cases[] = {
        {1, 1, QStringLiteral("科目")}, {1, 2, QStringLiteral("富 文本")}, {1, 3, QStringLiteral("a\rb")},
        {1, 4, QStringLiteral(" ")},    {2, 1, QStringLiteral("1001")},    {2, 2, QStringLiteral("56000.58")},
        {2, 3, QStringLiteral("1000")}, {2, 4, QStringLiteral("TRUE")},    {2, 5, QStringLiteral("FALSE")},
        {3, 1, QStringLiteral("2002")}, {3, 2, QStringLiteral("xy")},      {3, 3, QStringLiteral("#DIV/0!")},
        {3, 4, QStringLiteral("内联")}, {3, 5, QString()},                 {4, 1, QStringLiteral("7")},
        {4, 2, QStringLiteral("8")},    {4, 5, QStringLiteral("9")},       {4, 6, QStringLiteral("10")},
        {4, 3, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.text(c.row, c.col), c.text) << c.row << "," << c.col;
    EXPECT_EQ(s.formula(3, 1), QStringLiteral("A2*2"));
    // A row that only sets a height holds no cell.
    EXPECT_EQ(s.lastRow, 4);
    // The cell after E4 in row 4 is F4, which makes 6 the last column.
    EXPECT_EQ(s.lastColumn, 6);

    EXPECT_EQ(book->sheets[1].text(2, 2), QStringLiteral("前缀"));
    EXPECT_EQ(book->sheets[1].merges, QStringList{QStringLiteral("B2:C2")});
    // A sheet with no cells reports 0 for both its last row and its last column.
    EXPECT_EQ(book->sheets[2].lastRow, 0);
    EXPECT_EQ(book->sheets[2].lastColumn, 0);
}

TEST(XlsxReader, ReportsFilesItCannotReadAsErrors)
{
    QTemporaryDir dir;
    const QString notZip = dir.filePath(QStringLiteral("text.xlsx"));
    QFile f(notZip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("科目编码,科目名称\n1001,库存现金\n");
    f.close();
    const QString noWorkbook = dir.filePath(QStringLiteral("noworkbook.xlsx"));
    // Starting from a complete package, the workbook part is removed here, and all worksheets are
    // removed below.
    QList<Entry> parts = Package({SheetXml("")});
    parts.removeIf([](const Entry& e) { return e.name == QLatin1String("xl/workbook.xml"); });
    ASSERT_TRUE(WriteZip(noWorkbook, parts));
    const QString noSheet = dir.filePath(QStringLiteral("nosheet.xlsx"));
    parts = Package({SheetXml("")});
    parts.removeIf([](const Entry& e) { return e.name.startsWith(QLatin1String("xl/worksheets/")); });
    ASSERT_TRUE(WriteZip(noSheet, parts));

    // Each error must name the file itself when the file is missing or is not a zip, and the
    // missing entry when the package is incomplete.
    const struct { QString path; QString says; } cases[] = {
        {dir.filePath(QStringLiteral("missing.xlsx")), QStringLiteral("missing.xlsx")},
        {notZip, QStringLiteral("text.xlsx")},
        {noWorkbook, QStringLiteral("xl/workbook.xml")},
        {noSheet, QStringLiteral("xl/worksheets/sheet1.xml")},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(ReadXlsx(c.path, &error)) << c.path.toStdString();
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
    }
}
