/*
 * A tool dialog where the operator types numbers or expressions row by row in a three-column grid.
 * After each key release CalculateRows recomputes every row and the total; sending stores the
 * rounded total and accepts. Keys reach keyPress both from the grid and, through CalcCellDelegate,
 * from an open cell editor, so Escape, Alt+S, Enter and Down behave alike in both places.
 * OpenCalculator reuses one window while the voucher number stays the same, and prepare empties
 * the rows whenever the opening differs from the previous one.
 */
#include "desk/ui/MyCalc.h"

#include "foundation/Prompt.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QScrollBar>
#include <QVBoxLayout>
#include <functional>

namespace korvel {

namespace {

constexpr int kColNumber = 0, kColInput = 1, kColResult = 2;

const QStringList kExplanation = {
    QString(),
    QStringLiteral("1)最左侧每行可以是一个数字，"),
    QStringLiteral("　也可以是一个四则运算式，"),
    QStringLiteral("　回车或 ↓换行或增加一行。"),
    QString(),
    QStringLiteral("　举例（可以这么输入）："),
    QString(),
    QStringLiteral("　5"),
    QStringLiteral("　5+3"),
    QStringLiteral("　-2"),
    QStringLiteral("　-2+1"),
    QStringLiteral("　(600-10*2)*0.01"),
    QString(),
    QStringLiteral("2)ESC 取消计算，退出"),
    QString(),
    QStringLiteral("3)Alt+S、 或"),
    QStringLiteral("　在最后一行为空时回车，"),
    QStringLiteral("　都可以将最终结果送回来处。"),
};

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The cell editor's keys reach the window before the delegate's own handling of Enter and
// Escape, and every edit is in the model at once, so that each key release recalculates.
class CalcCellDelegate : public QStyledItemDelegate {
public:
    // keys_ receives both key presses and key releases; returning true swallows the key.
    CalcCellDelegate(std::function<bool(QEvent*)> keys, QObject* parent)
        : QStyledItemDelegate(parent), keys_(std::move(keys))
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // createEditor is const, while emitting commitData needs the delegate itself.
            auto* self = const_cast<CalcCellDelegate*>(this);
            // Commits on every edit, so the item text that inputs() reads already holds the typed
            // text when the key release recalculates.
            connect(line, &QLineEdit::textEdited, self, [self, line] { Q_EMIT self->commitData(line); });
        }
        return editor;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Asked before the base class, which would otherwise commit and close the editor on Enter
        // or Escape itself.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && keys_(event))
            return true;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    std::function<bool(QEvent*)> keys_;
};

QTableWidgetItem* NumberItem(int row)
{
    auto* item = new QTableWidgetItem(QString::number(row + 1));
    // Enabled only: the row number can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    item->setTextAlignment(Qt::AlignCenter);
    item->setBackground(QApplication::palette().button());
    return item;
}

QTableWidgetItem* TextItem()
{
    auto* item = new QTableWidgetItem;
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

TfrmCalc::TfrmCalc(Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), prompt_(prompt)
{
    setWindowTitle(QStringLiteral("计算器"));

    StringGrid1 = new QTableWidget(0, 3, this);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("行号"), QStringLiteral("输入区"), QStringLiteral("每行结果区")});
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    StringGrid1->horizontalHeader()->setFixedHeight(30);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setMinimumSectionSize(10);
    StringGrid1->verticalHeader()->setDefaultSectionSize(30);
    StringGrid1->setColumnWidth(kColNumber, 30);
    StringGrid1->setColumnWidth(kColInput, 210);
    StringGrid1->setColumnWidth(kColResult, 90);
    StringGrid1->setWordWrap(false);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged opens the editor as soon as a cell becomes current, so typing starts without
    // a double click.
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers | QAbstractItemView::CurrentChanged);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setItemDelegate(new CalcCellDelegate(
        [this](QEvent* e) {
            // Releases always go on to the editor; they only trigger a recalculation.
            if (e->type() == QEvent::KeyRelease) {
                keyRelease();
                return false;
            }
            return keyPress(static_cast<QKeyEvent*>(e));
        },
        StringGrid1));
    // Catches the grid's own keys when no cell editor is open.
    StringGrid1->installEventFilter(this);
    // The row numbers are not edited: the cursor stays in the two other columns.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // For example Tab or Left onto the row number moves the cursor on to the input cell of the
        // same row.
        if (row >= 0 && column == kColNumber)
            StringGrid1->setCurrentCell(row, kColInput);
    });

    auto* caption = new QLabel(QStringLiteral("说明区"), this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameShape(QFrame::Panel);
    caption->setFrameShadow(QFrame::Raised);
    memo = new QPlainTextEdit(this);
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setPlainText(kExplanation.join(QLatin1Char('\n')));
    auto* explanation = new QVBoxLayout;
    explanation->setSpacing(0);
    explanation->addWidget(caption);
    explanation->addWidget(memo, 1);

    auto* top = new QHBoxLayout;
    // The grid shows its three columns whole; the explanation takes what is left.
    StringGrid1->setMinimumWidth(30 + 210 + 90 + 2 * StringGrid1->frameWidth() + StringGrid1->verticalScrollBar()->sizeHint().width());
    top->addWidget(StringGrid1);
    top->addLayout(explanation, 1);

    btnClear = new QPushButton(QStringLiteral("清空&C"), this);
    edtJG = new QLineEdit(this);
    // The result is what the rows give: it is not typed over.
    edtJG->setReadOnly(true);
    QPalette green = edtJG->palette();
    green.setColor(QPalette::Text, Qt::darkGreen);
    edtJG->setPalette(green);
    QFont bold = edtJG->font();
    bold.setBold(true);
    edtJG->setFont(bold);
    btnSend = new QPushButton(QStringLiteral("送数&S"), this);
    for (QPushButton* b : {btnClear, btnSend})
        b->setAutoDefault(false);
    connect(btnClear, &QPushButton::clicked, this, &TfrmCalc::clearAll);
    connect(btnSend, &QPushButton::clicked, this, &TfrmCalc::send);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnClear);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("最终结果："), this));
    bottom->addWidget(edtJG);
    bottom->addWidget(btnSend);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(544, 312);
    // Starts with one empty row; setRowCount gives every new row its three items.
    setRowCount(1);
}

