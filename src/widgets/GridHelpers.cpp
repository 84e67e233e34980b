/*
 * Reorders a table widget's rows by the texts of one column, and copies a non-blank cell text to
 * the clipboard with a message saying so.
 */
#include "widgets/GridHelpers.h"

#include "foundation/Prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTableWidget>

namespace korvel {

void SortGridByColumn(QTableWidget* grid, int column, SortMode mode)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const int rows = grid->rowCount();
    const int cols = grid->columnCount();
    // Sort the row indexes by the cell texts, then move whole rows of items into place.
    std::vector<QStringList> keyed;
    keyed.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        const QTableWidgetItem* it = grid->item(r, column);
        // Each key row is the cell text followed by the original row number. An empty cell sorts
        // as an empty text, and the number travels through the sort to say where each row came
        // from.
        row << (it ? it->text() : QString()) << QString::number(r);
        keyed.push_back(row);
    }
    SortRowsByColumn(keyed, 0, mode);
    // Every item is taken out before any is put back, so setItem never overwrites a cell that
    // still holds another row's item. For example, if row 2 sorts first, row 0 receives taken[2].
    std::vector<std::vector<QTableWidgetItem*>> taken(rows, std::vector<QTableWidgetItem*>(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            taken[r][c] = grid->takeItem(r, c);
    for (int r = 0; r < rows; ++r) {
        const int from = keyed[r][1].toInt();
        for (int c = 0; c < cols; ++c)
            grid->setItem(r, c, taken[from][c]);
    }
    if (rows > 0)
        grid->setCurrentCell(0, std::max(0, grid->currentColumn()));
    QGuiApplication::restoreOverrideCursor();
}

void CopyCellToClipboard(Prompt& prompt, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    ShowMessage(prompt, QStringLiteral("已将当前格子的内容：") + text + QStringLiteral("\r") + QStringLiteral("\r")
                + QStringLiteral("复制到剪贴板，可粘贴到需要的位置。"));
}

} // namespace korvel
