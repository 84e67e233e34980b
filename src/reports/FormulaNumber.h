#pragma once
// How a report formula writes a number into its text: plain decimals, never an exponent, so that
// the text rewriting of the arithmetic can read it back.
#include <QString>

namespace korvel {

// Up to 15 significant digits, "." as the decimal point, no grouping, no trailing zeros, no
// exponent (1e-05 is "0.00001", 1e20 is "100000000000000000000"); magnitudes below 1e-30 are "0".
QString FormulaNumberText(double value);

} // namespace korvel
