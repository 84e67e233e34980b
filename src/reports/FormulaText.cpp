// The text side of report formulas: normalising, checking, reducing arithmetic by rewriting and
// substituting function calls. Nothing here reads a database, so it can be fuzzed on its own.
#include "reports/FormulaText.h"
#include "reports/FormulaNumber.h"
#include "reports/ReportFormula.h"

#include <cmath>
#include <exception>

namespace korvel {

namespace {

// Argument lists that must stay as text are marked with these two noncharacters while the
// arithmetic runs, so that they count as neither parentheses nor numbers.
constexpr QChar kKeptOpen(0xFDD0);
constexpr QChar kKeptClose(0xFDD1);

constexpr int kMaxCalls = 500;

bool IsSign(QChar c) { return c == u'+' || c == u'-'; }
bool IsNumberChar(QChar c) { return (c >= u'0' && c <= u'9') || c == u'.'; }

// Digits with at most one ".", at least one digit; spaces around are allowed.
bool ReadNumber(QStringView text, double& value)
{
    const QStringView t = text.trimmed();
    int digits = 0, points = 0;
    for (QChar c : t) {
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    bool ok = false;
    value = t.toString().toDouble(&ok);
    return ok;
}

// A number with an optional sign in front.
bool ReadSignedNumber(QStringView text, double& value)
{
    const QStringView t = text.trimmed();
    if (!t.isEmpty() && IsSign(t.front())) {
        if (!ReadNumber(t.mid(1), value))
            return false;
        if (t.front() == u'-')
            value = -value;
        return true;
    }
    return ReadNumber(t, value);
}

// Replaces text[start, end) by insert; when a sign ends up right after another sign the two
// are folded into one, and a "+" left at the very start or after "(" is dropped.
void Splice(QString& text, int start, int end, QString insert)
{
    if (start > 0 && !insert.isEmpty() && IsSign(insert.front()) && IsSign(text.at(start - 1))) {
        const bool negative = (insert.front() == u'-') != (text.at(start - 1) == u'-');
        insert[0] = negative ? u'-' : u'+';
        --start;
    }
    if (!insert.isEmpty() && insert.front() == u'+' && (start == 0 || text.at(start - 1) == u'('))
        insert.remove(0, 1);
    text.replace(start, end - start, insert);
}

// "*" and "/" between plain numbers, left to right. False when a result overflows.
bool MultiplicativePass(QString& text)
{
    for (int i = 1; i < text.size(); ++i) {
        const QChar op = text.at(i);
        if (op != u'*' && op != u'/')
            continue;
        int start = i;
        while (start > 0 && IsNumberChar(text.at(start - 1)))
            --start;
        int end = i + 1;
        if (end < text.size() && IsSign(text.at(end)))
            ++end;
        while (end < text.size() && IsNumberChar(text.at(end)))
            ++end;
        double left = 0, right = 0;
        if (!ReadNumber(QStringView(text).mid(start, i - start), left)
            || !ReadSignedNumber(QStringView(text).mid(i + 1, end - i - 1), right))
            return true;
        const double result = op == u'*' ? left * right : (right == 0 ? 0.0 : left / right);
        if (!std::isfinite(result))
            return false;
        Splice(text, start, end, FormulaNumberText(result));
        i = 0; // again on the new text
    }
    return true;
}

// "+" and "-" between plain numbers, left to right, keeping the signs right where a name or a
// kept group stands before the left number.
bool AdditivePass(QString& text)
{
    for (int i = 1; i < text.size(); ++i) {
        const QChar op = text.at(i);
        if (!IsSign(op))
            continue;
        int leftStart = i;
        while (leftStart > 0 && !IsSign(text.at(leftStart - 1)))
            --leftStart;
        int rightEnd = i + 1;
        if (rightEnd < text.size() && IsSign(text.at(rightEnd)))
            ++rightEnd;
        while (rightEnd < text.size() && !IsSign(text.at(rightEnd)))
            ++rightEnd;
        double left = 0, right = 0;
        if (!ReadNumber(QStringView(text).mid(leftStart, i - leftStart), left)
            || !ReadSignedNumber(QStringView(text).mid(i + 1, rightEnd - i - 1), right))
            continue;
        // The signs right before the left number belong to it.
        int start = leftStart;
        bool negativeLeft = false;
        while (start > 0 && IsSign(text.at(start - 1))) {
            --start;
            negativeLeft = negativeLeft != (text.at(start) == u'-');
        }
        if (negativeLeft)
            left = -left;
        const double result = op == u'+' ? left + right : left - right;
        if (!std::isfinite(result))
            return false;
        QString insert = FormulaNumberText(result);
        if (start > 0) {
            // Other text stands before: the result joins it with its own sign, and a zero
            // vanishes unless it was a zero to begin with.
            if (result > 0 || (result == 0 && left == 0))
                insert.prepend(u'+');
            else if (result == 0)
                insert.clear();
        }
        Splice(text, start, rightEnd, insert);
        i = 0;
    }
    return true;
}

bool ReducePlain(QString& text)
{
    return MultiplicativePass(text) && AdditivePass(text);
}

bool IsPlainNumber(const QString& text)
{
    double value = 0;
    return ReadSignedNumber(text, value);
}

void UnmarkKeptGroups(QString& text)
{
    text.replace(kKeptOpen, u'(');
    text.replace(kKeptClose, u')');
}

} // namespace

QList<FormulaToken> FormulaCallTokens(const QString& text, int limit)
{
    static const QString kArithmetic = QStringLiteral("()*+-./0123456789");
    QList<FormulaToken> tokens;
    int i = 0;
    while (i < text.size() && tokens.size() < limit) {
        if (kArithmetic.contains(text.at(i))) {
            ++i;
            continue;
        }
        const int close = text.indexOf(u')', i);
        const int end = close < 0 ? int(text.size()) : close + 1;
        tokens.append({i, end - i});
        i = end;
    }
    return tokens;
}

QString NormaliseFormula(const QString& text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u' ': case u'\u3000': continue;
        case u'[': case u'{': case u'\uFF08': t.append(u'('); break;
        case u']': case u'}': case u'\uFF09': t.append(u')'); break;
        case u'\uFF0C': t.append(u','); break;
        case u'\u201C': case u'\u201D': t.append(u'"'); break;
        case u'\u2018': case u'\u2019': t.append(u'\''); break;
        case u'\uFF0B': t.append(u'+'); break;
        case u'\uFF0D': t.append(u'-'); break;
        case u'\u00D7': t.append(u'*'); break;
        default:
            if (c >= u'\uFF10' && c <= u'\uFF19')
                t.append(QChar(u'0' + (c.unicode() - 0xFF10)));
            else
                t.append(c);
        }
    }
    // Doubled signs folded in one sweep that looks at what was already written: the same
    // result as replacing pairs until none is left.
    QString out;
    out.reserve(t.size());
    for (QChar c : t) {
        if (!out.isEmpty()) {
            const QChar last = out.back();
            if (IsSign(last) && IsSign(c)) {
                out.back() = (last == u'-' || c == u'-') ? u'-' : u'+';
                continue;
            }
            if ((c == u'*' || c == u'/') && last == c)
                continue;
        }
        out.append(c);
    }
    return out;
}

