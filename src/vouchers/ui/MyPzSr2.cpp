/*
 * The line-data dialog for one voucher line. It edits the line's quantity, price and amount (or
 * its foreign amount, rate and amount) and the line's journal details. edit() calls load() to fill
 * the widgets from a LineDataInput, runs the dialog modally, and on acceptance copies result()
 * back to the caller. While the dialog is open, eventFilter sends focus loss to leaveField(),
 * which reconciles the three numbers, and sends keys to fieldKey(), the price fetch, the
 * counterpart picker and the calculator. lastPrices_ and calculator_ are references held by the
 * creator and shared with it, so the last saved price and the calculator outlive each line.
 */
#include "vouchers/ui/MyPzSr2.h"

#include "database/MyDBUtils.h"
#include "desk/ui/MyCalc.h"
#include "foundation/MyCheckInput.h"
#include "foundation/Periods.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "vouchers/VoucherLines.h"
#include "widgets/LineEditChecks.h"
#include "basics/ui/MySelect2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel {

namespace {

// Empty or unparseable text counts as 0, so a cleared field reconciles as zero instead of failing.
double FieldNumber(const QLineEdit* edit) { return ParseDecimal(edit->text().trimmed()).value_or(0); }

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TfrmPzSr2::TfrmPzSr2(const Session& session, PickerState& pickers, LastPrices& lastPrices,
                     std::unique_ptr<TfrmCalc>& calculator, QWidget* parent)
    : QDialog(parent), session_(session), pickers_(pickers), lastPrices_(lastPrices), calculator_(calculator)
{
    setWindowTitle(QStringLiteral("输入凭证的辅助信息"));
    auto* layout = new QVBoxLayout(this);
    // The dialog's height follows the panels shown for the line.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    panel1 = new QWidget(this);
    auto* quantityGrid = new QGridLayout(panel1);
    quantityGrid->setContentsMargins(0, 0, 0, 0);
    lblSL = new QLabel(panel1);
    lblDJ = new QLabel(panel1);
    lblJE = new QLabel(panel1);
    edtSL = new QLineEdit(panel1);
    edtDJ = new QLineEdit(panel1);
    edtJE = new QLineEdit(panel1);
    lblBYSLYE = new QLabel(panel1);
    lblBYSLYE->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBYSLYE->setMinimumWidth(260);
    lblDJSM = new QLabel(QStringLiteral("在数量栏按等号调出计算器\n光标处于单价栏时：\nF5 自动提取上  月末单价\n"
                                        "F6 自动提取移动平均单价\nF7 提取本次操作最后单价"),
                         panel1);
    chkQmth = new QCheckBox(panel1);
    quantityGrid->addWidget(lblSL, 0, 0);
    quantityGrid->addWidget(edtSL, 0, 1);
    quantityGrid->addWidget(lblBYSLYE, 0, 2);
    quantityGrid->addWidget(lblDJ, 1, 0);
    quantityGrid->addWidget(edtDJ, 1, 1);
    // The key hint spans rows 1 to 3 of the third column, beside the price and amount fields.
    quantityGrid->addWidget(lblDJSM, 1, 2, 3, 1, Qt::AlignRight | Qt::AlignTop);
    quantityGrid->addWidget(lblJE, 2, 0);
    quantityGrid->addWidget(edtJE, 2, 1);
    quantityGrid->addWidget(chkQmth, 4, 0, 1, 3);
    for (QLineEdit* e : {edtSL, edtDJ, edtJE}) {
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(140);
    }
    layout->addWidget(panel1);

    auto* journal = new QGroupBox(QStringLiteral("日记账信息："), this);
    panel2 = journal;
    auto* journalGrid = new QGridLayout(journal);
    edtFzmc2 = new QLineEdit(journal);
    // The counterpart is an auxiliary account of kind 7: it is chosen (F5), not typed.
    edtFzmc2->setReadOnly(true);
    edtFzmc2->setMinimumWidth(220);
    cmbQtxx1 = new QComboBox(journal);
    cmbQtxx1->setEditable(true);
    edtQtxx2 = new QLineEdit(journal);
    LimitGbkLength(edtQtxx2, 8);
    journalGrid->addWidget(new QLabel(QStringLiteral("对方单位："), journal), 0, 0);
    journalGrid->addWidget(edtFzmc2, 0, 1);
    journalGrid->addWidget(new QLabel(QStringLiteral("( F5选择 )"), journal), 0, 2);
    journalGrid->addWidget(new QLabel(QStringLiteral("票据类型："), journal), 1, 0);
    journalGrid->addWidget(cmbQtxx1, 1, 1);
    journalGrid->addWidget(new QLabel(QStringLiteral("( 直接输入或上下箭头选择 )"), journal), 1, 2);
    journalGrid->addWidget(new QLabel(QStringLiteral("票据号码："), journal), 2, 0);
    journalGrid->addWidget(edtQtxx2, 2, 1);
    layout->addWidget(panel2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnSave = new QPushButton(QStringLiteral("保  存"), this);
    btnCancel = new QPushButton(QStringLiteral("放  弃"), this);
    for (QPushButton* b : {btnSave, btnCancel}) {
        // With autoDefault off, neither button becomes the dialog default, so Enter in a field
        // reaches eventFilter for navigation instead of pressing Save or Cancel.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TfrmPzSr2::save);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Amount keeps 2 decimal places and price keeps 4.
    InstallNumberKeyFilter(edtJE, 2, NumberKind::Decimal);
    InstallNumberKeyFilter(edtDJ, 4, NumberKind::Decimal);
    // The quantity's places depend on the line; its filter runs in eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{edtSL, edtDJ, edtJE, edtFzmc2, cmbQtxx1, edtQtxx2})
        w->installEventFilter(this);
}

void TfrmPzSr2::load(const LineDataInput& data)
{
    data_ = data;
    // Goods lines are properties 4 and 14; the foreign flag only counts on a line that is not
    // goods.
    goods_ = data.property == 4 || data.property == 14;
    foreignLine_ = !goods_ && data.foreign;
    // Quantity places follow the line: a foreign amount keeps 2 (e.g. 123.45) and a goods quantity
    // keeps 4 (e.g. 1.2500).
    quantityDecimals_ = foreignLine_ ? 2 : 4;

    // Side 0 is debit; any other value is labelled credit.
    const QString side = data.side == 0 ? QStringLiteral("借方") : QStringLiteral("贷方");
    lblJE->setText(side + QStringLiteral("金额"));
    lblSL->setText(side + (goods_ ? QStringLiteral("数量") : QStringLiteral("外币")));
    lblDJ->setText(side + (goods_ ? QStringLiteral("单价") : QStringLiteral("汇率")));
    chkQmth->setText(goods_ ? QStringLiteral("这是调账处理，允许数量或单价为0") : QStringLiteral("这是调汇处理，允许外币或汇率为0"));
    chkQmth->setChecked(data.adjustment);
    edtSL->setText(CellNumber(data.quantity));
    edtDJ->setText(CellNumber(data.price));
    edtJE->setText(CellNumber(data.amount));
    lblBYSLYE->clear();

    // Bill types are needed only for journal lines (property 2), and readBillTypes loads them once
    // per dialog.
    if (data.property == 2)
        readBillTypes();
    edtFzmc2->setText(data.counterpartName);
    // The selection is cleared so the edit text shows the line's own bill type, even one that is
    // not in the list.
    cmbQtxx1->setCurrentIndex(-1);
    cmbQtxx1->setEditText(data.billType);
    edtQtxx2->setText(data.billNumber);

    const bool quantities = goods_ || foreignLine_;
    panel1->setVisible(quantities);
    panel2->setVisible(data.property == 2);
    // Under the fixed-size constraint, adjustSize shrinks the dialog to the panels just made
    // visible.
    adjustSize();
    (quantities ? static_cast<QWidget*>(edtSL) : edtFzmc2)->setFocus();
}

bool TfrmPzSr2::edit(LineDataInput& data)
{
    load(data);
    // Cancel, Escape or closing the window leaves the caller's data unchanged.
    if (exec() != QDialog::Accepted)
        return false;
    data = result();
    return true;
}

LineDataInput TfrmPzSr2::result() const
{
    // The result starts from data_, so fields the dialog never shows, and the counterpartId set by
    // the picker, pass through.
    LineDataInput r = data_;
    r.adjustment = chkQmth->isChecked();
    r.counterpartName = edtFzmc2->text();
    r.billType = cmbQtxx1->currentText();
    r.billNumber = edtQtxx2->text();
    // Price is rounded with the quantity rule and amount with the amount rule.
    r.quantity = RoundQuantity(FieldNumber(edtSL));
    r.price = RoundQuantity(FieldNumber(edtDJ));
    r.amount = RoundAmount(FieldNumber(edtJE));
    return r;
}

void TfrmPzSr2::save()
{
    data_ = result();
    // Only lines that keep a price have one worth offering by F7.
    if (foreignLine_)
        lastPrices_.rate = data_.price;
    else if (goods_)
        lastPrices_.unitPrice = data_.price;
    // accept() ends the exec() in edit(), which then reads result() again and gets the same
    // values.
    accept();
}

bool TfrmPzSr2::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move within the dialog leaves a field; a picker or message box opening does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // On this focus loss, the field being left tells ReconcileLineData which value was
            // just entered.
            if (watched == edtSL)
                leaveField(LineDataField::Quantity);
            else if (watched == edtDJ)
                leaveField(LineDataField::Price);
            else if (watched == edtJE)
                leaveField(LineDataField::Amount);
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // "=" in the quantity field opens the calculator and is consumed, so it is never typed.
        if (watched == edtSL && k->text() == QLatin1String("=")) {
            openCalculator();
            return true;
        }
        // Navigation and function keys are handled before the character filter and never reach it.
        if (fieldKey(watched, k->key()))
            return true;
        // The quantity filter runs here because its decimal places change per line. The caret and
        // the selected length let a typed character replace a selection.
        if (watched == edtSL && k->text().size() == 1 && k->text()[0].isPrint()) {
            const int caret = edtSL->hasSelectedText() ? edtSL->selectionStart() : edtSL->cursorPosition();
            if (!FilterNumberKey(edtSL->text(), caret, int(edtSL->selectedText().size()), quantityDecimals_,
                                 NumberKind::Decimal, k->text()[0]))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Enter and the arrows move between the fields; F5–F7 fetch a price, F5 picks a counterpart.
bool TfrmPzSr2::fieldKey(QObject* watched, int key)
{
    // Enter and Down move forward and Up moves back, but only among the numeric fields; journal
    // fields answer Enter only.
    const bool down = IsEnter(key) || key == Qt::Key_Down;
    QWidget* next = nullptr;
    if (watched == edtSL && down)
        next = edtDJ;
    else if (watched == edtDJ && down)
        next = edtJE;
    else if (watched == edtDJ && key == Qt::Key_Up)
        next = edtSL;
    else if (watched == edtDJ && (key == Qt::Key_F5 || key == Qt::Key_F6 || key == Qt::Key_F7)) {
        fetchPrice(key);
        return true;
    } else if (watched == edtJE && key == Qt::Key_Up)
        next = edtDJ;
    else if (watched == edtJE && down)
        next = panel2->isVisible() ? static_cast<QWidget*>(edtFzmc2) : btnSave;
    else if (watched == edtFzmc2 && key == Qt::Key_F5) {
        pickCounterpart();
        return true;
    } else if (watched == edtFzmc2 && IsEnter(key))
        next = cmbQtxx1;
    else if (watched == cmbQtxx1 && IsEnter(key))
        next = edtQtxx2;
    else if (watched == edtQtxx2 && IsEnter(key))
        next = btnSave;
    // Any other key returns false, so eventFilter passes it to the character filter and then to
    // the base dialog.
    if (!next)
        return false;
    // TabFocusReason passes the reason check on FocusOut, so the field being left is reconciled.
    next->setFocus(Qt::TabFocusReason);
    return true;
}

void TfrmPzSr2::leaveField(LineDataField field)
{
    // The values are gathered in the order amount, quantity, price.
    LineDataValues v{FieldNumber(edtJE), FieldNumber(edtSL), FieldNumber(edtDJ)};
    ReconcileLineData(v, field, chkQmth->isChecked(), foreignLine_);
    // All three fields are written back, because reconciliation may change any of them.
    edtJE->setText(CellNumber(v.amount));
    edtSL->setText(CellNumber(v.quantity));
    edtDJ->setText(CellNumber(v.price));
    // The prior balance is refreshed only after leaving the quantity field.
    if (field == LineDataField::Quantity)
        showQuantityBalance(v.quantity);
}

void TfrmPzSr2::showQuantityBalance(double quantity)
{
    double balance = 0;
    try {
        balance = PriorQuantityBalance(data_.database, data_.code, data_.auxId, data_.year, data_.month, data_.lineId);
    } catch (const DbError& e) {
        lblBYSLYE->clear();
        ShowMessage(session_.prompt, DbFailureText(data_.database, e.kind));
        return;
    }
    const QString title = goods_ ? QStringLiteral("【此前数量余额为：") : QStringLiteral("【此前外币余额为：");
    lblBYSLYE->setText(title + FormatGrouped(balance, 2, 12).trimmed() + QStringLiteral("】"));
    // The balance turns red when QuantityBalanceGoesNegative judges that this line drives it below
    // zero, given the account's flag and the line's side.
    const bool negative = QuantityBalanceGoesNegative(balance, quantity, data_.accountFx, data_.side);
    lblBYSLYE->setStyleSheet(negative ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

void TfrmPzSr2::fetchPrice(int key)
{
    std::optional<double> price;
    if (key == Qt::Key_F7) {
        // F7 offers the price that save() last stored in the shared LastPrices: the rate on
        // foreign lines and the unit price otherwise. It may be empty.
        price = foreignLine_ ? lastPrices_.rate : lastPrices_.unitPrice;
    } else {
        // F5 asks for the month-end price of the period before the line's period; F6 asks for the
        // line's own period.
        const Period p = key == Qt::Key_F5 ? PreviousPeriod(data_.year, data_.month) : Period{data_.year, data_.month};
        try {
            price = MonthEndUnitPrice(data_.database, data_.code, data_.auxId, p.year, p.month);
        } catch (const DbError& e) {
            ShowMessage(session_.prompt, DbFailureText(data_.database, e.kind));
            return;
        }
    }
    // When no price is found, the price field keeps its text.
    if (price)
        edtDJ->setText(CellNumber(*price));
}

void TfrmPzSr2::pickCounterpart()
{
    // The picker is created on first use as a child of this dialog and reused afterwards.
    if (!counterpartPicker_)
        counterpartPicker_ = new TfrmSelect2(session_, pickers_, this);
    PickRequest r;
    r.database = data_.database;
    // Only auxiliary accounts of kind 7 are offered as counterparts.
    r.query = QStringLiteral(" select py,wb,mc,id,sx from fzkmGL where bh = 7 ");
    r.contextKey = QStringLiteral("pzsr_rjz");
    counterpartPicker_->request = r;
    // picked is reset so that closing the picker without choosing does not reuse an earlier
    // choice.
    counterpartPicker_->picked = false;
    counterpartPicker_->exec();
    const Dataset* ds = counterpartPicker_->dataset();
    // The id goes into data_ because the read-only field holds only the name, and result() carries
    // the id through.
    if (counterpartPicker_->picked && ds) {
        data_.counterpartId = ds->integer(QStringLiteral("id"));
        edtFzmc2->setText(ds->text(QStringLiteral("mc")));
    }
    edtFzmc2->setFocus();
}

void TfrmPzSr2::openCalculator()
{
    // A value from the calculator becomes the quantity and is reconciled as if the user had left
    // the quantity field.
    if (const std::optional<double> value =
            OpenCalculator(calculator_, this, session_.prompt, CalcOpening{1, data_.voucherNumber, data_.row})) {
        edtSL->setText(CellNumber(*value));
        leaveField(LineDataField::Quantity);
    }
    // Focus returns to the quantity field whether or not a value came back.
    edtSL->setFocus();
}

void TfrmPzSr2::readBillTypes()
{
    // The flag is set only after a successful read, so a failed read is tried again on the next
    // journal line.
    if (billTypesRead_)
        return;
    // Bill types come from the system database, not from the line's own database.
    const QString file = session_.app.systemDb();
    try {
        cmbQtxx1->addItems(ReadBillTypes(file));
        billTypesRead_ = true;
    } catch (const DbError& e) {
        ShowMessage(session_.prompt, DbFailureText(file, e.kind));
    }
}

} // namespace korvel
