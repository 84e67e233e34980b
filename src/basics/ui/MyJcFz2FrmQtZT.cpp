/*
 * Imports into the target account set the auxiliary accounts of another set chosen in a combo box.
 * Choosing an item fills source_ through SelectAccountSet and proposes that set's closing year and
 * month. runImport checks the choice and the optional month-end period, then calls
 * ImportAuxAccounts, which reports progress through a callback that drives the bar. The count from
 * a successful run is kept for imported().
 */
#include "basics/ui/MyJcFz2FrmQtZT.h"

#include "foundation/Prompt.h"
#include "frame/SelectAccountSet.h"
#include "basics/AuxImport.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/WindowHeading.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

TfrmJcFz2FrmQtZT::TfrmJcFz2FrmQtZT(const Session& session, const AccountSetContext& target, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , target_(target)
{
    const QString title = QStringLiteral("从其他账套导入辅助科目");
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(title, this));
    layout->addWidget(new QLabel(QStringLiteral("导入到账套： ") + target.mc, this));
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(new QLabel(QStringLiteral("从账套："), this));
    cmbSource = new QComboBox(this);
    sourceRow->addWidget(cmbSource, 1);
    layout->addLayout(sourceRow);
    lblPeriod = new QLabel(this);
    layout->addWidget(lblPeriod);
    chkBalance = new QCheckBox(QStringLiteral("只有在下面所指的年月月末有余额的辅助科目才导入(不勾选该项则导入全部辅助科目)："), this);
    chkBalance->setChecked(true);
    layout->addWidget(chkBalance);
    auto* period = new QHBoxLayout;
    edtYear = new QLineEdit(this);
    edtYear->setMaxLength(4);
    edtYear->setValidator(new QIntValidator(0, 9999, edtYear));
    edtMonth = new QLineEdit(this);
    edtMonth->setMaxLength(2);
    edtMonth->setValidator(new QIntValidator(0, 99, edtMonth));
    period->addWidget(edtYear);
    period->addWidget(new QLabel(QStringLiteral("年"), this));
    period->addWidget(edtMonth);
    period->addWidget(new QLabel(QStringLiteral("月"), this));
    period->addStretch();
    layout->addLayout(period);
    layout->addWidget(new QLabel(QStringLiteral("注：目标账套中已经存在的辅助科目将不会被重复导入"), this));
    progress = new QProgressBar(this);
    progress->setValue(0);
    layout->addWidget(progress);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* b : {btnOk, btnCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // registry_ is passed in here and kept for the dialog's lifetime, because chooseSource
    // resolves the chosen index against it.
    LoadAccountSetPicker(registry_, cmbSource, false, session_);
    // No source starts selected, so runImport refuses until the user picks one.
    cmbSource->setCurrentIndex(-1);
    // The target's closing year and month are the default period; a jzYear of 0 or less leaves
    // both fields blank.
    if (target_.jzYear > 0) {
        edtYear->setText(QString::number(target_.jzYear));
        edtMonth->setText(QString::number(target_.jzMonth));
    }
    // activated fires only on user choices, not for the setCurrentIndex call above.
    connect(cmbSource, &QComboBox::activated, this, [this](int i) { chooseSource(i); });
    // The year and month are only used when the balance filter is on, so they are enabled with it.
    connect(chkBalance, &QCheckBox::toggled, this, [this](bool on) {
        edtYear->setEnabled(on);
        edtMonth->setEnabled(on);
    });
    connect(edtYear, &QLineEdit::returnPressed, edtMonth, qOverload<>(&QWidget::setFocus));
    connect(edtMonth, &QLineEdit::returnPressed, btnOk, qOverload<>(&QWidget::setFocus));
    connect(btnOk, &QPushButton::clicked, this, [this] { runImport(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmJcFz2FrmQtZT::chooseSource(int index)
{
    // source_ is cleared first, so a failed or out-of-range choice leaves no stale source for
    // runImport to use.
    source_ = AccountSetContext{};
    if (!registry_ || index < 0)
        return;
    // SelectAccountSet fills source_, and the text it returns goes into the period label.
    lblPeriod->setText(SelectAccountSet(session_, *registry_, index, cmbSource->itemText(index), source_));
    // A valid source's own closing period replaces the target's default.
    if (!source_.dbname.isEmpty() && source_.jzYear > 0) {
        edtYear->setText(QString::number(source_.jzYear));
        edtMonth->setText(QString::number(source_.jzMonth));
    }
}

void TfrmJcFz2FrmQtZT::runImport()
{
    // The combo must hold a choice and the lookup must have produced a database name.
    if (cmbSource->currentIndex() < 0 || source_.dbname.isEmpty()) {
        ShowMessage(session_.prompt, QStringLiteral("请先选择一个有效的账套！"));
        return;
    }
    // Equal ids mean the source is the target itself.
    if (source_.id == target_.id) {
        ShowMessage(session_.prompt, QStringLiteral("不能选择自身账套！"));
        return;
    }
    // period stays empty when the filter is off, and ImportAuxAccounts then receives nullopt,
    // which the checkbox text describes as importing every auxiliary account.
    std::optional<std::pair<int, int>> period;
    if (chkBalance->isChecked()) {
        std::pair<int, int> p;
        // CheckImportPeriod reports a bad year or month itself, so this returns without another
        // message.
        if (!CheckImportPeriod(session_.prompt, edtYear->text(), edtMonth->text(), &p))
            return;
        period = p;
    }
    AuxImportResult result;
    // The button is disabled while events are processed during the import, so a second click
    // cannot start another run.
    btnOk->setEnabled(false);
    const bool ok = ImportAuxAccounts(session_, target_.dbname, source_.dbname, period,
                                      [this](int done, int total) {
                                          progress->setMaximum(total);
                                          progress->setValue(done);
                                          // Events are processed so the bar repaints, but user
                                          // input is excluded while the import runs.
                                          QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                      },
                                      &result);
    // On failure the button comes back for another try; on success it stays disabled and the count
    // is kept.
    if (!ok) {
        btnOk->setEnabled(true);
        return;
    }
    imported_ = result.imported;
}

} // namespace korvel
