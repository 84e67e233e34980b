/*
 * Builds the data-check dialog: an account-set panel on the left, then a year, a month range, two
 * option boxes and a run memo with total and partial progress bars on the right. Start gathers the
 * ticked set ids, the period and the options into a VoucherCheckRequest, adds switches read from
 * the settings file, and hands everything to RunVoucherCheck. RunVoucherCheck reports through the
 * two bars and through a callback that rewrites the memo. The three date boxes are filtered so
 * that Enter walks from year to first month, to last month, then to the Start button.
 */
#include "vouchers/ui/MyPzJc.h"

#include "vouchers/VoucherCheck.h"
#include "vouchers/ui/AccountSetRunPanel.h"
#include "widgets/InputMethod.h"
#include "widgets/WindowHeading.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Returns a spin box limited to low..high. The range is set before the value, so a value such as
// the current year is not clamped by QSpinBox's default 0..99 range.
QSpinBox* Spin(QWidget* parent, int low, int high, int value)
{
    auto* box = new QSpinBox(parent);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

TfrmPzJc::TfrmPzJc(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(QStringLiteral("数据检查"));
    resize(900, 620);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("数据检查"), this, 6));

    auto* body = new QHBoxLayout;
    grpZt = new AccountSetRunPanel(this);
    // These point at widgets the panel already owns. No new widgets are made, so the panel's own
    // buttons and lists are the ones this window reads.
    chkLst = grpZt->sets;
    lstBegin = grpZt->begins;
    lstJz = grpZt->periods;
    btnAll = grpZt->btnAll;
    btnNone = grpZt->btnNone;
    body->addWidget(grpZt);

    auto* right = new QVBoxLayout;
    auto* when = new QHBoxLayout;
    const QDate today = QDate::currentDate();
    // Both months start at the current month, so by default a single month is checked.
    edtY = Spin(this, 1972, 3000, today.year());
    edtM1 = Spin(this, 1, 12, today.month());
    edtM2 = Spin(this, 1, 12, today.month());
    when->addWidget(edtY);
    when->addWidget(new QLabel(QStringLiteral("年"), this));
    when->addWidget(edtM1);
    when->addWidget(new QLabel(QStringLiteral("月  至"), this));
    when->addWidget(edtM2);
    when->addWidget(new QLabel(QStringLiteral("月"), this));
    when->addStretch();
    right->addLayout(when);
    chkJC = new QCheckBox(QStringLiteral("同时检查基础数据(如会计科目、辅助科目、年初余额,等等)"), this);
    chkJC->setChecked(true);
    chkSortPzh = new QCheckBox(QStringLiteral("若有空号凭证，则后续的凭证自动前移"), this);
    right->addWidget(chkJC);
    right->addWidget(chkSortPzh);
    const RunOutput run = AddRunOutput(right, this, VoucherCheckIntroduction(), QStringLiteral("总进程"), QStringLiteral("分进程"));
    Memo1 = run.memo;
    barTotal = run.total;
    barPart = run.part;
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnStart = new QPushButton(QStringLiteral("开始"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);

    // Routes focus and key events of the three date boxes through eventFilter below.
    for (QSpinBox* field : {edtY, edtM1, edtM2})
        field->installEventFilter(this);
    connect(btnStart, &QPushButton::clicked, this, &TfrmPzJc::start);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    // Fills the set panel from the session once every widget of the window exists.
    grpZt->reload(session_);
    edtY->setFocus();
}

void TfrmPzJc::start()
{
    const QList<qint64> ticked = grpZt->ticked();
    // With nothing ticked, the previous memo is left as it was; RunVoucherCheck is still called
    // with the empty list.
    if (!ticked.isEmpty())
        Memo1->clear();
    VoucherCheckRequest request;
    request.year = edtY->value();
    request.fromMonth = edtM1->value();
    request.toMonth = edtM2->value();
    request.basic = chkJC->isChecked();
    request.renumber = chkSortPzh->isChecked();
    // The switches are read again on every Start, so a changed settings file takes effect without
    // reopening the window.
    request.switches = ReadVoucherCheckSwitches(session_.app.settingsFile());
    RunVoucherCheck(session_, ticked, request, ShowOnBar(barTotal), ShowOnBar(barPart), [this](const QStringList& lines) {
        Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        // Lets the window repaint between steps of the run, while clicks and keys stay queued
        // until the run returns.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

bool TfrmPzJc::eventFilter(QObject* watched, QEvent* event)
{
    // Each time a date box gains focus, the input method is switched with argument 0; this happens
    // before the key handling and does not consume the event.
    if (event->type() == QEvent::FocusIn && (watched == edtY || watched == edtM1 || watched == edtM2))
        ActivateInputMethod(0);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!forward)
        return QDialog::eventFilter(watched, event);
    // Year leads to first month, and first month leads to last month. Any other watched object,
    // which can only be the last month, leads to Start. Only spin-box targets get their text
    // selected, so typing replaces the value.
    QWidget* next = watched == edtY ? static_cast<QWidget*>(edtM1) : watched == edtM1 ? static_cast<QWidget*>(edtM2) : btnStart;
    next->setFocus();
    if (auto* box = qobject_cast<QSpinBox*>(next))
        box->selectAll();
    // Consuming Enter keeps QDialog from treating it as a press of the default button.
    return true;
}

} // namespace korvel
