/*
 * Derives lookup codes from names. Every function here reduces to one routine: it takes a 1-based
 * slice of the text, lowercases the characters below 0x80 and turns every other character into
 * 'z'. The wrappers differ only in the slice, except that account names starting with 银行 get the
 * prefix yh followed by the code of the text from their third character on.
 */
#include "settings/QuickCodes.h"

// Placeholder until the character tables land: single-byte characters only.
namespace korvel {

namespace {

QString code(const QString& text, int first, int count)
{
    // first is 1-based and raised to at least 1, and a count of 0 or less takes the rest. For
    // example, "AB12cd" with first 2 and count 3 gives "b12".
    const int start = std::max(1, first) - 1;
    const QString part = count <= 0 ? text.mid(start) : text.mid(start, count);
    QString out;
    for (const QChar c : part)
        out += c.unicode() < 0x80 ? c.toLower() : QLatin1Char('z');
    return out;
}

} // namespace

QString PinyinCode(const QString& text, int first, int count) { return code(text, first, count); }
QString WubiCode(const QString& text, int first, int count) { return code(text, first, count); }
QString AccountPinyinCode(const QString& name)
{
    return name.startsWith(QStringLiteral("银行")) ? QStringLiteral("yh") + PinyinCode(name, 3, 4) : PinyinCode(name, 1, 6);
}
QString AccountWubiCode(const QString& name) { return WubiCode(name, 1, 6); }
QString AuxPinyinCode(const QString& name) { return PinyinCode(name, 1, 8); }
QString AuxWubiCode(const QString& name) { return WubiCode(name, 1, 8); }
QString PhrasePinyinCode(const QString& phrase) { return PinyinCode(phrase, 1, 6); }
QString PhraseWubiCode(const QString& phrase) { return WubiCode(phrase, 1, 6); }
QString AccountSetPinyinCode(const QString& name) { return PinyinCode(name, 1, 8); }
QString AccountSetWubiCode(const QString& name) { return WubiCode(name, 1, 8); }

} // namespace korvel
