/*
 * Provides the voucher entry window: after an account set is chosen, it browses, adds or modifies
 * one voucher at a time, keyed by the year, month and voucher number in the header fields. A
 * VoucherGridModel holds the lines shown in the grid view. loaded_ keeps the voucher as stored,
 * state_ (Browsing, Adding, Modifying) decides through setState and applyEnabling what can be
 * edited, and dirty_ records unsaved edits. Loading, saving, deleting and renumbering go through
 * free functions that take the session and the account set, and a DbError is reported as a
 * message. One eventFilter dispatches keys and clicks to header navigation, grid keys, pickers,
 * the line-data editor and the calculator. The pickers, the line-data editor and the balance
 * window are created on first use and then reused.
 */
#include "vouchers/ui/MyPzSr.h"

#include "basics/SummaryPhrases.h"
#include "basics/ui/MySelect2.h"
#include "basics/ui/MySelectKm2.h"
#include "books/Kinds.h"
#include "desk/ui/MyCalc.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "foundation/Settings.h"
#include "frame/Navigation.h"
#include "frame/Rights.h"
#include "frame/SelectAccountSet.h"
#include "frame/ui/MyHelp.h"
#include "vouchers/ui/MyDspYE.h"
#include "vouchers/ui/MyPzSr2.h"
#include "vouchers/ui/MyPzSrModiZD.h"
#include "vouchers/ui/VoucherGridModel.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/InputMethod.h"
#include "widgets/LineEditChecks.h"
#include "widgets/WindowHeading.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel {

namespace {

// First argument of every CheckRight call in this window; the second number differs per action.
constexpr int kDailyWork = 50;
const QString kNoSet = QStringLiteral("请先选择一个账套！");
// Shown when the grid is clicked or keyed while browsing with a one-row grid: it explains that Add
// must be pressed first, or a voucher found before modifying or deleting.
const QString kBrowsingGrid = QStringLiteral(
    "若要输入新的　凭证，需要先点击【新增一笔】按钮。\n\n若要修改、删除凭证，需要先输入：年、月、凭证号，\n"
    "　　　　　　　　　　再点击【修改本笔】或【删除本笔】按钮。");
const QString kDragWhileBrowsing = QStringLiteral(
    "全部拖动排序后，须再点击【修改本笔】及【保存】按钮才能生效！\r\r或者采用另一种排序法：\r\r"
    "先点击【修改本笔】、再全部拖动排序后、最后再点击【保存】，\r\r采用后者方法就不会每次拖动都进行提示。");
// Appended to every one-time tip. The once-only behaviour comes from TakeFirstUseHint, or from the
// IME_chn setting check.
const QString kOnlyOnce = QStringLiteral("\n\n-------- 本提示只出现这一次 --------");

QPushButton* newButton(const QString& text, QWidget* parent)
{
    // Auto-default is off, so Enter typed in a field or in the grid is not taken as a click on
    // whichever button last had focus.
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

bool isEnter(int key)
{
    // Return and Enter on the keypad are treated alike everywhere in this window.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Goods, fixed-asset cost or foreign currency: the lines that carry quantities or foreign amounts.
bool carriesQuantities(const VoucherLineCells& row)
{
    const QString sx = row.text(kColSx);
    return sx == QLatin1String("4") || sx == QLatin1String("14") || row.text(kColFzsx) == QLatin1String("1");
}

int cellInt(const VoucherLineCells& row, int column)
{
    // Truncates the cell's number toward zero; for example 14.0 gives 14 and 2.9 gives 2.
    return int(row.number(column));
}

} // namespace

TfrmPzSr::TfrmPzSr(const Session& session, PickerState& pickers, QWidget* parent)
    : QDialog(parent)
    , session_(session)
    , pickers_(pickers)
{
    setWindowTitle(QStringLiteral("记  账  凭  证"));
    resize(1080, 720);
    // Screens 800 pixels wide or narrower open the window maximized, so the full grid and button
    // row fit.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->geometry().width() <= 800)
        setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("账套："), this));
    cmbZT = new QComboBox(this);
    cmbZT->setMinimumWidth(220);
    top->addWidget(cmbZT);
    lblJzYM = new QLabel(this);
    top->addWidget(lblJzYM);
    top->addStretch(1);
    top->addWidget(NewWindowHeading(QStringLiteral("记  账  凭  证"), this));
    top->addStretch(1);
    lblIsAuto = new QLabel(QStringLiteral("【本笔由系统自动生成】"), this);
    lblIsAuto->setStyleSheet(QStringLiteral("color: green"));
    lblIsAuto->hide();
    top->addWidget(lblIsAuto);
    layout->addLayout(top);

    auto* header = new QHBoxLayout;
    edtY = new QSpinBox(this);
    edtY->setRange(1972, 3000);
    // Digit grouping is off so the year shows as 2024 style digits, not with a separator.
    edtY->setGroupSeparatorShown(false);
    // With keyboard tracking off, valueChanged fires only when a typed value is committed or the
    // box is stepped. Typing a year digit by digit therefore does not reload a voucher for each
    // partial value.
    edtY->setKeyboardTracking(false);
    edtM = new QSpinBox(this);
    edtM->setRange(1, 12);
    edtM->setKeyboardTracking(false);
    const QDate today = QDate::currentDate();
    edtY->setValue(today.year());
    edtM->setValue(today.month());
    edtD = new QLineEdit(this);
    edtPzh = new QLineEdit(this);
    edtFjs = new QLineEdit(this);
    for (QLineEdit* e : {edtD, edtPzh, edtFjs}) {
        e->setMaximumWidth(70);
        // The day, voucher-number and attachment fields accept digits only.
        InstallKeyFilter(e, KeyKind::Digits);
    }
    header->addWidget(edtY);
    header->addWidget(new QLabel(QStringLiteral("年"), this));
    header->addWidget(edtM);
    header->addWidget(new QLabel(QStringLiteral("月"), this));
    header->addWidget(edtD);
    header->addWidget(new QLabel(QStringLiteral("日"), this));
    header->addSpacing(30);
    header->addWidget(new QLabel(QStringLiteral("凭证 号："), this));
    header->addWidget(edtPzh);
    header->addWidget(new QLabel(QStringLiteral("附件 数："), this));
    header->addWidget(edtFjs);
    header->addStretch(1);
    btnFirst = newButton(QStringLiteral("首笔"), this);
    btnPre = newButton(QStringLiteral("上笔"), this);
    btnNext = newButton(QStringLiteral("下笔"), this);
    btnLast = newButton(QStringLiteral("末笔"), this);
    for (QPushButton* b : {btnFirst, btnPre, btnNext, btnLast})
        header->addWidget(b);
    layout->addLayout(header);

    model_ = new VoucherGridModel(this);
    StringGrid1 = new VoucherGridView(this);
    StringGrid1->setModel(model_);
    const int widths[6] = {28, 225, 235, 185, 121, 121};
    // Only the first six columns are shown, at fixed widths; every later column is hidden but
    // stays in the model for the line data read through the column constants.
    for (int c = 0; c < kVoucherColumns; ++c) {
        if (c < 6)
            StringGrid1->setColumnWidth(c, widths[c]);
        else
            StringGrid1->setColumnHidden(c, true);
    }
    layout->addWidget(StringGrid1, 1);

    auto* totals = new QHBoxLayout;
    totals->setSpacing(0);
    lblTotalCaption = new QLabel(QStringLiteral("合                    计"), this);
    totals->addWidget(lblTotalCaption);
    lblDebitTotal = new QLabel(this);
    lblCreditTotal = new QLabel(this);
    for (QLabel* l : {lblDebitTotal, lblCreditTotal}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        totals->addWidget(l);
    }
    lblDifference = new QLabel(this);
    lblDifference->setStyleSheet(QStringLiteral("color: red"));
    totals->addSpacing(12);
    totals->addWidget(lblDifference);
    totals->addStretch(1);
    layout->addLayout(totals);
    // Any column resize re-runs alignTotals, so the totals stay under the debit and credit
    // columns.
    connect(StringGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmPzSr::alignTotals);

