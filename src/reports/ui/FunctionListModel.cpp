/*
 * Shows ReportFunctionList() through order_, a permutation of its indices. Each grid row's text is
 * read through order_, so sorting changes only order_ and never copies the list rows. sortByColumn
 * pairs each row's text in one column with its list index, sorts the pairs as text, and writes the
 * indices back inside a model reset.
 */
#include "reports/ui/FunctionListModel.h"

#include "database/GridSort.h"
#include "reports/FunctionList.h"

#include <QStringList>
#include <numeric>

namespace korvel {

namespace {

const QStringList kHeaders = {QStringLiteral("行号"), QStringLiteral("公式名称"), QStringLiteral("提取时间"),
                              QStringLiteral("提取内容"), QStringLiteral("常用"),     QStringLiteral("备注")};

} // namespace

FunctionListModel::FunctionListModel(QObject* parent)
    : QAbstractTableModel(parent)
    , order_(ReportFunctionList().size())
{
    // The identity permutation, 0 to n-1, shows the list in its own order until a header is
    // clicked.
    std::iota(order_.begin(), order_.end(), 0);
}

const std::vector<int>& FunctionListModel::columnWidths()
{
    static const std::vector<int> widths = {40, 350, 150, 280, 40, 300};
    return widths;
}

QString FunctionListModel::text(int row, int column) const
{
    // The grid row is mapped through order_, so after a sort row 0 may show any list entry.
    const FunctionListRow& r = ReportFunctionList()[order_[row]];
    switch (column) {
    case 0: return r.number;
    case 1: return r.formula;
    case 2: return r.time;
    case 3: return r.content;
    case 4: return r.common;
    default: return r.remark;
    }
}

void FunctionListModel::sortByColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    std::vector<QStringList> keyed;
    keyed.reserve(order_.size());
    for (int r = 0; r < rowCount(); ++r)
        keyed.push_back({text(r, column), QString::number(order_[r])});
    SortRowsByColumn(keyed, 0, SortMode::Text);
    // A reset is used rather than dataChanged because every row may have moved; views drop their
    // current index and selection.
    beginResetModel();
    for (size_t r = 0; r < keyed.size(); ++r)
        order_[r] = keyed[r][1].toInt();
    endResetModel();
}

int FunctionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(order_.size());
}

int FunctionListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(kHeaders.size());
}

QVariant FunctionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Only the row-number column is centred; the other columns are left-aligned and vertically
    // centred.
    if (role == Qt::TextAlignmentRole)
        return int(index.column() == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant FunctionListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= kHeaders.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return kHeaders[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace korvel
