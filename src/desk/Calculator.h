#pragma once
// The desk calculator: one number or arithmetic expression per row, each row's value and the sum
// of the rows, evaluated with the arithmetic of the report formulas (no functions).
#include <QChar>
#include <QString>
#include <QStringList>

namespace korvel {

struct CalcRowValue {
    QString value;
    QString error;  // empty when the text evaluated
};

// Normalised, checked and reduced; an empty text gives an empty value and no error.
CalcRowValue EvaluateCalcText(const QString& text);

struct CalcResult {
    QStringList rowValues;  // one per input, empty for an empty input
    QString total;
    QString error;  // empty when the total can be sent
};

// Every row's value (a dangling operator dropped) and the evaluation of the non-empty values
// joined with "+". A total that is text rather than a number ("1.2.3", "5(3)") is an error too:
// sending it would put a wrong figure into the books.
CalcResult CalculateRows(const QStringList& inputs);

// What the operator is told when sending is refused.
QString CalcRefusedMessage();

// False when sending must be refused; an empty total without an error sends nothing and is not refused.
bool CalcTotalSendable(const CalcResult& result);

// What is sent back: mode 0 (an amount) rounded to 2 decimals, mode 1 (a quantity) to 4; a text
// that is not a number counts as 0.
double CalcValueToSend(const QString& total, int mode);

// The characters each column takes (Backspace "\b", Enter "\r", Escape "\x1b" included).
bool CalcInputKeyAccepted(QChar key);
bool CalcResultKeyAccepted(QChar key);

} // namespace korvel
