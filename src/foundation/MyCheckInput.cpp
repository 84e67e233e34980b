/*
 * Key filters decide from the current text, caret and selection whether one key may be typed.
 * Value checks validate a whole text or number and report the first problem through ShowMessage.
 * CheckText tests the characters against the kind, then hands over to CheckTextRange for GBK
 * length and text bounds; CheckNumber parses with ParseDecimal before comparing. A failure returns
 * false whether or not a message was shown.
 */
#include "foundation/MyCheckInput.h"

#include "foundation/Prompt.h"
#include "foundation/Gbk.h"
#include "foundation/Rounding.h"

#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <optional>

namespace korvel {

namespace {

const QString kNotGiven = QStringLiteral("-1");

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

void say(Prompt& prompt, const QString& label, const QString& text)
{
    if (label != kNotGiven)
        ShowMessage(prompt, text);
}

QString outOfRange(const QString& label, const QString& lowest, const QString& highest, bool hasLow, bool hasHigh)
{
    if (hasLow && hasHigh)
        return QStringLiteral("[") + label + QStringLiteral("]越界，应在：[") + lowest + QStringLiteral("]与[") + highest
            + QStringLiteral("]之间！");
    if (hasLow)
        return QStringLiteral("[") + label + QStringLiteral("]越界，应大于：[") + lowest + QStringLiteral("]！");
    return QStringLiteral("[") + label + QStringLiteral("]越界，应小于：[") + highest + QStringLiteral("]！");
}

} // namespace

bool FilterKey(const QString&, int, int, KeyKind kind, QChar key)
{
    // Escape and Backspace pass for every kind, so a field can always be corrected or cancelled.
    if (key == kKeyEscape || key == kKeyBackspace)
        return true;
    switch (kind) {
    case KeyKind::DigitsAndLetters: return isDigit(key) || isLetter(key);
    case KeyKind::Letters: return isLetter(key);
    case KeyKind::Digits: return isDigit(key);
    default: return true;
    }
}

bool FilterNumberKey(const QString& text, int caret, int selectionLength, int decimals, NumberKind kind, QChar key)
{
    if (key == kKeyEscape || key == kKeyBackspace)
        return true;
    const bool point = key == QLatin1Char('.');
    // Digits takes only digits; Signed adds + and -; Decimal also adds the point.
    const bool allowed = isDigit(key) || (kind != NumberKind::Digits && isSign(key)) || (kind == NumberKind::Decimal && point);
    if (!allowed)
        return false;
    const bool nothingSelected = selectionLength == 0;
    // A sign only ever goes first, and only once.
    if (isSign(key)
        && ((nothingSelected && (text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-')))) || caret != 0))
        return false;
    // A point is refused at the start, and also, while nothing is selected, when the text already
    // has one.
    if (point && ((nothingSelected && text.contains(QLatin1Char('.'))) || caret == 0))
        return false;
    // No more places after the point than allowed; typing before the point stays possible.
    const int p = text.indexOf(QLatin1Char('.')) + 1;  // 1-based, 0 when absent
    // With 2 places and text "12.34", a key at caret 5 finds 5 - 3 = 2 places already there, so it
    // is refused; at caret 1, before the point, it passes.
    if (decimals > 0 && kind == NumberKind::Decimal && nothingSelected && p > 0 && caret >= p
        && text.size() - p >= decimals)
        return false;
    return true;
}

bool IsPlainText(const QString& value)
{
    // U+FFFD is what undecodable bytes (invalid UTF-8 on a command line) become.
    return std::none_of(value.begin(), value.end(), [](QChar c) {
        // isSurrogate refuses both halves of a pair too, so any character outside the Basic
        // Multilingual Plane fails.
        return c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter || c.isSurrogate();
    });
}

bool CheckText(Prompt& prompt, const QString& label, const QString& value, KeyKind kind, int minLength, int maxLength,
               const QString& lowest, const QString& highest)
{
    if (!IsPlainText(value)) {
        say(prompt, label, label + QStringLiteral("含有控制字符或无效字符，请检查!"));
        return false;
    }
    // The first character that does not fit the kind decides the message; KeyKind::Any checks
    // none.
    for (const QChar c : value) {
        if (kind == KeyKind::DigitsAndLetters && !isDigit(c) && !isLetter(c)) {
            say(prompt, label, label + QStringLiteral("只能输入字母或数字!"));
            return false;
        }
        if (kind == KeyKind::Letters && !isLetter(c)) {
            say(prompt, label, label + QStringLiteral("只能输入字母!"));
            return false;
        }
        if (kind == KeyKind::Digits && !isDigit(c)) {
            say(prompt, label, label + QStringLiteral("只能输入数字!"));
            return false;
        }
    }
    return CheckTextRange(prompt, label, value, minLength, maxLength, lowest, highest);
}

bool CheckTextRange(Prompt& prompt, const QString& label, const QString& value, int minLength, int maxLength, const QString& lowest,
                    const QString& highest)
{
    // A Chinese character counts 2, so "中文" has length 4.
    const int length = GbkLength(value);
    if (minLength != -1 && length < minLength) {
        say(prompt, label, label + QStringLiteral("太短,请检查!"));
        return false;
    }
    if (maxLength != -1 && length > maxLength) {
        say(prompt, label, label + QStringLiteral("太长,请检查!"));
        return false;
    }
    // Bounds compare as text: they suit fixed-width codes and single digits.
    const bool hasLow = lowest != kNotGiven;
    const bool hasHigh = highest != kNotGiven;
    // The comparison goes by UTF-16 code units, so "9" counts as above "10".
    const bool below = hasLow && QString::compare(value, lowest, Qt::CaseSensitive) < 0;
    const bool above = hasHigh && QString::compare(value, highest, Qt::CaseSensitive) > 0;
    if (below || above) {
        say(prompt, label, outOfRange(label, lowest, highest, hasLow, hasHigh));
        return false;
    }
    return true;
}

std::optional<double> ParseDecimal(const QString& text)
{
    // Accepts an optional sign and either digits with an optional point and decimals, or a point
    // followed by digits, with spaces around.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const QByteArray t = text.trimmed().toLatin1();
    // std::from_chars takes a leading '-' but not '+', so the plus is skipped.
    const char* begin = t.constData() + (t.startsWith('+') ? 1 : 0);
    double v = 0;
    const auto res = std::from_chars(begin, t.constData() + t.size(), v);
    // A value too large for a double, such as one of 400 digits, gives result_out_of_range and
    // counts as not a number.
    if (res.ec != std::errc())
        return std::nullopt;
    return v;
}

bool CheckNumber(Prompt& prompt, const QString& label, const QString& text, double lowest, double highest)
{
    const auto v = ParseDecimal(text);
    if (!v) {
        say(prompt, label, label + QStringLiteral("为非法数值,请检查!"));
        return false;
    }
    const bool hasLow = lowest != -1;
    const bool hasHigh = highest != -1;
    if ((hasLow && *v < lowest) || (hasHigh && *v > highest)) {
        say(prompt, label, outOfRange(label, ShortestNumberText(lowest), ShortestNumberText(highest), hasLow, hasHigh));
        return false;
    }
    return true;
}

} // namespace korvel
