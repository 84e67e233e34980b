/*
 * Offers the balance list's accounts as a checkable list for the account filter. setChoices
 * refills the list with every item unticked and stores each account's code under Qt::UserRole.
 * tickedCodes reads back the codes of the ticked items in list order. The caller checks the result
 * of exec, since OK accepts and Cancel rejects.
 */
#include "ledgers/ui/MyScJdy2Filter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmScJdy2Filter::TfrmScJdy2Filter(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("科目过滤"));
    resize(420, 520);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请勾选需要显示的科目："), this));
    lstAccounts = new QListWidget(this);
    // The monospace style hint is the fallback when that font family is missing.
    QFont mono(QStringLiteral("新宋体"));
    mono.setStyleHint(QFont::Monospace);
    lstAccounts->setFont(mono);
    layout->addWidget(lstAccounts, 1);
    layout->addWidget(new QLabel(QStringLiteral("-------------都不勾选并点击【确认】即为全部显示"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmScJdy2Filter::setChoices(const std::vector<BalanceFilterChoice>& choices)
{
    // clear deletes the previous items, so no tick survives from the last filter.
    lstAccounts->clear();
    for (const BalanceFilterChoice& c : choices) {
        auto* item = new QListWidgetItem(c.text, lstAccounts);
        item->setData(Qt::UserRole, c.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Empty when nothing is ticked; the order is the list's order.
QStringList TfrmScJdy2Filter::tickedCodes() const
{
    QStringList codes;
    for (int i = 0; i < lstAccounts->count(); ++i)
        if (lstAccounts->item(i)->checkState() == Qt::Checked)
            codes << lstAccounts->item(i)->data(Qt::UserRole).toString();
    return codes;
}

} // namespace korvel
