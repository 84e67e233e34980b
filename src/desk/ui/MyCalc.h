#pragma once
// The pop-up calculator of the voucher grid's amounts and the line-data dialog's quantity: one
// expression per row, each row's value and their sum sent back to the field it was opened from.
#include "desk/Calculator.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QKeyEvent;

namespace korvel {

class Prompt;

// Where the calculator is opened from: mode 0 an amount cell of the voucher grid, 1 the quantity
// field of the line-data dialog; the voucher number shown and the grid row.
struct CalcOpening {
    int mode = 0;
    int voucherNumber = 0;
    int row = -1;
    bool operator==(const CalcOpening&) const = default;
};

class TfrmCalc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCalc(Prompt& prompt, QWidget* parent = nullptr);

    // Keeps the rows when opened again for the same mode, voucher and row; else starts empty.
    void prepare(const CalcOpening& at);
    const CalcOpening& opening() const { return at_; }
    // The value sent by the last opening (rounded for its mode), nothing when it was not sent.
    std::optional<double> sentValue() const { return sent_; }

    void clearAll();     // 清空&C
    void recalculate();  // every row's value and the final result
    void send();         // Alt+S, Enter on an empty last row, 送数&S: refused while the result is wrong
    QStringList inputs() const;
    QStringList rowValues() const;

    QTableWidget* StringGrid1;
    QPlainTextEdit* memo;
    QLineEdit* edtJG;
    QPushButton* btnClear;
    QPushButton* btnSend;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool keyPress(QKeyEvent* key);
    void keyRelease();
    void setRowCount(int rows);
    void focusInput(int row);

    Prompt& prompt_;
    CalcOpening at_;
    CalcResult result_;
    std::optional<double> sent_;
};

// Opens the caller's calculator: destroyed and made anew for another voucher number, emptied
// unless mode, voucher and row are those of the last opening, then shown modally. The value to
// put into the field, rounded for the mode; nothing when the operator did not send.
std::optional<double> OpenCalculator(std::unique_ptr<TfrmCalc>& holder, QWidget* parent, Prompt& prompt, const CalcOpening& at);

} // namespace korvel
