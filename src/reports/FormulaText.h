#pragma once
// Pieces of the formula text handling that the sequence evaluator shares with single formulas.
#include <QList>
#include <QString>

namespace korvel {

// Formula text beyond this many characters is cut.
constexpr int kMaxFormulaLength = 1000;

// A call in a formula: it starts at a character that cannot belong to arithmetic (none of
// "()*+-./" and the digits) and runs up to and including the next ")", or to the end.
struct FormulaToken {
    int start = 0;
    int length = 0;
};
// The first `limit` calls of a text, left to right.
QList<FormulaToken> FormulaCallTokens(const QString& text, int limit);

} // namespace korvel
