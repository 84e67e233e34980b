/*
 * Drives opening-balance entry for one account set. Choosing a set in cmbZT builds an OpeningBook
 * and lists its accounts. Choosing an account lists its auxiliary accounts from auxFor and loads
 * that account's figures; choosing an auxiliary account reloads the figures for that pair. Eight
 * line edits form two columns of four rows. figures() reads them, ValidateOpeningEntry checks them
 * on each selection and SaveOpeningEntry checks them on 保存, with the reasons shown in memo.
 * account_ and aux_ index book_->accounts() and auxList_, and both are reset whenever the set
 * changes.
 */
#include "basics/ui/MyJcYe2.h"

#include "basics/ui/MyScNcYe2.h"
#include "books/Kinds.h"
#include "foundation/Prompt.h"
#include "frame/Navigation.h"
#include "frame/SelectAccountSet.h"
#include "frame/ui/MyHelp.h"
#include "widgets/AccountSetPickerUi.h"
#include "widgets/InputMethod.h"
#include "widgets/LineEditChecks.h"
#include "widgets/WindowHeading.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace korvel {

namespace {

const QString kNoSet = QStringLiteral("请先选择一个账套！");

// These buttons never become the dialog's default when focused, so a Return that reaches the
// dialog does not press one of them.
QPushButton* newButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

// The lists are read-only, and each is refilled as a whole through its string model's
// setStringList.
QListView* newList(QWidget* parent, QStringListModel* model)
{
    auto* v = new QListView(parent);
    v->setModel(model);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setUniformItemSizes(true);
    return v;
}

} // namespace

