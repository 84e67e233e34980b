#include "foundation/Gbk.h"

#include <QStringEncoder>
#include <vector>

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

namespace {

// Sort keys of the Basic Multilingual Plane, made once from the codec.
const std::vector<quint16>& sortKeys()
{
    static const std::vector<quint16> keys = [] {
        std::vector<quint16> k(0x10000, 0x3F00);
        QStringEncoder enc("GBK");
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c < 0x80) {
                k[c] = static_cast<quint16>(c << 8);
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            enc.resetState();
            // A character GBK lacks comes out as "?", as it does in ToGbk.
            const QByteArray b = enc.encode(QString(QChar(static_cast<char16_t>(c))));
            if (b.size() == 2)
                k[c] = static_cast<quint16>(static_cast<uchar>(b[0]) << 8 | static_cast<uchar>(b[1]));
            else if (b.size() == 1)
                k[c] = static_cast<quint16>(static_cast<uchar>(b[0]) << 8);
        }
        return k;
    }();
    return keys;
}

// The next character of UTF-8 text; advances i.
char32_t nextChar(const unsigned char* p, int n, int& i)
{
    const unsigned char c = p[i++];
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t cp = c & (0x3F >> extra);
    for (; extra > 0 && i < n; --extra)
        cp = (cp << 6) | (p[i++] & 0x3F);
    return cp;
}

} // namespace

quint16 GbkSortKey(char32_t c) { return c < 0x10000 ? sortKeys()[c] : 0x3F00; }

int CompareAsGbk(const char* a, int na, const char* b, int nb)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    int i = 0, j = 0;
    while (i < na && j < nb) {
        const quint16 ka = GbkSortKey(nextChar(pa, na, i));
        const quint16 kb = GbkSortKey(nextChar(pb, nb, j));
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return (i < na) - (j < nb);
}

} // namespace korvel
