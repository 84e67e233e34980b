/*
 * Builds the 报表输出 window: a list of account sets on the left and the generated report workbooks of
 * the chosen set on the right, newest first while the checkbox is ticked. Choosing a row fills
 * set_ and relists the workbooks, and toggling the order relists them too. Opening and deleting
 * act on the selected workbook of set_. listReports and deleteSelected both end with showCount, so
 * the count label follows the items shown.
 */
#include "reports/ui/MyScBb.h"

#include "frame/SelectAccountSet.h"
#include "frame/ui/MyHelp.h"
#include "reports/ReportFiles.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/EnterMovesToNextField.h"
#include "widgets/WindowHeading.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {
// The help topic on reports that do not balance.
constexpr int kUnbalancedReportsTopic = 411;
} // namespace

TfrmScBb::TfrmScBb(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(QStringLiteral("报表输出"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("报表输出"), this));

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lblSets = new QLabel(this);
    lstZT = new QListWidget(this);
    lstZT->setMinimumWidth(220);
    lblSets->setBuddy(lstZT);
    left->addWidget(lblSets);
    left->addWidget(lstZT, 1);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* heads = new QHBoxLayout;
    lblReports = new QLabel(QStringLiteral("现有报表"), this);
    lblCount = new QLabel(this);
    heads->addWidget(lblReports);
    heads->addWidget(lblCount, 1);
    right->addLayout(heads);
    lstReports = new QListWidget(this);
    lstReports->setMinimumSize(320, 300);
    lblReports->setBuddy(lstReports);
    right->addWidget(lstReports, 1);
    chkDesc = new QCheckBox(QStringLiteral("倒序排序"), this);
    chkDesc->setChecked(true);
    right->addWidget(chkDesc);
    body->addLayout(right, 1);
    layout->addLayout(body, 1);

    auto* foot = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("报表不平、不对怎么办？"), this);
    btnDelete = new QPushButton(QStringLiteral("删除选中的报表"), this);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    foot->addWidget(btnHelp);
    foot->addStretch(1);
    for (QPushButton* b : {btnHelp, btnDelete, btnOK, btnClose})
        b->setAutoDefault(false);
    foot->addWidget(btnDelete);
    foot->addWidget(btnOK);
    foot->addWidget(btnClose);
    layout->addLayout(foot);

    EnterMovesToNextField({lstZT, chkDesc});
    connect(lstZT, &QListWidget::currentRowChanged, this, &TfrmScBb::chooseAccountSet);
    connect(chkDesc, &QCheckBox::toggled, this, &TfrmScBb::listReports);
    // Enter and a double click on a workbook open it, as 确定 does.
    connect(lstReports, &QListWidget::itemActivated, this, &TfrmScBb::openSelected);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmScBb::showHelp);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmScBb::deleteSelected);
    connect(btnOK, &QPushButton::clicked, this, &TfrmScBb::openSelected);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    {
        // Signals from the set list are blocked while it is filled and cleared, so
        // chooseAccountSet does not run during construction. The listReports call after this block
        // then shows an empty list with a count of 0.
        const QSignalBlocker quiet(lstZT);
        LoadAccountSetPicker(registry_, lstZT, true, session_);
        lstZT->setCurrentRow(-1);
    }
    // The set count is written once here, since the set list is not reloaded afterwards.
    lblSets->setText(QStringLiteral("选择账套( 共 ") + QString::number(lstZT->count()) + QStringLiteral(" 个)"));
    listReports();
    lstZT->setFocus();
}

TfrmScBb::~TfrmScBb() = default;

void TfrmScBb::chooseAccountSet(int row)
{
    set_ = AccountSetContext{};
    // A row of -1 leaves set_ empty, and the relisting below then clears the workbooks.
    if (registry_ && row >= 0)
        SelectAccountSet(session_, *registry_, row, lstZT->item(row)->text(), set_);
    listReports();
}

void TfrmScBb::listReports()
{
    lstReports->clear();
    // Only a chosen set, with an id above 0, is listed. The checkbox picks NewestFirst or
    // OldestFirst for GeneratedReports.
    if (set_.id > 0)
        lstReports->addItems(GeneratedReports(session_, set_.id,
                                              chkDesc->isChecked() ? ReportOrder::NewestFirst : ReportOrder::OldestFirst));
    showCount();
}

void TfrmScBb::showCount()
{
    lblCount->setText(QStringLiteral("(共有 ") + QString::number(lstReports->count()) + QStringLiteral(" 个，每个可能有多张报表)"));
}

QString TfrmScBb::selectedReport() const
{
    const QListWidgetItem* item = lstReports->currentItem();
    // A current item that is not selected counts as no selection and yields an empty name, as does
    // having no chosen set.
    return set_.id > 0 && item && item->isSelected() ? item->text() : QString();
}

void TfrmScBb::openSelected()
{
    OpenGeneratedReport(session_, set_.id, selectedReport());
}

void TfrmScBb::deleteSelected()
{
    // The row is read before the call. The item is removed and freed only when
    // DeleteGeneratedReport reports success, so a refused delete leaves the list unchanged.
    const int row = lstReports->currentRow();
    if (DeleteGeneratedReport(session_, set_.id, selectedReport()))
        delete lstReports->takeItem(row);
    showCount();
}

void TfrmScBb::showHelp()
{
    ShowHelp(kUnbalancedReportsTopic);
}

} // namespace korvel
