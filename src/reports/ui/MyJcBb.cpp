/*
 * Builds the 报表设计 window: an account-set picker, four action buttons, and a column of topic labels
 * whose explanations fill the memo while the mouse is over them. Choosing an account set fills
 * set_ and eMail_, which the design and import actions then use. Both are reset at the start of
 * every choice, so a cleared choice does not keep the previous set. This dialog's eventFilter
 * watches the topic labels and turns their Enter and Leave events into showTopic and leaveTopic,
 * using the label's position in lblTopics.
 */
#include "reports/ui/MyJcBb.h"

#include "foundation/Prompt.h"
#include "frame/Rights.h"
#include "frame/SelectAccountSet.h"
#include "reports/ReportDesignTopics.h"
#include "reports/ReportFiles.h"
#include "reports/ReportImport.h"
#include "reports/ui/MyFunsList.h"
#include "reports/ui/MyJcBBCopy.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/EnterMovesToNextField.h"
#include "widgets/WindowHeading.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
// The plain style takes the palette's text colour, so an unmarked label follows the current style;
// the marked style turns it red.
const QString kPlainTopic = QStringLiteral("QLabel { color: palette(window-text); }");
const QString kMarkedTopic = QStringLiteral("QLabel { color: #c00000; }");
} // namespace

TfrmJcBb::TfrmJcBb(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(QStringLiteral("报表设计"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("报表设计"), this));

    auto* pick = new QHBoxLayout;
    auto* lblZT = new QLabel(QStringLiteral("选择账套："), this);
    cmbZT = new QComboBox(this);
    cmbZT->setMinimumWidth(260);
    lblZT->setBuddy(cmbZT);
    pick->addWidget(lblZT);
    pick->addWidget(cmbZT, 1);
    layout->addLayout(pick);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    btnDesign = new QPushButton(QStringLiteral("开始设计"), this);
    btnImport = new QPushButton(QStringLiteral("从别处导入"), this);
    btnFuns = new QPushButton(QStringLiteral("财务公式一览表"), this);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnDesign, btnImport, btnFuns, btnClose}) {
        b->setAutoDefault(false);
        left->addWidget(b);
    }
    left->addSpacing(12);
    // Labels are appended in the order of ReportDesignTopics, so a label's index in lblTopics is
    // also the index of its text used by showTopic.
    for (const ReportDesignTopic& t : ReportDesignTopics()) {
        auto* label = new QLabel(t.caption, this);
        label->setStyleSheet(kPlainTopic);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        lblTopics << label;
        left->addWidget(label);
    }
    left->addStretch(1);
    body->addLayout(left);

    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setMinimumSize(560, 380);
    memo->setPlainText(kReportDesignIdle);
    body->addWidget(memo, 1);
    layout->addLayout(body, 1);

    // This is connected before the picker is filled, so the setCurrentIndex(-1) below goes through
    // chooseAccountSet whenever it changes the index, leaving set_ empty.
    connect(cmbZT, &QComboBox::currentIndexChanged, this, &TfrmJcBb::chooseAccountSet);
    connect(btnDesign, &QPushButton::clicked, this, &TfrmJcBb::startDesign);
    connect(btnImport, &QPushButton::clicked, this, &TfrmJcBb::importFromElsewhere);
    connect(btnFuns, &QPushButton::clicked, this, &TfrmJcBb::showFunctionList);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    EnterMovesToNextField({cmbZT});
    LoadAccountSetPicker(registry_, cmbZT, false, session_);
    cmbZT->setCurrentIndex(-1);
    cmbZT->setFocus();
}

TfrmJcBb::~TfrmJcBb() = default;

void TfrmJcBb::chooseAccountSet(int index)
{
    set_ = AccountSetContext{};
    eMail_.clear();
    if (!registry_ || index < 0)
        return;
    SelectAccountSet(session_, *registry_, index, cmbZT->itemText(index), set_);
    // The picker index is used as the registry row, so the eMail read below belongs to the chosen
    // set; at eof, eMail_ stays empty.
    registry_->moveTo(index);
    if (!registry_->eof())
        eMail_ = registry_->text(QStringLiteral("eMail"));
}

void TfrmJcBb::startDesign()
{
    StartReportDesign(session_, set_);
}

void TfrmJcBb::importFromElsewhere()
{
    // Entry 44 is no entry of the rights table: the right to 基础设置 decides.
    if (!CheckRight(session_, 30, 44))
        return;
    // An empty dbname means no set has been chosen since the last reset, so the import dialog is
    // not opened.
    if (set_.dbname.isEmpty()) {
        ShowMessage(session_.prompt, QStringLiteral("请先选择一个账套！"));
        return;
    }
    // The import dialog is modal and lives on the stack; its imported() result is not read here.
    TfrmJcBBCopy copy(session_, set_, PreviousSystemLine(eMail_), this);
    copy.exec();
}

void TfrmJcBb::showFunctionList()
{
    // The function list is created once as a child of this dialog; later clicks show and raise the
    // same window instead of making a new one.
    if (!functions_)
        functions_ = new TfrmFuns_List(session_, this);
    functions_->show();
    functions_->raise();
    functions_->activateWindow();
}

void TfrmJcBb::showTopic(int topic)
{
    // Out-of-range topics, including -1, are ignored here and in leaveTopic.
    if (topic < 0 || topic >= lblTopics.size())
        return;
    QLabel* label = lblTopics[topic];
    label->setStyleSheet(kMarkedTopic);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    memo->setPlainText(ReportDesignTopics()[size_t(topic)].lines.join(QLatin1Char('\n')));
}

void TfrmJcBb::leaveTopic(int topic)
{
    if (topic < 0 || topic >= lblTopics.size())
        return;
    lblTopics[topic]->setStyleSheet(kPlainTopic);
    lblTopics[topic]->setFrameStyle(QFrame::NoFrame);
}

bool TfrmJcBb::eventFilter(QObject* watched, QEvent* event)
{
    // A watched object that is not a QLabel casts to null, and indexOf gives -1, so only the topic
    // labels are handled here.
    const int topic = lblTopics.indexOf(qobject_cast<QLabel*>(watched));
    if (topic >= 0 && event->type() == QEvent::Enter)
        showTopic(topic);
    else if (topic >= 0 && event->type() == QEvent::Leave)
        leaveTopic(topic);
    // No event is consumed; hovering only changes a label's look and the memo's text.
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
