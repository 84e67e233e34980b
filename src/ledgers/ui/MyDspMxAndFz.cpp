/*
 * Builds the detail ledger dialog for one drill-down target. The constructor reads the target
 * year's ledger once into data_. refill rebuilds the model from data_ whenever totals-only is
 * toggled, so toggling never reads the database again. After the first fill, the current cell is
 * placed on the target month. Double click or Enter opens a row's voucher, and export names the
 * file after the account.
 */
#include "ledgers/ui/MyDspMxAndFz.h"

#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/ui/LedgerGridModel.h"
#include "ledgers/ui/LedgerWindow.h"
#include "widgets/WindowHeading.h"
#include "widgets/EnterActivates.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace korvel {

TfrmDspMxAndFz::TfrmDspMxAndFz(const Session& session, const AccountSetContext& set, const DrillDownTarget& target,
                               QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , set_(set)
    , target_(target)
{
    setWindowTitle(QStringLiteral("明细账"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("明细账"), this));
    lblSet = new QLabel(QStringLiteral("账套：") + set.mc, this);
    lblAccount = new QLabel(target.aux ? QStringLiteral("科目：:") + target.accountName + QStringLiteral("－－") + target.auxName
                                       : QStringLiteral("科目：") + target.accountName,
                            this);
    auto* head = new QHBoxLayout;
    head->addWidget(lblSet);
    head->addWidget(lblAccount, 1);
    chkTotalsOnly = new QCheckBox(QStringLiteral("只显示月计累计，不显示明细数据"), this);
    chkExtras = new QCheckBox(QStringLiteral("显示数量及外币(以☆表示)"), this);
    // Created but kept hidden in this dialog.
    chkExtras->hide();
    head->addWidget(chkTotalsOnly);
    head->addWidget(chkExtras);
    layout->addLayout(head);
    model_ = new LedgerGridModel(this);
    grid = NewLedgerGrid(model_, session_.prompt, this);
    // The current cell in money green.
    grid->setStyleSheet(QStringLiteral("QTableView { selection-background-color: rgb(192, 220, 192); selection-color: black; }"));
    layout->addWidget(grid, 1);
    lblNoData = new QLabel(kLedgerNoData, this);
    lblNoData->hide();
    layout->addWidget(lblNoData);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    AddLedgerButtons(this, foot, btnPrint, btnExport, btnExit);
    layout->addLayout(foot);
    resize(1000, 640);
    connect(chkTotalsOnly, &QCheckBox::toggled, this, &TfrmDspMxAndFz::refill);
    const auto openVoucher = [this](const QModelIndex& i) { OpenVoucherOfRow(session_, set_, model_->view(), i.row(), this); };
    connect(grid, &QTableView::doubleClicked, this, openVoucher);
    EnterActivates(grid, openVoucher);
    connect(btnPrint, &QPushButton::clicked, this, [this] { session_.prompt.message(kPrintNotYet); });
    connect(btnExport, &QPushButton::clicked, this, &TfrmDspMxAndFz::exportGrid);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

    // Without an account-set database the dialog opens empty, and nothing is read.
    if (set_.dbname.isEmpty())
        return;
    try {
        const LedgerSource source = DrillDownSource(set_.dbname, target.code, target.aux);
        // Remembered because refill passes its negation as the closing-on-totals flag.
        auxiliary_ = source == LedgerSource::Auxiliary;
        // Always reads months 1 to 12 of the target year; the target month only positions the
        // cursor.
        data_ = ReadLedger(source, {set_.dbname, target.code, target.aux, target.year, 1, 12});
    } catch (const DbError& e) {
        // After a failure the grid stays empty and the no-data label stays hidden, since refill
        // never runs.
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return;
    }
    refill();
    // A negative row means the month has no line; the cursor is then left where it is.
    const int row = RowOfMonth(model_->view(), target.month);
    if (row >= 0) {
        const QModelIndex at = model_->index(row, 6);
        grid->setCurrentIndex(at);
        // Scrolling puts the row before the current one at the top, so one line above stays
        // visible: row 10 puts row 9 at the top, and row 0 stays at row 0.
        grid->scrollTo(model_->index(std::max(0, row - 1), 6), QAbstractItemView::PositionAtTop);
    }
    grid->setFocus();
}

void TfrmDspMxAndFz::refill()
{
    const std::vector<LedgerGridColumn> columns = LedgerGridColumns({LedgerForm::Detail});
    // Closing on totals applies only to account ledgers, not to auxiliary ones.
    model_->setLedger(LedgerView(data_, chkTotalsOnly->isChecked(), !auxiliary_), columns);
    LayoutLedgerGrid(grid, columns);
    lblNoData->setVisible(data_.rows.empty());
}

void TfrmDspMxAndFz::exportGrid()
{
    // For example, code "1122", account "应收账款" and aux "甲" give subject "1122应收账款_甲". Unlike
    // LedgerWindow::exportGrid, nothing is checked here beyond ExportLedgerGrid's own guards.
    ExportLedgerGrid(session_, set_, grid, QStringLiteral("明细账"),
                     target_.code + target_.accountName + (target_.aux ? QLatin1Char('_') + target_.auxName : QString()),
                     exportFolder_);
}

} // namespace korvel
