/*
 * Builds the dialog that asks, while a voucher is modified, whether the head, bookkeeper and
 * auditor shown from the account set replace the voucher's, and whether the named operator
 * replaces its maker. 确定 and 取消 only accept or reject the dialog, and choice() reads the two boxes
 * afterwards, so it gives an answer only once exec() has returned.
 */
#include "vouchers/ui/MyPzSrModiZD.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvel {

TfrmPzSr_modiZD::TfrmPzSr_modiZD(const AccountSetContext& set, const QString& operatorName, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改凭证制单人等信息"));
    auto* layout = new QVBoxLayout(this);
    // Three ideographic spaces separate the names; the label shows the values in set at
    // construction and does not follow later changes to the account set.
    const QString gap = QStringLiteral("　　　");
    lblPeople = new QLabel(QStringLiteral("主管：") + set.dwzg + gap + QStringLiteral("记账：") + set.dwjz + gap
                               + QStringLiteral("审核：") + set.dwsh + QStringLiteral("　　　　更新本笔；"),
                           this);
    chkPeople = new QCheckBox(QStringLiteral("以〖账套管理－－修改账套信息〗中的主管、记账、审核人："), this);
    chkMaker = new QCheckBox(QStringLiteral("以当前操作员〖") + operatorName + QStringLiteral("〗更换本笔凭证的原制单人。"), this);
    chkPeople->setChecked(true);
    chkMaker->setChecked(true);
    layout->addWidget(chkPeople);
    layout->addWidget(lblPeople);
    layout->addWidget(chkMaker);
    auto* memo = new QTextEdit(this);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setPlainText(QStringLiteral("说明：\n\n确定后，本笔凭证的所有行都将被重新保存；\n"
                                      "须再点击【保存】按钮才能生效。\n\n"
                                      "主管、记账、审核人在〖账套管理－－修改账套信息〗中设置。"));
    layout->addWidget(memo);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<MakerChoice> TfrmPzSr_modiZD::choice() const
{
    // result() is QDialog's and is Accepted only after 确定, so closing the window or pressing 取消
    // yields nullopt whatever the boxes show.
    if (result() != QDialog::Accepted)
        return std::nullopt;
    return MakerChoice{chkPeople->isChecked(), chkMaker->isChecked()};
}

} // namespace korvel
