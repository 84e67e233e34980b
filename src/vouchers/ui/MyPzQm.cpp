/*
 * Builds the period-end dialog: the account-set panel, one year and month to process, an option to
 * close gaps in voucher numbers first, and a run memo with total and partial progress bars. Start
 * passes the ticked set ids, with the year, the month and that option, to RunPeriodEnd. Its
 * progress callback rewrites the memo and reloads the set panel, so bookkeeping periods moved by
 * the run appear while it is still going. Two hidden month boxes are set from the chosen month
 * before each run. Key filtering lets Enter or Down move forward, and Up move back, between the
 * two visible fields and Start.
 */
#include "vouchers/ui/MyPzQm.h"

#include "vouchers/PeriodEnd.h"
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

TfrmPzQm::TfrmPzQm(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(QStringLiteral("期末处理"));
    resize(900, 620);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("期末处理"), this, 6));

    auto* body = new QHBoxLayout;
    grpZt = new AccountSetRunPanel(this);
    lstZt = grpZt->sets;
    lstBegin = grpZt->begins;
    lstJz = grpZt->periods;
    btnAll = grpZt->btnAll;
    btnNone = grpZt->btnNone;
    // The tooltip tells the user the bookkeeping period is only the default date for voucher entry
    // and needs no attention here.
    lstJz->setToolTip(QStringLiteral("这个[记账年月]是指输入凭证时的默认年月，\n只是让你看，不用去管它！\n\n请参见本界面上的详细说明！"));
    body->addWidget(grpZt);

    auto* right = new QVBoxLayout;
    auto* when = new QHBoxLayout;
    // One hint text is shared by both period fields: they name the month being processed and are
    // typed by hand.
    const QString hint = QStringLiteral("右边这些年、月是指现在要处理的月份，\n需要手工输入\n\n请参见本界面上的详细说明！");
    when->addWidget(new QLabel(QStringLiteral("处理月份："), this));
    edtYear = new QSpinBox(this);
    edtYear->setRange(1972, 3000);
    edtYear->setValue(QDate::currentDate().year());
    edtYear->setToolTip(hint);
    edtMonth = new QSpinBox(this);
    edtMonth->setRange(1, 12);
    edtMonth->setValue(QDate::currentDate().month());
    edtMonth->setToolTip(hint);
    when->addWidget(edtYear);
    when->addWidget(new QLabel(QStringLiteral("年"), this));
    when->addWidget(edtMonth);
    when->addWidget(new QLabel(QStringLiteral("月"), this));
    edtM1 = new QSpinBox(this);
    edtM2 = new QSpinBox(this);
    // The hidden boxes are parented to the dialog but added to no layout. Without hide they would
    // still show at the dialog's corner.
    for (QSpinBox* hidden : {edtM1, edtM2}) {
        hidden->setRange(1, 12);
        hidden->hide();
    }
    when->addStretch();
    right->addLayout(when);
    chkSortPzh = new QCheckBox(QStringLiteral("若有空号凭证，则先将后续的凭证前移，再进行期末处理"), this);
    right->addWidget(chkSortPzh);
    const RunOutput run = AddRunOutput(right, this, PeriodEndIntroduction(), QStringLiteral("总进程："), QStringLiteral("分进程："));
    memo = run.memo;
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

    for (QSpinBox* field : {edtYear, edtMonth})
        field->installEventFilter(this);
    connect(btnStart, &QPushButton::clicked, this, &TfrmPzQm::start);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    grpZt->reload(session_);
    edtYear->setFocus();
}

void TfrmPzQm::start()
{
    // Before the run, the hidden range becomes January through the processed month. For example,
    // processing month 5 gives 1 to 5.
    edtM1->setValue(1);
    edtM2->setValue(edtMonth->value());
    const QList<qint64> ticked = grpZt->ticked();
    // With nothing ticked, the previous memo is left as it was; RunPeriodEnd still receives the
    // empty list.
    if (!ticked.isEmpty())
        memo->clear();
    // The braces fill the request in field order: year, month, then the renumber flag.
    RunPeriodEnd(session_, ticked, {edtYear->value(), edtMonth->value(), chkSortPzh->isChecked()}, ShowOnBar(barTotal), ShowOnBar(barPart),
                 [this](const QStringList& lines) {
                     // The periods moved so far are shown with the memo, before the final message.
                     memo->setPlainText(lines.join(QLatin1Char('\n')));
                     // Reloads the set panel after every progress report, so each set's new
                     // bookkeeping period shows as soon as it moves.
                     grpZt->reload(session_);
                     // Repaints while user input stays queued until RunPeriodEnd returns.
                     QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                 });
}

bool TfrmPzQm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == edtYear || watched == edtMonth))
        ActivateInputMethod(0);
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Down counts as a forward key here, next to Return and Enter.
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (watched == edtYear && forward) {
        edtMonth->setFocus();
        edtMonth->selectAll();
        return true;
    }
    // Up on the month box goes back to the year box and selects its text, so typing replaces the
    // year.
    if (watched == edtMonth && key == Qt::Key_Up) {
        edtYear->setFocus();
        edtYear->selectAll();
        return true;
    }
    // A forward key on the month box moves to Start without selecting anything; Start then takes
    // the next Enter or Space.
    if (watched == edtMonth && forward) {
        btnStart->setFocus();
        return true;
    }
    // Every other key, including Up on the year box, gets the default handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
