// The function list window: its grid, sorting by a header click, a right click copying a cell,
// and the export of the list into a workbook.
#include "reports/ui/MyFunsList.h"

#include "excel/XlsxReader.h"
#include "excel/ui/MyToXls.h"
#include "reports/FunctionList.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Reads one column as display text for every row, in the order the grid's model presents it now.
// After a header click that is the sorted order.
QStringList column(QTableView* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// Sorts the way a user would, with a real left click on header section c.
void clickHeader(QTableView* grid, int c)
{
    // The grid is wider than the offscreen screen: bring the column into view first.
    grid->scrollTo(grid->model()->index(0, c));
    QHeaderView* h = grid->horizontalHeader();
    // A zero-height header would put the click outside it. ASSERT in a void helper returns only
    // from the helper, not from the calling test.
    ASSERT_GT(h->height(), 0);
    // sectionViewportPosition is the section's left edge after scrolling. Adding half its width
    // aims at its centre: a section at x=390 with width 280 is clicked at x=530.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

} // namespace

// Checks the opened window: it is maximised, with its labels and button, six headers at fixed
// pixel widths, and 30-pixel rows. It holds all 124 rows, and focus is on the grid with the
// top-left cell current.
TEST(FunctionListWindow, ShowsTheListMaximisedWithItsColumns)
{
    // p collects the prompts shown during the test; the right-click test reads them back through
    // p->messages.
    PromptGuard p;
    TfrmFuns_List w(session());
    w.show();
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.lblTitle->text(), QStringLiteral("财务公式一览表"));
    EXPECT_EQ(w.lblHint->text(), QStringLiteral("（可点击各列列头排序）"));
    EXPECT_EQ(w.btnExport->text(), QStringLiteral("导出到 Excel"));
    QStringList headers;
    QList<int> widths;
    for (int c = 0; c < w.grid->model()->columnCount(); ++c) {
        headers << w.grid->model()->headerData(c, Qt::Horizontal).toString();
        widths << w.grid->columnWidth(c);
    }
    EXPECT_EQ(headers, (QStringList{"行号", "公式名称", "提取时间", "提取内容", "常用", "备注"}));
    EXPECT_EQ(widths, (QList<int>{40, 350, 150, 280, 40, 300}));
    EXPECT_EQ(w.grid->rowHeight(0), 30);
    EXPECT_EQ(w.grid->model()->rowCount(), 124);
    EXPECT_EQ(w.grid->model()->index(0, 1).data().toString(), QStringLiteral("cw(会计科目代码, 1)"));
    EXPECT_EQ(w.focusWidget(), w.grid);
    EXPECT_EQ(w.grid->currentIndex(), w.grid->model()->index(0, 0));
}

// Sorts through three header clicks in turn: column 4 (常用), then 1 (公式名称), then 0 (行号).
TEST(FunctionListWindow, HeaderClickSortsByThatColumn)
{
    PromptGuard p;
    TfrmFuns_List w(session());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // By 常用: the unmarked rows first, then the marked ones, each in their order.
    clickHeader(w.grid, 4);
    const QStringList numbers = column(w.grid, 0);
    // Of 124 rows, 15 are marked. Once the empty 常用 texts sort first, the marked rows fill
    // positions 109 to 123, and mid(109) takes exactly those fifteen.
    EXPECT_EQ(numbers.mid(109), (QStringList{"001", "002", "003", "004", "005", "006", "055", "063", "075", "076",
                                            "077", "078", "079", "080", "083"}));
    EXPECT_EQ(numbers.mid(0, 3), (QStringList{"007", "008", "009"}));
    // By 公式名称: the cw forms sort together ahead of km.
    clickHeader(w.grid, 1);
    const QStringList formulas = column(w.grid, 1);
    EXPECT_LT(formulas.indexOf(QStringLiteral("cw(会计科目代码, 63)")), formulas.indexOf(QStringLiteral("km(代码)")));
    // Sorting by formula must really reorder rows, so the first three numbers can no longer be 001
    // to 003.
    EXPECT_NE(column(w.grid, 0).mid(0, 3), (QStringList{"001", "002", "003"}));
    // By 行号: the list's own order again.
    clickHeader(w.grid, 0);
    QStringList expected;
    for (const FunctionListRow& r : ReportFunctionList())
        expected << r.number;
    EXPECT_EQ(column(w.grid, 0), expected);
}

// Right-clicks row 22's remark cell (index 21, column 5). The cell's text must reach the
// clipboard, and exactly one message must quote it.
TEST(FunctionListWindow, RightClickCopiesTheClickedCell)
{
    PromptGuard p;
    TfrmFuns_List w(session());
    w.show();
    // Clearing first stops a clipboard value left by earlier code from passing the check.
    QApplication::clipboard()->clear();
    const QModelIndex cell = w.grid->model()->index(21, 5);
    const QPoint at = w.grid->visualRect(cell).center();
    // The event carries both the local point and its global mapping, as a real right click does.
    // It is sent straight to the viewport, so no menu is shown.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(w.grid->viewport(), &event);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("请比较：? cw(会计科目代码,  1)"));
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].contains(QStringLiteral("请比较：? cw(会计科目代码,  1)")));
}

// Exports into a temporary folder and reads the written workbook back to check its layout.
TEST(FunctionListWindow, ExportWritesTheListIntoAWorkbook)
{
    PromptGuard p;
    QTemporaryDir folder;
    const excel::FolderDialog previous =
        excel::InstallFolderDialog([&folder](const QString&, const QString&) { return folder.path(); });
    TfrmFuns_List w(session());
    w.show();
    QTest::mouseClick(w.btnExport, Qt::LeftButton);
    excel::InstallFolderDialog(previous);

    QString error;
    // The file is named after the title with .xlsx added.
    const auto book = excel::ReadXlsx(folder.filePath(QStringLiteral("财务公式一览表.xlsx")), &error);
    ASSERT_TRUE(book) << error.toStdString();
    const excel::XlsxSheet& s = book->sheets[0];
    QStringList title;
    // The title is searched across all of row 1 because its column is not fixed here.
    for (int c = 1; c <= s.lastColumn; ++c)
        title << s.text(1, c);
    EXPECT_TRUE(title.contains(QStringLiteral("财务公式一览表")));
    QStringList header;
    // The table starts at column B (2) with its header on row 3. List row n therefore lands on
    // sheet row n + 3, so row 1 is on row 4 and row 124 is on row 127, which must also be the last
    // row.
    for (int c = 2; c <= 7; ++c)
        header << s.text(3, c);
    EXPECT_EQ(header, (QStringList{"行号", "公式名称", "提取时间", "提取内容", "常用", "备注"}));
    EXPECT_EQ(s.text(4, 2), QStringLiteral("001"));
    EXPECT_EQ(s.text(4, 3), QStringLiteral("cw(会计科目代码, 1)"));
    EXPECT_EQ(s.text(4, 4), QStringLiteral("本年、年初"));
    // Column 6 holds 常用, which row 1 carries.
    EXPECT_EQ(s.text(4, 6), QStringLiteral("常用"));
    EXPECT_EQ(s.text(127, 2), QStringLiteral("124"));
    EXPECT_EQ(s.lastRow, 127);
}
