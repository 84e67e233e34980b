/*
 * Builds the read-only status window: a list of registered account sets on the left, filled from
 * the registry dataset when the window is constructed, and a read-only text box on the right.
 * Clicking a name moves the registry onto that row and shows its status lines in the box. The
 * registry dataset stays open for the window's whole life and is closed in the destructor.
 */
#include "datastore/ui/MyScZt.h"

#include "widgets/WindowHeading.h"
#include "widgets/AccountSetPickerUi.h"
#include "datastore/AccountSetStatus.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmScZt::TfrmScZt(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("账套状态"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(NewWindowHeading(QStringLiteral("账套状态与信息"), this, 6));

    auto* body = new QHBoxLayout;
    grpZt = new QGroupBox(this);
    auto* left = new QVBoxLayout(grpZt);
    lstZt = new QListWidget(grpZt);
    left->addWidget(lstZt);
    grpZt->setFixedWidth(220);
    body->addWidget(grpZt);

    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mf(QStringLiteral("新宋体"));
    mf.setPixelSize(14);
    memo->setFont(mf);
    body->addWidget(memo, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);

    // Fills registry_ and the list in one call; the title below and showAccountSet both test
    // registry_, and the title falls back to kRegistryUnreadable when it is empty.
    LoadAccountSetPicker(registry_, lstZt, true, session_);
    grpZt->setTitle(registry_ ? QStringLiteral("现有账套( 共 ") + QString::number(lstZt->count()) + QStringLiteral(" 个)")
                              : kRegistryUnreadable);

    connect(lstZt, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showAccountSet(item->text()); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

TfrmScZt::~TfrmScZt() { CloseQuery(registry_, true); }

void TfrmScZt::showAccountSet(const QString& name)
{
    // Cleared first, so a name that is no longer found in the registry leaves the box empty
    // instead of still showing the account set clicked before it.
    memo->clear();
    if (registry_ && LocateAccountSet(*registry_, name))
        memo->setPlainText(AccountSetStatusLines(session_, *registry_).join(QLatin1Char('\n')));
}

} // namespace korvel