    auto* people = new QHBoxLayout;
    lblZG = new QLabel(QStringLiteral("主管："), this);
    lblJZ = new QLabel(QStringLiteral("记账："), this);
    lblSH = new QLabel(QStringLiteral("审核："), this);
    lblZD = new QLabel(QStringLiteral("制单："), this);
    lblModiZD = new QLabel(QStringLiteral("『←修改本行』"), this);
    lblModiZD->setStyleSheet(QStringLiteral("color: grey"));
    lblModiZD->setCursor(Qt::PointingHandCursor);
    // The label works as a link: a mouse release on it is caught in eventFilter and opens the
    // maker dialog.
    lblModiZD->installEventFilter(this);
    for (QLabel* l : {lblZG, lblJZ, lblSH, lblZD, lblModiZD})
        people->addWidget(l, l == lblModiZD ? 0 : 1);
    layout->addLayout(people);

    auto* bottom = new QHBoxLayout;
    lblLineInfo = new QLabel(this);
    lblLineInfo->setWordWrap(true);
    lblLineInfo->setMinimumWidth(260);
    auto* infoBox = new QVBoxLayout;
    infoBox->addWidget(new QLabel(QStringLiteral("当前行附加信息："), this));
    infoBox->addWidget(lblLineInfo, 1);
    bottom->addLayout(infoBox);
    Panel6 = new QLabel(this);
    Panel6->setStyleSheet(QStringLiteral("color: blue"));
    Panel6->setWordWrap(true);
    bottom->addWidget(Panel6, 1);
    layout->addLayout(bottom);

    auto* buttons = new QGridLayout;
    btnOther = newButton(QStringLiteral("其他快捷&K"), this);
    btnPrint = newButton(QStringLiteral("打印凭证"), this);
    btnAdd1 = newButton(QStringLiteral("新增一笔&A"), this);
    btnDel1 = newButton(QStringLiteral("删除本笔"), this);
    btnModi = newButton(QStringLiteral("修改本笔&M"), this);
    btnAdd2 = newButton(QStringLiteral("新增一行&1"), this);
    btnDel2 = newButton(QStringLiteral("删当前行&X"), this);
    btnSave = newButton(QStringLiteral("保存&S"), this);
    btnCancel = newButton(QStringLiteral("放弃&Q"), this);
    btnHelp = newButton(QStringLiteral("操作说明"), this);
    btnClose = newButton(QStringLiteral("退出&Z"), this);
    int col = 0;
    for (QPushButton* b : {btnOther, btnPrint, btnAdd1, btnDel1, btnModi, btnAdd2, btnDel2, btnSave, btnCancel, btnHelp, btnClose})
        buttons->addWidget(b, 0, col++);
    layout->addLayout(buttons);

    menuOther = new QMenu(this);
    const QString entries[] = {QStringLiteral("保存当前行摘要"),
                               QStringLiteral("-"),
                               QStringLiteral("将当前凭证存为模板"),
                               QStringLiteral("调出模板凭证"),
                               QStringLiteral("-"),
                               QStringLiteral("导出凭证到 Excel"),
                               QStringLiteral("从外部 Excel 文件导入凭证"),
                               QStringLiteral("-"),
                               QStringLiteral("从另一处的Vardel财务中复制凭证"),
                               QStringLiteral("从本处的另一账套中复制凭证"),
                               QStringLiteral("从本账套中复制、移动凭证"),
                               QStringLiteral("-"),
                               QStringLiteral("按凭证日期重排凭证号"),
                               QStringLiteral("批量删除凭证"),
                               QStringLiteral("生成折旧凭证"),
                               QStringLiteral("输入期末汇率、生成汇兑损益凭证")};
    // i counts separators too, and each action stores i. otherShortcut and the enabling below
    // therefore use positions in entries (0, 2, 3, 5 to 15), not positions among the actions.
    for (int i = 0; i < int(std::size(entries)); ++i) {
        if (entries[i] == QLatin1String("-")) {
            menuOther->addSeparator();
            continue;
        }
        QAction* a = menuOther->addAction(entries[i]);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, i] { otherShortcut(i); });
    }
    // Enabling is recomputed every time the menu opens, so it follows the current state without
    // further bookkeeping.
    connect(menuOther, &QMenu::aboutToShow, this, [this] {
        const bool browsing = state_ == EditState::Browsing;
        for (QAction* a : menuOther->actions()) {
            if (a->isSeparator())
                continue;
            const int i = a->data().toInt();
            bool on = true;
            // Save-as-template needs a stored voucher being browsed, and recalling a template
            // needs an edit in progress. Entries 5 to 13 need browsing; the rest are always
            // enabled.
            if (i == 2)
                on = browsing && loaded_.exists();
            else if (i == 3)
                on = !browsing;
            else if (i >= 5 && i <= 13)
                on = browsing;
            a->setEnabled(on);
        }
    });

    connect(cmbZT, &QComboBox::activated, this, &TfrmPzSr::chooseAccountSet);
    connect(btnFirst, &QPushButton::clicked, this, &TfrmPzSr::first);
    connect(btnPre, &QPushButton::clicked, this, &TfrmPzSr::previous);
    connect(btnNext, &QPushButton::clicked, this, &TfrmPzSr::next);
    connect(btnLast, &QPushButton::clicked, this, &TfrmPzSr::last);
    connect(btnAdd1, &QPushButton::clicked, this, &TfrmPzSr::addVoucher);
    connect(btnModi, &QPushButton::clicked, this, &TfrmPzSr::modifyVoucher);
    connect(btnDel1, &QPushButton::clicked, this, &TfrmPzSr::deleteVoucher);
    connect(btnAdd2, &QPushButton::clicked, this, &TfrmPzSr::addRow);
    connect(btnDel2, &QPushButton::clicked, this, &TfrmPzSr::deleteRow);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPzSr::cancelEdit);
    connect(btnSave, &QPushButton::clicked, this, &TfrmPzSr::save);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(5); });
    connect(btnClose, &QPushButton::clicked, this, &TfrmPzSr::reject);
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (haveAccountSet(kNoSet))
            ShowMessage(session_.prompt, kNotBuiltMessage);
    });
    connect(btnOther, &QPushButton::clicked, this, [this] {
        if (haveAccountSet(kNoSet))
            menuOther->popup(btnOther->mapToGlobal(QPoint(0, btnOther->height())));
    });

    // Leaving or stepping the year and month while browsing shows that month's voucher.
    for (QSpinBox* box : {edtY, edtM}) {
        connect(box, &QSpinBox::valueChanged, this, [this] {
            // showing_ is raised while code sets year or month itself, so the reload runs once
            // afterwards and not once per box.
            if (showing_)
                return;
            // While browsing, a new year or month loads the voucher with the current number. While
            // editing, it only marks the entry as changed.
            if (state_ == EditState::Browsing && !set_.dbname.isEmpty())
                loadAndShow();
            else if (state_ != EditState::Browsing)
                markDirty();
        });
    }
    for (QLineEdit* e : {edtD, edtFjs, edtPzh}) {
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (state_ != EditState::Browsing)
                markDirty();
        });
    }
    // Header fields are filtered for focus and arrow/Enter navigation.
    for (QWidget* w : {static_cast<QWidget*>(edtY), static_cast<QWidget*>(edtM), static_cast<QWidget*>(edtD),
                       static_cast<QWidget*>(edtPzh), static_cast<QWidget*>(edtFjs)})
        w->installEventFilter(this);
    // Keys are watched on the grid itself, and mouse presses on its viewport, where the clicks
    // land.
    StringGrid1->installEventFilter(this);
    StringGrid1->viewport()->installEventFilter(this);
    connect(StringGrid1, &VoucherGridView::editorOpened, this, [this](QWidget* editor, int column) {
        // Each opened editor is filtered too, so keys typed inside it reach gridKey. The summary
        // column switches to the input method stored under IME_chn (default "0").
        editor->installEventFilter(this);
        if (column == kColZy)
            ActivateInputMethod(ReadSetting(session_.app.settingsFile(), QStringLiteral("RunParams"), QStringLiteral("IME_chn"),
                                            QStringLiteral("0"))
                                    .toInt());
    });
    connect(StringGrid1, &VoucherGridView::rowDragged, this, &TfrmPzSr::rowDragged);
    // Moving to another cell refreshes the line info and the hint, and resets the input method
    // outside the summary column.
    connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        showLineInfo();
        showHint();
        if (currentColumn() != kColZy)
            ActivateInputMethod(0);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, &TfrmPzSr::showLineInfo);
    connect(model_, &VoucherGridModel::cellEdited, this, [this](int row, int column) {
        // A typed account name is looked up on Enter: the code it replaces no longer holds.
        if (column == kColKjmc)
            model_->rows()[size_t(row)][kColKjdm].clear();
        markDirty();
        if (column == kColJfje || column == kColDfje)
            showTotals();
    });

    // The set list is filled, but no set is selected. QComboBox::activated fires only on a user
    // choice, so chooseAccountSet runs only when the user picks a set.
    LoadAccountSetPicker(registry_, cmbZT, false, session_);
    cmbZT->setCurrentIndex(-1);
    model_->setGrid({});
    // With no set chosen, only the set combo, Close and the grid stay enabled; the grid answers
    // clicks and keys with a reminder.
    applyEnabling();
}

