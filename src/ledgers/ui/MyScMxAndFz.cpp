/*
 * Builds the window that shows the detail ledger of one posting account and, when the account has
 * auxiliary accounts, of one of them. The left panel holds a scope group, a filter box and lstKm;
 * a click or Enter on an unticked item runs showAccount, which re-reads the account, resets the
 * auxiliary controls, asks the LedgerWindow base for the ledger, and fills lstFz when the
 * account's sx is above zero. showAuxAccount then shows the picked auxiliary account from
 * auxAccounts_. account_, aux_ and accountItem_ are shared by options(), the captions and
 * exportSubject, so showAccount has to run before showAuxAccount. openOn drives the same steps for
 * a drill-down.
 */
#include "ledgers/ui/MyScMxAndFz.h"

#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "frame/ui/MyHelp.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/ui/LedgerGridModel.h"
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
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace korvel {

namespace {

// Topic number handed to ShowHelp by the help button.
constexpr int kDetailLedgerHelpTopic = 9;

// Adds one row of three radio buttons to the given layout and groups them with ids 0, 1 and 2 in
// that order. fillAccounts and fillAuxAccounts pass the checked id straight to UsedScope, so the
// button order decides which scope each button asks for. The first button starts checked, so
// checkedId() is not -1 once this returns.
QButtonGroup* scopeRadios(QWidget* owner, QVBoxLayout* into, QRadioButton*& all, QRadioButton*& ever, QRadioButton*& year)
{
    auto* row = new QHBoxLayout;
    all = new QRadioButton(QStringLiteral("全部"), owner);
    ever = new QRadioButton(QStringLiteral("曾经用过"), owner);
    year = new QRadioButton(QStringLiteral("本年用过"), owner);
    auto* group = new QButtonGroup(owner);
    int id = 0;
    for (QRadioButton* r : {all, ever, year}) {
        group->addButton(r, id++);
        row->addWidget(r);
    }
    all->setChecked(true);
    into->addLayout(row);
    return group;
}

} // namespace

TfrmScMxAndFz::TfrmScMxAndFz(const Session& session, QWidget* parent)
    : LedgerWindow(session, QStringLiteral("明细分类账"), parent)
{
    // The account scope; the reference parameters set rbAll, rbEver and rbThisYear.
    scope_ = scopeRadios(this, leftPanel(), rbAll, rbEver, rbThisYear);
    edtFilter = new QLineEdit(this);
    leftPanel()->addWidget(edtFilter);
    lstKm = new QListWidget(this);
    lstKm->setMinimumWidth(260);
    lstKm->setToolTip(QStringLiteral("点击[不能打勾]，才会显示账簿内容。"));
    // The account list takes stretch 2 and the auxiliary panel stretch 1 of the left panel.
    leftPanel()->addWidget(lstKm, 2);
    pnlFz = new QWidget(this);
    auto* fz = new QVBoxLayout(pnlFz);
    fz->setContentsMargins(0, 0, 0, 0);
    fz->addWidget(new QLabel(QStringLiteral("辅助科目"), pnlFz));
    fzScope_ = scopeRadios(pnlFz, fz, rbFzAll, rbFzEver, rbFzThisYear);
    edtFzFilter = new QLineEdit(pnlFz);
    fz->addWidget(edtFzFilter);
    lstFz = new QListWidget(pnlFz);
    fz->addWidget(lstFz, 1);
    lblFzCount = new QLabel(pnlFz);
    fz->addWidget(lblFzCount);
    // Stays hidden until showAccount picks an account whose sx is above zero.
    pnlFz->hide();
    leftPanel()->addWidget(pnlFz, 1);
    chkTotalsOnly = new QCheckBox(QStringLiteral("只显示月计累计，不显示明细数据"), this);
    chkExtras = new QCheckBox(QStringLiteral("显示数量或外币信息"), this);
    // Made visible only by showAuxAccount, and only when the auxiliary ledger has extras.
    chkExtras->hide();
    chkLock = new QCheckBox(QStringLiteral("锁定至摘要列"), this);
    for (QCheckBox* b : {chkTotalsOnly, chkExtras, chkLock})
        addOption(b);
    lblNote->setText(QStringLiteral("打勾的科目用于打印，不会更新显示；不打勾而高亮的科目才显示"));
    btnHelp = new QPushButton(QStringLiteral("操作说明"), this);
    addButton(btnHelp);

    // A scope click or any edit of the filter text refills the list at once; this window has no
    // filter button.
    connect(scope_, &QButtonGroup::idClicked, this, &TfrmScMxAndFz::fillAccounts);
    connect(edtFilter, &QLineEdit::textChanged, this, &TfrmScMxAndFz::fillAccounts);
    connect(fzScope_, &QButtonGroup::idClicked, this, &TfrmScMxAndFz::fillAuxAccounts);
    connect(edtFzFilter, &QLineEdit::textChanged, this, &TfrmScMxAndFz::fillAuxAccounts);
    connect(lstKm, &QListWidget::itemClicked, this, &TfrmScMxAndFz::showAccount);
    connect(lstFz, &QListWidget::itemClicked, this, &TfrmScMxAndFz::showAuxAccount);
    // Enter only: a double-click has already loaded the item by its first click.
    EnterActivates(lstKm, [this](const QModelIndex& i) { showAccount(lstKm->item(i.row())); });
    EnterActivates(lstFz, [this](const QModelIndex& i) { showAuxAccount(lstFz->item(i.row())); });
    // Enter on these radios and boxes moves focus to the next field rather than toggling them.
    EnterMovesToNextField({rbAll, rbEver, rbThisYear, rbFzAll, rbFzEver, rbFzThisYear, chkTotalsOnly, chkExtras, chkLock});
    // Each of the three boxes redraws the current ledger through optionsChanged.
    for (QCheckBox* b : {chkTotalsOnly, chkExtras, chkLock})
        connect(b, &QCheckBox::toggled, this, &TfrmScMxAndFz::optionsChanged);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(kDetailLedgerHelpTopic); });
    cmbZt->setFocus();
}

