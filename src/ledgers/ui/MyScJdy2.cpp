/*
 * Runs the balance-list window. It adds year and month fields, sort and lock options and filter
 * and help buttons to the shared query frame, then shows one account set's list for that month. A
 * click or Enter on a set calls chooseAccountSet, which empties the grid, binds the set, loads
 * list_ and hands the grid a source that reads list_ cell by cell. A change of period, category or
 * sort only empties the grid. Filtering, preview and export all work on list_ and reuse dialogs
 * made on first use.
 */
#include "ledgers/ui/MyScJdy2.h"

#include "foundation/Prompt.h"
#include "frame/ui/MyHelp.h"
#include "ledgers/ui/FrozenColumns.h"
#include "ledgers/ui/MyScJdy2Filter.h"
#include "ledgers/ui/MyScJdy2Set.h"
#include "widgets/EnterActivates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

namespace korvel {

TfrmScJdy2::TfrmScJdy2(const Session& session, LedgerDrillDownHook openLedger, QWidget* parent)
    : QDialog(parent)
    , parts(BuildQueryWindow(this, session, QStringLiteral("科目借贷余一览表"), BalanceListHeaders(),
                             QStringLiteral("双击会计科目、辅助科目可显示对应的明细账\r\r单击某格子可显示该栏合计数；\r\r右击某格子可将该格子内容复制到粘贴板")))
    , session_(session)
    , openLedger_(std::move(openLedger))
{
    edtYear = new QSpinBox(parts.panTop);
    edtYear->setRange(1972, 3000);
    edtYear->setValue(QDate::currentDate().year());
    edtMonth = new QSpinBox(parts.panTop);
    edtMonth->setRange(1, 12);
    edtMonth->setValue(QDate::currentDate().month());
    parts.periodRow->addWidget(edtYear);
    parts.periodRow->addWidget(new QLabel(QStringLiteral("年"), parts.panTop));
    parts.periodRow->addWidget(edtMonth);
    parts.periodRow->addWidget(new QLabel(QStringLiteral("月"), parts.panTop));
    chkSortAux = new QCheckBox(QStringLiteral("按辅助科目－会计科目排序"), parts.panTop);
    chkLock = new QCheckBox(QStringLiteral("锁定科目列"), parts.panTop);
    parts.optionRow->addWidget(chkSortAux);
    parts.optionRow->addWidget(chkLock);
    btnFilter = new QPushButton(QStringLiteral("科目过滤"), this);
    btnHelp = new QPushButton(QStringLiteral("操作说明"), this);
    for (QPushButton* b : {btnFilter, btnHelp}) {
        b->setAutoDefault(false);
        parts.buttonRow->addWidget(b);
    }
    parts.grid->verticalHeader()->setDefaultSectionSize(kBalanceRowHeight);

    // A click on the set loads it again after the period or the category changed.
    connect(parts.lstZt, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseAccountSet(parts.lstZt->row(item)); });
    // Editing the period, like the category or sort choice below, only empties the grid, so rows
    // loaded for other fields never stay on show.
    for (QSpinBox* field : {edtYear, edtMonth})
        connect(field, &QSpinBox::valueChanged, this, &TfrmScJdy2::clearGrid);
    connect(parts.categories, &QButtonGroup::idClicked, this, &TfrmScJdy2::clearGrid);
    connect(chkSortAux, &QCheckBox::toggled, this, &TfrmScJdy2::clearGrid);
    // These two change only column widths and frozen columns, not the rows, so the grid is laid
    // out again without a reload.
    connect(parts.chkQuantities, &QCheckBox::toggled, this, &TfrmScJdy2::layoutColumns);
    connect(chkLock, &QCheckBox::toggled, this, &TfrmScJdy2::layoutColumns);
    connect(parts.grid, &QTableView::clicked, this, [this](const QModelIndex& i) { clickCell(i.column()); });
    connect(parts.grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { doubleClickCell(i.row(), i.column()); });
    EnterActivates(parts.lstZt, [this](const QModelIndex& i) { chooseAccountSet(i.row()); });
    EnterActivates(parts.grid, [this](const QModelIndex& i) { doubleClickCell(i.row(), i.column()); });
    connect(btnFilter, &QPushButton::clicked, this, &TfrmScJdy2::filterAccounts);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(8); });
    connect(parts.btnPreview, &QPushButton::clicked, this, [this] { previewOrExport(false); });
    connect(parts.btnExport, &QPushButton::clicked, this, [this] { previewOrExport(true); });

    // registry_ filled here is what selectAccountSet reads later; clearGrid then sets the empty
    // grid and the first column layout.
    parts.loadAccountSets(session_, registry_);
    clearGrid();
}