QString CheckFormulaSyntax(const QString& normalised)
{
    if (normalised.count(u'(') != normalised.count(u')'))
        return QStringLiteral("括号不匹配");
    static const char* const kPairs[] = {"(*", "(/", "*)", "/)", "+)", "-)", "+*", "+/",
                                         "-*", "-/", "*+", "*-", "*/", "/+", "/-", "/*"};
    for (const char* pair : kPairs)
        if (normalised.contains(QLatin1String(pair)))
            return QStringLiteral("非法字串：\r(*  (/  *)  /)  +)  -)  +*  +/  -*  -/  *+  *-  */  /+  /-  /*");
    static const QString kAfterClose = QStringLiteral(")*+-/");
    for (int i = 0; i + 1 < normalised.size(); ++i)
        if (normalised.at(i) == u')' && !kAfterClose.contains(normalised.at(i + 1)))
            return QStringLiteral("非法字串：\r)") + normalised.at(i + 1);
    return {};
}

bool ReduceArithmetic(QString& text)
{
    for (;;) {
        const int open = text.lastIndexOf(u'(');
        if (open < 0)
            break;
        const int close = text.indexOf(u')', open);
        if (close < 0 || close == open + 1) {
            UnmarkKeptGroups(text);
            return true;
        }
        QString content = text.mid(open + 1, close - open - 1);
        if (!ReducePlain(content))
            return false;
        const QChar before = open == 0 ? QChar(u'(') : text.at(open - 1);
        if (IsPlainNumber(content) && QStringLiteral("(*+-/").contains(before))
            Splice(text, open, close + 1, content);
        else
            text.replace(open, close - open + 1, kKeptOpen + content + kKeptClose);
    }
    const bool ok = ReducePlain(text);
    UnmarkKeptGroups(text);
    return ok;
}

