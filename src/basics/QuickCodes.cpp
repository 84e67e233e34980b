#include "basics/QuickCodes.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <memory>

// The tables are compiled into this library; registered by hand so that they are there however
// the library is linked.
static void initCharsResource() { Q_INIT_RESOURCE(chars); }

namespace korvel {

namespace {

// A letter per BMP code point; 0 where the character is in no list.
using LetterTable = std::array<char, 0x10000>;

struct Tables {
    LetterTable pinyin{};
    LetterTable wubi{};
};

// Lines "letter characters…"; lines starting with '#' are comments.
void readTable(const QString& path, LetterTable& into)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("quick-code table missing: %s", qPrintable(path));
    const QString text = QString::fromUtf8(f.readAll());
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.size() < 3 || line.front() == QLatin1Char('#'))
            continue;
        const char letter = static_cast<char>(line.front().unicode());
        for (const QChar c : line.mid(2))
            if (!c.isSurrogate())
                into[c.unicode()] = letter;
    }
}

std::unique_ptr<Tables> loadTables()
{
    initCharsResource();
    auto t = std::make_unique<Tables>();
    readTable(QStringLiteral(":/chars/pinyin.txt"), t->pinyin);
    readTable(QStringLiteral(":/chars/wubi.txt"), t->wubi);
    // Level 1 by its code ranges: each of its characters gets the letter of its code value.
    QStringDecoder gbk("GBK");
    if (!gbk.isValid())
        qWarning("no GBK codec: GB2312 level-1 characters get no pinyin initials");
    for (unsigned lead = 0xB0; lead <= 0xD7; ++lead)
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char letter = Level1PinyinInitial(lead * 256 + trail);
            if (!letter)
                continue;
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString c = gbk.decode(QByteArrayView(bytes, 2));
            if (c.size() == 1)
                t->pinyin[c.front().unicode()] = letter;
        }
    return t;
}

const Tables& tables()
{
    static const std::unique_ptr<Tables> t = loadTables();
    return *t;
}

char letterOf(const LetterTable& table, char32_t c)
{
    if (c < 0x80)
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (c > 0xFFFF)
        return 'z';
    const char l = table[c];
    return l ? l : 'z';
}

QString code(const LetterTable& table, const QString& text, int first, int count)
{
    const QList<uint> chars = text.toUcs4();
    const qsizetype start = std::max(1, first) - 1;
    if (start >= chars.size())
        return QString();
    const qsizetype left = chars.size() - start;
    const qsizetype n = count <= 0 ? left : std::min<qsizetype>(count, left);
    QString out;
    out.reserve(n);
    for (qsizetype i = start; i < start + n; ++i)
        out += QLatin1Char(letterOf(table, chars[i]));
    return out;
}

} // namespace

char Level1PinyinInitial(unsigned gbkCode)
{
    // The first code value of each initial's range; the block ends at 0xD7F9.
    static constexpr struct {
        unsigned from;
        char letter;
    } ranges[] = {{0xB0A1, 'a'}, {0xB0C5, 'b'}, {0xB2C1, 'c'}, {0xB4EE, 'd'}, {0xB6EA, 'e'}, {0xB7A2, 'f'},
                  {0xB8C1, 'g'}, {0xB9FE, 'h'}, {0xBBF7, 'j'}, {0xBFA6, 'k'}, {0xC0AC, 'l'}, {0xC2E8, 'm'},
                  {0xC4C3, 'n'}, {0xC5B6, 'o'}, {0xC5BE, 'p'}, {0xC6DA, 'q'}, {0xC8BB, 'r'}, {0xC8F6, 's'},
                  {0xCBFA, 't'}, {0xCDDA, 'w'}, {0xCEF4, 'x'}, {0xD1B9, 'y'}, {0xD4D1, 'z'}};
    const unsigned trail = gbkCode & 0xFF;
    // Between the level-1 lead bytes GBK also places extension characters, with trail bytes
    // below 0xA1: those are not in pinyin order.
    if (gbkCode < 0xB0A1 || gbkCode > 0xD7F9 || trail < 0xA1 || trail > 0xFE)
        return 0;
    char letter = 0;
    for (const auto& r : ranges)
        if (gbkCode >= r.from)
            letter = r.letter;
    return letter;
}

QString PinyinCode(const QString& text, int first, int count) { return code(tables().pinyin, text, first, count); }
QString WubiCode(const QString& text, int first, int count) { return code(tables().wubi, text, first, count); }

QString AccountPinyinCode(const QString& name)
{
    // 行 alone would give "x".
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