TfrmPzSr::~TfrmPzSr() = default;

const VoucherGrid& TfrmPzSr::grid() const
{
    return model_->grid();
}

bool TfrmPzSr::haveAccountSet(const QString& message)
{
    // An empty database name is the only test this window uses for "no account set chosen".
    if (!set_.dbname.isEmpty())
        return true;
    ShowMessage(session_.prompt, message);
    return false;
}

void TfrmPzSr::chooseAccountSet(int index)
{
    // Context and account cache are cleared first, so a failed choice leaves nothing behind from
    // the set chosen before.
    set_ = AccountSetContext{};
    accounts_.clear();
    QString label;
    // SelectAccountSet fills set_ and returns the text shown next to the combo; set_ stays empty
    // when the set cannot be opened.
    if (registry_ && index >= 0)
        label = SelectAccountSet(session_, *registry_, index, cmbZT->itemText(index), set_);
    if (set_.dbname.isEmpty()) {
        applyEnabling();
        if (index >= 0)
            reject();  // the account set's database is missing: said already
        return;
    }
    lblJzYM->setText(label);
    // The line-order setting is read again on each set choice and then used for every load.
    entryOrder_ = VoucherLinesInEntryOrder(session_.app.settingsFile());
    dirty_ = false;
    openCaches();
    int highest = 0;
    try {
        // Looks up the highest number in the set's bookkeeping month. On a database error it stays
        // 0, so the window starts at number 1.
        highest = HighestVoucherNumber(set_.dbname, set_.jzYear, set_.jzMonth);
    } catch (const DbError& e) {
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
    }
    // The flag stops the two setValue calls from loading twice; loadAndShow below loads once.
    showing_ = true;
    edtY->setValue(set_.jzYear);
    edtM->setValue(set_.jzMonth);
    showing_ = false;
    edtD->setText(QStringLiteral("1"));
    // Starts on the last voucher of the month. For example, highest 12 shows number 12, and an
    // empty month shows 1.
    edtPzh->setText(QString::number(highest > 0 ? highest : 1));
    loadAndShow();
    edtY->setFocus();
}

void TfrmPzSr::openCaches()
{
    try {
        // The account cache is what enterInGrid searches when an account is typed by code or name.
        // A read failure leaves it empty, so typed accounts are then cleared instead of matched.
        accounts_ = ReadPostingAccounts(set_.dbname);
    } catch (const DbError& e) {
        accounts_.clear();
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
    }
}

int TfrmPzSr::headerNumber() const
{
    // Empty or non-numeric text gives 0, which matches no stored voucher.
    return edtPzh->text().trimmed().toInt();
}

VoucherHeader TfrmPzSr::headerFields() const
{
    VoucherHeader h;
    h.year = edtY->value();
    h.month = edtM->value();
    h.day = edtD->text().trimmed().toInt();  // empty or not a number: 0, refused on save
    h.pzh = headerNumber();
    h.fjs = edtFjs->text().trimmed().toInt();
    return h;
}

void TfrmPzSr::loadAndShow()
{
    if (set_.dbname.isEmpty())
        return;
    try {
        // Loads the voucher at the header's year, month and number, with its lines ordered as
        // entryOrder_ says.
        loaded_ = LoadVoucher(set_.dbname, edtY->value(), edtM->value(), headerNumber(), entryOrder_);
    } catch (const DbError& e) {
        // On a database error, an empty voucher is shown, so the grid never shows lines of an
        // earlier voucher.
        loaded_ = LoadedVoucher{};
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
    }
    showLoaded();
}

void TfrmPzSr::showLoaded()
{
    // Leaving an edit drops any pending insert and any maker change chosen for it.
    insertBefore_ = false;
    maker_.reset();
    model_->setGrid(loaded_.grid);
    // A stored voucher brings its own day and attachment count. For a missing number, the typed
    // day stays and attachments become 0.
    if (loaded_.exists()) {
        edtD->setText(QString::number(loaded_.header.day));
        edtFjs->setText(QString::number(loaded_.header.fjs));
    } else {
        edtFjs->setText(QStringLiteral("0"));
    }
    showPeople(loaded_.people);
    lblIsAuto->setVisible(loaded_.isAuto);
    setState(EditState::Browsing);
    // Cleared after setState: browsing never marks dirty, and this discards whatever the edit had
    // set.
    dirty_ = false;
    showTotals();
    showLineInfo();
}

void TfrmPzSr::clearGrid()
{
    model_->setGrid({});
    showTotals();
    showLineInfo();
}

void TfrmPzSr::setState(EditState state)
{
    state_ = state;
    // The model accepts cell edits only while adding or modifying.
    model_->setEditable(state != EditState::Browsing);
    applyEnabling();
    showHint();
}

void TfrmPzSr::applyEnabling()
{
    const bool set = !set_.dbname.isEmpty();
    const bool browsing = state_ == EditState::Browsing;
    // The set cannot be switched while a voucher is being edited, so unsaved lines cannot be
    // carried into another set.
    cmbZT->setEnabled(!set || browsing);
    for (QWidget* w : {static_cast<QWidget*>(edtY), static_cast<QWidget*>(edtM), static_cast<QWidget*>(edtPzh),
                       static_cast<QWidget*>(btnDel1), static_cast<QWidget*>(btnOther), static_cast<QWidget*>(btnPrint),
                       static_cast<QWidget*>(btnHelp)})
        w->setEnabled(set);
    // Day, attachments, row buttons, Save and Cancel work only during an edit. Navigation, Add and
    // Modify work only while browsing.
    for (QWidget* w : {static_cast<QWidget*>(edtD), static_cast<QWidget*>(edtFjs), static_cast<QWidget*>(btnAdd2),
                       static_cast<QWidget*>(btnDel2), static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnCancel)})
        w->setEnabled(set && !browsing);
    for (QPushButton* b : {btnFirst, btnPre, btnNext, btnLast, btnAdd1, btnModi})
        b->setEnabled(set && browsing);
}

