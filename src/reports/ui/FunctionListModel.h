#pragma once
// The grid of the function list: six read-only columns over ReportFunctionList(), in an order the
// user chooses by clicking a header. Nothing is stored per row but its place.
#include <QAbstractTableModel>
#include <vector>

namespace korvel {

class FunctionListModel : public QAbstractTableModel {
public:
    explicit FunctionListModel(QObject* parent = nullptr);

    static constexpr int kRowHeight = 30;
    // The column widths, in column order.
    static const std::vector<int>& columnWidths();

    // Puts the rows in the order of one column's texts; rows with equal texts keep their order.
    void sortByColumn(int column);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString text(int row, int column) const;
    std::vector<int> order_;  // the list row shown in each grid row
};

} // namespace korvel
