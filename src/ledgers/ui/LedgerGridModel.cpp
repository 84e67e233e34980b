/*
 * Serves the ledger view to Qt views as a flat table with no child rows. Rows come from the view,
 * columns from the column list handed over with it, and cell text from LedgerCellText. setLedger
 * swaps both inside a model reset, so attached views drop their indexes and query again.
 */
#include "ledgers/ui/LedgerGridModel.h"

namespace korvel {

void LedgerGridModel::setLedger(LedgerView view, std::vector<LedgerGridColumn> columns)
{
    beginResetModel();
    view_ = std::move(view);
    columns_ = std::move(columns);
    endResetModel();
}

// Resets to a default-constructed view but passes the current columns back in, so the header
// captions stay.
void LedgerGridModel::clear() { setLedger(LedgerView(), columns_); }

int LedgerGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : view_.size(); }

int LedgerGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant LedgerGridModel::data(const QModelIndex& index, int role) const
{
    // The column is used without a range check: it relies on indexes from this model, whose
    // columnCount is the size of columns_.
    if (!index.isValid() || index.row() >= view_.size())
        return {};
    const LedgerColumn column = columns_[index.column()].column;
    if (role == Qt::DisplayRole)
        return LedgerCellText(view_, index.row(), column);
    if (role == Qt::TextAlignmentRole) {
        // Narrative (Zy) and counterpart columns align left, amount columns right, and all others
        // centre; every cell is also centred vertically.
        const Qt::Alignment horizontal = column == LedgerColumn::Zy || column == LedgerColumn::Counterpart ? Qt::AlignLeft
            : IsAmountColumn(column)                                                                       ? Qt::AlignRight
                                                                                                           : Qt::AlignHCenter;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return {};
}

QVariant LedgerGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions within the column list come from columns_; everything else
    // falls back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < static_cast<int>(columns_.size()))
        return columns_[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace korvel
