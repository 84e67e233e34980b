#include "vouchers/ui/MyPzQm.h"

#include "vouchers/PeriodEnd.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/InputMethod.h"
#include "widgets/WindowHeading.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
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

QListWidget* GreyList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setStyleSheet(QStringLiteral("QListWidget { background: #d4d0c8; }"));
    list->setFixedWidth(70);
    return list;
}

} // namespace

TfrmPzQm::TfrmPzQm(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(QStringLiteral("期末处理"));
    resize(900, 620);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("期末处理"), this, 6));

    auto* body = new QHBoxLayout;
    grpZt = new QGroupBox(this);
    auto* left = new QVBoxLayout(grpZt);
    auto* lists = new QHBoxLayout;
    lstZt = new QListWidget(grpZt);
    lstBegin = GreyList(grpZt);
    lstJz = GreyList(grpZt);
    lstJz->setToolTip(QStringLiteral("这个[记账年月]是指输入凭证时的默认年月，\n只是让你看，不用去管它！\n\n请参见本界面上的详细说明！"));
    lists->addWidget(lstZt, 1);
    lists->addWidget(lstBegin);
    lists->addWidget(lstJz);
    left->addLayout(lists, 1);
    auto* picks = new QHBoxLayout;
    btnAll = new QPushButton(QStringLiteral("全选"), grpZt);
    btnNone = new QPushButton(QStringLiteral("全不选"), grpZt);
    picks->addWidget(btnAll);
    picks->addWidget(btnNone);
    picks->addStretch();
    left->addLayout(picks);
    grpZt->setFixedWidth(380);
    body->addWidget(grpZt);

    auto* right = new QVBoxLayout;
    auto* when = new QHBoxLayout;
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
    for (QSpinBox* hidden : {edtM1, edtM2}) {
        hidden->setRange(1, 12);
        hidden->hide();
    }
    when->addStretch();
    right->addLayout(when);
    chkSortPzh = new QCheckBox(QStringLiteral("若有空号凭证，则先将后续的凭证前移，再进行期末处理"), this);
    right->addWidget(chkSortPzh);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mf(QStringLiteral("新宋体"));
    mf.setPixelSize(14);
    memo->setFont(mf);
    memo->setPlainText(PeriodEndIntroduction().join(QLatin1Char('\n')));
    right->addWidget(memo, 1);
    auto* bars = new QGridLayout;
    barTotal = new QProgressBar(this);
    barPart = new QProgressBar(this);
    bars->addWidget(new QLabel(QStringLiteral("总进程："), this), 0, 0);
    bars->addWidget(barTotal, 0, 1);
    bars->addWidget(new QLabel(QStringLiteral("分进程："), this), 1, 0);
    bars->addWidget(barPart, 1, 1);
    right->addLayout(bars);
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
    connect(btnAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstZt->count(); ++i)
            lstZt->item(i)->setCheckState(Qt::Checked);
    });
    connect(btnNone, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < lstZt->count(); ++i)
            lstZt->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(btnStart, &QPushButton::clicked, this, &TfrmPzQm::start);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
    loadAccountSets();
    edtYear->setFocus();
}

TfrmPzQm::~TfrmPzQm() { CloseQuery(registry_, true); }

void TfrmPzQm::loadAccountSets()
{
    QList<qint64> ticked;
    for (int i = 0; i < lstZt->count() && i < ids_.size(); ++i)
        if (lstZt->item(i)->checkState() == Qt::Checked)
            ticked << ids_[i];
    lstBegin->clear();
    lstJz->clear();
    ids_.clear();
    LoadAccountSetCheckList(registry_, lstZt, false, session_);
    if (registry_) {
        for (registry_->first(); !registry_->eof(); registry_->next()) {
            ids_ << registry_->integer(QStringLiteral("id"));
            lstBegin->addItem(QStringLiteral("%1.%2").arg(registry_->integer(QStringLiteral("beginYear")))
                                  .arg(registry_->integer(QStringLiteral("beginMonth"))));
            lstJz->addItem(QStringLiteral("%1.%2").arg(registry_->integer(QStringLiteral("jzYear")))
                               .arg(registry_->integer(QStringLiteral("jzMonth"))));
        }
    }
    for (int i = 0; i < lstZt->count() && i < ids_.size(); ++i)
        if (ticked.contains(ids_[i]))
            lstZt->item(i)->setCheckState(Qt::Checked);
    grpZt->setTitle(QStringLiteral("选择账套( 共 ") + QString::number(lstZt->count()) + QStringLiteral(" 个)"));
}

void TfrmPzQm::start()
{
    edtM1->setValue(1);
    edtM2->setValue(edtMonth->value());
    QList<qint64> ticked;
    for (int i = 0; i < lstZt->count() && i < ids_.size(); ++i)
        if (lstZt->item(i)->checkState() == Qt::Checked)
            ticked << ids_[i];
    if (!ticked.isEmpty())
        memo->clear();
    const auto show = [](QProgressBar* bar) {
        return [bar](const QString&, int done, int total) {
            bar->setRange(0, qMax(total, 1));
            bar->setValue(done);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    };
    RunPeriodEnd(session_, ticked, {edtYear->value(), edtMonth->value(), chkSortPzh->isChecked()}, show(barTotal), show(barPart),
                 [this](const QStringList& lines) {
                     // The periods moved so far are shown with the memo, before the final message.
                     memo->setPlainText(lines.join(QLatin1Char('\n')));
                     loadAccountSets();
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
    const bool forward = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (watched == edtYear && forward) {
        edtMonth->setFocus();
        edtMonth->selectAll();
        return true;
    }
    if (watched == edtMonth && key == Qt::Key_Up) {
        edtYear->setFocus();
        edtYear->selectAll();
        return true;
    }
    if (watched == edtMonth && forward) {
        btnStart->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
