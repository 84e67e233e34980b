#pragma once
// The one rounding rule of the books: half to even, on the decimal value the user sees
// (2.675 is 2.675, not the binary 2.67499999…).

#include <QString>

namespace korvel {

double RoundHalfEven(double value, int decimals);

// Amounts: 2 decimals. Quantities, prices, foreign amounts and rates: 4 decimals.
inline double RoundAmount(double v) { return RoundHalfEven(v, 2); }
inline double RoundQuantity(double v) { return RoundHalfEven(v, 4); }

// An amount in whole cents and a quantity in ten-thousandths, rounded as above: totals add these,
// so that every sum of amounts is a sum of rounded lines.
long long AmountCents(double v);
long long QuantityUnits(double v);
inline bool AmountsEqual(double a, double b) { return AmountCents(a) == AmountCents(b); }

// The shortest text that reads back as exactly this value: 1001 -> "1001", 56000.58 ->
// "56000.58", 0.5 -> "0.5". Written out in full unless very small or very large.
QString ShortestNumberText(double value);

// "%w.dn": the value rounded half to even to 2 or 4 decimals, grouped by thousands,
// right-aligned in width characters ("%12.2n" amounts, "%14.4n" quantities).
QString FormatGrouped(double value, int decimals, int width);

} // namespace korvel
