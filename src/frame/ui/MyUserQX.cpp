/*
 * Builds the rights editor: operators on the left, sorted by name, and a checkable list of every
 * RightsTable entry on the right. Clicking an operator loads that operator's rights string, padded
 * by PadRights, into the check boxes; character i equal to '1' ticks row i. Save collects the
 * ticks in list order, turns them into a string with RightsFromTicks and stores it under the
 * clicked operator's code. The Save button becomes enabled only after a user edit made while an
 * operator is selected.
 */
#include "frame/ui/MyUserQX.h"

#include "frame/Operators.h"
#include "foundation/Prompt.h"
#include "frame/Rights.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmUserQX::TfrmUserQX(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("操作员权限设置"));
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    layout->addWidget(lblCaption);
    auto* body = new QHBoxLayout;
    lstOperators = new QListWidget(this);
    chkLstRights = new QListWidget(this);
    body->addWidget(lstOperators, 1);
    body->addWidget(chkLstRights, 2);
    layout->addLayout(body);
    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    btnSave->setEnabled(false);

    for (const Operator& op : LoadOperators(session_, nullptr, OperatorOrder::Name)) {
        // The display text is the code padded to 6 columns followed by the name. The bare code is
        // kept in UserRole so lookups do not depend on the padded text.
        auto* item = new QListWidgetItem(op.bh.leftJustified(6, QLatin1Char(' ')) + op.mc, lstOperators);
        item->setData(Qt::UserRole, op.bh);
    }
    for (const RightEntry& r : RightsTable()) {
        auto* item = new QListWidgetItem(r.name, chkLstRights);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(lstOperators, &QListWidget::itemClicked, this, &TfrmUserQX::showOperator);
    // setCheckState also emits itemChanged, so loading_ filters out the changes showOperator makes
    // itself. While no operator is chosen (code_ empty), edits do not enable Save.
    connect(chkLstRights, &QListWidget::itemChanged, this, [this] {
        if (!loading_ && !code_.isEmpty())
            btnSave->setEnabled(true);
    });
    connect(btnSave, &QPushButton::clicked, this, &TfrmUserQX::save);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 520);
}

void TfrmUserQX::showOperator()
{
    const QListWidgetItem* item = lstOperators->currentItem();
    if (!item)
        return;
    lblCaption->setText(QStringLiteral("请设置：") + item->text());
    code_ = item->data(Qt::UserRole).toString();
    // The operators are reloaded on every click. An unknown code yields an empty string, which is
    // padded like any other.
    const auto op = FindOperator(LoadOperators(session_), code_);
    const QString rights = PadRights(op ? op->qx : QString());
    loading_ = true;
    // rights[i] is read for every list row, which relies on PadRights returning at least as many
    // characters as RightsTable has entries.
    for (int i = 0; i < chkLstRights->count(); ++i)
        chkLstRights->item(i)->setCheckState(rights[i] == QLatin1Char('1') ? Qt::Checked : Qt::Unchecked);
    loading_ = false;
    // A freshly loaded operator has nothing to save yet.
    btnSave->setEnabled(false);
}

void TfrmUserQX::save()
{
    std::vector<bool> ticks;
    for (int i = 0; i < chkLstRights->count(); ++i)
        ticks.push_back(chkLstRights->item(i)->checkState() == Qt::Checked);
    // On failure the button stays enabled, so the save can be tried again.
    if (!SaveRights(session_, code_, RightsFromTicks(ticks))) {
        ShowMessage(session_.prompt, QStringLiteral("保存失败！"));
        return;
    }
    btnSave->setEnabled(false);
    ShowMessage(session_.prompt, QStringLiteral("保存完毕！"));
}

} // namespace korvel
