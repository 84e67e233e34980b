/*
 * Runs the four-page creation wizard on one stacked widget. showPage switches the page, its
 * heading and the buttons. An event filter on every field of the first three pages shows hints,
 * checks year, month and code structure as the focus leaves them, and moves through the fields
 * with Enter and the arrow keys. Choosing a preset on the third page sets the code structure, the
 * explanation and the chart preview. 确定 gathers every field into a NewAccountSet; when
 * ValidateNewAccountSet refuses a field, that field is focused on its page, and otherwise the
 * account set is created while the progress bar follows.
 */
#include "datastore/ui/MyZtAdd.h"

#include "widgets/LineEditChecks.h"
#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"
#include "widgets/WindowHeading.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Dynamic property holding each field's hint text, which the event filter copies into lblHint on
// focus-in; a widget without it, such as the preset list, shows an empty hint.
const char* const kHintProperty = "korvelHint";
const QString kPresetsUnreadable = QStringLiteral("无法读取会计科目体系(cwFrm.mdb)！");

struct PageHeading {
    const char16_t* step;
    const char16_t* title;
};
// Indexed by page number 0 to 3; showPage clamps its argument, so the index always stays inside
// these four entries.
const PageHeading kPages[] = {{u"第一步", u"设定账套名称与启用年月"},
                              {u"第二步", u"输入单位信息"},
                              {u"第三步", u"选择一套会计科目体系"},
                              {u"第四步", u"确认或放弃？"}};

// Widths are GBK bytes: a Chinese character takes two of them.
QLineEdit* newEdit(QWidget* parent, int bytes, const QString& hint)
{
    // A width of 0 sets no length limit at all; the code structure field is created this way.
    auto* e = new QLineEdit(parent);
    e->setProperty(kHintProperty, hint);
    if (bytes > 0)
        LimitGbkLength(e, bytes);
    return e;
}

QString finalText()
{
    return QStringList{QStringLiteral("●创建后，会计科目、会计报表等都将自动被创建。"),
                       QStringLiteral("●但要使得账套更加符合自己的需求，点击 [确定] 后还需要完成以下工作："),
                       QStringLiteral("　1)在【基础设置】--【会计科目与辅助科目设置】中，设置科目及属性；本步最为关键！"),
                       QStringLiteral("　　你可在此处确定是否分银行户头核算、往来客户核算、数量核算、部门核算等等；"),
                       QStringLiteral("　2)在【基础设置】--【初始余额输入】中输入科目的初始余额；"),
                       QStringLiteral("●然后即可进入每月的业务循环，即："),
                       QStringLiteral("　【日常业务】中的【凭证输入】--【凭证检查】--【期末处理】，每月都是这样。"),
                       QStringLiteral("　　可以先输入凭证，再回头去补充输入初始余额，而不影响数据的正确性。")}
        .join(QLatin1Char('\n'));
}

} // namespace

