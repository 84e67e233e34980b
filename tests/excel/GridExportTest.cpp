/*
 * Tests for exporting on-screen grids to xlsx workbooks. A scripted folder dialog and prompt
 * answer for the user, and a guard points the data root at a temporary folder. Each exported
 * workbook is read back by the program's own reader and, where python3 with openpyxl is present,
 * by openpyxl for styles, widths and hidden columns. The cases cover file naming, number
 * detection, title placement, exporting again into an existing workbook, failures that must leave
 * the folder as it was, and refusals that happen before anything is written.
 */
#include "excel/GridExport.h"
#include "excel/ui/MyToXls.h"
#include "excel/XlsxPatcher.h"
#include "excel/XlsxReader.h"

#include "XlsxTestFiles.h"
#include "foundation/AppContext.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

using namespace korvel::excel;
using korvel::test::session;
using korvel::test::testContext;
using namespace korvel::excel::test;

namespace {

// These are the exact texts the export prompts with; tests compare whole message lists against
// them, so a change in wording must be made here as well.
const QString kDone = QStringLiteral("导出完毕！\n\n按格式导出“凭证帐簿报表”请见【输出：基本】-【导出全套证账表到 Excel】");
const QString kFailed = QStringLiteral("导出失败！");
const QString kCaption = QStringLiteral("请选择数据要导出的文件夹");

// Answers the folder dialog from a queue (empty: cancel) and records how it was asked.
struct ScriptedFolderDialog {
    // Answers are consumed front to back, one per dialog call. Once the queue is empty the dialog
    // returns an empty string, which the export treats as a cancel.
    std::deque<QString> answers;
    // Every call appends its caption and start folder, so a test can count how often the dialog
    // opened and see which folder it offered.
    QStringList captions, startFolders;
    // This is the hook that was installed before; the destructor puts it back so that one test's
    // script does not answer dialogs in later tests.
    FolderDialog previous;

