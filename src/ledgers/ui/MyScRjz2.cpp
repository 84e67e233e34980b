/*
 * Builds the journal window. lstKm lists the journal accounts read for the account set, and
 * picking one fills lstHt with the set's cash accounts (户头). Picking an unticked 户头 shows its
 * journal. account_, cash_ and accountItem_ feed options(), the caption and exportSubject.
 * chooseAccount has to come first, because showCashAccount returns early without account_.
 */
#include "ledgers/ui/MyScRjz2.h"

#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "widgets/EnterActivates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace korvel {

TfrmScRjz2::TfrmScRjz2(const Session& session, QWidget* parent)
    : LedgerWindow(session, QStringLiteral("日记账"), parent)
{
    leftPanel()->addWidget(new QLabel(QStringLiteral("会计科目"), this));
    lstKm = new QListWidget(this);
    lstKm->setMinimumWidth(240);
    leftPanel()->addWidget(lstKm, 1);
    leftPanel()->addWidget(new QLabel(QStringLiteral("户头"), this));
    lstHt = new QListWidget(this);
    lstHt->setToolTip(QStringLiteral("点击[不能打勾]，才会显示账簿内容。"));
    leftPanel()->addWidget(lstHt, 1);
    chkForeign = new QCheckBox(QStringLiteral("显示外币信息"), this);
    chkForeign->hide();
    // Hidden until a 户头 with sx 1 is shown.
    addOption(chkForeign);
    lblNote->setText(QStringLiteral("更改时间后，须点击科目才生效；打勾的科目用于打印，不会更新显示；不打勾而高亮的科目才显示"));
    connect(lstKm, &QListWidget::itemClicked, this, &TfrmScRjz2::chooseAccount);
    connect(lstHt, &QListWidget::itemClicked, this, &TfrmScRjz2::showCashAccount);
    // Enter only: a double-click has already loaded the item by its first click.
    EnterActivates(lstKm, [this](const QModelIndex& i) { chooseAccount(lstKm->item(i.row())); });
    EnterActivates(lstHt, [this](const QModelIndex& i) { showCashAccount(lstHt->item(i.row())); });
    // Toggling the box redraws the journal through refill, with the totals-only flag off.
    connect(chkForeign, &QCheckBox::toggled, this, [this] { refill(options(), false); });
    cmbZt->setFocus();
}

// Clears both lists and the selection, then reads the posting accounts with All scope, year 0 and
// the extra true flag. An empty result shows kNoJournalAccounts and leaves lstKm empty.
void TfrmScRjz2::accountSetChosen()
{
    lstKm->clear();
    lstHt->clear();
    account_.reset();
    cash_.reset();
    if (set_.dbname.isEmpty())
        return;
    try {
        accounts_ = PostingAccounts(set_.dbname, UsedScope::All, 0, true);
    } catch (const DbError& e) {
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return;
    }
    if (accounts_.empty()) {
        session_.prompt.message(kNoJournalAccounts);
        return;
    }
    // The code width is measured over the whole list once per set.
    const int width = PaddedCodeWidth(accounts_);
    for (const LedgerAccount& a : accounts_) {
        auto* item = new QListWidgetItem(AccountItemText(a, width), lstKm);
        // These items are not checkable, unlike the 户头 items.
        item->setData(Qt::UserRole, a.dm);
    }
}

// Clears the 户头 list, cash_ and the grid first, so a null or unknown item leaves an empty ledger.
// The account is matched by exact code in accounts_. The 户头 list is read on each choice, and only
// the set's database name is passed.
void TfrmScRjz2::chooseAccount(QListWidgetItem* item)
{
    lstHt->clear();
    cash_.reset();
    clearLedger();
    if (!item)
        return;
    const QString code = item->data(Qt::UserRole).toString();
    const auto at = std::find_if(accounts_.begin(), accounts_.end(), [&code](const LedgerAccount& a) { return a.dm == code; });
    if (at == accounts_.end())
        return;
    account_ = *at;
    accountItem_ = item->text();
    try {
        cashAccounts_ = CashAccounts(set_.dbname);
    } catch (const DbError& e) {
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return;
    }
    for (const LedgerAuxAccount& a : cashAccounts_) {
        auto* h = new QListWidgetItem(a.mc, lstHt);
        h->setData(Qt::UserRole, a.id);
        h->setFlags(h->flags() | Qt::ItemIsUserCheckable);
        h->setCheckState(Qt::Unchecked);
    }
    lblDirection->setText(account_->fx == 0 ? QStringLiteral("余额方向：借方") : QStringLiteral("余额方向：贷方"));
}

// Foreign extras apply only when the shown 户头 has sx 1. The fourth field is true only when the
// account's sx is 2.
LedgerGridOptions TfrmScRjz2::options() const
{
    const bool foreign = cash_ && cash_->sx == 1;
    return {LedgerForm::Journal, foreign ? LedgerExtras::Foreign : LedgerExtras::None, chkForeign->isChecked(),
            account_ && account_->sx == 2, false};
}

// Needs a chosen account. The 户头 is found by id in cashAccounts_; an unknown id changes nothing.
void TfrmScRjz2::showCashAccount(QListWidgetItem* item)
{
    if (!item || item->checkState() == Qt::Checked || !account_)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const auto at = std::find_if(cashAccounts_.begin(), cashAccounts_.end(), [id](const LedgerAuxAccount& a) { return a.id == id; });
    if (at == cashAccounts_.end())
        return;
    cash_ = *at;
    {
        // Unchecked with signals blocked, so no refill runs before showLedger draws the new
        // journal.
        const QSignalBlocker quiet(chkForeign);
        chkForeign->setChecked(false);
    }
    chkForeign->setVisible(cash_->sx == 1);
    lblCurrent->setText(accountItem_ + QStringLiteral("--") + cash_->mc);
    showLedger(LedgerSource::Journal, request(account_->dm, cash_->id), options(), false, false);
}

// The caption alone, or the caption plus an underscore and the 户头 name once one is shown.
QString TfrmScRjz2::exportSubject() const { return cash_ ? accountItem_ + QLatin1Char('_') + cash_->mc : accountItem_; }

} // namespace korvel
