#pragma once
// The ledger grids' model: a virtual table over the ledger view, its cells as the ledger logic
// writes them; no item per row.
#include "ledgers/LedgerGrid.h"

#include <QAbstractTableModel>

namespace korvel {

class LedgerGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLedger(LedgerView view, std::vector<LedgerGridColumn> columns);
    void clear();
    const LedgerView& view() const { return view_; }
    const std::vector<LedgerGridColumn>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    LedgerView view_;
    std::vector<LedgerGridColumn> columns_;
};

} // namespace korvel
