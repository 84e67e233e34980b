#pragma once
// Checks shared by every edit field: key filters run on each key press, value checks run when a
// field is left or a command confirmed. Lengths count GBK bytes; "." is the decimal point
// whatever the locale. A bound, length or label of -1 ("-1") means "not given"; the label "-1"
// makes a check silent.
#include <QString>
#include <optional>

namespace korvel {

class Prompt;

inline constexpr QChar kKeyEscape = QChar(0x1b);
inline constexpr QChar kKeyBackspace = QChar(0x08);

enum class KeyKind { Any = 0, DigitsAndLetters = 1, Letters = 2, Digits = 3 };
enum class NumberKind { Digits = 1, Signed = 2, Decimal = 3 };

// True when the key may be typed into a code or name field.
bool FilterKey(const QString& text, int caret, int selectionLength, KeyKind kind, QChar key);
// True when the key may be typed into a number field with `decimals` places (0: no limit).
bool FilterNumberKey(const QString& text, int caret, int selectionLength, int decimals, NumberKind kind, QChar key);

// False when the text holds a control character (U+0000 to U+001F, U+007F) or a character that
// stands for undecodable input; every text check refuses such a text.
bool IsPlainText(const QString& value);
bool CheckText(Prompt& prompt, const QString& label, const QString& value, KeyKind kind, int minLength, int maxLength,
               const QString& lowest, const QString& highest);
bool CheckTextRange(Prompt& prompt, const QString& label, const QString& value, int minLength, int maxLength, const QString& lowest,
                    const QString& highest);
bool CheckNumber(Prompt& prompt, const QString& label, const QString& text, double lowest, double highest);

// A decimal number in the form users type ("12", "-0.5", ".5", "+3."); empty when it is not one.
std::optional<double> ParseDecimal(const QString& text);

} // namespace korvel
