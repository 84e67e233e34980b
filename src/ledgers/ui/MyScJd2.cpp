/*
 * Account summary query window built on shared query-window parts, with year and month fields
 * added to its period row. Clicking an account set loads the summary for the chosen category and
 * period into summary_. It then caches the column totals in totals_ and gives the grid a cell
 * function that reads summary_. Any change of period or category clears everything, so a reload
 * needs another click on the account set; the quantities box only reflows the columns. A single
 * click shows a column's total, a double click drills down through openLedger_, and preview or
 * export writes a workbook from summary_.
 */
#include "ledgers/ui/MyScJd2.h"

#include "foundation/Prompt.h"
#include "ledgers/AccountSummaryWorkbook.h"
#include "ledgers/BalanceWorkbook.h"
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

TfrmScJd2::TfrmScJd2(const Session& session, LedgerDrillDownHook openLedger, QWidget* parent)
    : QDialog(parent)
    , parts(BuildQueryWindow(this, session, QStringLiteral("科目汇总表"), AccountSummaryHeaders(),
                             QStringLiteral("双击会计科目、辅助科目可显示对应的明细账\r\r单击某格子可显示该栏合计数；\r\r右击某格子可将该格子内容复制到粘贴板")))
    , session_(session)
    , openLedger_(std::move(openLedger))
{
    edtYear = new QSpinBox(parts.panTop);
    edtYear->setRange(1972, 3000);
    edtYear->setValue(QDate::currentDate().year());
    edtMonth1 = new QSpinBox(parts.panTop);
    edtMonth2 = new QSpinBox(parts.panTop);
    for (QSpinBox* m : {edtMonth1, edtMonth2})
        m->setRange(1, 12);
    edtMonth1->setValue(1);
    edtMonth2->setValue(12);
    parts.periodRow->addWidget(new QLabel(QStringLiteral("时间区段："), parts.panTop));
    parts.periodRow->addWidget(edtYear);
    parts.periodRow->addWidget(new QLabel(QStringLiteral("年"), parts.panTop));
    parts.periodRow->addWidget(edtMonth1);
    parts.periodRow->addWidget(new QLabel(QStringLiteral("月至"), parts.panTop));
    parts.periodRow->addWidget(edtMonth2);
    parts.periodRow->addWidget(new QLabel(QStringLiteral("月"), parts.panTop));

    connect(parts.lstZt, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { chooseAccountSet(parts.lstZt->row(item)); });
    for (QSpinBox* field : {edtYear, edtMonth1, edtMonth2})
        connect(field, &QSpinBox::valueChanged, this, &TfrmScJd2::clearGrid);
    connect(parts.categories, &QButtonGroup::idClicked, this, &TfrmScJd2::clearGrid);
    // Toggling quantities changes only the column widths; nothing is read again.
    connect(parts.chkQuantities, &QCheckBox::toggled, this, &TfrmScJd2::layoutColumns);
    connect(parts.grid, &QTableView::clicked, this, [this](const QModelIndex& i) { clickCell(i.column()); });
    connect(parts.grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { doubleClickCell(i.row(), i.column()); });
    EnterActivates(parts.lstZt, [this](const QModelIndex& i) { chooseAccountSet(i.row()); });
    EnterActivates(parts.grid, [this](const QModelIndex& i) { doubleClickCell(i.row(), i.column()); });
    connect(parts.btnPreview, &QPushButton::clicked, this, [this] { previewOrExport(false); });
    connect(parts.btnExport, &QPushButton::clicked, this, [this] { previewOrExport(true); });

    parts.loadAccountSets(session_, registry_);
    // Clearing once at the start gives the empty grid its column layout and quantities visibility.
    clearGrid();
}

// Empties the model before this window's members go, because the cell function handed over in
// chooseAccountSet reads summary_ through this.
TfrmScJd2::~TfrmScJd2() { parts.model->show({}); }

void TfrmScJd2::clearGrid()
{
    parts.clear();
    summary_ = AccountSummary{};
    totals_ = SummaryTotals{};
    layoutColumns();
}

void TfrmScJd2::layoutColumns()
{
    const BalanceCategory category = parts.category();
    // The quantities box is shown only for the auxiliary category, but its checked state is still
    // read while it is hidden.
    parts.chkQuantities->setVisible(category == BalanceCategory::Aux);
    const bool quantities = parts.chkQuantities->isChecked();
    parts.setColumnWidths(kSummaryColumns, [&](int c) { return AccountSummaryColumnWidth(c, category, quantities); });
}

void TfrmScJd2::chooseAccountSet(int row)
{
    // Clearing first means that a failed selection or load leaves an empty grid.
    clearGrid();
    if (!parts.selectAccountSet(session_, registry_, row, set_))
        return;
    try {
        // The months are passed as entered, with no clamping of the end month to the start month.
        summary_ = LoadAccountSummary(set_.dbname, parts.category(), edtYear->value(), edtMonth1->value(), edtMonth2->value());
    } catch (const DbError& e) {
        summary_ = AccountSummary{};
        parts.loadFailed(session_, set_.dbname, e);
        return;
    }
    parts.lblHeading->setText(AccountSummaryHeading(set_.mc, set_.beginYear, set_.beginMonth, summary_));
    // Totals are computed once per load; clickCell only looks them up by column.
    totals_ = AccountSummarySum(summary_);
    parts.loaded({int(summary_.rows.size()), [this](int r, int c) { return AccountSummaryCell(summary_, r, c); },
                  AccountSummaryColumnLeftAligned});
    // Laid out again after the load so the widths match the category that was loaded.
    layoutColumns();
}

void TfrmScJd2::clickCell(int column) { parts.lblTotals->setText(SummaryTotalText(totals_, column)); }

void TfrmScJd2::doubleClickCell(int row, int column)
{
    // SummaryDrillDown maps the cell to a target; drillDown then opens the ledger through
    // openLedger_.
    parts.drillDown(session_, openLedger_, set_, SummaryDrillDown(summary_, row, column), this);
}

void TfrmScJd2::previewOrExport(bool exportToFile)
{
    // Unlike ExportLedgerGrid, fewer than two rows here shows a message rather than doing nothing
    // silently.
    if (set_.dbname.isEmpty() || summary_.rows.size() < 2) {
        ShowMessage(session_.prompt, kTooLittleToExport);
        return;
    }
    const bool quantities = parts.chkQuantities->isChecked();
    const QString unit = set_.dwmc;
    const AccountSummary& summary = summary_;
    // The writer captures locals by reference, so it is valid only during the sendWorkbook call
    // and must not be kept.
    const WorkbookWriter write = [&](const QString& path, QString* error) {
        return WriteAccountSummaryWorkbook(path, summary, quantities, unit, error);
    };
    parts.sendWorkbook(session_, exportToFile, set_.mc + QStringLiteral("_科目汇总表.xls"), write, exportFolder_);
}

} // namespace korvel
