#pragma once
// What the two grids of the chart editor show: the chart of accounts on the left, the auxiliary
// accounts of one kind on the right, cell by cell from the rows read, and the caption that
// tells which auxiliary accounts the clicked account can use.
#include "database/Dataset.h"

#include <QStringList>
#include <vector>

namespace korvel {

struct GridColumn {
    QString title;
    int width = 100;  // pixels; 0 for a hidden column
};

// Category names of the chart: 资产 负债 权益 收入 成本, and 费用 for 5 and any other value.
QString CategoryText(int lb);

// The chart grid: 行号 科目代码 科目名称 属性 类别 方向 货币 末级 备注.
class ChartGridTexts {
public:
    explicit ChartGridTexts(const Dataset& rows);
    static const std::vector<GridColumn>& columns();
    // Column 0 (行号) is the grid's own row number and left to the view.
    QString text(int row, int column) const;
    QString code(int row) const;
    QString name(int row) const;
    int property(int row) const;

private:
    const Dataset& rows_;
    int dm_, mc_, jc_, sx_, lb_, fx_, hb_, mj_, bz_;
};

// The auxiliary grid of a kind-selector entry (0 户头 … 5 固定资产; -1 none): which columns
// show for the kind, the fixed assets with their depreciation fields.
class AuxGridTexts {
public:
    AuxGridTexts(const Dataset& rows, int entry);
    const std::vector<GridColumn>& columns() const { return columns_; }
    QString text(int row, int column) const;
    qint64 id(int row) const;
    QString name(int row) const;

private:
    const Dataset& rows_;
    bool assets_;
    std::vector<GridColumn> columns_;
    std::vector<QString> fields_;  // per column
    std::vector<int> index_;       // per column: the dataset field, -1 for none
};

// The two lines above the auxiliary grid once an account is clicked.
QStringList AccountUseCaption(const QString& code, const QString& name, int property);
QString RecordCountText(int count);

} // namespace korvel