// The totals stand under their columns, wherever the columns were dragged to.
void TfrmPzSr::alignTotals()
{
    // Left edge of the debit column in window terms. For example, frame 1 plus row header 20 plus
    // column position 600 gives 621, the caption width.
    const int x = StringGrid1->frameWidth() + StringGrid1->verticalHeader()->width() + StringGrid1->columnViewportPosition(kColJfje);
    // When the grid is scrolled so far that the debit column starts left of the viewport, x goes
    // negative and the caption width stops at 0.
    lblTotalCaption->setFixedWidth(std::max(0, x));
    lblDebitTotal->setFixedWidth(StringGrid1->columnWidth(kColJfje));
    lblCreditTotal->setFixedWidth(StringGrid1->columnWidth(kColDfje));
}

void TfrmPzSr::showTotals()
{
    alignTotals();
    // totals_ is also read by moveAfterEnter to decide whether a new row is needed.
    totals_ = SumVoucher(model_->grid());
    const double debit = totals_.debitCents / 100.0, credit = totals_.creditCents / 100.0;
    lblDebitTotal->setText(FormatGrouped(debit, 2, 12));
    lblCreditTotal->setText(FormatGrouped(credit, 2, 12));
    // The difference appears only when unbalanced, as debit minus credit. For example, 10000 cents
    // debit and 9950 credit show 0.50; the reverse shows -0.50.
    lblDifference->setText(totals_.balanced() ? QString()
                                              : QStringLiteral("借贷差＝") + FormatGrouped((totals_.debitCents - totals_.creditCents) / 100.0, 2, 12));
}

void TfrmPzSr::showPeople(const VoucherPeople& people)
{
    lblZG->setText(QStringLiteral("主管：") + people.zg);
    lblJZ->setText(QStringLiteral("记账：") + people.jz);
    lblSH->setText(QStringLiteral("审核：") + people.sh);
    lblZD->setText(QStringLiteral("制单：") + people.zd);
}

int TfrmPzSr::currentRow() const
{
    const int r = StringGrid1->currentIndex().row();
    // A missing current index gives row 0, and indexes past the end are clamped to the last row.
    // For example, with 3 rows, index 5 gives 2.
    return r < 0 ? 0 : std::min(r, int(model_->grid().size()) - 1);
}

int TfrmPzSr::currentColumn() const
{
    const int c = StringGrid1->currentIndex().column();
    // With no current column, the summary column is assumed.
    return c < 0 ? kColZy : c;
}

void TfrmPzSr::focusCell(int row, int column)
{
    StringGrid1->setCurrentIndex(model_->index(row, column));
    // After a picker or dialog the window takes the keys back at once.
    if (!isActiveWindow())
        activateWindow();
    StringGrid1->setFocus();
}

void TfrmPzSr::showLineInfo()
{
    const VoucherLineCells& row = model_->grid()[size_t(currentRow())];
    // Lines without an account code show no extra information.
    if (row[kColKjdm].trimmed().isEmpty()) {
        lblLineInfo->clear();
        return;
    }
    const int sx = cellInt(row, kColSx);
    QStringList lines{QStringLiteral("会计代码：") + row[kColKjdm], QStringLiteral("科目属性：") + KindName(sx)};
    // The foreign-currency flag is tested first, so a foreign line shows amounts and rates even
    // when its property is 4 or 14.
    if (row.text(kColFzsx) == QLatin1String("1")) {
        lines << QStringLiteral("借方外币：") + row.text(kColJfsl) << QStringLiteral("借方汇率：") + row.text(kColJfdj)
              << QStringLiteral("贷方外币：") + row.text(kColDfsl) << QStringLiteral("贷方汇率：") + row.text(kColDfdj);
    } else if (sx == 4 || sx == 14) {
        lines << QStringLiteral("借方数量：") + row.text(kColJfsl) << QStringLiteral("借方单价：") + row.text(kColJfdj)
              << QStringLiteral("贷方数量：") + row.text(kColDfsl) << QStringLiteral("贷方单价：") + row.text(kColDfdj);
    } else if (sx == 2) {
        lines << QStringLiteral("日记账信息：") << QStringLiteral("对方单位：") + row[kColFzmc2]
              << QStringLiteral("票据类型：") + row[kColQtxx1] << QStringLiteral("票据号码：") + row[kColQtxx2];
    }
    lblLineInfo->setText(lines.join(QLatin1Char('\n')));
}

void TfrmPzSr::showHint()
{
    if (state_ == EditState::Browsing) {
        Panel6->clear();
        return;
    }
    // Hints follow the current column, and some depend on the line's property or on whether it
    // needs line data.
    const VoucherLineCells& row = model_->grid()[size_t(currentRow())];
    switch (currentColumn()) {
    case kColZy:
        Panel6->setText(QStringLiteral("直接输入或按 F5 调出选择摘要的界面"));
        break;
    case kColKjmc:
        Panel6->setText(QStringLiteral("直接输入代码/拼音码/五笔码，或 回车 或 F5 调出会计科目选择界面(回车仅新增时有效)"));
        break;
    case kColFzmc:
        Panel6->setText(cellInt(row, kColSx) > 0 ? QStringLiteral("按回车 或 F5 调出辅助科目选择界面(回车仅新增时有效)") : QString());
        break;
    case kColJfje:
    case kColDfje:
        // Amount columns whose line needs quantity or foreign data point to the line-data editor;
        // others point to the calculator.
        Panel6->setText(NeedsLineData(row) ? QStringLiteral("按回车 或 F5 调出辅助账输入界面(回车仅有金额时有效)")
                                           : QStringLiteral("按等号键 = 调出计算器"));
        break;
    default:
        Panel6->clear();
    }
}

void TfrmPzSr::markDirty()
{
    // Edits made by code while browsing never mark the window as changed.
    if (state_ != EditState::Browsing)
        dirty_ = true;
}

// ---- navigation ----

void TfrmPzSr::first()
{
    // First always goes to number 1, whether or not that number is stored.
    edtPzh->setText(QStringLiteral("1"));
    loadAndShow();
}

void TfrmPzSr::previous()
{
    const int p = headerNumber();
    // At number 1 or below, Previous does nothing.
    if (p <= 1)
        return;
    edtPzh->setText(QString::number(p - 1));
    loadAndShow();
}

void TfrmPzSr::next()
{
    goLater(false);
}

void TfrmPzSr::last()
{
    goLater(true);
}

void TfrmPzSr::goLater(bool toLast)
{
    const int y = edtY->value(), m = edtM->value(), p = headerNumber();
    int highest = 0;
    try {
        highest = HighestVoucherNumber(set_.dbname, y, m);
    } catch (const DbError& e) {
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
        return;
    }
    // A month with no vouchers stops Next and Last with a message.
    if (highest == 0) {
        ShowMessage(session_.prompt, QString::number(y) + QStringLiteral("年") + QString::number(m) + QStringLiteral("月没有凭证！"));
        return;
    }
    // Next and Last stop at the highest number. For example, at 3 of 7, Next goes to 4 and Last to
    // 7; at 7, both show the message.
    if (p == highest) {
        ShowMessage(session_.prompt, QString::number(p) + QStringLiteral("# 已经是") + QString::number(y) + QStringLiteral("年")
                                         + QString::number(m) + QStringLiteral("月的最大凭证号！"));
        return;
    }
    edtPzh->setText(QString::number(toLast ? highest : p + 1));
    loadAndShow();
}

// ---- the voucher buttons ----

