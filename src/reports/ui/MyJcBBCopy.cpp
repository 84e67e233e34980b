/*
 * Builds the import dialog for one target account set and hands the chosen source to
 * ImportReportDefinition when 确定 is pressed. The dialog shows the target's name, definition file
 * and code rule. The operator then picks either a chart system or another account set as the
 * source. chooseKind keeps the radio buttons and the two pickers in step, so only the picker of
 * the checked kind is visible, and chosenSource reads the picker that matches the checked button.
 * The chart systems and the account-set registry are loaded once in the constructor, into systems_
 * and registry_, and the picker indexes refer to them.
 */
#include "reports/ui/MyJcBBCopy.h"

#include "foundation/ReportFileNames.h"
#include "frame/SelectAccountSet.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/EnterMovesToNextField.h"
#include "widgets/WindowHeading.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvel {

TfrmJcBBCopy::TfrmJcBBCopy(const Session& session, const AccountSetContext& target, const QString& previousSystem,
                           QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , target_(target)
{
    const QString title = QStringLiteral("导入报表设计[定义]表");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(title, this));

    // Combines the target's mc, the file name that ReportDefinitionFileName derives from its id,
    // and its kjgs, separated by full-width spaces.
    lblTarget = new QLabel(QStringLiteral("账套：【") + target.mc + QStringLiteral("】　报表定义表：") + ReportDefinitionFileName(target.id)
                               + QStringLiteral("　科目编码规则：") + target.kjgs,
                           this);
    lblPrevious = new QLabel(previousSystem, this);
    layout->addWidget(lblTarget);
    layout->addWidget(lblPrevious);

    auto* choice = new QGridLayout;
    rdoSystem = new QRadioButton(QStringLiteral("从某一会计制度中导入："), this);
    rdoAccountSet = new QRadioButton(QStringLiteral("从某个账套中导入："), this);
    cmbSystem = new QComboBox(this);
    cmbZT = new QComboBox(this);
    cmbSystem->setMinimumWidth(300);
    cmbZT->setMinimumWidth(300);
    choice->addWidget(rdoSystem, 0, 0);
    choice->addWidget(cmbSystem, 0, 1);
    choice->addWidget(rdoAccountSet, 1, 0);
    choice->addWidget(cmbZT, 1, 1);
    layout->addLayout(choice);

    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    // Enter walks from the choice to 确定 without stopping in the explanation.
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setMinimumSize(520, 220);
    memo->setPlainText(ReportImportExplanation().join(QLatin1Char('\n')));
    layout->addWidget(memo, 1);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnClose = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnOK, btnClose}) {
        // With auto-default off, no button becomes the default just by taking focus, so Enter in
        // the fields is left to EnterMovesToNextField.
        b->setAutoDefault(false);
        foot->addWidget(b);
    }
    layout->addLayout(foot);

    // Systems are added in systems_ order, so a picker index is also an index into systems_; if
    // nothing is loaded, both stay empty.
    if (const auto systems = LoadChartSystems(session_))
        systems_ = *systems;
    for (const ChartSystem& c : systems_)
        cmbSystem->addItem(c.entryText());
    // No system is preselected, so chosenSource leaves source.system unset until the operator
    // picks one.
    cmbSystem->setCurrentIndex(-1);
    LoadAccountSetPicker(registry_, cmbZT, false, session_);
    cmbZT->setCurrentIndex(-1);

    connect(rdoSystem, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(ReportSourceKind::ChartSystem);
    });
    connect(rdoAccountSet, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chooseKind(ReportSourceKind::AccountSet);
    });
    connect(btnOK, &QPushButton::clicked, this, &TfrmJcBBCopy::importNow);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    EnterMovesToNextField({rdoSystem, rdoAccountSet, cmbSystem, cmbZT});
    // Checking the button fires its toggled handler. The explicit chooseKind after it sets the
    // visibility whether or not that signal fired.
    rdoSystem->setChecked(true);
    chooseKind(ReportSourceKind::ChartSystem);
    cmbSystem->setFocus();
}

TfrmJcBBCopy::~TfrmJcBBCopy() = default;

void TfrmJcBBCopy::chooseKind(ReportSourceKind kind)
{
    const bool system = kind == ReportSourceKind::ChartSystem;
    (system ? rdoSystem : rdoAccountSet)->setChecked(true);
    cmbSystem->setVisible(system);
    cmbZT->setVisible(!system);
}

ReportImportSource TfrmJcBBCopy::chosenSource()
{
    ReportImportSource source;
    // The kind follows the radio button, not whichever picker happens to be visible.
    source.kind = rdoSystem->isChecked() ? ReportSourceKind::ChartSystem : ReportSourceKind::AccountSet;
    if (source.kind == ReportSourceKind::ChartSystem) {
        const int i = cmbSystem->currentIndex();
        // The bounds check covers the -1 of no choice, which leaves source.system
        // default-constructed.
        if (i >= 0 && i < int(systems_.size()))
            source.system = systems_[size_t(i)];
        return source;
    }
    const int i = cmbZT->currentIndex();
    // Without a loaded registry, or with no row chosen, the source carries only its kind.
    if (registry_ && i >= 0) {
        AccountSetContext set;
        SelectAccountSet(session_, *registry_, i, cmbZT->itemText(i), set);
        // A set whose database is gone is still named, so that its missing definition is said.
        if (set.id > 0)
            source.accountSet = set;
    }
    return source;
}

void TfrmJcBBCopy::importNow()
{
    // imported_ only ever turns true, so a later failed import does not hide an earlier success
    // from imported().
    if (ImportReportDefinition(session_, target_, chosenSource()))
        imported_ = true;
}

} // namespace korvel