bool CallReportFunction(const ReportFunctionCaller& functions, const QString& token, QString& value)
{
    value.clear();
    const int open = token.indexOf(u'(');
    const QString name = (open < 0 ? token : token.left(open)).toUpper();
    QStringList args;
    if (open >= 0) {
        const int close = token.indexOf(u')', open);
        QString list = token.mid(open + 1, close < 0 ? -1 : close - open - 1);
        list.remove(u'"');
        list.remove(u'\'');
        if (!list.isEmpty())
            args = list.split(u',');
    }
    try {
        if (functions(name, args, value))
            return true;
    } catch (const std::exception&) {
    }
    value.clear();
    return false;
}

namespace {

// Every call token replaced by its value, each at its own place. False when a call failed.
bool SubstituteCalls(const ReportFunctionCaller& functions, QString& text)
{
    const QList<FormulaToken> tokens = FormulaCallTokens(text, kMaxCalls);
    QString out;
    int at = 0;
    for (const FormulaToken& token : tokens) {
        QString value;
        if (!CallReportFunction(functions, text.mid(token.start, token.length), value))
            return false;
        out += QStringView(text).mid(at, token.start - at);
        out += value;
        at = token.start + token.length;
    }
    out += QStringView(text).mid(at);
    text = out;
    return true;
}

} // namespace

FormulaValue EvaluateFormula(const ReportFunctionCaller& functions, const QString& formula)
{
    QString text = NormaliseFormula(formula.left(kMaxFormulaLength));
    const QString fault = CheckFormulaSyntax(text);
    if (!fault.isEmpty())
        return {QString(), fault};
    if (!ReduceArithmetic(text))
        return {QString(), QStringLiteral("四则运算出现错误")};
    if (!SubstituteCalls(functions, text))
        return {QStringLiteral("函数计算出错！"), QString()};
    if (!ReduceArithmetic(text))
        return {QString(), QStringLiteral("四则运算出现错误")};
    return {text, QString()};
}

QList<SequenceKind> SequenceKindsOf(const QString& formula)
{
    const QString text = NormaliseFormula(formula.toUpper());
    QList<SequenceKind> kinds;
    if (!text.contains(QStringLiteral("序列")))
        return kinds;
    if (text.contains(QStringLiteral("辅助")))
        kinds.append(text.contains(QStringLiteral("序列2")) ? SequenceKind::Auxiliary2 : SequenceKind::Auxiliary);
    if (text.contains(QStringLiteral("会计")))
        kinds.append(SequenceKind::Account);
    return kinds;
}

} // namespace korvel