TfrmZtAdd::TfrmZtAdd(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session)
{
    setWindowTitle(QStringLiteral("创建新账套"));
    resize(900, 620);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("创建新账套"), this));

    auto* stepRow = new QHBoxLayout;
    lblStep = new QLabel(this);
    QFont bold = lblStep->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lblStep->setFont(bold);
    lblTitle = new QLabel(this);
    lblTitle->setFont(bold);
    stepRow->addWidget(lblStep);
    stepRow->addSpacing(16);
    stepRow->addWidget(lblTitle);
    stepRow->addStretch();
    layout->addLayout(stepRow);

    pgcSteps = new QStackedWidget(this);
    layout->addWidget(pgcSteps, 1);

    // Page 1: name and start period.
    const QDate today = QDate::currentDate();
    auto* p1 = new QWidget(pgcSteps);
    auto* f1 = new QFormLayout(p1);
    const QString periodHint = QStringLiteral("启用年月指可以开始填制凭证、登记账簿、制作报表的那个月份。本项必须填写");
    // 20 bytes is the 10 Chinese characters the hint speaks of; the year takes 4 and the month 2
    // bytes of digits.
    edtName = newEdit(p1, 20, QStringLiteral("账套名称用来区分不同的账套；如：用单位的简称作为账套名称；不超过10个汉字；本项必须填写"));
    edtYear = newEdit(p1, 4, periodHint);
    edtMonth = newEdit(p1, 2, periodHint);
    InstallKeyFilter(edtYear, KeyKind::Digits);
    InstallKeyFilter(edtMonth, KeyKind::Digits);
    // Defaults to the current year and month, so leaving them as they are starts the account set
    // in this month.
    edtYear->setText(QString::number(today.year()));
    edtMonth->setText(QString::number(today.month()));
    f1->addRow(QStringLiteral("账套名称"), edtName);
    f1->addRow(QStringLiteral("启用年"), edtYear);
    f1->addRow(QStringLiteral("启用月"), edtMonth);
    pgcSteps->addWidget(p1);

    // Page 2: unit and persons.
    auto* p2 = new QWidget(pgcSteps);
    auto* f2 = new QFormLayout(p2);
    const QString reportHint = QStringLiteral("该项不能超过四个汉字；在制作报表时，你可能需要该信息；本项可以不填");
    edtUnit = newEdit(p2, 50, QStringLiteral("单位名称将被用于凭证/账簿/报表的某些地方；不能超过25个汉字；本项必须填写"));
    edtHead = newEdit(p2, 8, reportHint);
    edtChief = newEdit(p2, 8, reportHint);
    edtAuditor = newEdit(p2, 8, QStringLiteral("[ 审核人 ] 将被作为凭证的审核人自动写入凭证；不能超过四个汉字；本项可以不填"));
    edtBookkeeper = newEdit(p2, 8, QStringLiteral("该项不能超过四个汉字；本项可以不填"));
    f2->addRow(QStringLiteral("单位名称"), edtUnit);
    f2->addRow(QStringLiteral("单位主管"), edtHead);
    f2->addRow(QStringLiteral("会计主管"), edtChief);
    f2->addRow(QStringLiteral("审核人"), edtAuditor);
    f2->addRow(QStringLiteral("记帐人"), edtBookkeeper);
    pgcSteps->addWidget(p2);

    // Page 3: preset and code structure.
    auto* p3 = new QWidget(pgcSteps);
    auto* v3 = new QVBoxLayout(p3);
    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    lstPreset = new QListWidget(p3);
    lstPreset->setMinimumWidth(300);
    chkShowStopped = new QCheckBox(QStringLiteral("显示已停用的会计制度"), p3);
    auto* kjgsRow = new QHBoxLayout;
    // No hint and no length limit here: on focus-in this field puts CodeStructureHint into the
    // explanation box instead of a hint line.
    edtKjgs = newEdit(p3, 0, QString());
    InstallKeyFilter(edtKjgs, KeyKind::Digits);
    edtKjgs->setText(kDefaultCodeStructure);
    kjgsRow->addWidget(new QLabel(QStringLiteral("编码规则："), p3));
    kjgsRow->addWidget(edtKjgs);
    left->addWidget(lstPreset, 1);
    left->addWidget(chkShowStopped);
    left->addLayout(kjgsRow);
    top->addLayout(left);
    grpExplain = new QGroupBox(p3);
    auto* g = new QVBoxLayout(grpExplain);
    memoExplain = new QPlainTextEdit(grpExplain);
    memoExplain->setReadOnly(true);
    memoExplain->setFocusPolicy(Qt::NoFocus);
    g->addWidget(memoExplain);
    top->addWidget(grpExplain, 1);
    v3->addLayout(top, 1);
    grdPreview = new QTableWidget(0, 3, p3);
    grdPreview->setHorizontalHeaderLabels({QStringLiteral("行号"), QStringLiteral("科目代码"), QStringLiteral("科目名称")});
    grdPreview->verticalHeader()->hide();
    grdPreview->verticalHeader()->setDefaultSectionSize(20);
    grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPreview->setColumnWidth(0, 50);
    grdPreview->setColumnWidth(1, 110);
    grdPreview->horizontalHeader()->setStretchLastSection(true);
    v3->addWidget(grdPreview, 1);
    pgcSteps->addWidget(p3);

    // Page 4: confirmation.
    auto* p4 = new QWidget(pgcSteps);
    auto* v4 = new QVBoxLayout(p4);
    memoFinal = new QPlainTextEdit(finalText(), p4);
    memoFinal->setReadOnly(true);
    memoFinal->setFocusPolicy(Qt::NoFocus);
    PrgBar = new QProgressBar(p4);
    PrgBar->setRange(0, 100);
    PrgBar->setValue(0);
    v4->addWidget(memoFinal, 1);
    v4->addWidget(PrgBar);
    pgcSteps->addWidget(p4);

    lblHint = new QLabel(this);
    lblHint->setWordWrap(true);
    lblHint->setMinimumHeight(40);
    lblHint->setStyleSheet(QStringLiteral("color: #0000a0;"));
    layout->addWidget(lblHint);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnPrior = new QPushButton(QStringLiteral("上一步"), this);
    btnNext = new QPushButton(QStringLiteral("下一步"), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("放弃"), this);
    for (QPushButton* b : {btnPrior, btnNext, btnOk, btnCancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // pageFields(3) is empty, so only the fields of the first three pages are filtered; the filter
    // drives hints, checks on leaving and key navigation.
    for (int p = 0; p < 4; ++p)
        for (QWidget* w : pageFields(p))
            w->installEventFilter(this);

    connect(btnPrior, &QPushButton::clicked, this, [this] { showPage(page() - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { showPage(page() + 1); });
    connect(btnOk, &QPushButton::clicked, this, &TfrmZtAdd::create);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Toggling reloads the list from the store, which also drops the current selection.
    connect(chkShowStopped, &QCheckBox::toggled, this, &TfrmZtAdd::fillPresetList);
    // Only a selected entry is a choice: the list taking the focus makes its first entry current
    // without selecting it.
    connect(lstPreset, &QListWidget::itemSelectionChanged, this, [this] { choosePreset(chosenRow()); });
    // Clicking "( 不选择 )" again gives back the usual code structure.
    connect(lstPreset, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (lstPreset->row(item) == 0)
            edtKjgs->setText(kDefaultCodeStructure);
    });

    // Shown until a preset entry is chosen; explanation_ is kept separately because the code
    // structure field borrows the box while it has focus.
    explanation_ = DefaultPresetExplanation();
    memoExplain->setPlainText(explanation_);
    fillPresetList();
    showPage(0);
    edtName->setFocus();
}

int TfrmZtAdd::page() const { return pgcSteps->currentIndex(); }

void TfrmZtAdd::showPage(int p) { showPage(p, true); }

void TfrmZtAdd::showPage(int p, bool focusFirstField)
{
    // Clamping keeps 上一步 on the first page and 下一步 on the last page from leaving the range, for
    // example -1 becomes 0.
    p = std::clamp(p, 0, 3);
    pgcSteps->setCurrentIndex(p);
    lblStep->setText(QString::fromUtf16(kPages[p].step));
    lblTitle->setText(QString::fromUtf16(kPages[p].title));
    lblHint->clear();
    btnPrior->setVisible(p > 0);
    btnOk->setVisible(p == 3);
    btnNext->setVisible(p < 3);
    // focusField passes false: it focuses the refused field itself and must not have the page's
    // first field take the focus over.
    if (!focusFirstField)
        return;
    // The last page has no field: Enter there confirms, it never gives the work up.
    const QList<QWidget*> fields = pageFields(p);
    if (!fields.isEmpty())
        fields.first()->setFocus();
    else if (p == 3)
        btnOk->setFocus();
}

QList<QWidget*> TfrmZtAdd::pageFields(int p) const
{
    switch (p) {
    case 0: return {edtName, edtYear, edtMonth};
    case 1: return {edtUnit, edtHead, edtChief, edtAuditor, edtBookkeeper};
    case 2: return {lstPreset, edtKjgs};
    default: return {};
    }
}

// Searches only the three pages that have fields; any other widget, such as a button, counts as
// being on the page currently shown.
int TfrmZtAdd::pageOf(QWidget* field) const
{
    for (int p = 0; p < 3; ++p)
        if (pageFields(p).contains(field))
            return p;
    return page();
}

// NewAccountSetField::None and any value not listed give nullptr, and focusField then does
// nothing.
QWidget* TfrmZtAdd::fieldOf(NewAccountSetField f) const
{
    using F = NewAccountSetField;
    switch (f) {
    case F::Name: return edtName;
    case F::BeginYear: return edtYear;
    case F::BeginMonth: return edtMonth;
    case F::Unit: return edtUnit;
    case F::Head: return edtHead;
    case F::Chief: return edtChief;
    case F::Auditor: return edtAuditor;
    case F::Bookkeeper: return edtBookkeeper;
    case F::Preset: return lstPreset;
    case F::CodeStructure: return edtKjgs;
    default: return nullptr;
    }
}

// Switches to the field's own page first, because a refused field can sit on a page other than the
// one shown; its text is selected so typing replaces it.
void TfrmZtAdd::focusField(QWidget* field)
{
    if (!field)
        return;
    showPage(pageOf(field), false);
    field->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(field))
        e->selectAll();
}

// Rebuilds the preset list; when loading fails the message is shown and the list keeps only what
// PresetListEntries makes of an empty vector.
void TfrmZtAdd::fillPresetList()
{
    const auto loaded = LoadPresets(session_, chkShowStopped->isChecked());
    if (!loaded)
        ShowMessage(session_.prompt, kPresetsUnreadable);
    presets_ = loaded.value_or(std::vector<Preset>{});
    // Blocks itemSelectionChanged while the list is rebuilt, so choosePreset is not called for
    // rows being cleared or added.
    const QSignalBlocker block(lstPreset);
    lstPreset->clear();
    lstPreset->addItems(PresetListEntries(presets_));
    // Both the current row and the selection are cleared, so chosenRow returns -1 and create
    // passes preset -1 until an entry is clicked.
    lstPreset->setCurrentRow(-1);
    lstPreset->clearSelection();
    // Nothing chosen: the code structure may be typed again.
    edtKjgs->setReadOnly(false);
}

// Reads the selection, not the current item, because the current item can be set by the focus
// alone.
int TfrmZtAdd::chosenRow() const
{
    const QList<QListWidgetItem*> chosen = lstPreset->selectedItems();
    return chosen.isEmpty() ? -1 : lstPreset->row(chosen.first());
}

// Row 0 stands for no preset; any later row r maps to presets_[r - 1], for example row 3 to
// presets_[2].
void TfrmZtAdd::choosePreset(int row)
{
    if (row < 0 || row >= lstPreset->count())
        return;
    // Reset to the usual code structure first; a real preset overwrites it with its own kjgs just
    // below.
    edtKjgs->setText(kDefaultCodeStructure);
    grpExplain->setTitle(lstPreset->item(row)->text());
    // The preview is emptied on every choice and filled again only for a real preset.
    grdPreview->setRowCount(0);
    if (row == 0) {
        edtKjgs->setReadOnly(false);
        explanation_ = NoPresetExplanation();
    } else {
        const Preset& p = presets_[row - 1];
        edtKjgs->setText(p.kjgs);
        // Read-only so the code structure always matches the chosen preset's chart; only row 0 or
        // a reload makes it editable again.
        edtKjgs->setReadOnly(true);
        explanation_ = PresetExplanation(p);
        const auto loaded = LoadPresetChart(session_, p.zdbh);
        // On failure the message is shown and the preview stays empty, while the code structure
        // and explanation of the preset are still set.
        if (!loaded)
            ShowMessage(session_.prompt, kPresetsUnreadable);
        const std::vector<PresetAccount> chart = loaded.value_or(std::vector<PresetAccount>{});
        grdPreview->setRowCount(static_cast<int>(chart.size()));
        for (int r = 0; r < static_cast<int>(chart.size()); ++r) {
            grdPreview->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
            grdPreview->setItem(r, 1, new QTableWidgetItem(chart[r].dm));
            grdPreview->setItem(r, 2, new QTableWidgetItem(IndentedAccountName(chart[r])));
        }
    }
    // While the code structure field has focus the box shows CodeStructureHint; explanation_ is
    // put back when the focus leaves it.
    if (!edtKjgs->hasFocus())
        memoExplain->setPlainText(explanation_);
}

// Year is checked against the current year, month on its own, and the code structure after
// trimming; any other line edit always passes.
bool TfrmZtAdd::checkOnLeaving(QLineEdit* edit)
{
    const int year = QDate::currentDate().year();
    bool ok = true;
    if (edit == edtYear) {
        ok = CheckBeginYear(session_.prompt, edit->text(), year);
    } else if (edit == edtMonth) {
        ok = CheckBeginMonth(session_.prompt, edit->text());
    } else if (edit == edtKjgs) {
        edit->setText(edit->text().trimmed());
        const QString problem = CodeStructureProblem(edit->text());
        if (!problem.isEmpty()) {
            ShowMessage(session_.prompt, problem);
            ok = false;
        }
    }
    if (!ok)
        QTimer::singleShot(0, this, [this, edit] { focusField(edit); });
    return ok;
}

bool TfrmZtAdd::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QWidget*>(watched);
    if (!field)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // A widget without the hint property gives an invalid variant, whose text is empty, so the
        // label is cleared.
        lblHint->setText(field->property(kHintProperty).toString());
        if (field == edtKjgs)
            memoExplain->setPlainText(CodeStructureHint());
    } else if (event->type() == QEvent::FocusOut) {
        if (field == edtKjgs)
            memoExplain->setPlainText(explanation_);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window coming up (a message) is not leaving the field; 放弃 needs no valid values.
        const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
            && QApplication::focusWidget() != btnCancel;
        auto* edit = qobject_cast<QLineEdit*>(field);
        // checking_ keeps a focus change that happens while a check's message is up from starting
        // a second check on top of the first.
        if (edit && leaving && !checking_) {
            checking_ = true;
            checkOnLeaving(edit);
            checking_ = false;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        const bool isEdit = qobject_cast<QLineEdit*>(field) != nullptr;
        // The list moves with the arrow keys itself; Enter leaves it.
        if (enter || (isEdit && (key == Qt::Key_Down || key == Qt::Key_Up))) {
            // Moves within the field's own page: Up on the first field does nothing, Enter or Down
            // on the last goes to 下一步. For example Enter in edtMonth, index 2 of 3, focuses 下一步.
            const QList<QWidget*> fields = pageFields(pageOf(field));
            const int i = static_cast<int>(fields.indexOf(field));
            if (key == Qt::Key_Up) {
                if (i > 0)
                    fields[i - 1]->setFocus();
            } else if (i + 1 < fields.size()) {
                fields[i + 1]->setFocus();
            } else {
                btnNext->setFocus();
            }
            // Consumed, so the dialog does not also treat Enter as pressing a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmZtAdd::create()
{
    NewAccountSet s;
    s.name = edtName->text();
    s.unit = edtUnit->text();
    s.head = edtHead->text();
    s.chief = edtChief->text();
    s.auditor = edtAuditor->text();
    s.bookkeeper = edtBookkeeper->text();
    // Year and month are trimmed and read with toInt, so text that is not a number becomes 0 for
    // the validator to refuse.
    s.beginYear = edtYear->text().trimmed().toInt();
    s.beginMonth = edtMonth->text().trimmed().toInt();
    s.kjgs = edtKjgs->text();
    const int row = chosenRow();
    // -1 means no entry was selected, 0 means the "no preset" entry, and otherwise it is the
    // chosen preset's zdbh; for example row 2 gives presets_[1].zdbh.
    s.preset = row < 0 ? -1 : row == 0 ? 0 : presets_[row - 1].zdbh;

    const NewAccountSetField refused = ValidateNewAccountSet(session_, s, QDate::currentDate().year());
    // The name is put back from s after validation, so any change validation makes to it shows in
    // the field.
    edtName->setText(s.name);
    if (refused != NewAccountSetField::None) {
        focusField(fieldOf(refused));
        return;
    }
    PrgBar->setValue(0);
    // The callback moves the progress bar as creation reports progress; when creation fails the
    // dialog stays open and keeps every field as entered.
    const auto made = CreateAccountSet(session_, s, [this](int p) { PrgBar->setValue(p); });
    if (!made)
        return;
    // Set to the maximum after success, whatever the last reported value was.
    PrgBar->setValue(PrgBar->maximum());
    ShowMessage(session_.prompt, QStringLiteral("创建完成！请按照系统的说明进行后续的建账工作。"));
    accept();
}

} // namespace korvel