void TfrmPzSr::addVoucher()
{
    // Adding needs a chosen set and the add right.
    if (!haveAccountSet(kNoSet) || !CheckRight(session_, kDailyWork, 52))
        return;
    const int y = edtY->value(), m = edtM->value(), p = headerNumber();
    bool insert = false;
    int number = p;
    try {
        const int highest = HighestVoucherNumber(set_.dbname, y, m);
        // Asks only when the typed number lies inside the stored range. Yes keeps the number and
        // marks an insert; No keeps the typed number for the user to change.
        if (highest > 0 && p < highest) {
            // The shift waits for the save, so that a cancelled voucher leaves no gap.
            insert = AskYesNo(session_.prompt, QStringLiteral("选择 Yes，则：在当前号：") + QString::number(p) + QStringLiteral("号前插入新凭证，")
                                                   + QStringLiteral("\n\n") + QStringLiteral("　　　　　　　并将所有后续凭证号后移一位；")
                                                   + QStringLiteral("\n\n") + QStringLiteral("选择 No ，则：自己输入所要增加的凭证号。"));
        } else {
            // Beyond the stored range, the number comes from OfferedVoucherNumber, given the typed
            // one.
            number = OfferedVoucherNumber(set_.dbname, y, m, p);
        }
    } catch (const DbError& e) {
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
        return;
    }
    // A new voucher has no stored counterpart; save and the template menu entry read
    // loaded_.exists().
    loaded_ = LoadedVoucher{};
    maker_.reset();
    setState(EditState::Adding);
    // Set after setState, which leaves it alone. SaveVoucher receives it through the draft and
    // decides whether to shift later numbers.
    insertBefore_ = insert;
    dirty_ = false;
    lblIsAuto->hide();
    edtPzh->setText(QString::number(number));
    edtFjs->setText(QStringLiteral("0"));
    // The header day is kept from the previous voucher; only the lines and totals are cleared.
    clearGrid();
    edtY->setFocus();
}

void TfrmPzSr::modifyVoucher()
{
    if (!haveAccountSet(kNoSet))
        return;
    // Modify works only on a voucher that was found in the store.
    if (!loaded_.exists()) {
        ShowMessage(session_.prompt, QStringLiteral("若要修改凭证，需要先输入：年、月、凭证号，\n找到要修改的凭证，再点击【修改本笔】按钮。"));
        return;
    }
    // A different right number is checked depending on whether the current user made the voucher.
    if (!CheckRight(session_, kDailyWork, loaded_.people.zd == session_.app.userName ? 55 : 56))
        return;
    // Vouchers generated by the system cannot be modified here.
    if (loaded_.isAuto) {
        ShowMessage(session_.prompt, kAutoNotChangeable);
        return;
    }
    maker_.reset();
    setState(EditState::Modifying);
    dirty_ = false;
    focusCell(0, kColZy);
}

void TfrmPzSr::deleteVoucher()
{
    if (!haveAccountSet(kNoSet))
        return;
    if (state_ == EditState::Adding) {
        // Nothing is stored yet: the entry is dropped.
        if (AskYesNo(session_.prompt, QStringLiteral("确实要删除本笔凭证吗？")))
            loadAndShow();
        return;
    }
    // DeleteVoucher does its own asking and checks. Cancelled or refused deletes leave the window
    // as it is.
    const DeleteResult r = DeleteVoucher(session_, set_, loaded_);
    if (r == DeleteResult::Cancelled || r == DeleteResult::Refused)
        return;
    // The header is copied because loadAndShow below replaces loaded_.
    const VoucherHeader h = loaded_.header;
    // When DeleteVoucher reports Empty and the grid has at most one row, the user may close the
    // gap by shifting every later number down by one.
    if (r == DeleteResult::Empty && model_->grid().size() <= 1
        && AskYesNo(session_.prompt, QStringLiteral("当前凭证号 #") + QString::number(h.pzh) + QStringLiteral(" 为空 ") + QStringLiteral("\n")
                                         + QStringLiteral("\n") + QStringLiteral("是否要将本号之后的所有凭证号都前移一位？")))
        ShiftVoucherNumbers(session_, set_.dbname, h.year, h.month, h.pzh, false);
    // Year and month are set under showing_, and the number is set directly, so the single reload
    // below shows the voucher now at the deleted number.
    showing_ = true;
    edtY->setValue(h.year);
    edtM->setValue(h.month);
    showing_ = false;
    edtPzh->setText(QString::number(h.pzh));
    loadAndShow();
}

void TfrmPzSr::addRow()
{
    if (state_ == EditState::Browsing)
        return;
    // The open editor is committed first, so the check sees the text being typed.
    StringGrid1->finishEditing();
    // A problem found in the existing rows blocks the append and puts the cursor in that row's
    // summary cell.
    if (const auto problem = CheckRowsBeforeAppend(model_->grid())) {
        ShowMessage(session_.prompt, problem->message);
        focusCell(problem->row, kColZy);
        return;
    }
    // AppendVoucherRow returns the index of the new row, which may follow the current row rather
    // than the end.
    const int row = AppendVoucherRow(model_->rows(), currentRow());
    model_->changed();
    dirty_ = true;
    focusCell(row, kColZy);
}

void TfrmPzSr::deleteRow()
{
    if (state_ == EditState::Browsing)
        return;
    StringGrid1->finishEditing();
    VoucherGrid& rows = model_->rows();
    const int r = currentRow();
    const int c = currentColumn();
    // The last remaining row is blanked instead of removed, so the grid always keeps at least one
    // row.
    if (rows.size() > 1) {
        rows.erase(rows.begin() + r);
    } else {
        rows[0] = VoucherLineCells{};
    }
    // Row numbers are rebuilt after the removal.
    NumberVoucherRows(rows);
    model_->changed();
    dirty_ = true;
    showTotals();
    // Focus stays at the same position, clamped to the new end. For example, deleting row 4 of
    // rows 0 to 4 moves focus to row 3.
    focusCell(std::min(r, int(rows.size()) - 1), c);
}

void TfrmPzSr::cancelEdit()
{
    // Cancel does nothing while browsing, or when the user answers No.
    if (state_ == EditState::Browsing || !AskYesNo(session_.prompt, QStringLiteral("确实要放弃吗？")))
        return;
    // While modifying, the header may have been changed, so the stored year, month and number are
    // put back first. While adding, the typed number is reloaded.
    if (state_ == EditState::Modifying)
        restoreLoadedHeader();
    loadAndShow();
}

void TfrmPzSr::restoreLoadedHeader()
{
    // The flag keeps the two setValue calls from each loading a voucher.
    showing_ = true;
    edtY->setValue(loaded_.header.year);
    edtM->setValue(loaded_.header.month);
    showing_ = false;
    edtPzh->setText(QString::number(loaded_.header.pzh));
}

void TfrmPzSr::save()
{
    if (state_ == EditState::Browsing || !haveAccountSet(kNoSet))
        return;
    // The open editor is committed so the draft includes the text being typed.
    StringGrid1->finishEditing();
    VoucherDraft draft;
    draft.state = state_;
    draft.header = headerFields();
    draft.grid = model_->grid();
    draft.dirty = dirty_;
    draft.insertBefore = insertBefore_;
    draft.loaded = loaded_;
    draft.maker = maker_;
    // The whole draft, including the dirty flag, the insert flag, the stored voucher and any maker
    // choice, is handed to SaveVoucher, which decides on the outcome.
    const SaveOutcome outcome = SaveVoucher(session_, set_, draft);
    switch (outcome.result) {
    case SaveResult::Saved:
        // The stored number may differ from the typed one, so the header takes the returned number
        // before reloading.
        edtPzh->setText(QString::number(outcome.pzh));
        loadAndShow();
        ShowMessage(session_.prompt, QStringLiteral("保存成功！"));
        break;
    case SaveResult::NothingChanged:
        break;
    // An incomplete entry is thrown away: the grid is cleared and the stored voucher, or the empty
    // number, is shown again.
    case SaveResult::Incomplete:
        clearGrid();
        if (state_ == EditState::Modifying)
            restoreLoadedHeader();
        loadAndShow();
        break;
    case SaveResult::Refused: {
        // The cursor is taken before the rows are replaced, so it can be restored when the refusal
        // names no cell.
        const int r = currentRow(), c = currentColumn();
        model_->rows() = draft.grid;  // amounts as rounded by the rules
        model_->changed();
        showTotals();
        // A refusal that names a row puts the cursor there, in the named column or in the summary
        // column.
        if (outcome.at.row >= 0)
            focusCell(outcome.at.row, outcome.at.column >= 0 ? outcome.at.column : kColZy);
        else
            StringGrid1->setCurrentIndex(model_->index(r, c));
        break;
    }
    }
}

