/*
 * Login dialog built in code. The constructor lays out the fields and buttons, connects the slots
 * and fills in defaults from the operator list. Every action reloads the operators from the
 * session instead of caching them. CheckLogin validates the code and password both for logging in
 * and for changing a password, and MayManageOperators guards the operator-management dialog. Enter
 * moves focus through an event filter installed on the code and password fields.
 */
#include "frame/ui/MyLogin.h"

#include "foundation/AppContext.h"
#include "widgets/LineEditChecks.h"
#include "frame/ui/MyLoginAdm.h"
#include "frame/ui/MyLoginPwd.h"
#include "frame/Operators.h"
#include "foundation/Prompt.h"
#include "widgets/WindowHeading.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmLogin::TfrmLogin(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(kAppTitle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("操作员登录"), this, 6));

    auto* form = new QFormLayout;
    edtCode = new QLineEdit(this);
    // The limit counts GBK bytes, not characters.
    LimitGbkLength(edtCode, kOperatorCodeBytes);
    edtName = new QLineEdit(this);
    // The name field is display-only: showName fills it from the code.
    edtName->setReadOnly(true);
    edtName->setFocusPolicy(Qt::NoFocus);
    edtPassword = new QLineEdit(this);
    LimitGbkLength(edtPassword, kPasswordBytes);
    edtPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("代号"), edtCode);
    form->addRow(QStringLiteral("名称"), edtName);
    form->addRow(QStringLiteral("密码"), edtPassword);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    btnLogin = new QPushButton(QStringLiteral("登    录"), this);
    btnPassword = new QPushButton(QStringLiteral("修改密码"), this);
    btnAdmin = new QPushButton(QStringLiteral("操作员管理"), this);
    btnExit = new QPushButton(QStringLiteral("退    出"), this);
    for (QPushButton* b : {btnLogin, btnPassword, btnAdmin, btnExit}) {
        // No button becomes the default, so Enter never clicks one implicitly; eventFilter handles
        // Enter instead.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    lblMessage = new QLabel(this);
    lblMessage->setStyleSheet(QStringLiteral("color: #3a7bd5;"));
    lblMessage->setWordWrap(true);
    layout->addWidget(lblMessage);

    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::logIn);
    connect(btnPassword, &QPushButton::clicked, this, &TfrmLogin::changePassword);
    connect(btnAdmin, &QPushButton::clicked, this, &TfrmLogin::manageOperators);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished also fires when the code field loses focus.
    connect(edtCode, &QLineEdit::editingFinished, this, &TfrmLogin::showName);
    edtCode->installEventFilter(this);
    edtPassword->installEventFilter(this);
    // Called last because it writes into the widgets created above.
    readOperators();
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves on: code → password → the login button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtCode) {
                // The filter consumes the key press, so the field does not emit editingFinished
                // for it; the name is shown here instead.
                showName();
                edtPassword->setFocus();
                return true;
            }
            if (watched == edtPassword) {
                // Only the focus moves; logging in still waits for the button.
                btnLogin->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::readOperators()
{
    bool readable = false;
    // readable tells an unreadable store apart from one that has no operators.
    const auto ops = LoadOperators(session_, &readable);
    if (!readable) {
        lblMessage->setText(kOperatorsUnreadable);
    } else if (ops.empty()) {
        lblMessage->setText(QStringLiteral("系统中没有用户，请点击[用户管理]增加。"));
    } else if (ops.size() == 1) {
        edtCode->setText(ops.front().bh);
        edtName->setText(ops.front().mc);
        lblMessage->setText(QStringLiteral("系统中默认操作员代号为 1，密码为空；您也可点击[操作员管理]增加新操作员。"));
    }
}

void TfrmLogin::showName()
{
    // The list is reloaded on each call; an unknown code clears the name.
    const auto op = FindOperator(LoadOperators(session_), edtCode->text());
    edtName->setText(op ? op->mc : QString());
}

void TfrmLogin::logIn()
{
    // On failure the dialog stays open.
    if (const auto op = CheckLogin(session_, edtCode->text(), edtPassword->text())) {
        LogIn(session_, *op);
        accept();
    }
}

void TfrmLogin::changePassword()
{
    // The current password must be correct before a new one is asked for.
    const auto op = CheckLogin(session_, edtCode->text(), edtPassword->text());
    if (!op)
        return;
    TfrmLoginPwd dlg(session_, op->mc, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The operator's stored code op->bh, not the typed text, decides whose password changes.
    if (ChangePassword(session_, op->bh, dlg.newPassword())) {
        // The old password is cleared so that the next login uses the new one.
        edtPassword->clear();
        ShowMessage(session_.prompt, op->mc + QStringLiteral("的密码已修改！"));
    } else {
        ShowMessage(session_.prompt, QStringLiteral("密码修改失败！"));
    }
}

void TfrmLogin::manageOperators()
{
    if (!MayManageOperators(session_, edtCode->text(), edtPassword->text()))
        return;
    {
        // The surrounding block ends the management dialog before the list is read again below.
        TfrmLoginAdm adm(session_, this);
        adm.exec();
    }
    // The message is cleared only when at least one operator now exists.
    if (!LoadOperators(session_).empty()) {
        lblMessage->clear();
        edtCode->setFocus();
    }
}

} // namespace korvel