// The grid's cell function reads list_, and the model, a child of the window, outlives the
// members; emptying its source first keeps it from reading list_ after list_ is gone.
TfrmScJdy2::~TfrmScJdy2() { parts.model->show({}); }

void TfrmScJdy2::clearGrid()
{
    // The model is emptied before list_ is replaced, so the grid never paints from a list being
    // swapped.
    parts.clear();
    list_ = BalanceList{};
    totals_ = BalanceTotals{};
    layoutColumns();
}

void TfrmScJdy2::layoutColumns()
{
    const BalanceCategory category = parts.category();
    const bool aux = category == BalanceCategory::Aux;
    parts.chkQuantities->setVisible(aux);
    chkSortAux->setVisible(aux);
    const bool quantities = parts.chkQuantities->isChecked();
    parts.setColumnWidths(kBalanceColumns, [&](int c) { return BalanceListColumnWidth(c, category, quantities); });
    FreezeColumns(parts.grid, BalanceListFrozenColumns(category, chkLock->isChecked()));
}

void TfrmScJdy2::chooseAccountSet(int row)
{
    // Emptied first, so a refused set or a failed load leaves an empty grid rather than the
    // previous set's rows.
    clearGrid();
    if (!parts.selectAccountSet(session_, registry_, row, set_))
        return;
    try {
        list_ = LoadBalanceList(set_.dbname, parts.category(), edtYear->value(), edtMonth->value(), chkSortAux->isChecked());
    } catch (const DbError& e) {
        list_ = BalanceList{};
        parts.loadFailed(session_, set_.dbname, e);
        return;
    }
    showList();
}

void TfrmScJdy2::showList()
{
    // Totals are summed again on every showing, after a load as after a filter, so a click on a
    // cell reads the current list.
    totals_ = BalanceListSum(list_);
    parts.loaded({int(list_.shown.size()), [this](int r, int c) { return BalanceListCell(list_, r, c); },
                  BalanceListColumnLeftAligned});
    layoutColumns();
}

void TfrmScJdy2::clickCell(int column) { parts.lblTotals->setText(BalanceTotalText(totals_, column)); }

void TfrmScJdy2::doubleClickCell(int row, int column)
{
    // BalanceDrillDown gives no target for a cell that opens nothing, and drillDown then does
    // nothing.
    parts.drillDown(session_, openLedger_, set_, BalanceDrillDown(list_, row, column), this);
}

TfrmScJdy2Filter* TfrmScJdy2::filterDialog()
{
    // Parented to the window, so it is freed with it; setChoices resets its ticks on each reuse.
    if (!filterDialog_)
        filterDialog_ = new TfrmScJdy2Filter(this);
    return filterDialog_;
}

TfrmScJdy2Set* TfrmScJdy2::formatDialog()
{
    // Kept between calls, so the title, quantity kind, decimals and blank-zero option keep their
    // last values; prepare resets only the format list.
    if (!formatDialog_)
        formatDialog_ = new TfrmScJdy2Set(this);
    return formatDialog_;
}

void TfrmScJdy2::filterAccounts()
{
    if (!BalanceFilterAllowed(list_)) {
        ShowMessage(session_.prompt, kFilterTooFewRows);
        return;
    }
    TfrmScJdy2Filter* dialog = filterDialog();
    dialog->setChoices(BalanceFilterChoices(list_));
    if (dialog->exec() != QDialog::Accepted)
        return;
    // On refusal the message is shown and the grid is not refreshed.
    if (!ApplyBalanceFilter(list_, dialog->tickedCodes())) {
        ShowMessage(session_.prompt, kFilterTooLong);
        return;
    }
    showList();
}

void TfrmScJdy2::previewOrExport(bool exportToFile)
{
    // A set must be bound and at least two rows shown; a single row gives the message. After a
    // period or category change list_ stays empty until a set is clicked.
    if (set_.dbname.isEmpty() || list_.shown.size() < 2) {
        ShowMessage(session_.prompt, kTooLittleToExport);
        return;
    }
    TfrmScJdy2Set* dialog = formatDialog();
    dialog->prepare(list_.category, parts.chkQuantities->isChecked());
    if (dialog->exec() != QDialog::Accepted)
        return;
    const BalanceSheetFormat format = dialog->chosen();
    const QString unit = set_.dwmc;
    const BalanceList& list = list_;
    // The writer holds references to locals of this call, so it can be used only until
    // previewOrExport returns.
    const WorkbookWriter write = [&](const QString& path, QString* error) {
        return WriteBalanceListWorkbook(path, list, format, unit, error);
    };
    // The file name is the set's name plus the suffix.
    parts.sendWorkbook(session_, exportToFile, set_.mc + QStringLiteral("_借贷余一览表.xls"), write, exportFolder_);
}

} // namespace korvel