void TfrmPzSr::openMakerDialog()
{
    // Maker changes apply only to a voucher being modified.
    if (state_ != EditState::Modifying) {
        ShowMessage(session_.prompt, QStringLiteral("先点击『修改本笔』，再点击『←修改本行』，才能修改制单人等信息！"));
        return;
    }
    TfrmPzSr_modiZD dialog(set_, session_.app.userName, this);
    dialog.exec();
    const auto choice = dialog.choice();
    // Closing the dialog without a choice changes nothing.
    if (!choice)
        return;
    maker_ = choice;
    // Every row is marked modified so the save rewrites all lines with the new maker information.
    for (auto& row : model_->rows())
        row.markModified();
    model_->changed();
    dirty_ = true;
    VoucherPeople people = loaded_.people;
    // This only previews the names under the grid; the stored voucher changes on save, through
    // maker_.
    if (choice->refreshPeople) {
        people.zg = set_.dwzg;
        people.jz = set_.dwjz;
        people.sh = set_.dwsh;
    }
    if (choice->replaceMaker)
        people.zd = session_.app.userName;
    showPeople(people);
}

void TfrmPzSr::otherShortcut(int entry)
{
    if (!haveAccountSet(kNoSet))
        return;
    // Case numbers are positions in the menu list, so entry 0 saves the current line's summary.
    // Entries 5, 14 and 15 give guidance, and the rest show the not-built message.
    switch (entry) {
    case 0:
        AddSummaryPhrase(session_, model_->grid()[size_t(currentRow())][kColZy].trimmed());
        break;
    case 5:
        ShowMessage(session_.prompt, QStringLiteral("请在【数据输出－－凭证一览表】中导出凭证，\r\r其导出后的 Excel文件符合在这里导入的格式。"));
        break;
    case 14:
        ShowMessage(session_.prompt, state_ == EditState::Adding
                                         ? kNotBuiltMessage
                                         : QStringLiteral("请先点击[新增一笔]，并输入年、月、凭证号，\n\n再生成折旧凭证。"));
        break;
    case 15:
        ShowMessage(session_.prompt, state_ == EditState::Adding
                                         ? kNotBuiltMessage
                                         : QStringLiteral("请先点击[新增一笔]，并输入年、月、凭证号，\n\n再生成汇兑损益凭证。"));
        break;
    default:
        ShowMessage(session_.prompt, kNotBuiltMessage);
    }
}

void TfrmPzSr::reject()
{
    // With unsaved edits, Yes keeps the window open so the user can save; No or a clean window
    // closes it.
    if (dirty_ && AskYesNo(session_.prompt, QStringLiteral("你可能修改了数据,要保存吗?")))
        return;
    QDialog::reject();
    // The calculator is released only when the window actually closes.
    calculator_.reset();
}

// ---- keys ----

bool TfrmPzSr::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the modify-maker link opens the maker dialog in place of the label's own
    // handling.
    if (watched == lblModiZD && event->type() == QEvent::MouseButtonRelease) {
        openMakerDialog();
        return true;
    }
    // Clicks in the grid need a chosen set. While browsing, a one-row grid answers with the how-to
    // message instead of taking the click.
    if (watched == StringGrid1->viewport() && event->type() == QEvent::MouseButtonPress) {
        if (set_.dbname.isEmpty()) {
            ShowMessage(session_.prompt, kNoSet);
            return true;
        }
        if (state_ == EditState::Browsing && model_->grid().size() == 1) {
            ShowMessage(session_.prompt, kBrowsingGrid);
            return true;
        }
        // Clicks that pass may first show a one-time tip for the clicked column; the click then
        // goes on to the grid.
        firstUseTip();
        return false;
    }
    const bool header = watched == edtY || watched == edtM || watched == edtD || watched == edtPzh || watched == edtFjs;
    if (header && event->type() == QEvent::FocusIn) {
        Panel6->setText(QStringLiteral("回车移动到下一编辑框"));
        ActivateInputMethod(0);
        // Typing replaces what the field holds, however the field was entered.
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, line, &QLineEdit::selectAll);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched))
            QTimer::singleShot(0, spin, &QAbstractSpinBox::selectAll);
    }
    // Leaving the number field while browsing loads the typed number, but only when it differs
    // from the voucher shown.
    if (header && event->type() == QEvent::FocusOut && watched == edtPzh && state_ == EditState::Browsing
        && !set_.dbname.isEmpty() && headerNumber() != loaded_.header.pzh)
        loadAndShow();
    if (header && event->type() == QEvent::KeyPress)
        return headerKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::KeyPress) {
        // Keys on the grid and in its open editor use the same handler; only the flag differs.
        if (watched == StringGrid1)
            return gridKey(static_cast<QKeyEvent*>(event), false);
        if (watched == StringGrid1->openEditor())
            return gridKey(static_cast<QKeyEvent*>(event), true);
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmPzSr::headerKey(QWidget* field, QKeyEvent* key)
{
    // Return, Enter and Down move forward, and Up moves back. Any other key goes to the field.
    const bool forward = isEnter(key->key()) || key->key() == Qt::Key_Down;
    if (!forward && key->key() != Qt::Key_Up)
        return false;
    const std::vector<QWidget*> order{edtY, edtM, edtD, edtPzh, edtFjs};
    int i = int(std::find(order.begin(), order.end(), field) - order.begin());
    // Disabled fields are skipped. While browsing, day and attachments are disabled, so Enter on
    // the number field goes straight on to the grid.
    for (i += forward ? 1 : -1; i >= 0 && i < int(order.size()); i += forward ? 1 : -1) {
        if (order[size_t(i)]->isEnabled()) {
            order[size_t(i)]->setFocus();
            return true;
        }
    }
    // Moving forward past the last header field enters the grid at row 0, summary column.
    if (forward && StringGrid1->isEnabled()) {
        focusCell(0, kColZy);
        return true;
    }
    // At either end, the arrow or Enter is still consumed, so it does not reach the field.
    return true;
}

bool TfrmPzSr::gridKey(QKeyEvent* key, bool inEditor)
{
    const int k = key->key();
    // Tab, Backtab and Escape always keep their default meaning.
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape)
        return false;
    if (set_.dbname.isEmpty()) {
        // Keys with no text, such as arrows, get kNoSet; typed characters get a shorter message.
        ShowMessage(session_.prompt, key->text().isEmpty() ? kNoSet : QStringLiteral("请选择账套"));
        return true;
    }
    if (state_ == EditState::Browsing && model_->grid().size() == 1) {
        ShowMessage(session_.prompt, kBrowsingGrid);
        return true;
    }
    firstUseTip();
    const int c = currentColumn();
    VoucherLineCells& row = model_->rows()[size_t(currentRow())];
    // F6 shows the balance of the line's account in both browsing and editing, provided the line
    // has an account code.
    if (k == Qt::Key_F6) {
        StringGrid1->finishEditing();
        if (!row[kColKjdm].trimmed().isEmpty())
            showBalance();
        return true;
    }
    // While browsing, every other key gets the default grid handling.
    if (state_ == EditState::Browsing)
        return false;
    const bool amount = c == kColJfje || c == kColDfje;
    // Space in an amount column is handed to spaceInAmount instead of being typed.
    if (k == Qt::Key_Space && amount) {
        StringGrid1->finishEditing();
        spaceInAmount();
        return true;
    }
    if (k == Qt::Key_Delete) {
        // Delete is ignored in the auxiliary column. Elsewhere it marks the row modified and still
        // lets the grid clear the cell.
        if (c == kColFzmc)
            return true;
        row.markModified();
        dirty_ = true;
        return false;
    }
    // F5 opens the chooser for the current column. In an amount column, the line-data editor opens
    // only for lines that need it.
    if (k == Qt::Key_F5) {
        StringGrid1->finishEditing();
        if (c == kColZy)
            pickSummary();
        else if (c == kColKjmc)
            pickAccount();
        else if (c == kColFzmc)
            pickAuxiliary();
        else if (amount && NeedsLineData(model_->grid()[size_t(currentRow())]))
            editLineData();
        return true;
    }
    if (isEnter(k)) {
        StringGrid1->finishEditing();
        enterInGrid();
        return true;
    }
    // An equals sign typed in an amount column opens the calculator.
    if (amount && key->text() == QLatin1String("=")) {
        StringGrid1->finishEditing();
        openCalculator();
        return true;
    }
    // Any other typed text in the auxiliary column is swallowed, so auxiliary names are set only
    // through the picker.
    if (c == kColFzmc && !key->text().isEmpty())
        return true;
    return false;
}

