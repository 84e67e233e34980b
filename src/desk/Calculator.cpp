/*
 * Evaluates the calculator rows: each row's text is normalised, syntax-checked and reduced with
 * the report formula routines. The row values are joined with "+" and the joined text is evaluated
 * the same way to get the total. Other helpers decide whether that total may be sent, round it for
 * sending, and filter the keys each grid column takes.
 */
#include "desk/Calculator.h"

#include "foundation/MyCheckInput.h"
#include "foundation/Rounding.h"
#include "reports/ReportFormula.h"

namespace korvel {

namespace {

const QString kArithmeticError = QStringLiteral("四则运算出现错误");

bool IsEnterOrControl(QChar key)
{
    return key == kKeyBackspace || key == QLatin1Char('\r') || key == QLatin1Char('\n') || key == kKeyEscape;
}

} // namespace

CalcRowValue EvaluateCalcText(const QString& text)
{
    CalcRowValue r;
    r.value = NormaliseFormula(text);
    if (r.value.isEmpty())
        return r;
    // A syntax error returns the normalised text as value along with the error, not an empty
    // value.
    r.error = CheckFormulaSyntax(r.value);
    if (!r.error.isEmpty())
        return r;
    QString reduced = r.value;
    // ReduceArithmetic works on a copy in place; when it fails, value keeps the normalised text
    // and only the error is set.
    if (!ReduceArithmetic(reduced))
        r.error = kArithmeticError;
    else
        r.value = reduced;
    return r;
}

CalcResult CalculateRows(const QStringList& inputs)
{
    CalcResult result;
    QStringList present;
    for (const QString& input : inputs) {
        const QString text = input.trimmed();
        QString value;
        if (!text.isEmpty()) {
            // A row's own error is dropped here: its value is kept and goes into the sum, where
            // evaluating the total checks it again.
            value = EvaluateCalcText(text).value;
            // "12*" is a row still being typed: it counts as 12.
            if (!value.isEmpty() && QStringLiteral("+-*/").contains(value.back()))
                value.chop(1);
        }
        result.rowValues << value;
        if (!value.isEmpty())
            present << value;
    }
    QString joined = present.join(QLatin1Char('+'));
    // Drops a trailing "+" that can still be left after a row's value lost only one dangling
    // operator.
    if (joined.endsWith(QLatin1Char('+')))
        joined.chop(1);
    const CalcRowValue total = EvaluateCalcText(joined);
    result.total = total.value;
    result.error = total.error;
    if (result.error.isEmpty() && !result.total.isEmpty() && !ParseDecimal(result.total))
        result.error = kArithmeticError;
    return result;
}

QString CalcRefusedMessage()
{
    return QStringLiteral("输入区的输入有误，导致计算结果有误，无法送数，请检查！");
}

bool CalcTotalSendable(const CalcResult& result)
{
    return result.error.isEmpty() && (result.total.isEmpty() || ParseDecimal(result.total).has_value());
}

double CalcValueToSend(const QString& total, int mode)
{
    // Any mode other than 1 rounds to 2 decimals, so mode 2 is treated like an amount.
    return RoundHalfEven(ParseDecimal(total.trimmed()).value_or(0), mode == 1 ? 4 : 2);
}

bool CalcInputKeyAccepted(QChar key)
{
    // The input column takes digits, the listed operator characters and the control keys; the
    // result column takes only "&", "(" and "." besides those.
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || QStringLiteral("()*+-./&").contains(key)
           || IsEnterOrControl(key);
}

bool CalcResultKeyAccepted(QChar key)
{
    return QStringLiteral("&(.").contains(key) || IsEnterOrControl(key);
}

} // namespace korvel
