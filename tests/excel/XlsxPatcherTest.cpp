/*
 * Tests XlsxPatcher, which opens an .xlsx package, collects edits to cells, the active sheet and
 * hidden columns, and writes them back on save. Results are checked three ways: through ReadXlsx,
 * through the raw zip entries compared before and after, and, when python3 with openpyxl is
 * available, through ReadWithOpenpyxl as an independent reader. The tests cover which parts are
 * rewritten, when a value is stored as a number or as an inline string, removal of the calculation
 * chain with recalculation forced on load, and the rule that one failed edit makes every later
 * edit and the save fail. After such a failure, or a save refused by permissions, the file on disk
 * is left byte for byte as it was.
 */
#include "excel/XlsxPatcher.h"
#include "excel/XlsxReader.h"

#include "XlsxTestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace korvel::excel;
using namespace korvel::excel::test;

namespace {

// The zip entry of the first worksheet, whose XML several tests inspect directly.
const QString kSheet1 = QStringLiteral("xl/worksheets/sheet1.xml");

QString Text(const std::optional<XlsxBook>& book, int sheet, int row, int col)
{
    // Returns a marker instead of dereferencing an empty optional, so a workbook that failed to
    // load shows up as a value mismatch rather than a crash.
    return book ? book->sheets[sheet].text(row, col) : QStringLiteral("<unreadable>");
}

} // namespace