// Runs on a new account set. The scope goes back to the first button and the filter is cleared
// with signals blocked, so neither change starts its own fillAccounts. The shown account and
// auxiliary account are dropped and the list is filled once at the end.
void TfrmScMxAndFz::accountSetChosen()
{
    {
        const QSignalBlocker quiet(scope_);
        rbAll->setChecked(true);
    }
    {
        const QSignalBlocker quiet(edtFilter);
        edtFilter->clear();
    }
    // Clearing account_ first keeps fillAuxAccounts and options() from using an account of the
    // previous set.
    account_.reset();
    aux_.reset();
    pnlFz->hide();
    fillAccounts();
}

// Rebuilds lstKm from PostingAccounts for the current set, scope and year, keeping only accounts
// that pass the filter text. Each item is checkable and starts unchecked, and carries its code dm
// as UserRole data, which showAccount looks up again.
void TfrmScMxAndFz::fillAccounts()
{
    lstKm->clear();
    if (set_.dbname.isEmpty())
        return;
    try {
        accounts_ = PostingAccounts(set_.dbname, UsedScope(scope_->checkedId()), edtYear->value());
        // The code width is measured only under the All scope. When the user narrows the scope,
        // codes stay padded to the widest code of the whole set.
        if (scope_->checkedId() == int(UsedScope::All))
            codeWidth_ = PaddedCodeWidth(accounts_);
    } catch (const DbError& e) {
        // On a read error the list stays empty, because it was cleared above.
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return;
    }
    // First fill under a narrower scope: no All-scope width is known yet, so the narrower list's
    // width is used.
    if (codeWidth_ == 0)
        codeWidth_ = PaddedCodeWidth(accounts_);
    for (const LedgerAccount& a : accounts_) {
        if (!MatchesLedgerFilter(a, edtFilter->text()))
            continue;
        auto* item = new QListWidgetItem(AccountItemText(a, codeWidth_), lstKm);
        item->setData(Qt::UserRole, a.dm);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Needs a shown account. It reads that account's auxiliary accounts with AuxAccountsOf, using the
// account's dm and sx, the auxiliary scope and the year. It lists the accounts that pass the
// auxiliary filter by name, with their id as data.
void TfrmScMxAndFz::fillAuxAccounts()
{
    lstFz->clear();
    if (set_.dbname.isEmpty() || !account_)
        return;
    try {
        auxAccounts_ = AuxAccountsOf(set_.dbname, account_->dm, account_->sx, UsedScope(fzScope_->checkedId()), edtYear->value());
    } catch (const DbError& e) {
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return;
    }
    for (const LedgerAuxAccount& a : auxAccounts_) {
        if (!MatchesLedgerFilter(a, edtFzFilter->text()))
            continue;
        auto* item = new QListWidgetItem(a.mc, lstFz);
        item->setData(Qt::UserRole, a.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The count covers the listed items, after the filter, not everything AuxAccountsOf returned.
    lblFzCount->setText(QStringLiteral("共 ") + QString::number(lstFz->count()) + QStringLiteral(" 个满足条件的辅助科目"));
}

LedgerGridOptions TfrmScMxAndFz::options() const
{
    // With no account the extras are None. Otherwise DetailLedgerExtras gets the account's sx and,
    // only while an auxiliary account is shown, that account's sx.
    const LedgerExtras extras = account_ ? DetailLedgerExtras(account_->sx, aux_ ? std::optional<int>(aux_->sx) : std::nullopt)
                                         : LedgerExtras::None;
    // The extra columns are the auxiliary ledger's; the account's own ledger has no quantities.
    return {LedgerForm::Detail, aux_ ? extras : LedgerExtras::None, chkExtras->isChecked(), false, chkLock->isChecked()};
}

// Hands fresh options and the totals-only state to the base's refill; the account is not looked up
// again.
void TfrmScMxAndFz::optionsChanged()
{
    refill(options(), chkTotalsOnly->isChecked());
}

// Shows the ledger of the account behind an item. A null or ticked item, or no open account set,
// does nothing; ticked items are kept for printing. When the lookup by the item's code finds no
// account, it returns without showing a ledger.
void TfrmScMxAndFz::showAccount(QListWidgetItem* item)
{
    if (!item || item->checkState() == Qt::Checked || set_.dbname.isEmpty())
        return;
    try {
        account_ = FindLedgerAccount(set_.dbname, item->data(Qt::UserRole).toString());
    } catch (const DbError& e) {
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return;
    }
    if (!account_)
        return;
    // aux_ is cleared before options() is built, so the account's own ledger gets no extra
    // columns.
    aux_.reset();
    accountItem_ = item->text();
    {
        // Blocking these three keeps the resets from running fillAuxAccounts or optionsChanged in
        // the middle of the switch. Each newly picked account starts its auxiliary scope on
        // rbFzEver.
        const QSignalBlocker a(fzScope_), b(edtFzFilter), c(chkExtras);
        rbFzEver->setChecked(true);
        edtFzFilter->clear();
        chkExtras->setChecked(false);
    }
    chkExtras->hide();
    lblCurrent->setText(accountItem_);
    // fx 0 gives the debit-side label; any other value gives the credit-side label.
    lblDirection->setText(account_->fx == 0 ? QStringLiteral("余额方向：借方") : QStringLiteral("余额方向：贷方"));
    showLedger(LedgerSource::Detail, request(account_->dm, std::nullopt), options(), true, chkTotalsOnly->isChecked());
    // fillAuxAccounts runs only after account_ is set, because it returns early without an
    // account.
    pnlFz->setVisible(account_->sx > 0);
    if (account_->sx > 0)
        fillAuxAccounts();
}

// Shows the ledger of one auxiliary account. The id is looked up in auxAccounts_, the set
// fillAuxAccounts last read, not in the database. An id missing from that set leaves aux_ and the
// view unchanged.
void TfrmScMxAndFz::showAuxAccount(QListWidgetItem* item)
{
    if (!item || item->checkState() == Qt::Checked || !account_)
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const auto at = std::find_if(auxAccounts_.begin(), auxAccounts_.end(), [id](const LedgerAuxAccount& a) { return a.id == id; });
    if (at == auxAccounts_.end())
        return;
    aux_ = *at;
    lblCurrent->setText(AuxLedgerCaption(accountItem_, account_->sx, *aux_));
    // The box was unchecked by showAccount. It is offered only when this auxiliary account brings
    // quantity or foreign-currency columns.
    chkExtras->setVisible(DetailLedgerExtras(account_->sx, aux_->sx) != LedgerExtras::None);
    showLedger(LedgerSource::Auxiliary, request(account_->dm, aux_->id), options(), false, chkTotalsOnly->isChecked());
}

// Returns false in four cases: the set name is not in cmbZt; choosing it leaves no database; the
// code is neither listed nor found by showRolledUp; or a requested aux id is not listed.
bool TfrmScMxAndFz::openOn(const QString& accountSetName, const QString& code, std::optional<qint64> aux, int year, int month)
{
    const int index = cmbZt->findText(accountSetName);
    if (index < 0)
        return false;
    cmbZt->setCurrentIndex(index);
    chooseAccountSet(index);
    if (set_.dbname.isEmpty())
        return false;
    {
        // Signals are blocked while the year is set and the month range is forced to 1 and 12.
        const QSignalBlocker a(edtYear), b(edtM1), c(edtM2);
        edtYear->setValue(year);
        edtM1->setValue(1);
        edtM2->setValue(12);
    }
    QListWidgetItem* item = nullptr;
    // Finds the first listed item whose code matches, ignoring case.
    for (int i = 0; i < lstKm->count() && !item; ++i)
        if (lstKm->item(i)->data(Qt::UserRole).toString().compare(code, Qt::CaseInsensitive) == 0)
            item = lstKm->item(i);
    if (item) {
        lstKm->setCurrentItem(item);
        showAccount(item);
    } else if (!aux && !showRolledUp(code)) {
        return false;
    }
    if (aux) {
        {
            // The auxiliary scope is forced to the first button, overriding showAccount's
            // rbFzEver, so the requested id is listed whatever its use.
            const QSignalBlocker quiet(fzScope_);
            rbFzAll->setChecked(true);
        }
        fillAuxAccounts();
        for (int i = 0; i < lstFz->count(); ++i)
            if (lstFz->item(i)->data(Qt::UserRole).toLongLong() == *aux) {
                lstFz->setCurrentRow(i);
                showAuxAccount(lstFz->item(i));
                break;
            }
        // aux_ is set only when showAuxAccount found the id, so this catches an id absent from the
        // list.
        if (!aux_)
            return false;
    }
    // When RowOfMonth gives -1, the grid keeps its current cell.
    const int row = RowOfMonth(model()->view(), month);
    if (row >= 0)
        grid->setCurrentIndex(model()->index(row, 6));
    return true;
}

// Looks the code up directly rather than through lstKm. It clears the auxiliary state, hides the
// auxiliary panel and the extras box, builds the caption with codeWidth_, and returns showLedger's
// result for the General source.
bool TfrmScMxAndFz::showRolledUp(const QString& code)
{
    try {
        account_ = FindLedgerAccount(set_.dbname, code);
    } catch (const DbError& e) {
        session_.prompt.message(DbFailureText(set_.dbname, e.kind));
        return false;
    }
    if (!account_)
        return false;
    aux_.reset();
    pnlFz->hide();
    chkExtras->hide();
    accountItem_ = AccountItemText(*account_, codeWidth_);
    lblCurrent->setText(accountItem_);
    lblDirection->setText(account_->fx == 0 ? QStringLiteral("余额方向：借方") : QStringLiteral("余额方向：贷方"));
    return showLedger(LedgerSource::General, request(account_->dm, std::nullopt), options(), true, chkTotalsOnly->isChecked());
}

int TfrmScMxAndFz::frozenColumns() const { return DetailLedgerFrozenColumns(chkLock->isChecked()); }

// The caption alone, or the caption plus an underscore and the auxiliary account's name while one
// is shown.
QString TfrmScMxAndFz::exportSubject() const
{
    return aux_ ? accountItem_ + QLatin1Char('_') + aux_->mc : accountItem_;
}

} // namespace korvel