void TfrmPzSr::enterInGrid()
{
    const int r = currentRow(), c = currentColumn();
    if (c == kColKjmc) {
        VoucherLineCells& row = model_->rows()[size_t(r)];
        // Only a typed name without a code is looked up. A match fills the line; no match clears
        // the typed text.
        if (!row[kColKjmc].trimmed().isEmpty() && row[kColKjdm].trimmed().isEmpty()) {
            if (const PostingAccount* a = FindTypedAccount(accounts_, row[kColKjmc])) {
                PutAccount(row, *a);
                dirty_ = true;
            } else {
                row[kColKjmc].clear();
            }
            model_->changed();
            showTotals();
        }
        // If the account side is still incomplete after the lookup, the account picker opens.
        if (!LineSideComplete(model_->grid()[size_t(r)], kColKjmc))
            pickAccount();
    } else if (c == kColFzmc) {
        VoucherLineCells& row = model_->rows()[size_t(r)];
        // When the stored property is positive but the current property is 0, the line's auxiliary
        // data is reset before the completeness check.
        if (row.number(kColKjsxStored) > 0 && row.number(kColSx) == 0) {
            ResetAuxiliaryData(row);
            model_->changed();
        }
        if (!LineSideComplete(model_->grid()[size_t(r)], kColFzmc))
            pickAuxiliary();
    } else if (c == kColJfje || c == kColDfje) {
        const VoucherLineCells& row = model_->grid()[size_t(r)];
        // An amount needs the line-data editor only on lines that need line data and are not yet
        // complete on this side.
        if (NeedsLineData(row) && !LineSideComplete(row, c))
            editLineData();
    }
    moveAfterEnter();
}

void TfrmPzSr::moveAfterEnter()
{
    const int r = currentRow(), c = currentColumn();
    // Nothing moves outside the summary-to-credit columns, or while the current side is
    // incomplete.
    if (c < kColZy || c > kColDfje || !LineSideComplete(model_->grid()[size_t(r)], c))
        return;
    // Before the credit column, Enter steps one column right.
    if (c < kColDfje) {
        focusCell(r, c + 1);
        return;
    }
    showTotals();
    if (r + 1 < int(model_->grid().size())) {
        VoucherGrid& rows = model_->rows();
        // Entering the next row copies this row's summary into it when it is empty.
        if (rows[size_t(r + 1)][kColZy].isEmpty()) {
            rows[size_t(r + 1)][kColZy] = rows[size_t(r)][kColZy];
            model_->changed();
        }
        focusCell(r + 1, kColZy);
    } else if (!totals_.balanced()) {
        addRow();
    }
}

void TfrmPzSr::spaceInAmount()
{
    // Totals are recomputed first because SpaceInAmount reads them.
    totals_ = SumVoucher(model_->grid());
    const int r = currentRow();
    const auto to = SpaceInAmount(model_->rows()[size_t(r)], currentColumn(), totals_);
    // No target column means the space had no effect.
    if (!to)
        return;
    model_->changed();
    dirty_ = true;
    showTotals();
    focusCell(r, *to);
}

void TfrmPzSr::rowDragged(int from, int to)
{
    StringGrid1->finishEditing();
    const int c = currentColumn();
    // The drag always moves the row in the model. The browsing message below explains that nothing
    // is stored without modify and save.
    model_->moveRow(from, to);
    markDirty();
    focusCell(to, c);
    if (state_ == EditState::Browsing)
        ShowMessage(session_.prompt, kDragWhileBrowsing);
}

// ---- pickers and dialogs ----

void TfrmPzSr::pickSummary()
{
    // The phrase picker is made once, parented to this window, and reused by the auxiliary lookup.
    if (!picker_)
        picker_ = new TfrmSelect2(session_, pickers_, this);
    picker_->request = PickRequest{};
    picker_->request.database = kPhrasesDb;
    picker_->request.query = kPhrasesForPick;
    picker_->request.contextKey = QStringLiteral("pzsr_zy");
    // picked is reset before each run, so an earlier selection is not taken again.
    picker_->picked = false;
    picker_->exec();
    // A cancelled pick, or one without a dataset, leaves the cell unchanged.
    if (!picker_->picked || !picker_->dataset())
        return;
    const int r = currentRow();
    model_->setData(model_->index(r, kColZy), picker_->dataset()->text(QStringLiteral("mc")));
    focusCell(r, kColZy);
}

void TfrmPzSr::pickAccount()
{
    if (!accountPicker_) {
        accountPicker_ = new TfrmSelectKm2(session_, pickers_, this);
        // When the picker reports that the chart may have changed, the account cache is read
        // again, so typed lookups see new accounts.
        connect(accountPicker_, &TfrmSelectKm2::chartMayHaveChanged, this, &TfrmPzSr::openCaches);
    }
    accountPicker_->database = set_.dbname;
    accountPicker_->accountSetName = set_.mc;
    accountPicker_->picked = false;
    accountPicker_->exec();
    const int r = currentRow();
    if (accountPicker_->picked && accountPicker_->dataset()) {
        const Dataset& d = *accountPicker_->dataset();
        PostingAccount a;
        a.dm = d.text(QStringLiteral("dm"));
        a.mc = d.text(QStringLiteral("mc"));
        a.lb = int(d.integer(QStringLiteral("lb")));
        a.fx = int(d.integer(QStringLiteral("fx")));
        a.sx = int(d.integer(QStringLiteral("sx")));
        // The chosen record's code, name and numeric fields fill the current row through
        // PutAccount.
        PutAccount(model_->rows()[size_t(r)], a);
        model_->changed();
        dirty_ = true;
        showTotals();
    }
    // The cursor returns to the account cell, whether or not anything was picked.
    focusCell(r, kColKjmc);
}

void TfrmPzSr::pickAuxiliary()
{
    const int r = currentRow();
    const VoucherLineCells& row = model_->grid()[size_t(r)];
    const int sx = cellInt(row, kColSx);
    // Lines with no positive property have no auxiliary accounts to choose.
    if (sx <= 0)
        return;
    if (!picker_)
        picker_ = new TfrmSelect2(session_, pickers_, this);
    PickRequest& q = picker_->request;
    q = PickRequest{};
    q.database = set_.dbname;
    q.query = QStringLiteral("SELECT * FROM fzkmGL_sx_1bh1kj");
    // The query is narrowed by the canonical kind of the line's property and by the line's account
    // code.
    q.param1 = QString::number(CanonicalKind(sx));
    q.param2 = row[kColKjdm];
    q.kindColumn = QStringLiteral("bh1");
    q.contextKey = QStringLiteral("pzsr_fz");
    q.accountSetName = set_.mc;
    picker_->picked = false;
    picker_->exec();
    if (picker_->picked && picker_->dataset()) {
        const Dataset& d = *picker_->dataset();
        PutAuxiliaryAccount(model_->rows()[size_t(r)], d.integer(QStringLiteral("id")), d.text(QStringLiteral("mc")),
                            int(d.integer(QStringLiteral("sx"))));
        model_->changed();
        dirty_ = true;
    }
    focusCell(r, kColFzmc);
}