TEST(XlsxPatcher, SetsCellsAndCarriesEverythingElseOver)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("模板.xlsx"));
    QString error;
    ASSERT_TRUE(WriteSampleWorkbook(path, &error)) << error.toStdString();
    const auto before = ZipEntries(path);
    // The style index of B3 is recorded so the test can check that rewriting the cell keeps its
    // formatting.
    const auto styleB3 = CellAttribute(before[kSheet1], QStringLiteral("B3"), QStringLiteral("s"));
    ASSERT_TRUE(styleB3 && !styleB3->isEmpty());

    XlsxPatcher p;
    ASSERT_TRUE(p.open(path)) << p.error().toStdString();
    // Sheet 0, row 3, column 2 is cell B3.
    EXPECT_TRUE(p.setCell(0, 3, 2, QStringLiteral("12.5")));           // styled number cell
    EXPECT_TRUE(p.setCell(QStringLiteral("凭证"), 3, 3, QStringLiteral("现金"))); // shared string
    // Row 20 lies past every existing row, so a new row has to be appended at the end of
    // sheetData.
    EXPECT_TRUE(p.setCell(0, 20, 2, QStringLiteral("-3")));            // beyond the used range
    // C5 is missing between B5 and D5, so the new cell must be inserted in column order; the order
    // check below verifies this.
    EXPECT_TRUE(p.setCell(0, 5, 3, QStringLiteral("0012")));           // between B5 and D5
    ASSERT_TRUE(p.save()) << p.error().toStdString();

    const auto book = ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(Text(book, 0, 3, 2), QStringLiteral("12.5"));
    EXPECT_EQ(Text(book, 0, 3, 3), QStringLiteral("现金"));
    EXPECT_EQ(Text(book, 0, 20, 2), QStringLiteral("-3"));
    EXPECT_EQ(Text(book, 0, 5, 3), QStringLiteral("0012"));
    // B4 was never touched and keeps its original value.
    EXPECT_EQ(Text(book, 0, 4, 2), QStringLiteral("-0.5"));
    EXPECT_EQ(Text(book, 1, 1, 2), QStringLiteral("库存现金"));
    // The sum's old result is dropped; the spreadsheet recalculates on opening.
    EXPECT_EQ(book->sheets[0].formula(5, 2), QStringLiteral("SUM(B3:B4)"));
    // The formula survives but its cached value is removed, so the reader sees an empty text.
    EXPECT_EQ(Text(book, 0, 5, 2), QString());
    EXPECT_EQ(book->sheets[0].lastRow, 20);

    const auto after = ZipEntries(path);
    ASSERT_EQ(after.keys(), before.keys());
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (it.value() != before.value(it.key()))
            changed << it.key();
    // Only the workbook, which gains the calculation flag, and the edited sheet change. Every
    // other entry is carried over byte for byte.
    EXPECT_EQ(changed, (QStringList{QStringLiteral("xl/workbook.xml"), kSheet1}));
    EXPECT_TRUE(after[QStringLiteral("xl/workbook.xml")].contains("fullCalcOnLoad=\"1\""));
    EXPECT_EQ(CellAttribute(after[kSheet1], QStringLiteral("B3"), QStringLiteral("s")), styleB3);
    // A numeric value leaves no type attribute, while text such as 0012 in C5 becomes an inline
    // string.
    EXPECT_EQ(CellAttribute(after[kSheet1], QStringLiteral("B3"), QStringLiteral("t")), QString());
    EXPECT_EQ(CellAttribute(after[kSheet1], QStringLiteral("C5"), QStringLiteral("t")), QStringLiteral("inlineStr"));
    const QStringList order = RowAndCellOrder(after[kSheet1]);
    const qsizetype row5 = order.indexOf(QStringLiteral("5"));
    ASSERT_GE(row5, 0);
    // Row 5 lists its cells in column order with the inserted C5 in place.
    EXPECT_EQ(order.mid(row5, 5), (QStringList{QStringLiteral("5"), QStringLiteral("A5"), QStringLiteral("B5"),
                                               QStringLiteral("C5"), QStringLiteral("D5")}));
    // The appended row is last in the sheet.
    EXPECT_EQ(order.mid(order.size() - 2), (QStringList{QStringLiteral("20"), QStringLiteral("B20")}));

    const OpenpyxlView view = ReadWithOpenpyxl(path);
    if (view.skipped)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    ASSERT_TRUE(view.error.isEmpty()) << view.error.toStdString();
    const QJsonObject sheet = view.json.value(QLatin1String("sheets")).toArray().at(0).toObject();
    const QJsonObject cells = sheet.value(QLatin1String("cells")).toObject();
    EXPECT_EQ(cells.value(QLatin1String("B3")).toObject().value(QLatin1String("text")).toString(), QStringLiteral("12.5"));
    EXPECT_EQ(cells.value(QLatin1String("C5")).toObject().value(QLatin1String("text")).toString(), QStringLiteral("0012"));
    EXPECT_EQ(cells.value(QLatin1String("B20")).toObject().value(QLatin1String("text")).toString(), QStringLiteral("-3"));
    EXPECT_EQ(cells.value(QLatin1String("B5")).toObject().value(QLatin1String("formula")).toString(), QStringLiteral("SUM(B3:B4)"));
    // Merges, page setup and print title rows come through the patch unchanged, as an independent
    // reader sees them.
    EXPECT_EQ(sheet.value(QLatin1String("merges")).toArray(), QJsonArray{QStringLiteral("A1:D1")});
    EXPECT_EQ(sheet.value(QLatin1String("orientation")).toString(), QStringLiteral("landscape"));
    EXPECT_EQ(sheet.value(QLatin1String("paperSize")).toInt(), 9);
    EXPECT_EQ(sheet.value(QLatin1String("titleRows")).toString(), QStringLiteral("$1:$2"));
}

