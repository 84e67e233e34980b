#pragma once
// Lengths of typed text are counted in GBK bytes (a Chinese character counts 2), as the
// fields of the books were sized.
#include <QByteArray>
#include <QString>

namespace korvel {

QByteArray ToGbk(const QString& text);
int GbkLength(const QString& text);
// The longest prefix of text that fits in maxBytes GBK bytes; never splits a character.
QString GbkLeft(const QString& text, int maxBytes);

// A character's GBK code as a number that orders as its bytes do: a two-byte code b1 b2 gives
// b1 << 8 | b2, a single byte b gives b << 8; a character GBK lacks gives "?" (0x3F00).
quint16 GbkSortKey(char32_t c);
// Orders two UTF-8 texts as their GBK bytes would, without converting them.
int CompareAsGbk(const char* a, int na, const char* b, int nb);

} // namespace korvel
