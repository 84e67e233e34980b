/*
 * Operator-management dialog with three modes: Viewing, Adding and Modifying. setMode enables the
 * list and main buttons in Viewing, and the edit fields with Save and Cancel in the other two; the
 * password rows appear only while Adding. Each list item shows a name and stores the operator's
 * code under Qt::UserRole. selectedCode_ holds the code last clicked and is the key for modify,
 * delete and the original code passed to save. Operators are always reloaded through
 * LoadOperators, and SaveOperator and DeleteOperator do the checking and storing.
 */
#include "frame/ui/MyLoginAdm.h"

#include "widgets/LineEditChecks.h"
#include "frame/ui/MyUserQX.h"
#include "frame/Operators.h"
#include "foundation/Prompt.h"
#include "widgets/WindowHeading.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmLoginAdm::TfrmLoginAdm(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("操作员管理"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("操作员管理"), this));

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("所有操作员"), this));
    lstOperators = new QListWidget(this);
    left->addWidget(lstOperators);
    body->addLayout(left);

    grpInfo = new QGroupBox(QStringLiteral("操作员信息"), this);
    auto* form = new QFormLayout(grpInfo);
    edtCode = new QLineEdit(grpInfo);
    LimitGbkLength(edtCode, kOperatorCodeBytes);
    edtName = new QLineEdit(grpInfo);
    // The code, the name and both password fields each have their own GBK byte limit.
    LimitGbkLength(edtName, kOperatorNameBytes);
    edtPassword = new QLineEdit(grpInfo);
    edtPasswordAgain = new QLineEdit(grpInfo);
    for (QLineEdit* e : {edtPassword, edtPasswordAgain}) {
        LimitGbkLength(e, kPasswordBytes);
        e->setEchoMode(QLineEdit::Password);
    }
    chkAdmin = new QCheckBox(QStringLiteral("当前操作员为管理员"), grpInfo);
    form->addRow(QStringLiteral("代号"), edtCode);
    form->addRow(QStringLiteral("名称"), edtName);
    form->addRow(QStringLiteral("密码"), edtPassword);
    form->addRow(QStringLiteral("二次输入"), edtPasswordAgain);
    form->addRow(chkAdmin);
    form->addRow(new QLabel(QStringLiteral("说明：\n以某用户登陆并填制凭证，则该用户即为凭证制单人"), grpInfo));
    btnSave = new QPushButton(QStringLiteral("保  存"), grpInfo);
    btnCancel = new QPushButton(QStringLiteral("放  弃"), grpInfo);
    auto* editButtons = new QHBoxLayout;
    editButtons->addWidget(btnSave);
    editButtons->addWidget(btnCancel);
    form->addRow(editButtons);
    body->addWidget(grpInfo);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    btnRights = new QPushButton(QStringLiteral("设置操作员权限"), this);
    btnAdd = new QPushButton(QStringLiteral("增加"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnModify = new QPushButton(QStringLiteral("修改"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    // Save and Cancel join this loop only to turn off autoDefault; they sit in the group box, not
    // in the bottom row.
    for (QPushButton* b : {btnRights, btnAdd, btnDelete, btnModify, btnExit, btnSave, btnCancel}) {
        b->setAutoDefault(false);
        if (b != btnSave && b != btnCancel)
            buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("第一个操作员将自动为管理员(必须始终保持至少一个管理员)"), this));

    connect(lstOperators, &QListWidget::itemClicked, this, &TfrmLoginAdm::showSelected);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmLoginAdm::add);
    connect(btnModify, &QPushButton::clicked, this, &TfrmLoginAdm::modify);
    connect(btnSave, &QPushButton::clicked, this, &TfrmLoginAdm::save);
    // Returning to Viewing shows the selected operator's stored values again, discarding whatever
    // was typed.
    connect(btnCancel, &QPushButton::clicked, this, [this] { setMode(Mode::Viewing); });
    connect(btnDelete, &QPushButton::clicked, this, &TfrmLoginAdm::remove);
    // The login dialog does not use this result.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRights, &QPushButton::clicked, this, [this] {
        // The rights dialog runs modally and does not depend on the selected operator.
        TfrmUserQX rights(session_, this);
        rights.exec();
    });
    fillList();
    setMode(Mode::Viewing);
}