TEST(XlsxPatcher, StoresNumbersAsNumbersAndEverythingElseAsText)
{
    // Only plain decimal numbers are stored as numbers; 56000.50 reading back as 56000.5 shows it
    // was stored numerically. Leading zeros, exponent form, an 18-digit number (more digits than a
    // double holds exactly), surrounding spaces, line breaks, control characters, text shaped like
    // an _xHHHH_ escape, and XML special characters are all stored as inline strings and read back
    // unchanged.
    const struct { QString value; QString readBack; QString type; } cases[] = {
        {QStringLiteral("12.5"), QStringLiteral("12.5"), QString()},
        {QStringLiteral("56000.50"), QStringLiteral("56000.5"), QString()},
        {QStringLiteral("-3"), QStringLiteral("-3"), QString()},
        {QStringLiteral("0012"), QStringLiteral("0012"), QStringLiteral("inlineStr")},
        {QStringLiteral("1e5"), QStringLiteral("1e5"), QStringLiteral("inlineStr")},
        {QStringLiteral("110101199003074518"), QStringLiteral("110101199003074518"), QStringLiteral("inlineStr")},
        {QStringLiteral(" 现金 "), QStringLiteral(" 现金 "), QStringLiteral("inlineStr")},
        {QStringLiteral("两行\n文本"), QStringLiteral("两行\n文本"), QStringLiteral("inlineStr")},
        {QStringLiteral("a\rb\x01"), QStringLiteral("a\rb\x01"), QStringLiteral("inlineStr")},
        {QStringLiteral("_x0041_"), QStringLiteral("_x0041_"), QStringLiteral("inlineStr")},
        {QStringLiteral("<&>\""), QStringLiteral("<&>\""), QStringLiteral("inlineStr")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.xlsx"));
    // A1 starts as an inline string, so the first case also checks that an existing text cell can
    // become a number.
    ASSERT_TRUE(WriteZip(path, Package({SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>旧</t></is></c></row>")})));
    XlsxPatcher p;
    ASSERT_TRUE(p.open(path));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_TRUE(p.setCell(0, i + 1, 1, cases[i].value));
    EXPECT_TRUE(p.setCell(0, 1, 2, QString())); // emptying a cell that is not there adds nothing
    ASSERT_TRUE(p.save()) << p.error().toStdString();

    const auto book = ReadXlsx(path);
    const QByteArray xml = ZipEntries(path)[kSheet1];
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(Text(book, 0, i + 1, 1), cases[i].readBack) << i;
        EXPECT_EQ(CellAttribute(xml, QStringLiteral("A%1").arg(i + 1), QStringLiteral("t")), cases[i].type) << i;
    }
    // std::nullopt means no B1 element exists at all, unlike the empty string that means a cell
    // without a type attribute.
    EXPECT_EQ(CellAttribute(xml, QStringLiteral("B1"), QStringLiteral("t")), std::nullopt);
}

TEST(XlsxPatcher, AddressesRowsDropsTheCalcChainAndCanSaveAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chain.xlsx"));
    // Rows and cells without addresses, a formula listed in a calculation chain, no <calcPr>.
    ASSERT_TRUE(WriteZip(path, Package({SheetXml("<row><c><v>1</v></c><c><v>2</v></c></row>"
                                                 "<row r=\"3\"><c r=\"A3\"><f>A1+B1</f><v>3</v></c></row>")},
                                       {}, {}, true)));
    XlsxPatcher p;
    ASSERT_TRUE(p.open(path));
    ASSERT_TRUE(p.setNumber(0, 1, 2, 5));
    ASSERT_TRUE(p.save()) << p.error().toStdString();
    // The patcher stays usable after a save, and the second save builds on the first.
    ASSERT_TRUE(p.setCell(0, 2, 1, QStringLiteral("x")));
    ASSERT_TRUE(p.save()) << p.error().toStdString();

    const auto book = ReadXlsx(path);
    EXPECT_EQ(Text(book, 0, 1, 1), QStringLiteral("1"));
    EXPECT_EQ(Text(book, 0, 1, 2), QStringLiteral("5"));
    EXPECT_EQ(Text(book, 0, 2, 1), QStringLiteral("x"));
    EXPECT_EQ(book->sheets[0].formula(3, 1), QStringLiteral("A1+B1"));
    const auto entries = ZipEntries(path);
    // Every row and cell now carries an explicit address, and the new row 2 sits between rows 1
    // and 3.
    EXPECT_EQ(RowAndCellOrder(entries[kSheet1]),
              (QStringList{QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("2"),
                           QStringLiteral("A2"), QStringLiteral("3"), QStringLiteral("A3")}));
    // The calculation chain part is removed together with its content type and its relationship,
    // so nothing refers to a part that no longer exists.
    EXPECT_FALSE(entries.contains(QStringLiteral("xl/calcChain.xml")));
    EXPECT_FALSE(entries[QStringLiteral("[Content_Types].xml")].contains("calcChain"));
    EXPECT_FALSE(entries[QStringLiteral("xl/_rels/workbook.xml.rels")].contains("calcChain"));
    // The workbook had no calcPr, so one is created to force recalculation on load.
    EXPECT_TRUE(entries[QStringLiteral("xl/workbook.xml")].contains("<calcPr fullCalcOnLoad=\"1\""));

    const OpenpyxlView view = ReadWithOpenpyxl(path);
    EXPECT_TRUE(view.skipped || view.error.isEmpty()) << view.error.toStdString();
}

TEST(XlsxPatcher, SetsTheActiveSheetAndOnlyItsTab)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("active.xlsx"));
    QString error;
    ASSERT_TRUE(WriteSampleWorkbook(path, &error)) << error.toStdString();
    XlsxPatcher p;
    ASSERT_TRUE(p.open(path));
    // Sheets are counted from 0, so 1 is the second sheet.
    ASSERT_TRUE(p.setActiveSheet(1));
    ASSERT_TRUE(p.save()) << p.error().toStdString();

    const auto book = ReadXlsx(path);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->activeSheet, 1);
    const auto entries = ZipEntries(path);
    EXPECT_FALSE(entries[kSheet1].contains("tabSelected"));
    // The first sheet loses its tabSelected mark, so exactly one tab is selected.
    EXPECT_TRUE(entries[QStringLiteral("xl/worksheets/sheet2.xml")].contains("tabSelected=\"1\""));
    const OpenpyxlView view = ReadWithOpenpyxl(path);
    if (!view.skipped) {
        EXPECT_EQ(view.json.value(QLatin1String("active")).toInt(), 1) << view.error.toStdString();
    }
}

TEST(XlsxPatcher, FailedPatchLeavesTheOriginalUntouched)
{
    // In order, the faults are: an unknown sheet name, a sheet index past the last sheet, row 0,
    // column 16385 (past the format's 16384 columns), overwriting the first cell of a shared
    // formula, and an active sheet that does not exist.
    const std::function<bool(XlsxPatcher&)> faults[] = {
        [](XlsxPatcher& p) { return p.setCell(QStringLiteral("没有此表"), 1, 1, QStringLiteral("x")); },
        [](XlsxPatcher& p) { return p.setCell(5, 1, 1, QStringLiteral("x")); },
        [](XlsxPatcher& p) { return p.setCell(0, 0, 1, QStringLiteral("x")); },
        [](XlsxPatcher& p) { return p.setCell(0, 1, 16385, QStringLiteral("x")); },
        // The first cell of a shared formula carries it for A2.
        [](XlsxPatcher& p) { return p.setCell(0, 1, 1, QStringLiteral("9")); },
        [](XlsxPatcher& p) { return p.setActiveSheet(2); },
    };
    const QByteArray sheet = SheetXml("<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A2\" si=\"0\">B1*2</f><v>0</v></c></row>"
                                      "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>");
    for (const auto& fault : faults) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("原件.xlsx"));
        ASSERT_TRUE(WriteZip(path, Package({sheet})));
        const QByteArray original = FileBytes(path);
        XlsxPatcher p;
        ASSERT_TRUE(p.open(path));
        // A valid edit is made first, to show that the failure discards edits already collected.
        EXPECT_TRUE(p.setCell(0, 3, 2, QStringLiteral("有效")));
        EXPECT_FALSE(fault(p));
        // After a failure the patcher refuses every later edit and the save.
        EXPECT_FALSE(p.setCell(0, 4, 2, QStringLiteral("之后")));
        EXPECT_FALSE(p.save());
        EXPECT_FALSE(p.error().isEmpty());
        EXPECT_EQ(FileBytes(path), original);
        // Hidden files are listed too, so a leftover temporary file from a save attempt would be
        // caught.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("原件.xlsx")});
    }
}

