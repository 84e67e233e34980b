#include "data/Gbk.h"

#include <QStringEncoder>

namespace korvel {

QByteArray ToGbk(const QString& text)
{
    // Making an encoder looks the codec up; sorting calls this for every comparison.
    thread_local QStringEncoder enc("GBK");
    enc.resetState();
    return enc.encode(text);
}

int GbkLength(const QString& text) { return ToGbk(text).size(); }

QString GbkLeft(const QString& text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        // A surrogate pair is one character.
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int w = GbkLength(text.mid(i, n));
        if (bytes + w > maxBytes)
            break;
        bytes += w;
        i += n;
    }
    return text.left(i);
}

} // namespace korvel
