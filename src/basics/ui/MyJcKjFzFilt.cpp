/*
 * Runs the dialog that dedicates auxiliary accounts to one account. The combo is filled once from
 * ReadDedicationAccounts, and each item carries the account's property and trimmed code under two
 * item roles. Choosing an item loads that kind's auxiliary accounts into DedicationListModel
 * through ReadDedicationList. The three tick buttons rewrite every tick in the model. Saving sends
 * every entry's id and tick to SaveDedication; on success it sets saved_ and accepts.
 */
#include "basics/ui/MyJcKjFzFilt.h"

#include "books/Kinds.h"
#include "widgets/WindowHeading.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
// The property (sx) and the code are stored on the same combo item under separate roles, so both
// can be read back from the index alone.
constexpr int kPropertyRole = Qt::UserRole;
constexpr int kCodeRole = Qt::UserRole + 1;
} // namespace

// A full reset makes any attached view drop the old rows before the new entries are moved in.
void DedicationListModel::setEntries(std::vector<DedicationEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

// All sets every tick, None clears it and Invert flips it. A single dataChanged then covers all
// rows for the check role only; it is skipped on an empty list, where index(0) would not be a
// valid row.
void DedicationListModel::setTicks(Ticks how)
{
    for (DedicationEntry& e : entries_)
        e.ticked = how == Ticks::All ? true : how == Ticks::None ? false : !e.ticked;
    if (!entries_.empty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(entries_.size()) - 1), {Qt::CheckStateRole});
}

// A flat list: any valid parent has no children.
int DedicationListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(entries_.size()); }

QVariant DedicationListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Only validity is checked, so the row is taken to be inside entries_.
    const DedicationEntry& e = entries_[index.row()];
    if (role == Qt::DisplayRole)
        return e.mc;
    if (role == Qt::CheckStateRole)
        return e.ticked ? Qt::Checked : Qt::Unchecked;
    return {};
}

// Only the check state is editable. Any value other than Qt::Checked, such as PartiallyChecked,
// counts as unticked.
bool DedicationListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    entries_[index.row()].ticked = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

// Adding ItemIsUserCheckable makes the view draw a checkbox and route its clicks through setData.
Qt::ItemFlags DedicationListModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

TfrmJcKjFzFilt::TfrmJcKjFzFilt(const Session& session, const AccountSetContext& set, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , set_(set)
{
    setWindowTitle(QStringLiteral("设置、或解除某些辅助科目只能被一个会计科目专用"));
    resize(520, 600);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择一个会计科目，然后勾选需要被其专用的辅助科目，"), this));
    layout->addWidget(new QLabel(QStringLiteral("保存后即可被其专用；不勾选，并保存，即解除专用。"), this));
    cmbAccount = new QComboBox(this);
    // The style hint gives a monospace fallback when this family is not installed.
    QFont mono(QStringLiteral("新宋体"));
    mono.setStyleHint(QFont::Monospace);
    cmbAccount->setFont(mono);
    layout->addWidget(cmbAccount);
    lblKind = new QLabel(this);
    layout->addWidget(lblKind);
    lstAux = new QListView(this);
    // The list view is the model's parent, so the model is deleted with it.
    model = new DedicationListModel(lstAux);
    lstAux->setModel(model);
    lstAux->setUniformItemSizes(true);
    layout->addWidget(lstAux, 1);
    auto* buttons = new QHBoxLayout;
    btnAll = new QPushButton(QStringLiteral("全选"), this);
    btnNone = new QPushButton(QStringLiteral("全不选"), this);
    btnInvert = new QPushButton(QStringLiteral("反选"), this);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    // With auto-default off, none of these buttons becomes the default button when focused, so
    // Enter does not press them implicitly.
    for (QPushButton* b : {btnAll, btnNone, btnInvert}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    for (QPushButton* b : {btnSave, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // If the read fails the combo stays empty and nothing can be saved. The code is trimmed before
    // it is shown and stored.
    DatasetVar accounts;
    if (ReadDedicationAccounts(accounts, set_.dbname))
        for (accounts->first(); !accounts->eof(); accounts->next()) {
            const QString code = accounts->text(QStringLiteral("dm")).trimmed();
            cmbAccount->addItem(DedicationAccountText(code, accounts->text(QStringLiteral("mc"))));
            cmbAccount->setItemData(cmbAccount->count() - 1, static_cast<int>(accounts->integer(QStringLiteral("sx"))), kPropertyRole);
            cmbAccount->setItemData(cmbAccount->count() - 1, code, kCodeRole);
        }
    // This runs before the connect below, so filling and clearing the selection never call
    // chooseAccount; the list starts empty with no account chosen.
    cmbAccount->setCurrentIndex(-1);

    connect(cmbAccount, &QComboBox::currentIndexChanged, this, [this](int i) { chooseAccount(i); });
    connect(btnAll, &QPushButton::clicked, this, [this] { model->setTicks(DedicationListModel::Ticks::All); });
    connect(btnNone, &QPushButton::clicked, this, [this] { model->setTicks(DedicationListModel::Ticks::None); });
    connect(btnInvert, &QPushButton::clicked, this, [this] { model->setTicks(DedicationListModel::Ticks::Invert); });
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Index -1 clears the kind label and empties the list. Whatever ReadDedicationList leaves in
// entries is shown, because its result is not checked.
void TfrmJcKjFzFilt::chooseAccount(int index)
{
    std::vector<DedicationEntry> entries;
    if (index >= 0) {
        const int property = cmbAccount->itemData(index, kPropertyRole).toInt();
        lblKind->setText(KindName(property));
        ReadDedicationList(set_.dbname, cmbAccount->itemData(index, kCodeRole).toString(), property, entries);
    } else {
        lblKind->clear();
    }
    model->setEntries(std::move(entries));
}

// Nothing happens without a chosen account. If SaveDedication fails the dialog stays open with the
// ticks as they were, and saved_ stays false.
void TfrmJcKjFzFilt::save()
{
    const int index = cmbAccount->currentIndex();
    if (index < 0)
        return;
    // Unticked entries are sent as well, which is how saving without a tick frees them.
    std::vector<std::pair<qint64, bool>> ticks;
    for (const DedicationEntry& e : model->entries())
        ticks.emplace_back(e.id, e.ticked);
    if (!SaveDedication(session_, set_.dbname, cmbAccount->itemData(index, kCodeRole).toString(),
                        cmbAccount->itemData(index, kPropertyRole).toInt(), ticks))
        return;
    saved_ = true;
    accept();
}

} // namespace korvel