TEST(XlsxPatcher, SaveRefusedByPermissionsLeavesTheOriginalUntouched)
{
    // The first pass denies writes to the folder, so no new file can be created beside the
    // workbook. The second pass makes the workbook itself read-only.
    for (const bool lockFolder : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("只读.xlsx"));
        ASSERT_TRUE(WriteZip(path, Package({SheetXml("")})));
        const QByteArray original = FileBytes(path);
        XlsxPatcher p;
        ASSERT_TRUE(p.open(path));
        ASSERT_TRUE(p.setCell(0, 1, 1, QStringLiteral("x")));
        const QString locked = lockFolder ? dir.path() : path;
        const auto permissions = QFile::permissions(locked);
        QFile::setPermissions(locked, lockFolder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        QFile probe(lockFolder ? dir.filePath(QStringLiteral("probe")) : path);
        // Some users, such as root, can write regardless of permissions. The probe detects this so
        // the test skips instead of failing.
        const bool enforced = !probe.open(QIODevice::WriteOnly | QIODevice::Append);
        probe.close();
        if (lockFolder)
            probe.remove();
        // The save is attempted only when the lock actually holds, and it happens before
        // permissions are restored so that QTemporaryDir can still clean up.
        const bool saved = enforced && p.save();
        QFile::setPermissions(locked, permissions);
        if (!enforced)
            GTEST_SKIP() << "file permissions are not enforced for this user";
        EXPECT_FALSE(saved) << (lockFolder ? "folder" : "file");
        EXPECT_FALSE(p.error().isEmpty());
        EXPECT_EQ(FileBytes(path), original);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("只读.xlsx")});
    }
}

