#pragma once
// A read-only grid over texts composed on demand: the first column is the row number, the
// others come from a function of (row, column). Nothing is stored per row, so a chart of any
// size shows at once.
#include "basics/ChartEditorGrids.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class QTableView;

namespace korvel {

class TextGridModel : public QAbstractTableModel {
public:
    using CellText = std::function<QString(int sourceRow, int column)>;
    using QAbstractTableModel::QAbstractTableModel;

    // Shows the given source rows in their order under these columns.
    void setRows(const std::vector<GridColumn>& columns, std::vector<int> rows, CellText text);
    void clear();
    int sourceRow(int gridRow) const;
    // The grid row showing the source row; -1 when it is not shown.
    int gridRowOf(int sourceRow) const;
    // Column widths (hidden for width 0) and the fixed row height of 30.
    void applyLayout(QTableView* view) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<GridColumn> columns_;
    std::vector<int> rows_;
    CellText text_;
};

} // namespace korvel