void TfrmPzSr::editLineData()
{
    const int r = currentRow(), c = currentColumn();
    VoucherLineCells& row = model_->rows()[size_t(r)];
    const bool credit = c == kColDfje;
    LineDataInput in;
    in.database = set_.dbname;
    in.property = cellInt(row, kColSx);
    in.foreign = row.text(kColFzsx) == QLatin1String("1");
    in.counterpartId = qint64(row.number(kColFzdm2));
    in.counterpartName = row[kColFzmc2];
    in.billType = row[kColQtxx1];
    in.billNumber = row[kColQtxx2];
    in.year = edtY->value();
    in.month = edtM->value();
    in.code = row[kColKjdm];
    in.auxId = qint64(row.number(kColFzdm1));
    // The stored line id is passed only while modifying. New entries pass 0.
    in.lineId = state_ == EditState::Modifying ? row[kColId].toLongLong() : 0;
    in.adjustment = row[kColBz] == QLatin1String("1");
    in.accountFx = cellInt(row, kColFx);
    // Side 0 is debit and 1 is credit. Quantity, price and amount are read from that side's
    // columns.
    in.side = credit ? 1 : 0;
    in.quantity = row.number(credit ? kColDfsl : kColJfsl);
    in.price = row.number(credit ? kColDfdj : kColJfdj);
    in.amount = row.number(c);
    in.voucherNumber = headerNumber();
    in.row = r;
    if (!lineData_)
        lineData_ = new TfrmPzSr2(session_, pickers_, lastPrices_, calculator_, this);
    // Only an accepted edit writes the results back into the row and marks it modified.
    if (lineData_->edit(in)) {
        row[kColBz] = in.adjustment ? QStringLiteral("1") : QString();
        row[kColFzdm2] = QString::number(in.counterpartId);
        row[kColFzmc2] = in.counterpartName;
        row[kColQtxx1] = in.billType;
        row[kColQtxx2] = in.billNumber;
        row[credit ? kColDfsl : kColJfsl] = CellNumber(in.quantity);
        row[credit ? kColDfdj : kColJfdj] = CellNumber(in.price);
        row[c] = CellNumber(in.amount);
        row.markModified();
        model_->changed();
        dirty_ = true;
        showTotals();
    }
    focusCell(r, c);
}

void TfrmPzSr::openCalculator()
{
    const int r = currentRow(), c = currentColumn();
    // The calculator opens with the voucher number and row. A returned value replaces the current
    // amount cell.
    if (const std::optional<double> value = OpenCalculator(calculator_, this, session_.prompt, CalcOpening{0, headerNumber(), r})) {
        VoucherLineCells& row = model_->rows()[size_t(r)];
        row[c] = CellNumber(*value);
        row.markModified();
        model_->changed();
        dirty_ = true;
        showTotals();
    }
    focusCell(r, c);
}

void TfrmPzSr::showBalance()
{
    const VoucherLineCells& row = model_->grid()[size_t(currentRow())];
    // The balance window is created on first use and refilled for each line's account and
    // auxiliary account.
    if (!balance_)
        balance_ = new TfrmDspYE(session_, this);
    balance_->showFor(set_.dbname, edtY->value(), edtM->value(), row[kColKjdm], row[kColKjmc], qint64(row.number(kColFzdm1)),
                      row[kColFzmc], cellInt(row, kColSx), row.text(kColFzsx) == QLatin1String("1"));
}

// ---- first-use tips ----

void TfrmPzSr::firstUseTip()
{
    // Tips appear only during an edit.
    if (state_ == EditState::Browsing)
        return;
    const QString ini = session_.app.settingsFile();
    const VoucherLineCells& row = model_->grid()[size_t(currentRow())];
    const int c = currentColumn();
    const bool property = cellInt(row, kColSx) > 0;
    const bool quantities = carriesQuantities(row);
    // No guided demonstration exists yet that could be running.
    auto tip = [&](const QString& key, const QString& text) {
        // A tip shows only when TakeFirstUseHint reports the key as not yet taken.
        if (TakeFirstUseHint(ini, key, false))
            ShowMessage(session_.prompt, text + kOnlyOnce);
    };
    if (state_ == EditState::Adding) {
        if (c == kColZy) {
            // The IME tip is tied to the IME_chn setting. Writing "0" there both stores a default
            // and stops the tip from showing again.
            if (!SettingExists(ini, QStringLiteral("RunParams"), QStringLiteral("IME_chn"))) {
                WriteSetting(ini, QStringLiteral("RunParams"), QStringLiteral("IME_chn"), QStringLiteral("0"));
                ShowMessage(session_.prompt, QStringLiteral("如果需要在摘要处自动出现一种固定的输入法，\n\n可从软件的主界面进入【其他功能－－运行参数设置】，\n\n"
                                                            "在那里可以选定一种输入法")
                                                 + kOnlyOnce);
            }
        } else if (c == kColKjmc) {
            tip(QStringLiteral("First_pz_Add_kj"), QStringLiteral("输入会计科目的方法：\n\n当光标处于 [会计科目] 列时，\n\n"
                                                                   "按回车键、或　按F5键　就会弹出【会计科目选择】窗口来选择"));
        } else if (c == kColFzmc && property) {
            tip(QStringLiteral("First_pz_Add_fz"), QStringLiteral("输入辅助科目的方法：\n\n当光标处于 [辅助科目] 列时，\n\n"
                                                                   "按回车键、或　按F5键　就会弹出【辅助科目选择】窗口来选择"));
        } else if (c == kColJfje && quantities) {
            tip(QStringLiteral("First_pz_Add_je"), QStringLiteral("输入【数量、单价】[或外币、汇率]的方法：\n\n当光标处于 [借方]或[贷方] 列时，\n\n"
                                                                   "按F5键，或　先输入金额再回车，就会弹出输入窗口"));
        } else if (c == kColDfje && !quantities) {
            tip(QStringLiteral("First_pz_use_calc"), QStringLiteral("在借贷方处，按空格键 = 可以调出计算器"));
        }
        return;
    }
    // While modifying, the tips explain how to change a summary, an account, an auxiliary account
    // or line data.
    if (c == kColZy) {
        tip(QStringLiteral("First_pz_Modi_zy"), QStringLiteral("如果要保存常用的 [摘要]，\n\n可以点击下方的【其他快捷－－保存当前行摘要】，\n\n"
                                                               "以后就可以在 [摘要]列 按F5键　调出该摘要"));
    } else if (c == kColKjmc) {
        tip(QStringLiteral("First_pz_Modi_kj"), QStringLiteral("若要修改会计科目，\n\n当光标处于 [会计科目] 列时，\n\n"
                                                               "按F5键　就会弹出【会计科目选择】窗口，即可重新选择一个"));
    } else if (c == kColFzmc && property) {
        tip(QStringLiteral("First_pz_Modi_fz"), QStringLiteral("若要修改辅助科目，\n\n当光标处于 [辅助科目] 列时，\n\n"
                                                               "按F5键　就会弹出【辅助科目选择】窗口，即可重新选择一个"));
    } else if ((c == kColJfje || c == kColDfje) && quantities) {
        tip(QStringLiteral("First_pz_Modi_je"), QStringLiteral("若要修改【数量、单价】[或外币、汇率]，\n\n当光标处于 [借方]或[贷方] 列时，\n\n"
                                                               "按F5键，就会弹出修改窗口"));
    }
}

} // namespace korvel
