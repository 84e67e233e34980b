/*
 * Tests the grid helpers. They sort row vectors and a QTableWidget by one column under text,
 * integer or decimal comparison, and copy a cell's text to the clipboard with a confirming prompt.
 * Sorting moves whole rows. In numeric modes, cells that do not parse sort where a zero would.
 */
#include "widgets/GridHelpers.h"

#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;

namespace {

// Pulls column c out of every row so one column's order can be compared as a list.
QStringList column(const std::vector<QStringList>& rows, int c)
{
    QStringList out;
    for (const auto& r : rows)
        out << r[c];
    return out;
}

} // namespace

TEST(GridSort, ModesCompareAsTheyName)
{
    const std::vector<QStringList> rows = {{"b", "5", "1.5"}, {"A", "abc", "-2"}, {"c", "10", "x"}, {"a2", "-1", "10"}};
    auto text = rows;
    SortRowsByColumn(text, 0, SortMode::Text);
    EXPECT_EQ(column(text, 0), (QStringList{"A", "a2", "b", "c"}));
    auto ints = rows;
    SortRowsByColumn(ints, 1, SortMode::Integer);
    // 'abc' lands between -1 and 5, as a zero would, and 10 follows 5, which shows numeric order
    // rather than text order.
    EXPECT_EQ(column(ints, 1), (QStringList{"-1", "abc", "5", "10"}));
    EXPECT_EQ(column(ints, 0), (QStringList{"a2", "A", "b", "c"}));  // whole rows move
    auto decimals = rows;
    SortRowsByColumn(decimals, 2, SortMode::Decimal);
    // The non-number x sorts between -2 and 1.5.
    EXPECT_EQ(column(decimals, 2), (QStringList{"-2", "x", "1.5", "10"}));
}

TEST(GridSort, GridRowsMoveWholeAndTheFirstRowBecomesCurrent)
{
    QTableWidget grid(3, 2);
    const char* cells[3][2] = {{"5", "five"}, {"abc", "zero"}, {"12", "twelve"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            grid.setItem(r, c, new QTableWidgetItem(QString::fromLatin1(cells[r][c])));
    grid.setCurrentCell(2, 1);
    // The current cell is on the last row before sorting. The sort puts 'abc' first, then 5 and
    // 12, and moves the current row to 0.
    SortGridByColumn(&grid, 0, SortMode::Integer);
    EXPECT_EQ(grid.item(0, 1)->text(), QStringLiteral("zero"));
    EXPECT_EQ(grid.item(1, 1)->text(), QStringLiteral("five"));
    EXPECT_EQ(grid.item(2, 1)->text(), QStringLiteral("twelve"));
    EXPECT_EQ(grid.currentRow(), 0);
}

TEST(GridSort, CopyCellToClipboardSkipsBlankText)
{
    korvel::test::PromptGuard p;
    // Whitespace-only text produces no message.
    CopyCellToClipboard(session().prompt, QStringLiteral("  "));
    EXPECT_TRUE(p->messages.isEmpty());
    CopyCellToClipboard(session().prompt, QStringLiteral("1001"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1001"));
    // The confirmation embeds the copied text.
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("已将当前格子的内容：1001\n\n复制到剪贴板，可粘贴到需要的位置。")});
}
