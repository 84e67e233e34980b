#pragma once
// 输入凭证的辅助信息: the extra data of one side of a voucher line — quantity and unit price,
// foreign amount and rate, the journal's counterpart unit and bill — kept consistent with the
// side's amount, with the prices F5–F7 fetch.
#include "basics/QuickPick.h"
#include "foundation/AppContext.h"
#include "vouchers/LineData.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvel {

class TfrmCalc;
class TfrmSelect2;

// What the entry window hands over for one side of a line, and takes back after 保  存.
struct LineDataInput {
    QString database;           // the account set's file
    int property = 0;           // the account's property: 2 journal, 4 goods, 14 fixed-asset cost, …
    bool foreign = false;       // the auxiliary account is a foreign-currency holder
    qint64 counterpartId = 0;   // journal: counterpart unit (fzkmGL id, kind 7), 0 none
    QString counterpartName;
    QString billType, billNumber;
    int year = 0, month = 0;    // the voucher's period
    QString code;               // account code
    qint64 auxId = 0;
    qint64 lineId = 0;          // the stored line being changed, 0 for a new one
    bool adjustment = false;    // 调账 / 调汇
    int accountFx = 0;          // the account's direction: 0 debit, 1 credit
    int side = 0;               // 0 debit, 1 credit
    double quantity = 0, price = 0, amount = 0;
    int voucherNumber = 0, row = -1;  // where the entry window stands, for the calculator
};

class TfrmPzSr2 : public QDialog {
    Q_OBJECT
public:
    // lastPrices: the price and rate remembered for F7, kept by the caller for the program's run;
    // calculator: the caller's calculator, which "=" in the quantity field opens.
    TfrmPzSr2(const Session& session, PickerState& pickers, LastPrices& lastPrices, std::unique_ptr<TfrmCalc>& calculator,
              QWidget* parent = nullptr);

    // Shows the dialog modally for this side; true (with data changed) after 保  存.
    bool edit(LineDataInput& data);
    // Fills the fields from data, lays out the panels and puts the focus: what edit() does
    // before it shows the dialog.
    void load(const LineDataInput& data);
    // What 保  存 writes back (valid after load()).
    LineDataInput result() const;

    QLineEdit* edtSL;
    QLineEdit* edtDJ;
    QLineEdit* edtJE;
    QLabel* lblSL;
    QLabel* lblDJ;
    QLabel* lblJE;
    QLabel* lblBYSLYE;
    QLabel* lblDJSM;
    QCheckBox* chkQmth;
    QWidget* panel1;
    QWidget* panel2;
    QLineEdit* edtFzmc2;
    QComboBox* cmbQtxx1;
    QLineEdit* edtQtxx2;
    QPushButton* btnSave;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fieldKey(QObject* watched, int key);
    void leaveField(LineDataField field);
    void showQuantityBalance(double quantity);
    void fetchPrice(int key);
    void pickCounterpart();
    void openCalculator();
    void readBillTypes();
    void save();

    Session session_;
    PickerState& pickers_;
    LastPrices& lastPrices_;
    std::unique_ptr<TfrmCalc>& calculator_;
    LineDataInput data_;
    bool goods_ = false;        // property 4 or 14: quantity and unit price
    bool foreignLine_ = false;  // otherwise a foreign-currency holder: foreign amount and rate
    int quantityDecimals_ = 4;
    bool billTypesRead_ = false;
    TfrmSelect2* counterpartPicker_ = nullptr;
};

} // namespace korvel
