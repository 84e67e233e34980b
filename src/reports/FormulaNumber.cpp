/*
 * Formats a double as plain decimal text with up to 15 significant digits and never an exponent.
 */
#include "reports/FormulaNumber.h"

#include <algorithm>
#include <cmath>

namespace korvel {

QString FormulaNumberText(double value)
{
    if (!std::isfinite(value) || std::fabs(value) < 1e-30)
        return QStringLiteral("0");
    const int integerDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    // The decimals fill 15 significant digits: 1234.5 has 4 integer digits, so it gets 11
    // decimals; 0.00001 counts -4, so it gets 19.
    const int decimals = std::clamp(15 - integerDigits, 0, 45);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

} // namespace korvel
