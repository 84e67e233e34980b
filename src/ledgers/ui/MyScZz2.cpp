/*
 * Builds the general-ledger window over level-one accounts. A scope group, plus a filter applied
 * by a button, decides which accounts fill lstKm, and a click or Enter on an unticked item shows
 * its ledger. It keeps no account record. Each item carries its code and fx as data, and
 * shownItem_ holds the caption that exportSubject returns.
 */
#include "ledgers/ui/MyScZz2.h"

#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "widgets/EnterMovesToNextField.h"
#include "widgets/EnterActivates.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korvel {

TfrmScZz2::TfrmScZz2(const Session& session, QWidget* parent)
    : LedgerWindow(session, QStringLiteral("总分类账"), parent)
{
    leftPanel()->addWidget(new QLabel(QStringLiteral(" 会计科目"), this));
    auto* radios = new QHBoxLayout;
    rbAll = new QRadioButton(QStringLiteral("全部"), this);
    rbEver = new QRadioButton(QStringLiteral("曾经用过"), this);
    rbThisYear = new QRadioButton(QStringLiteral("本年用过"), this);
    scope_ = new QButtonGroup(this);
    int id = 0;
    for (QRadioButton* r : {rbAll, rbEver, rbThisYear}) {
        scope_->addButton(r, id++);
        radios->addWidget(r);
    }
    rbAll->setChecked(true);
    leftPanel()->addLayout(radios);
    auto* filter = new QHBoxLayout;
    edtFilter = new QLineEdit(this);
    btnFilter = new QPushButton(QStringLiteral("过滤"), this);
    // Keeps the button from acting as the default, so Return pressed elsewhere does not trigger
    // it.
    btnFilter->setAutoDefault(false);
    filter->addWidget(edtFilter, 1);
    filter->addWidget(btnFilter);
    leftPanel()->addLayout(filter);
    lstKm = new QListWidget(this);
    lstKm->setMinimumWidth(240);
    lstKm->setToolTip(QStringLiteral("点击[不能打勾]，才会显示账簿内容。"));
    leftPanel()->addWidget(lstKm, 1);
    chkTotalsOnly = new QCheckBox(QStringLiteral("只显示月计累计，不显示明细数据"), this);
    addOption(chkTotalsOnly);
    lblNote->setText(QStringLiteral("打勾的科目用于打印，不会更新显示；不打勾而高亮的科目才显示"));

    // A scope change clears the filter before refilling, so the new scope's list starts
    // unfiltered.
    connect(scope_, &QButtonGroup::idClicked, this, [this] {
        edtFilter->clear();
        fillAccounts();
    });
    // Return in the filter only moves focus to the button; the filter is applied when the button
    // is clicked.
    connect(edtFilter, &QLineEdit::returnPressed, btnFilter, qOverload<>(&QWidget::setFocus));
    connect(btnFilter, &QPushButton::clicked, this, &TfrmScZz2::fillAccounts);
    connect(lstKm, &QListWidget::itemClicked, this, &TfrmScZz2::showAccount);
    EnterActivates(lstKm, [this](const QModelIndex& i) { showAccount(lstKm->item(i.row())); });
    EnterMovesToNextField({rbAll, rbEver, rbThisYear, chkTotalsOnly});
    // Refills the shown ledger with the box's new state as the totals-only flag.
    connect(chkTotalsOnly, &QCheckBox::toggled, this, [this](bool on) { refill(options(), on); });
    cmbZt->setFocus();
}

// The blocker lasts for the whole body, so resetting the scope does not clear the filter and
// refill a second time.
void TfrmScZz2::accountSetChosen()
{
    const QSignalBlocker quiet(scope_);
    rbAll->setChecked(true);
    edtFilter->clear();
    shownItem_.clear();
    fillAccounts();
}

void TfrmScZz2::fillAccounts()
{
    lstKm->clear();
    // Cleared first, so a failed read leaves accounts_ empty rather than holding the previous set.
    accounts_.clear();
    if (set_.dbname.isEmpty())
        return;
    try {
        accounts_ = LevelOneAccounts(set_.dbname, UsedScope(scope_->checkedId()), edtYear->value());
    } catch (const DbError& e) {
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return;
    }
    for (const LedgerAccount& a : accounts_) {
        if (!MatchesLedgerFilter(a, edtFilter->text()))
            continue;
        // Codes are padded to a fixed width of 10.
        auto* item = new QListWidgetItem(AccountItemText(a, 10), lstKm);
        item->setData(Qt::UserRole, a.dm);
        // fx rides along in UserRole + 1, because showAccount reads the balance side from the
        // item, not from accounts_.
        item->setData(Qt::UserRole + 1, a.fx);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// The General form, with every other field left at its default.
LedgerGridOptions TfrmScZz2::options() const { return {LedgerForm::General}; }

// fx 0 gives the debit-side label, anything else the credit side. The code is taken from the
// item's UserRole data.
void TfrmScZz2::showAccount(QListWidgetItem* item)
{
    if (!item || item->checkState() == Qt::Checked)
        return;
    lblCurrent->setText(item->text());
    shownItem_ = item->text();
    lblDirection->setText(item->data(Qt::UserRole + 1).toInt() == 0 ? QStringLiteral("余额方向：借方")
                                                                      : QStringLiteral("余额方向：贷方"));
    showLedger(LedgerSource::General, request(item->data(Qt::UserRole).toString(), std::nullopt), options(), true,
               chkTotalsOnly->isChecked());
}

// Empty until an account is shown, and cleared on each set change.
QString TfrmScZz2::exportSubject() const { return shownItem_; }

} // namespace korvel