TfrmJcYe2::TfrmJcYe2(const Session& session, QWidget* parent)
    : QDialog(parent)
    , session_(session)
{
    setWindowTitle(QStringLiteral("账套初始数据录入"));
    resize(1100, 660);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NewWindowHeading(QStringLiteral("账套初始数据录入"), this));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("选择账套："), this));
    cmbZT = new QComboBox(this);
    cmbZT->setMinimumWidth(240);
    bar->addWidget(cmbZT);
    lblPeriod = new QLabel(this);
    lblMonthStart = new QLabel(this);
    lblMonthStart->setStyleSheet(QStringLiteral("color: #b00000"));
    bar->addWidget(lblPeriod);
    bar->addWidget(lblMonthStart);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* columns = new QHBoxLayout;
    layout->addLayout(columns, 1);
    auto* boxAccounts = new QGroupBox(QStringLiteral("会计科目"), this);
    auto* boxAux = new QGroupBox(QStringLiteral("辅助科目"), this);
    auto* boxEntry = new QGroupBox(QStringLiteral("录入数据"), this);
    accountModel_ = new QStringListModel(this);
    auxModel_ = new QStringListModel(this);
    lstAccounts = newList(boxAccounts, accountModel_);
    lstAux = newList(boxAux, auxModel_);
    (new QVBoxLayout(boxAccounts))->addWidget(lstAccounts);
    (new QVBoxLayout(boxAux))->addWidget(lstAux);
    columns->addWidget(boxAccounts, 3);
    columns->addWidget(boxAux, 2);
    columns->addWidget(boxEntry, 4);

    auto* entry = new QVBoxLayout(boxEntry);
    lblAccount = new QLabel(boxEntry);
    lblAux = new QLabel(boxEntry);
    for (QLabel* l : {lblAccount, lblAux}) {
        l->setWordWrap(true);
        entry->addWidget(l);
    }
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("金额"), boxEntry), 0, 1, Qt::AlignCenter);
    lblSecondHead = new QLabel(QStringLiteral("(本列不必填写)"), boxEntry);
    grid->addWidget(lblSecondHead, 0, 2, Qt::AlignCenter);
    // The grid rows 1 to 4 hold rowNames 0 to 3 and the columns hold amounts and the second
    // column. Each field is stored at fields[c * 4 + r], so fields[0..3] form the amount column
    // and fields[4..7] the second column. For example, the month-start credit row (r = 2) in
    // column 1 is fields[6].
    const QString rowNames[] = {QStringLiteral("年初余额"), QStringLiteral("月初借方累计"), QStringLiteral("月初贷方累计"), QStringLiteral("月初余额")};
    for (int r = 0; r < 4; ++r) {
        rowLabels[r] = new QLabel(rowNames[r], boxEntry);
        grid->addWidget(rowLabels[r], r + 1, 0);
        for (int c = 0; c < 2; ++c) {
            auto* e = new QLineEdit(boxEntry);
            e->setMaxLength(15);
            e->setAlignment(Qt::AlignRight);
            // The amount column accepts 2 decimals and the second column accepts 4.
            InstallNumberKeyFilter(e, c == 0 ? 2 : 4, NumberKind::Decimal);
            // The dialog watches each field's keys so that eventFilter can turn Return or Enter
            // into a move to the next field.
            e->installEventFilter(this);
            fields[c * 4 + r] = e;
            grid->addWidget(e, r + 1, c + 1);
        }
    }
    entry->addLayout(grid);
    btnSave = newButton(QStringLiteral("保存"), boxEntry);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch(1);
    saveRow->addWidget(btnSave);
    entry->addLayout(saveRow);
    memo = new QTextEdit(boxEntry);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setFocusPolicy(Qt::NoFocus);
    entry->addWidget(memo, 1);

    lblLoading = new QLabel(QStringLiteral("正在导入数据，请稍候......"), this);
    lblLoading->hide();
    layout->addWidget(lblLoading);

    auto* buttons = new QHBoxLayout;
    btnImport = newButton(QStringLiteral("从 Excel 导入"), this);
    btnExport = newButton(QStringLiteral("导出到 Excel"), this);
    btnList = newButton(QStringLiteral("一览表显示"), this);
    btnBalanceSheet = newButton(QStringLiteral("查看负债表"), this);
    btnCheck = newButton(QStringLiteral("全面检测"), this);
    btnFormat = newButton(QStringLiteral("查看导入的格式"), this);
    btnHelp = newButton(QStringLiteral("操作说明"), this);
    btnExit = newButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnImport, btnExport, btnList, btnBalanceSheet, btnCheck, btnFormat, btnHelp, btnExit})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // activated fires only when the user picks an entry, not on setCurrentIndex, so the -1 set at
    // the end of the constructor does not load any account set.
    connect(cmbZT, &QComboBox::activated, this, &TfrmJcYe2::chooseAccountSet);
    // Refilling either list is done under a QSignalBlocker, so these handlers run only for rows
    // the user selects, never for a model that is being reset.
    connect(lstAccounts->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { chooseAccount(i.row()); });
    connect(lstAux->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { chooseAux(i.row()); });
    connect(btnSave, &QPushButton::clicked, this, &TfrmJcYe2::save);
    connect(btnCheck, &QPushButton::clicked, this, &TfrmJcYe2::fullCheck);
    connect(btnList, &QPushButton::clicked, this, &TfrmJcYe2::openList);
    connect(btnHelp, &QPushButton::clicked, this, [] { ShowHelp(3); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Import and format lead only to kNotBuiltMessage, and only once a set is chosen; without a
    // set, haveAccountSet shows its own request instead.
    auto notBuilt = [this] {
        if (haveAccountSet())
            ShowMessage(session_.prompt, kNotBuiltMessage);
    };
    connect(btnImport, &QPushButton::clicked, this, notBuilt);
    connect(btnFormat, &QPushButton::clicked, this, notBuilt);
    connect(btnExport, &QPushButton::clicked, this, [this] {
        ShowMessage(session_.prompt, QStringLiteral("请按以下操作：\n\n　　点击【一览表显示】，出现【初始余额表】界面\n\n--->选择【总账科目、明细科目、"
                                                    "辅助科目】之一\n\n--->点击帐套名称\n\n--->点击【导出到 Excel】"));
    });
    connect(btnBalanceSheet, &QPushButton::clicked, this, [this] {
        ShowMessage(session_.prompt,
                    QStringLiteral("请按以下操作：\n\n　　退出本处，进入【日常业务－－期末处理】，\n\n--->选择本账套，并在其右侧年月处输入：启用年、月，\n\n"
                                   "--->点击【开始】，即可生成启用年、月的资产负债表，并按提示查看，\n\n"
                                   "--->可多次往复，即：发现有误时可再去输入初余后，再去运行期末处理。"));
    });

    // Numbers are typed here: the input method stays off.
    ActivateInputMethod(0);
    // The picker is filled from registry_ and then left with no selection, so nothing loads until
    // the user picks a set.
    LoadAccountSetPicker(registry_, cmbZT, false, session_);
    cmbZT->setCurrentIndex(-1);
}

TfrmJcYe2::~TfrmJcYe2() = default;

bool TfrmJcYe2::haveAccountSet()
{
    if (book_)
        return true;
    ShowMessage(session_.prompt, kNoSet);
    return false;
}

// Everything is cleared first, so an unresolved set or a failed database open leaves no book_,
// empty lists and both indexes at -1.
void TfrmJcYe2::chooseAccountSet(int index)
{
    memo->clear();
    lblLoading->show();
    book_.reset();
    accountModel_->setStringList({});
    auxModel_->setStringList({});
    auxList_.clear();
    account_ = aux_ = -1;
    set_ = AccountSetContext{};
    if (registry_ && index >= 0)
        SelectAccountSet(session_, *registry_, index, cmbZT->itemText(index), set_);
    // An empty dbname means no set was resolved. With index -1 the method only clears the dialog;
    // with a real index it closes the dialog.
    if (set_.dbname.isEmpty()) {
        lblLoading->hide();
        if (index >= 0)
            reject();  // the account set's database is missing: said already
        return;
    }
    const int y = set_.beginYear, m = set_.beginMonth;
    lblPeriod->setText(QStringLiteral("该账套启用时间为：%1年%2月，").arg(y).arg(m));
    lblMonthStart->setText(QStringLiteral("以下“月初”均指%1年%2月初").arg(y).arg(m));
    // The "月初" note appears only when the set starts in a month other than January.
    lblMonthStart->setVisible(m != 1);
    rowLabels[0]->setText(QStringLiteral("%1年初余额").arg(y));
    lblAccount->clear();
    lblAux->clear();
    try {
        // If constructing the OpeningBook throws a DbError, the failure text is shown and book_
        // stays null, so later actions ask for an account set again.
        book_ = std::make_unique<OpeningBook>(set_);
    } catch (const DbError& e) {
        lblLoading->hide();
        ShowMessage(session_.prompt, DbFailureText(set_.dbname, e.kind));
        return;
    }
    // A January start has no accumulations and no month opening of its own.
    for (int r = 1; r < 4; ++r) {
        // For a January start, rows 1 to 3 are hidden in both columns (fields[r] and fields[4 +
        // r]); only the year-opening row remains.
        rowLabels[r]->setVisible(!book_->januaryStart());
        fields[r]->setVisible(!book_->januaryStart());
        fields[4 + r]->setVisible(!book_->januaryStart());
    }
    for (QLineEdit* e : fields)
        e->clear();
    QStringList texts;
    for (const OpeningAccount& a : book_->accounts())
        texts << a.text();
    // The accounts are listed with no current row, and no selection signal fires, so no figures
    // load until the user clicks an account.
    const QSignalBlocker quiet(lstAccounts->selectionModel());
    accountModel_->setStringList(texts);
    lblLoading->hide();
}

void TfrmJcYe2::chooseAccount(int row)
{
    // Rows outside book_->accounts() are ignored. aux_ is reset so that the figures load for the
    // account alone.
    if (!book_ || row < 0 || row >= int(book_->accounts().size()))
        return;
    account_ = row;
    aux_ = -1;
    const OpeningAccount& a = book_->accounts()[row];
    auxList_ = book_->auxFor(a);
    QStringList texts;
    for (const OpeningAux& x : auxList_)
        texts << x.text();
    {
        // The blocker stops the reset of the auxiliary list from firing chooseAux with a stale
        // row.
        const QSignalBlocker quiet(lstAux->selectionModel());
        auxModel_->setStringList(texts);
    }
    // An fx of 0 is shown as 借方, and any other value is shown as 贷方.
    lblAccount->setText(QStringLiteral("当前会计科目：") + a.text() + QStringLiteral("\n    辅助核算：") + KindName(a.sx)
                        + QStringLiteral("  正常余额方向：") + (a.fx == 0 ? QStringLiteral("借方") : QStringLiteral("贷方")));
    lblAux->clear();
    lblSecondHead->setText(QStringLiteral("(本列不必填写)"));
    loadEntry();
    validateOnSelection();
}

void TfrmJcYe2::chooseAux(int row)
{
    if (!book_ || account_ < 0 || row < 0 || row >= int(auxList_.size()))
        return;
    aux_ = row;
    const OpeningAccount& a = book_->accounts()[account_];
    const OpeningAux& x = auxList_[row];
    lblAux->setText(QStringLiteral("当前辅助科目：") + x.text());
    QString head = QStringLiteral("(本列不必填写)");
    // The second column's heading becomes 数量 when the account's sx is 4 or 14. It becomes 外币 when
    // the auxiliary account's currentSx is 1, and that overrides 数量. Otherwise the column keeps
    // its "need not be filled" heading.
    if (a.sx == 4 || a.sx == 14)
        head = QStringLiteral("数量");
    if (x.currentSx == 1)
        head = QStringLiteral("外币");
    lblSecondHead->setText(head);
    loadEntry();
    validateOnSelection();
}

void TfrmJcYe2::loadEntry()
{
    const OpeningAccount& a = book_->accounts()[account_];
    // When no auxiliary account is chosen, the figures are loaded with auxId 0.
    const qint64 auxId = aux_ >= 0 ? auxList_[aux_].id : 0;
    const QStringList texts = OpeningFiguresAsTexts(book_->load(a.code, auxId));
    for (int i = 0; i < 8; ++i)
        fields[i]->setText(book_->januaryStart() && i % 4 != 0 ? QString() : texts.value(i));
}

OpeningFigures TfrmJcYe2::figures() const
{
    QStringList texts;
    // All eight fields are read in fields order, including the hidden ones, which are blank for a
    // January start.
    for (QLineEdit* e : fields)
        texts << e->text();
    return OpeningFiguresFromTexts(texts);
}

void TfrmJcYe2::showExplanation(const QStringList& lines, bool failed)
{
    memo->setStyleSheet(failed ? QStringLiteral("color: #c00000") : QString());
    memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QString TfrmJcYe2::explanation() const { return memo->toPlainText(); }

void TfrmJcYe2::validateOnSelection()
{
    QStringList lines;
    const OpeningAccount* a = account_ >= 0 ? &book_->accounts()[account_] : nullptr;
    const OpeningAux* x = aux_ >= 0 ? &auxList_[aux_] : nullptr;
    // Any rule number above 0 counts as a failure and turns the text red; the lines are shown
    // whether or not a rule failed.
    const int rule = ValidateOpeningEntry(a, auxList_, x, figures(), book_->januaryStart(), OpeningMode::Selection, &lines);
    showExplanation(lines, rule > 0);
}

void TfrmJcYe2::save()
{
    if (!book_) {
        ShowMessage(session_.prompt, kNoSet);
        return;
    }
    QStringList lines;
    const OpeningAccount* a = account_ >= 0 ? &book_->accounts()[account_] : nullptr;
    const OpeningAux* x = aux_ >= 0 ? &auxList_[aux_] : nullptr;
    // The explanation stands in the window while the refusal that points to it is shown.
    const bool saved = SaveOpeningEntry(session_, *book_, a, auxList_, x, figures(), &lines,
                                        [this](const QStringList& why) { showExplanation(why, true); });
    // The reasons are shown in red only when the save failed and gave reasons; after a successful
    // save any lines are shown in the normal colour.
    showExplanation(lines, !saved && !lines.isEmpty());
}

void TfrmJcYe2::fullCheck()
{
    if (!haveAccountSet())
        return;
    // The check covers the whole book file for the book's year, not just the account that is
    // currently selected.
    FullOpeningCheck(session_, book_->file(), book_->year());
    // A kjsx the check rewrote is read again.
    book_->reload();
}

void TfrmJcYe2::openList()
{
    if (!haveAccountSet())
        return;
    // The balance list opens modally, limited to this set's name and year.
    TfrmScNcYe2 list(session_, this);
    list.restrictTo(set_.mc, book_->year());
    list.exec();
}

QWidget* TfrmJcYe2::nextField(QWidget* from) const
{
    // With a January start, fields 1 to 3 and 5 to 7 are hidden, so Enter moves 0 → 4 → 保存.
    // Otherwise it moves 0 → 1 → 2 → 3 → 4 → 5 → 6 → 7 → 保存. A widget that is not in fields gives
    // index 8 and therefore nullptr.
    const bool hidden = book_ && book_->januaryStart();
    const int i = int(std::find(fields.begin(), fields.end(), from) - fields.begin());
    switch (i) {
    case 0: return hidden ? fields[4] : fields[1];
    case 1: return fields[2];
    case 2: return fields[3];
    case 3: return fields[4];
    case 4: return hidden ? static_cast<QWidget*>(btnSave) : fields[5];
    case 5: return fields[6];
    case 6: return fields[7];
    case 7: return btnSave;
    default: return nullptr;
    }
}

bool TfrmJcYe2::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter moves the focus and is consumed only when nextField finds a target; every
    // other event goes on to QDialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            if (QWidget* next = nextField(static_cast<QWidget*>(watched))) {
                next->setFocus(Qt::TabFocusReason);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace korvel
