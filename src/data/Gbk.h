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

} // namespace korvel
