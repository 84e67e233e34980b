/*
 * Shows one account set's accounts that carry an accounting property, in a read-only four-column
 * table. reload reads the rows with ReadAccountProperties, ordered by code or by property
 * depending on the radio button. It hands the whole dataset to AccountPropertyModel, which keeps
 * it and formats each cell when asked. Each switch of the radio pair replaces the dataset through
 * a model reset.
 */
#include "basics/ui/MyJcFz2DspKj.h"

#include "books/Kinds.h"
#include "basics/AuxAccounts.h"
#include "widgets/WindowHeading.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel {

void AccountPropertyModel::setRows(DatasetVar rows)
{
    // The swap is bracketed by the reset so views drop the old row count before the dataset they
    // index changes.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int AccountPropertyModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat, so a valid parent gives 0 rows; with no dataset yet the table is empty.
    return parent.isValid() || !rows_ ? 0 : rows_->recordCount();
}

int AccountPropertyModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant AccountPropertyModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !rows_ || !index.isValid())
        return {};
    const int r = index.row();
    auto at = [&](const char* field) { return rows_->valueAt(r, rows_->fieldIndex(QLatin1String(field))); };
    switch (index.column()) {
    // Column 0 is the 1-based position, not a stored value: row index 4 shows 5.
    case 0: return r + 1;
    case 1: return at("dm");
    // The name is indented according to the account's level, jc.
    case 2: return IndentedAccountName(at("mc").toString(), at("jc").toInt());
    // Column 3, and any column past it, shows the kind name for sx.
    default: return KindName(at("sx").toInt());
    }
}

QVariant AccountPropertyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList titles{QStringLiteral("行号"), QStringLiteral("科目代码"), QStringLiteral("科目名称"), QStringLiteral("核算属性")};
    // value() returns an empty string for a section outside 0..3.
    return titles.value(section);
}

TfrmJcFz2DspKj::TfrmJcFz2DspKj(const Session&, const AccountSetContext& set, QWidget* parent)
    : QDialog(parent)
    , set_(set)
{
    const QString title = QStringLiteral("【会计科目－核算属性】对照表");
    setWindowTitle(title);
    resize(420, 520);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(title, this));
    auto* order = new QHBoxLayout;
    rbByCode = new QRadioButton(QStringLiteral("按会计科目排序"), this);
    rbByProperty = new QRadioButton(QStringLiteral("按属性名称排序"), this);
    rbByCode->setChecked(true);
    order->addWidget(rbByCode);
    order->addWidget(rbByProperty);
    order->addStretch();
    layout->addLayout(order);
    grid = new QTableView(this);
    model = new AccountPropertyModel(grid);
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid, 1);
    // Only rbByCode is connected. The pair is exclusive, so every switch toggles rbByCode once,
    // and toggled fires on both check and uncheck, giving one reload per switch.
    connect(rbByCode, &QRadioButton::toggled, this, [this] { reload(); });
    reload();
}

void TfrmJcFz2DspKj::reload()
{
    DatasetVar rows;
    // The return value of ReadAccountProperties is not checked; whatever rows holds is shown.
    ReadAccountProperties(rows, set_.dbname, rbByProperty->isChecked());
    model->setRows(std::move(rows));
    // The widths are set again after every reload.
    const std::pair<int, int> widths[] = {{0, 35}, {1, 60}, {2, 100}, {3, 80}};
    for (const auto& [column, width] : widths)
        grid->setColumnWidth(column, width);
}

} // namespace korvel
