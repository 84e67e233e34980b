/*
 * Builds a confirmation dialog that shows the given title in bold above a red warning that the
 * parent account's vouchers and balances will move into the new child account. 确认 accepts the
 * dialog and 放弃 rejects it, and the caller reads the result from exec.
 */
#include "basics/ui/MyJcKm2SAddNextKjdm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmJcKm2S_addNextKjdm::TfrmJcKm2S_addNextKjdm(const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    lblTitle = new QLabel(title, this);
    lblTitle->setWordWrap(true);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblExplain = new QLabel(QStringLiteral("该会计科目的上级科目已经使用过（有凭证或初始余额）。\n\n"
                                           "系统将把该会计科目的上级科目的数据转移到本科目里！"),
                            this);
    lblExplain->setWordWrap(true);
    lblExplain->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(lblTitle);
    layout->addWidget(lblExplain);
    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("确认"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // 放弃 is both the default button and the focused one, so pressing Enter straight away rejects
    // the dialog and no data is moved.
    btnCancel->setDefault(true);
    btnCancel->setFocus();
    resize(460, 200);
}

} // namespace korvel