void TfrmLoginAdm::fillList()
{
    lstOperators->clear();
    // Listed in code order; each item keeps the code so that operators with the same name stay
    // distinct.
    for (const Operator& op : LoadOperators(session_, nullptr, OperatorOrder::Code)) {
        auto* item = new QListWidgetItem(op.mc, lstOperators);
        item->setData(Qt::UserRole, op.bh);
    }
}

void TfrmLoginAdm::showSelected()
{
    // Ignored while editing; setMode also calls this when it returns to Viewing.
    if (mode_ != Mode::Viewing || !lstOperators->currentItem())
        return;
    selectedCode_ = lstOperators->currentItem()->data(Qt::UserRole).toString();
    // The operator is looked up again; if it no longer exists, the fields keep their previous
    // text.
    if (const auto op = FindOperator(LoadOperators(session_), selectedCode_)) {
        edtCode->setText(op->bh);
        edtName->setText(op->mc);
        chkAdmin->setChecked(op->isAdmin);
    }
}

void TfrmLoginAdm::setMode(Mode m)
{
    mode_ = m;
    const bool editing = m != Mode::Viewing;
    grpInfo->setTitle(m == Mode::Adding ? QStringLiteral("增加用户")
                      : m == Mode::Modifying ? QStringLiteral("修改用户信息")
                                             : QStringLiteral("用户信息"));
    // The list is disabled while editing so the selection cannot change in the middle of an edit.
    lstOperators->setEnabled(!editing);
    for (QWidget* w : {static_cast<QWidget*>(edtCode), static_cast<QWidget*>(edtName), static_cast<QWidget*>(chkAdmin)})
        w->setEnabled(editing);
    // The password is set when an operator is added, later only by himself at login.
    for (QWidget* w : {static_cast<QWidget*>(edtPassword), static_cast<QWidget*>(edtPasswordAgain)}) {
        w->setVisible(m == Mode::Adding);
        // setRowVisible hides the row's label too, which setVisible on the field alone would leave
        // showing.
        static_cast<QFormLayout*>(grpInfo->layout())->setRowVisible(w, m == Mode::Adding);
    }
    btnSave->setVisible(editing);
    btnCancel->setVisible(editing);
    for (QPushButton* b : {btnRights, btnAdd, btnDelete, btnModify, btnExit})
        b->setEnabled(!editing);
    // Going back to Viewing shows the stored values of the selected operator, overwriting typed
    // edits.
    if (m == Mode::Viewing)
        showSelected();
}

void TfrmLoginAdm::add()
{
    setMode(Mode::Adding);
    edtCode->clear();
    edtName->clear();
    edtPassword->clear();
    edtPasswordAgain->clear();
    // A new operator starts without administrator rights until the box is ticked.
    chkAdmin->setChecked(false);
    edtCode->setFocus();
}

void TfrmLoginAdm::modify()
{
    // This relies on a prior click on an operator, not on the list's current item.
    if (selectedCode_.isEmpty()) {
        ShowMessage(session_.prompt, QStringLiteral("请选择一个操作员。"));
        return;
    }
    setMode(Mode::Modifying);
}

void TfrmLoginAdm::save()
{
    // An empty original tells SaveOperator that a new operator is being added. In Modifying mode
    // the original code lets the code itself be changed.
    const QString original = mode_ == Mode::Modifying ? selectedCode_ : QString();
    if (!SaveOperator(session_, original, edtCode->text(), edtName->text(), edtPassword->text(), edtPasswordAgain->text(),
                      chkAdmin->isChecked()))
        return;
    // The stored form of the code becomes the selection, so a following modify or delete acts on
    // the saved operator.
    selectedCode_ = NormalizeOperatorText(edtCode->text());
    fillList();
    setMode(Mode::Viewing);
}

void TfrmLoginAdm::remove()
{
    if (selectedCode_.isEmpty()) {
        ShowMessage(session_.prompt, QStringLiteral("请选择一个操作员。"));
        return;
    }
    // The selection and fields are cleared only on success; on failure nothing changes.
    if (DeleteOperator(session_, selectedCode_)) {
        selectedCode_.clear();
        edtCode->clear();
        edtName->clear();
        fillList();
    }
}

} // namespace korvel