TEST(XlsxPatcher, HidesAColumnCuttingItOutOfItsRange)
{
    // Each column range of the sheet as "min-max w<width>", " h" when hidden, " s<style>".
    const auto ranges = [](const QByteArray& xml) {
        QStringList out;
        const QRegularExpression col(QStringLiteral("<col ([^>]*)/>"));
        const auto attribute = [](const QString& attributes, const char* name) {
            const QRegularExpression a(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(QLatin1String(name)));
            return a.match(attributes).captured(1);
        };
        for (const auto& m : col.globalMatch(QString::fromUtf8(xml))) {
            const QString a = m.captured(1);
            QString r = attribute(a, "min") + u'-' + attribute(a, "max") + QStringLiteral(" w") + attribute(a, "width");
            if (attribute(a, "hidden") == QLatin1String("1"))
                r += QStringLiteral(" h");
            if (!attribute(a, "style").isEmpty())
                r += QStringLiteral(" s") + attribute(a, "style");
            out << r;
        }
        return out;
    };
    const struct {
        const char* cols;
        QStringList after;  // once column C is hidden
    } cases[] = {
        {"", {"3-3 w0 h"}},
        {"<cols><col min=\"2\" max=\"4\" width=\"9\" customWidth=\"1\" style=\"0\"/></cols>", {"2-2 w9 s0", "3-3 w0 h s0", "4-4 w9 s0"}},
        {"<cols><col min=\"1\" max=\"1\" width=\"5\" customWidth=\"1\"/><col min=\"5\" max=\"6\" width=\"7\" customWidth=\"1\"/></cols>",
         {"1-1 w5", "3-3 w0 h", "5-6 w7"}},
        {"<cols><col min=\"3\" max=\"5\" width=\"12\" customWidth=\"1\"/></cols>", {"3-3 w0 h", "4-5 w12"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("cols.xlsx"));
        // The same path is reused across cases, so the previous file is removed first.
        QFile::remove(path);
        QByteArray sheet = SheetXml("<row r=\"1\"><c r=\"C1\"><v>1</v></c></row>");
        // The case's cols element is inserted just before sheetData.
        sheet.replace("<sheetData>", QByteArray(c.cols) + "<sheetData>");
        ASSERT_TRUE(WriteZip(path, Package({sheet})));
        XlsxPatcher p;
        ASSERT_TRUE(p.open(path));
        ASSERT_TRUE(p.hideColumn(0, 3));
        ASSERT_TRUE(p.save()) << p.error().toStdString();
        const QByteArray xml = ZipEntries(path)[kSheet1];
        EXPECT_EQ(ranges(xml), c.after) << c.cols;
        // cols must come before sheetData in a worksheet, including when it is newly created.
        EXPECT_LT(xml.indexOf("<cols>"), xml.indexOf("<sheetData>")) << c.cols;

        const OpenpyxlView view = ReadWithOpenpyxl(path);
        if (view.skipped)
            continue;
        ASSERT_TRUE(view.error.isEmpty()) << view.error.toStdString();
        EXPECT_EQ(view.json[QLatin1String("sheets")].toArray().at(0).toObject()[QLatin1String("hiddenColumns")].toArray(), QJsonArray{QStringLiteral("C")}) << c.cols;
    }
}