void TfrmCalc::prepare(const CalcOpening& at)
{
    // A different opening starts from empty rows; the same opening keeps what was typed before.
    if (!(at == at_))
        clearAll();
    at_ = at;
    // Cleared so a value sent during an earlier opening is not returned again after a cancel.
    sent_.reset();
    // Centred on the primary screen's available area; nothing moves when there is no primary
    // screen.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmCalc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    focusInput(0);
}

// Only rows beyond the old count get items; inputs(), rowValues() and recalculate rely on every
// row having items in all three columns.
void TfrmCalc::setRowCount(int rows)
{
    const int before = StringGrid1->rowCount();
    StringGrid1->setRowCount(rows);
    for (int r = before; r < rows; ++r) {
        StringGrid1->setItem(r, kColNumber, NumberItem(r));
        StringGrid1->setItem(r, kColInput, TextItem());
        StringGrid1->setItem(r, kColResult, TextItem());
    }
}

void TfrmCalc::focusInput(int row)
{
    // The editor opens as the cell becomes current (once the grid is visible).
    StringGrid1->setFocus();
    // Clearing the current item first makes the following call a real change even when that cell
    // was already current, so the editor opens.
    StringGrid1->setCurrentItem(nullptr);
    StringGrid1->setCurrentCell(row, kColInput);
}

QStringList TfrmCalc::inputs() const
{
    QStringList out;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        out << StringGrid1->item(r, kColInput)->text();
    return out;
}

QStringList TfrmCalc::rowValues() const
{
    QStringList out;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        out << StringGrid1->item(r, kColResult)->text();
    return out;
}

void TfrmCalc::clearAll()
{
    // An open editor would write its text back into the emptied cell.
    StringGrid1->setCurrentItem(nullptr);
    // Shrinking to zero before growing to one gives the single row fresh, empty items.
    StringGrid1->setRowCount(0);
    setRowCount(1);
    edtJG->clear();
    result_ = CalcResult{};
    // A hidden window gets focusInput from showEvent instead.
    if (isVisible())
        focusInput(0);
}