    ScriptedFolderDialog()
    {
        // The lambda captures this, so the object must outlive every export that can open the
        // dialog.
        previous = InstallFolderDialog([this](const QString& caption, const QString& start) {
            captions << caption;
            startFolders << start;
            if (answers.empty())
                return QString();
            const QString a = answers.front();
            answers.pop_front();
            return a;
        });
    }
    ~ScriptedFolderDialog() { InstallFolderDialog(previous); }
};

// A data root of its own, so that the "not into the data root" rule sees a real folder.
struct DataRootGuard {
    QTemporaryDir dir;
    // Initialized before the constructor body swaps in the temporary path, so the destructor can
    // restore the root that was in place.
    QString previous = korvel::test::testContext().dataRoot;
    DataRootGuard() { korvel::test::testContext().dataRoot = dir.path() + u'/'; }
    ~DataRootGuard() { korvel::test::testContext().dataRoot = previous; }
};

// Builds a grid that the caller owns, with one item per given text. A width of 0 hides the column
// instead of sizing it. Rows shorter than the header leave their remaining cells without items,
// which the export sees as empty cells.
QTableWidget* StringGrid(const QStringList& headers, const QList<int>& widths, const QList<QStringList>& rows)
{
    auto* grid = new QTableWidget(int(rows.size()), int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    // Lowered to 1 so that narrow widths, such as the 5-pixel marker column used below, are
    // allowed as section sizes.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < widths.size(); ++c) {
        if (widths[c] == 0)
            grid->setColumnHidden(c, true);
        else
            grid->setColumnWidth(c, widths[c]);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    return grid;
}

// Picks one sheet from the openpyxl JSON dump. A missing key or index yields an empty object, so
// later lookups give empty values and the expectations fail instead of crashing.
QJsonObject OpenpyxlSheet(const OpenpyxlView& view, int index)
{
    return view.json.value(QLatin1String("sheets")).toArray().at(index).toObject();
}

QStringList Entries(const QString& folder)
{
    // Hidden files are listed too, sorted by name, so a leftover temporary or dot-file from an
    // export shows up in comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(GridExport, FileNames)
{
    // Only a lower-case .xls is replaced by .xlsx, and an existing .xlsx is kept. Path separators,
    // leading dots and NUL characters are dropped, and a name with nothing left becomes an empty
    // string, for example ../.. .
    const struct {
        QString given, expected;
    } cases[] = {
        {QStringLiteral("abc.XLS"), QStringLiteral("abc.XLS.xlsx")},
        {QStringLiteral("abc.xls"), QStringLiteral("abc.xlsx")},
        {QStringLiteral("abc.xlsx"), QStringLiteral("abc.xlsx")},
        {QStringLiteral("甲公司_会计科目"), QStringLiteral("甲公司_会计科目.xlsx")},
        {QStringLiteral("../../etc/甲"), QStringLiteral("etc甲.xlsx")},
        {QStringLiteral(".隐藏.xls"), QStringLiteral("隐藏.xlsx")},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("ab.xlsx")},
        {QStringLiteral("../.."), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFileName(c.given), c.expected) << c.given.toStdString();
}

TEST(GridExport, TextsTheSpreadsheetReadsAsNumbers)
{
    const struct {
        QString text;
        std::optional<double> value;
        QString format;
    } cases[] = {
        {QStringLiteral("12"), 12, QString()},
        {QStringLiteral("-3.50"), -3.5, QString()},
        {QStringLiteral("1,234.50"), 1234.5, QStringLiteral("#,##0.00")},
        {QStringLiteral("-12,345,678"), -12345678, QStringLiteral("#,##0")},
        {QStringLiteral("0012"), std::nullopt, QString()},
        {QStringLiteral("1,23"), std::nullopt, QString()},
        {QStringLiteral("1,234.5,6"), std::nullopt, QString()},
        {QStringLiteral("1001 库存现金"), std::nullopt, QString()},
        {QString(), std::nullopt, QString()},
    };
    for (const auto& c : cases) {
        const auto n = GridTextAsNumber(c.text);
        ASSERT_EQ(n.has_value(), c.value.has_value()) << c.text.toStdString();
        if (n) {
            EXPECT_EQ(n->value, *c.value) << c.text.toStdString();
            EXPECT_EQ(n->numberFormat, c.format) << c.text.toStdString();
        }
    }
}

TEST(GridExport, StringGridTitleColumn)
{
    // Widths of the grid's columns -> sheet column of the title.
    const struct {
        QList<int> widths;
        // Columns with nonzero width count as shown, including the 5-pixel one. The title starts
        // at shown div 2, at least 2, and moves right while the grid column at title minus 2 is
        // hidden. In the third case 6 shown gives 3, grid columns 1 and 2 are hidden, and the
        // title ends at 5. In the fourth case all four are hidden and it ends at 6.
        int titleColumn;
    } cases[] = {
        {{30, 100, 0, 80, 80, 80, 5, 80}, 3},   // 7 shown: 7 div 2
        {{30, 100, 80}, 2},                     // 3 div 2 = 1, raised to 2
        {{30, 0, 0, 80, 80, 80, 80, 80}, 5},    // moved off the hidden columns 1 and 2
        {{0, 0, 0, 0}, 6},                      // nothing shown: past the last column
    };
    for (const auto& c : cases) {
        GridExport grid;
        grid.title = QStringLiteral("标题");
        for (int w : c.widths)
            grid.columns << GridColumn{QStringLiteral("h"), w};
        grid.rows = {QStringList(), QStringList()};
        const GridSheet sheet = LayoutGridSheet(grid);
        ASSERT_FALSE(sheet.cells.isEmpty());
        EXPECT_TRUE(sheet.cells.first().title);
        EXPECT_EQ(sheet.cells.first().row, 1);
        EXPECT_EQ(sheet.cells.first().column, c.titleColumn) << "case with " << c.widths.size() << " columns";
    }
}

TEST(GridExport, StringGridWorkbookAndExportingAgain)
{
    DataRootGuard root;
    QTemporaryDir target;
    const QString folder = target.filePath(QStringLiteral("导出/Out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    korvel::test::PromptGuard prompt;
    ScriptedFolderDialog dialog;
    // There are two answers for the two exports that reach the dialog. The third call, from
    // another window, finds the queue empty and is cancelled.
    dialog.answers = {folder, folder};
    QString lastFolder;  // what this window remembers between its exports

    // Row numbers 30 wide, a hidden column, a 5-pixel marker column: 7 columns shown.
    const QStringList headers = {QStringLiteral("序"), QStringLiteral("科目"), QStringLiteral("隐"),
                                 QStringLiteral("借方"), QStringLiteral("贷方"), QStringLiteral("余额"),
                                 QStringLiteral("标"), QStringLiteral("编码")};
    const QList<int> widths = {30, 100, 0, 80, 80, 80, 5, 80};
    std::unique_ptr<QTableWidget> grid(StringGrid(headers, widths,
        {{QStringLiteral("1"), QStringLiteral("库存现金"), QStringLiteral("x"), QStringLiteral("1,234.50"),
          QString(), QStringLiteral("-3.5"), QStringLiteral("*"), QStringLiteral("0012")},
         {QStringLiteral("2"), QStringLiteral("银行存款"), QStringLiteral("x"), QStringLiteral("56000.58")},
         {QStringLiteral("3"), QStringLiteral("合计")}}));

    // With no remembered folder the dialog starts at an empty folder, as checked later. On success
    // the chosen folder is stored back into lastFolder.
    const auto first = ExportStringGrid(session(), grid.get(), QStringLiteral("abc.XLS"), QStringLiteral("科目余额表"), lastFolder);
    EXPECT_EQ(first.result, GridExportResult::Done);
    // The upper-case .XLS stays in the name because only a lower-case .xls is replaced.
    const QString path = folder + QStringLiteral("/abc.XLS.xlsx");
    EXPECT_EQ(first.path, path);
    EXPECT_EQ(prompt->messages, QStringList{kDone});
    EXPECT_EQ(dialog.captions, QStringList{kCaption});
    EXPECT_EQ(Entries(folder), QStringList{QStringLiteral("abc.XLS.xlsx")});

    QString error;
    auto book = ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const XlsxSheet& s = book->sheets[0];
    // Title over the 7 shown columns in C1; header in row 3; grid columns 0,1,3,4,5,7 in B..G.
    EXPECT_EQ(s.text(1, 3), QStringLiteral("科目余额表"));
    const QStringList header3 = {s.text(3, 1), s.text(3, 2), s.text(3, 3), s.text(3, 4),
                                 s.text(3, 5), s.text(3, 6), s.text(3, 7), s.text(3, 8)};
    EXPECT_EQ(header3, (QStringList{QString(), QStringLiteral("序"), QStringLiteral("科目"), QStringLiteral("借方"),
                                    QStringLiteral("贷方"), QStringLiteral("余额"), QStringLiteral("编码"), QString()}));
    // The text 1,234.50 was stored as the number 1234.5, which the reader gives back in its
    // shortest form.
    EXPECT_EQ(s.text(4, 4), QStringLiteral("1234.5"));
    EXPECT_EQ(s.text(4, 6), QStringLiteral("-3.5"));
    EXPECT_EQ(s.text(4, 7), QStringLiteral("0012")); // kept as text, zeros and all
    EXPECT_EQ(s.text(6, 3), QStringLiteral("合计"));
    // Row 6 is the third data row: the title is in row 1, the header in row 3, and the data starts
    // in row 4. Column G is the last grid column shown.
    EXPECT_EQ(s.lastRow, 6);
    EXPECT_EQ(s.lastColumn, 7);
    // Column A stays empty on every row, since the grid starts in B.
    for (int row = 1; row <= s.lastRow; ++row)
        EXPECT_EQ(s.text(row, 1), QString()) << "A" << row;

    const OpenpyxlView view = ReadWithOpenpyxl(path);
    // When python3 or openpyxl is missing, the view is marked skipped and only these outside
    // checks are passed over. The reader checks above still count.
    if (!view.skipped) {
        ASSERT_TRUE(view.error.isEmpty()) << view.error.toStdString();
        const QJsonObject sheet = OpenpyxlSheet(view, 0);
        const QJsonArray title = sheet[QLatin1String("styles")][QLatin1String("C1")].toArray();
        EXPECT_EQ(title.at(1).toDouble(), 16);
        EXPECT_TRUE(title.at(2).toBool());
        EXPECT_EQ(sheet[QLatin1String("cells")][QLatin1String("D4")][QLatin1String("text")].toString(), QStringLiteral("1234.5"));
        // The number format chosen for 1,234.50 is stored in the cell's style.
        EXPECT_EQ(sheet[QLatin1String("styles")][QLatin1String("D4")].toArray().at(5).toString(), QStringLiteral("#,##0.00"));
        // The second row had no item for its balance column, so F5 holds nothing rather than a
        // zero.
        EXPECT_EQ(sheet[QLatin1String("cells")][QLatin1String("F5")][QLatin1String("text")].toString(), QString());
        EXPECT_EQ(sheet[QLatin1String("cells")][QLatin1String("D5")][QLatin1String("text")].toString(), QStringLiteral("56000.58"));
        EXPECT_EQ(sheet[QLatin1String("cells")][QLatin1String("G4")][QLatin1String("text")].toString(), QStringLiteral("0012"));
    }

    // Again into the same name with fewer rows: the workbook is opened and its cells
    // overwritten; the row beyond the new data stays from the first export.
    grid->setRowCount(2);
    // Changing the first row's subject lets the reread tell new data from old.
    grid->setItem(0, 1, new QTableWidgetItem(QStringLiteral("现金")));
    // Cleared so that the second export's message is checked on its own.
    prompt->messages.clear();
    const auto second = ExportStringGrid(session(), grid.get(), QStringLiteral("abc.XLS"), QStringLiteral("科目余额表"), lastFolder);
    EXPECT_EQ(second.result, GridExportResult::Done);
    EXPECT_EQ(prompt->messages, QStringList{kDone});
    EXPECT_EQ(dialog.startFolders, (QStringList{QString(), folder})); // the last folder is offered
    EXPECT_EQ(lastFolder, folder);
    // Another window keeps its own folder: this one is not offered to it.
    QString otherWindow;
    // The dialog queue is empty by now, so this export is cancelled. otherWindow was never set, so
    // no start folder is offered.
    EXPECT_EQ(ExportStringGrid(session(), grid.get(), QStringLiteral("abc.XLS"), QString(), otherWindow).result,
              GridExportResult::Cancelled);
    EXPECT_EQ(dialog.startFolders.last(), QString());
    book = ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    // C4 has the changed subject, and C6 still has the first export's total.
    EXPECT_EQ(book->sheets[0].text(4, 3), QStringLiteral("现金"));
    EXPECT_EQ(book->sheets[0].text(6, 3), QStringLiteral("合计"));
    const OpenpyxlView again = ReadWithOpenpyxl(path);
    // Skipping only at this point lets the reader checks above run even without openpyxl.
    if (view.skipped || again.skipped)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    // Overwriting cells in the reopened workbook must keep the title's style in C1.
    const QJsonArray title = OpenpyxlSheet(again, 0)[QLatin1String("styles")][QLatin1String("C1")].toArray();
    EXPECT_EQ(title.at(1).toDouble(), 16);
    EXPECT_TRUE(title.at(2).toBool());
}

TEST(GridExport, DataGridColumnsMatchTheSheet)
{
    QString lastFolder;
    DataRootGuard root;
    QTemporaryDir target;
    korvel::test::PromptGuard prompt;
    ScriptedFolderDialog dialog;
    // There is one answer, so the export writes straight into the temporary folder.
    dialog.answers = {target.path()};

    QStandardItemModel model(2, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("id"),
                                     QStringLiteral("余额")});
    const QList<QStringList> rows = {{QStringLiteral("1001"), QStringLiteral("库存现金"), QStringLiteral("7"), QStringLiteral("56000.58")},
                                     {QStringLiteral("100201"), QStringLiteral("工行"), QStringLiteral("8"), QStringLiteral("-0.5")}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            model.setItem(r, c, new QStandardItem(rows[r][c]));
    QTableView view;
    view.setModel(&model);
    // Hiding model column 2 blanks its header and cells in the sheet, and openpyxl sees column C
    // as hidden.
    view.setColumnHidden(2, true);

    // The given name ../甲.XLS is stripped to 甲.XLS before .xlsx is added, so the file stays inside
    // the chosen folder.
    const auto out = ExportDbGrid(session(), &view, QStringLiteral("../甲.XLS"), lastFolder);
    EXPECT_EQ(out.result, GridExportResult::Done);
    EXPECT_EQ(prompt->messages, QStringList{kDone});
    EXPECT_EQ(Entries(target.path()), QStringList{QStringLiteral("甲.XLS.xlsx")}); // nothing outside the folder
    EXPECT_TRUE(view.isEnabled());

    QString error;
    const auto book = ReadXlsx(out.path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const XlsxSheet& s = book->sheets[0];
    // Unlike the string grid, the data grid starts at A1 with no title and keeps hidden columns as
    // blank columns, so sheet columns line up with model columns.
    const QList<QStringList> expected = {{QStringLiteral("代码"), QStringLiteral("名称"), QString(), QStringLiteral("余额")},
                                         {QStringLiteral("1001"), QStringLiteral("库存现金"), QString(), QStringLiteral("56000.58")},
                                         {QStringLiteral("100201"), QStringLiteral("工行"), QString(), QStringLiteral("-0.5")}};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ((QStringList{s.text(r + 1, 1), s.text(r + 1, 2), s.text(r + 1, 3), s.text(r + 1, 4)}), expected[r]);

    const OpenpyxlView xl = ReadWithOpenpyxl(out.path);
    if (xl.skipped)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    ASSERT_TRUE(xl.error.isEmpty()) << xl.error.toStdString();
    const QJsonObject sheet = OpenpyxlSheet(xl, 0);
    EXPECT_EQ(sheet[QLatin1String("hiddenColumns")].toArray(), QJsonArray{QStringLiteral("C")});
    EXPECT_EQ(sheet[QLatin1String("cells")][QLatin1String("D3")][QLatin1String("text")].toString(), QStringLiteral("-0.5"));
    // Numbers are stored as number cells (no type attribute), names as strings.
    const QByteArray xml = ZipEntries(out.path).value(QStringLiteral("xl/worksheets/sheet1.xml"));
    // D2 (56000.58) and A3 (100201) have no t attribute, while B2 is a shared string with t="s".
    EXPECT_EQ(CellAttribute(xml, QStringLiteral("D2"), QStringLiteral("t")), QString());
    EXPECT_EQ(CellAttribute(xml, QStringLiteral("A3"), QStringLiteral("t")), QString());
    EXPECT_EQ(CellAttribute(xml, QStringLiteral("B2"), QStringLiteral("t")), QStringLiteral("s"));
}

TEST(GridExport, IntoAnExistingWorkbookOnlyItsActiveSheetChanges)
{
    QString lastFolder;
    DataRootGuard root;
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("科目.xlsx"));
    QString error;
    ASSERT_TRUE(WriteSampleWorkbook(path, &error)) << error.toStdString();
    {
        XlsxPatcher p;
        // Making the second sheet active means the export must write to it rather than to the
        // first sheet.
        ASSERT_TRUE(p.open(path) && p.setActiveSheet(1) && p.save()) << p.error().toStdString();
    }
    // A snapshot of every part's bytes, compared after the export.
    const auto before = ZipEntries(path);
    korvel::test::PromptGuard prompt;
    ScriptedFolderDialog dialog;
    dialog.answers = {target.path()};

    std::unique_ptr<QTableWidget> grid(StringGrid({QStringLiteral("名称"), QStringLiteral("金额")}, {80, 80},
        {{QStringLiteral("现金"), QStringLiteral("1,000.00")}, {QStringLiteral("存款"), QStringLiteral("2")}}));
    // The name 科目 gains .xlsx and matches the existing file, so that workbook is patched rather
    // than replaced.
    const auto out = ExportStringGrid(session(), grid.get(), QStringLiteral("科目"), QString(), lastFolder);
    EXPECT_EQ(out.result, GridExportResult::Done);
    EXPECT_EQ(prompt->messages, QStringList{kDone});

    const auto book = ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheets.size(), 2);
    const XlsxSheet& s = book->sheets[1];
    // Without a title the header is row 1; column A keeps what the workbook had.
    EXPECT_EQ((QStringList{s.text(1, 1), s.text(1, 2), s.text(1, 3)}),
              (QStringList{QStringLiteral("1001"), QStringLiteral("名称"), QStringLiteral("金额")}));
    EXPECT_EQ((QStringList{s.text(2, 1), s.text(2, 2), s.text(2, 3)}),
              (QStringList{QStringLiteral("1002"), QStringLiteral("现金"), QStringLiteral("1000")}));
    EXPECT_EQ(s.text(3, 3), QStringLiteral("2"));

    const auto after = ZipEntries(path);
    // No part may be added or removed.
    ASSERT_EQ(after.keys(), before.keys());
    QStringList changed;
    for (auto it = after.begin(); it != after.end(); ++it)
        if (it.value() != before.value(it.key()))
            changed << it.key();
    // The other sheet, the styles and the shared strings stay byte for byte; the workbook part
    // may only gain the request to recalculate.
    changed.removeAll(QStringLiteral("xl/workbook.xml"));
    EXPECT_EQ(changed, QStringList{QStringLiteral("xl/worksheets/sheet2.xml")});
}

TEST(GridExport, FailureLeavesNothingBehind)
{
    QString lastFolder;
    DataRootGuard root;
    QTemporaryDir target;
    // A regular file is used as a folder's parent, so creating a folder under it fails.
    const QString plainFile = target.filePath(QStringLiteral("不是文件夹.txt"));
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text");
    }
    // This file is not a zip. The export must fail to open it and leave its bytes as they were.
    const QString broken = target.filePath(QStringLiteral("坏.xlsx"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    const struct {
        QString folder, fileName;
    } cases[] = {
        {plainFile + QStringLiteral("/子"), QStringLiteral("甲")},               // under a regular file
        {target.filePath(QStringLiteral("没有/这个")), QStringLiteral("甲")},      // parent missing
        {target.path(), QStringLiteral("坏")},                                   // not a workbook
        {target.path(), QStringLiteral("...")},                                  // nothing left of the name
    };
    std::unique_ptr<QTableWidget> grid(StringGrid({QStringLiteral("名称"), QStringLiteral("金额")}, {80, 80},
        {{QStringLiteral("现金"), QStringLiteral("1")}, {QStringLiteral("存款"), QStringLiteral("2")}}));
    for (const auto& c : cases) {
        // Taken before each case so that any file or folder left by a failed export shows up in
        // the comparison.
        const QStringList entries = Entries(target.path());
        // A fresh prompt and dialog for each case, so every run starts with no messages and only
        // its own answer.
        korvel::test::PromptGuard prompt;
        ScriptedFolderDialog dialog;
        dialog.answers = {c.folder};
        const auto out = ExportStringGrid(session(), grid.get(), c.fileName, QStringLiteral("标题"), lastFolder);
        EXPECT_EQ(out.result, GridExportResult::Failed) << c.folder.toStdString();
        EXPECT_EQ(prompt->messages, QStringList{kFailed}) << c.folder.toStdString();
        EXPECT_EQ(Entries(target.path()), entries) << c.folder.toStdString();
    }
    // The broken workbook keeps its exact bytes after the failed patch attempt.
    EXPECT_EQ(FileBytes(broken), QByteArray("not a workbook"));
    // The missing parent folder must not have been created on the way to failing.
    EXPECT_FALSE(QFileInfo::exists(target.filePath(QStringLiteral("没有"))));
}

TEST(GridExport, NothingWrittenWithoutRowsOrFolderOrIntoTheDataRoot)
{
    QString lastFolder;
    DataRootGuard root;
    std::unique_ptr<QTableWidget> twoRows(StringGrid({QStringLiteral("名称")}, {80},
        {{QStringLiteral("现金")}, {QStringLiteral("存款")}}));
    std::unique_ptr<QTableWidget> oneRow(StringGrid({QStringLiteral("名称")}, {80}, {{QStringLiteral("现金")}}));
    QStandardItemModel empty(0, 2);
    QTableView emptyView;
    emptyView.setModel(&empty);

    // Each case runs one export. A folder of nullopt means the dialog must never open.
    const struct {
        std::function<GridExportOutcome()> run;
        std::optional<QString> folder; // answer of the dialog; nothing: it must not be asked
        GridExportResult result;
        QStringList messages;
    } cases[] = {
        {[&] { return ExportStringGrid(session(), oneRow.get(), QStringLiteral("甲"), QString(), lastFolder); }, std::nullopt,
         GridExportResult::NothingToExport, {}},
        {[&] { return ExportDbGrid(session(), &emptyView, QStringLiteral("甲"), lastFolder); }, std::nullopt,
         GridExportResult::NothingToExport, {}},
        {[&] { return ExportStringGrid(session(), twoRows.get(), QStringLiteral("甲"), QString(), lastFolder); }, QString(),
         GridExportResult::Cancelled, {}},
        {[&] { return ExportStringGrid(session(), twoRows.get(), QStringLiteral("甲"), QString(), lastFolder); }, root.dir.path() + QStringLiteral("/."),
         GridExportResult::RefusedDataRoot, {QStringLiteral("请不要将数据导到系统所在文件夹！")}},
    };
    for (const auto& c : cases) {
        korvel::test::PromptGuard prompt;
        ScriptedFolderDialog dialog;
        if (c.folder)
            dialog.answers = {*c.folder};
        EXPECT_EQ(c.run().result, c.result);
        EXPECT_EQ(prompt->messages, c.messages);
        EXPECT_EQ(dialog.captions.size(), c.folder ? 1 : 0);
    }
    // No case wrote anything into the data root.
    EXPECT_EQ(Entries(root.dir.path()), QStringList());
}

TEST(GridExport, BrowseForFolderStartsOnlyInAnExistingFolder)
{
    QTemporaryDir dir;
    ScriptedFolderDialog dialog;
    dialog.answers = {QString(), dir.path()};

    QString folder = dir.filePath(QStringLiteral("不存在"));
    // A start folder that does not exist is not offered and is cleared; the empty answer then
    // reads as a cancel.
    EXPECT_FALSE(BrowseForFolder(QStringLiteral("选择"), folder));
    EXPECT_EQ(folder, QString());
    // The second answer is taken. The dialog again started empty because the folder had been
    // cleared.
    EXPECT_TRUE(BrowseForFolder(QStringLiteral("选择"), folder));
    EXPECT_EQ(folder, dir.path());
    EXPECT_EQ(dialog.startFolders, (QStringList{QString(), QString()}));

    // The folder now exists, so it is offered as the start, and a cancel leaves it unchanged.
    dialog.answers = {QString()};
    EXPECT_FALSE(BrowseForFolder(QStringLiteral("选择"), folder));
    EXPECT_EQ(folder, dir.path()); // cancel keeps the folder
    EXPECT_EQ(dialog.startFolders.last(), dir.path());
}

TEST(GridExport, IntoAnExistingWorkbookHiddenColumnsGetNoWidth)
{
    QString lastFolder;
    DataRootGuard root;
    QTemporaryDir target;
    const QString path = target.filePath(QStringLiteral("余额.xlsx"));
    QString error;
    // Its first sheet, the active one, has widths for A to C and hides E.
    ASSERT_TRUE(WriteSampleWorkbook(path, &error)) << error.toStdString();
    const OpenpyxlView before = ReadWithOpenpyxl(path);
    // Skips early, since every check here reads widths and hidden columns through openpyxl.
    if (before.skipped)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    korvel::test::PromptGuard prompt;
    ScriptedFolderDialog dialog;
    dialog.answers = {target.path()};

    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("id"), QStringLiteral("名称"), QStringLiteral("余额")});
    for (int c = 0; c < 4; ++c)
        model.setItem(0, c, new QStandardItem(QStringLiteral("x")));
    QTableView view;
    view.setModel(&model);
    // Model column 1 maps to sheet column B, which the export hides.
    view.setColumnHidden(1, true);
    const auto out = ExportDbGrid(session(), &view, QStringLiteral("余额"), lastFolder);
    EXPECT_EQ(out.result, GridExportResult::Done);
    // The file name matches the sample workbook, so that file is patched in place.
    EXPECT_EQ(out.path, path);

    const OpenpyxlView xl = ReadWithOpenpyxl(path);
    ASSERT_TRUE(xl.error.isEmpty()) << xl.error.toStdString();
    const QJsonObject sheet = OpenpyxlSheet(xl, 0);
    // B is hidden by the export, and E stays hidden from the sample workbook.
    EXPECT_EQ(sheet[QLatin1String("hiddenColumns")].toArray(), (QJsonArray{QStringLiteral("B"), QStringLiteral("E")}));
    EXPECT_EQ(sheet[QLatin1String("widths")][QLatin1String("B")].toDouble(), 0);
    // The workbook's other widths stay.
    const QJsonObject widthsBefore = OpenpyxlSheet(before, 0)[QLatin1String("widths")].toObject();
    // A, C and E keep the widths the sample workbook gave them, even where the export wrote cells.
    for (const char* column : {"A", "C", "E"})
        EXPECT_EQ(sheet[QLatin1String("widths")][QLatin1String(column)], widthsBefore[QLatin1String(column)]) << column;
}
