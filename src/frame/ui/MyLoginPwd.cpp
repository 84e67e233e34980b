/*
 * Builds the password-change dialog for one operator. It has two masked fields, each limited by
 * LimitGbkLength to kPasswordBytes, followed by Save and Cancel buttons. Pressing Return in the
 * first field moves focus to the second, and Return there moves focus to Save, so Enter walks
 * through the form. Save compares both entries after NormalizePassword. On a match it stores the
 * first entry in password_ and accepts; otherwise it shows a message and keeps the dialog open.
 */
#include "frame/ui/MyLoginPwd.h"

#include "widgets/LineEditChecks.h"
#include "frame/Operators.h"
#include "foundation/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmLoginPwd::TfrmLoginPwd(const Session& session, const QString& operatorName, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("修改密码"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("将") + operatorName + QStringLiteral("的密码修改为："), this));
    auto* form = new QFormLayout;
    edtNew = new QLineEdit(this);
    edtAgain = new QLineEdit(this);
    for (QLineEdit* e : {edtNew, edtAgain}) {
        LimitGbkLength(e, kPasswordBytes);
        e->setEchoMode(QLineEdit::Password);
    }
    form->addRow(QStringLiteral("新 密 码"), edtNew);
    form->addRow(QStringLiteral("再输一次"), edtAgain);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    auto* btnSave = new QPushButton(QStringLiteral("保存"), this);
    auto* btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    // Neither button is auto-default, so Return in a line edit never presses a button; only the
    // returnPressed focus moves below react to it.
    btnSave->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(edtNew, &QLineEdit::returnPressed, edtAgain, qOverload<>(&QWidget::setFocus));
    connect(edtAgain, &QLineEdit::returnPressed, btnSave, qOverload<>(&QWidget::setFocus));
    connect(btnSave, &QPushButton::clicked, this, &TfrmLoginPwd::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmLoginPwd::save()
{
    // Both sides are normalized before the comparison, so two entries that differ only in what
    // NormalizePassword changes count as equal.
    const QString a = NormalizePassword(edtNew->text());
    if (a != NormalizePassword(edtAgain->text())) {
        ShowMessage(session_.prompt, QStringLiteral("两次密码不符！"));
        return;
    }
    password_ = a;
    accept();
}

} // namespace korvel