void TfrmCalc::recalculate()
{
    // rowValues has one entry per input row, so each index r names an existing result item.
    result_ = CalculateRows(inputs());
    for (int r = 0; r < result_.rowValues.size(); ++r)
        StringGrid1->item(r, kColResult)->setText(result_.rowValues[r]);
    edtJG->setText(result_.total);
}

void TfrmCalc::send()
{
    // Recalculated first, so the total matches the grid even if no key release came after the last
    // edit.
    recalculate();
    if (!CalcTotalSendable(result_)) {
        ShowMessage(prompt_, CalcRefusedMessage());
        return;
    }
    // An empty total sends nothing: sent_ stays empty and the dialog still accepts.
    if (!edtJG->text().isEmpty())
        sent_ = CalcValueToSend(edtJG->text(), at_.mode);
    accept();
}

bool TfrmCalc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == StringGrid1 && event->type() == QEvent::KeyPress)
        return keyPress(static_cast<QKeyEvent*>(event));
    if (watched == StringGrid1 && event->type() == QEvent::KeyRelease)
        keyRelease();
    return QDialog::eventFilter(watched, event);
}

void TfrmCalc::keyRelease()
{
    // Keys in the result column change nothing, so no recalculation is needed there.
    if (StringGrid1->currentColumn() == kColInput)
        recalculate();
}

// Returns true to swallow the key. Printable characters a column does not accept are swallowed;
// other keys pass except Enter and Down.
bool TfrmCalc::keyPress(QKeyEvent* key)
{
    const int k = key->key();
    if (k == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (k == Qt::Key_S && key->modifiers() == Qt::AltModifier) {
        send();
        return true;
    }
    const int row = StringGrid1->currentRow(), column = StringGrid1->currentColumn();
    if (row < 0)
        return false;
    const QString text = key->text();
    if (text.size() == 1 && text[0].isPrint()) {
        const bool accepted = column == kColInput ? CalcInputKeyAccepted(text[0]) : CalcResultKeyAccepted(text[0]);
        return !accepted;
    }
    const bool enter = IsEnter(k);
    if (!enter && k != Qt::Key_Down)
        return false;
    const int last = StringGrid1->rowCount() - 1;
    const QStringList typed = inputs();
    const bool empty = typed[row].trimmed().isEmpty();
    // Last row empty and the row above it empty too: the key is swallowed and nothing happens.
    // Enter on an empty only row falls through and sends.
    if (row == last && row > 0 && empty && typed[row - 1].trimmed().isEmpty())
        return true;
    // Above the last row, Down is left to the grid's own movement and Enter moves one row down in
    // the same column.
    if (row < last) {
        if (!enter)
            return false;
        StringGrid1->setCurrentCell(row + 1, column);
        return true;
    }
    // A non-empty last row gets a new row below it, and the cursor moves onto that row.
    if (!empty) {
        setRowCount(last + 2);
        StringGrid1->setCurrentCell(last + 1, column);
        return true;
    }
    // An empty last row below a non-empty one: Enter sends the total, while Down does nothing.
    if (enter)
        send();
    return true;
}

std::optional<double> OpenCalculator(std::unique_ptr<TfrmCalc>& holder, QWidget* parent, Prompt& prompt, const CalcOpening& at)
{
    // A window for another voucher is dropped; prepare then compares the whole opening to decide
    // whether to clear the rows.
    if (holder && holder->opening().voucherNumber != at.voucherNumber)
        holder.reset();
    if (!holder)
        holder = std::make_unique<TfrmCalc>(prompt);
    // The holder owns the window; the caller is its parent only while it is shown, so that
    // neither deletes it behind the other's back.
    holder->setParent(parent, holder->windowFlags());
    holder->prepare(at);
    holder->exec();
    // Detached after exec, so the parent's deletion never deletes the window the holder still
    // owns.
    holder->setParent(nullptr, holder->windowFlags());
    // Empty when the dialog was cancelled or the total sent was empty.
    return holder->sentValue();
}

} // namespace korvel
