/*
 * Read-only table model whose grid rows map to source row numbers in rows_. Column 0 shows a
 * running number, and every other cell asks the text_ callback with the source row and the column.
 * columns_ holds the titles and widths, and applyLayout applies them to a view. setRows replaces
 * all three at once in a single model reset.
 */
#include "basics/ui/TextGridModel.h"

#include <QHeaderView>
#include <QTableView>

namespace korvel {

void TextGridModel::setRows(const std::vector<GridColumn>& columns, std::vector<int> rows, CellText text)
{
    beginResetModel();
    columns_ = columns;
    rows_ = std::move(rows);
    text_ = std::move(text);
    endResetModel();
}

// The columns stay; the rows and the callback are dropped, so the grid keeps its heads and shows
// no rows.
void TextGridModel::clear() { setRows(columns_, {}, {}); }

int TextGridModel::sourceRow(int gridRow) const
{
    // A grid row out of range gives -1.
    return gridRow >= 0 && gridRow < int(rows_.size()) ? rows_[gridRow] : -1;
}

int TextGridModel::gridRowOf(int sourceRow) const
{
    // A linear search: with duplicate source rows the first grid row is returned, and a row that
    // is not shown gives -1.
    const auto at = std::find(rows_.begin(), rows_.end(), sourceRow);
    return at == rows_.end() ? -1 : int(at - rows_.begin());
}

void TextGridModel::applyLayout(QTableView* view) const
{
    for (int c = 0; c < int(columns_.size()); ++c) {
        // A width of 0 hides the column; any other width is set on it.
        view->setColumnHidden(c, columns_[c].width == 0);
        if (columns_[c].width > 0)
            view->setColumnWidth(c, columns_[c].width);
    }
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(30);
}

int TextGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int TextGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant TextGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return QVariant();
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    // Without a callback, every column after the first is blank.
    return text_ ? text_(rows_[index.row()], index.column()) : QString();
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return QVariant();
    if (role == Qt::DisplayRole)
        return columns_[section].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return QVariant();
}

} // namespace korvel
