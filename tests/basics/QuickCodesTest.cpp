/*
 * Checks the quick codes made from names: plain pinyin and wubi initials, the account, auxiliary,
 * phrase and account-set variants with their length limits, the start/count window, and how far
 * GB2312 is covered. The level-1 pinyin ranges are probed at their boundary codes through
 * Level1PinyinInitial. They are also checked for every level-1 code, which is decoded with a GBK
 * decoder and compared against a Unihan reading file. Level 2 must give a wubi key for every
 * character, with only a bounded share falling to pinyin z.
 */
#include "basics/QuickCodes.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

// One row of the table: the function under test, a label printed on failure, the name and its
// expected code.
struct CodeCase {
    QString (*code)(const QString&);
    const char* form;
    QString text;
    QString expected;
};

// PinyinCode and WubiCode also take start and count arguments, so these wrappers give them the
// one-argument shape that CodeCase::code points to.
QString pinyin(const QString& t) { return PinyinCode(t); }
QString wubi(const QString& t) { return WubiCode(t); }

} // namespace

TEST(QuickCodes, CodesOfNames)
{
    // The variants differ in rule and length. The account pinyin reads 行 as h in a name beginning
    // with 银行 (yhck against the plain yxck) and stops at six characters, as the phrase wubi does;
    // the aux pinyin and account-set wubi keep eight, and the plain forms keep all, as abc-yx(gs)
    // shows. Latin letters are lowercased and other single-byte characters kept, and the surrogate
    // pair in 𠮷野家 gives one z, not two.
    const CodeCase cases[] = {
        {pinyin, "pinyin", QStringLiteral("北京"), QStringLiteral("bj")},
        {AccountPinyinCode, "account pinyin", QStringLiteral("银行存款"), QStringLiteral("yhck")},
        {pinyin, "pinyin", QStringLiteral("银行存款"), QStringLiteral("yxck")},
        {AuxPinyinCode, "aux pinyin", QStringLiteral("银行存款"), QStringLiteral("yxck")},
        {AccountWubiCode, "account wubi", QStringLiteral("银行存款"), QStringLiteral("qtdf")},
        {AccountPinyinCode, "account pinyin", QStringLiteral("银行"), QStringLiteral("yh")},
        {AccountPinyinCode, "account pinyin", QStringLiteral("银行存款工商银行北京"), QStringLiteral("yhckgs")},
        {AccountPinyinCode, "account pinyin", QStringLiteral("A公司"), QStringLiteral("ags")},
        {AuxPinyinCode, "aux pinyin", QStringLiteral("2008报刊费"), QStringLiteral("2008bkf")},
        {AccountPinyinCode, "account pinyin", QStringLiteral("2008报刊费"), QStringLiteral("2008bk")},
        {wubi, "wubi", QStringLiteral("工资"), QStringLiteral("au")},
        {wubi, "wubi", QStringLiteral("管理费用"), QStringLiteral("tgxe")},
        {wubi, "wubi", QStringLiteral("固定资产"), QStringLiteral("lpuu")},
        {wubi, "wubi", QStringLiteral("不"), QStringLiteral("i")},
        {pinyin, "pinyin", QStringLiteral("行"), QStringLiteral("x")},
        // Level 2 of GB2312 goes through the per-character lists.
        {pinyin, "pinyin", QStringLiteral("锕"), QStringLiteral("a")},
        {wubi, "wubi", QStringLiteral("锕"), QStringLiteral("q")},
        {pinyin, "pinyin", QStringLiteral("亍"), QStringLiteral("c")},
        // GBK extensions whose code values lie between the level-1 lead bytes: not by range.
        {pinyin, "pinyin", QStringLiteral("盄"), QStringLiteral("z")},
        {pinyin, "pinyin", QStringLiteral("聾"), QStringLiteral("l")},
        {pinyin, "pinyin", QStringLiteral("蠤"), QStringLiteral("q")},
        // Symbols and characters outside the tables fall back to z; single-byte ones stay.
        {pinyin, "pinyin", QStringLiteral("（"), QStringLiteral("z")},
        {wubi, "wubi", QStringLiteral("（"), QStringLiteral("z")},
        {wubi, "wubi", QStringLiteral("，Ａ"), QStringLiteral("zz")},
        {pinyin, "pinyin", QStringLiteral("ABC-有限(公司)"), QStringLiteral("abc-yx(gs)")},
        {wubi, "wubi", QStringLiteral("ABC-有限(公司)"), QStringLiteral("abc-eb(wn)")},
        {pinyin, "pinyin", QStringLiteral("𠮷野家"), QStringLiteral("zyj")},
        {pinyin, "pinyin", QString(), QString()},
        {AccountPinyinCode, "account pinyin", QStringLiteral("一二三四五六七八九十"), QStringLiteral("yesswl")},
        {AuxPinyinCode, "aux pinyin", QStringLiteral("一二三四五六七八九十"), QStringLiteral("yesswlqb")},
        {PhraseWubiCode, "phrase wubi", QStringLiteral("一二三四五六七八九十"), QStringLiteral("gfdlgu")},
        {AccountSetWubiCode, "account-set wubi", QStringLiteral("一二三四五六七八九十"), QStringLiteral("gfdlguaw")},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(c.code(c.text), c.expected) << c.form << " of " << c.text.toStdString();
}

TEST(QuickCodes, FirstAndCount)
{
    // The start is 1-based and the count runs from it: (2,2) gives 京市 as js, and a start of 0 or
    // below acts as 1. A count of 0 or below runs to the end, so (4,0) gives 朝阳区 as cyq and (3,-1)
    // gives 市朝阳区 as yfba. A count past the end is clipped, and a start past the six characters
    // gives an empty code.
    const QString t = QStringLiteral("北京市朝阳区");
    EXPECT_EQ(PinyinCode(t, 2, 2), QStringLiteral("js"));
    EXPECT_EQ(PinyinCode(t, 0, 2), QStringLiteral("bj"));
    EXPECT_EQ(PinyinCode(t, -3, 1), QStringLiteral("b"));
    EXPECT_EQ(PinyinCode(t, 4, 0), QStringLiteral("cyq"));
    EXPECT_EQ(PinyinCode(t, 5, 10), QStringLiteral("yq"));
    EXPECT_EQ(PinyinCode(t, 7, 1), QString());
    EXPECT_EQ(WubiCode(t, 3, -1), QStringLiteral("yfba"));
}

TEST(QuickCodes, OneKeyShortCodes)
{
    // Twenty-five characters, each expected to be a single wubi key, in key order a through y.
    const QString chars = QStringLiteral("工了以在有地一上不是中国同民为这我的要和产发人经主");
    EXPECT_EQ(WubiCode(chars), QStringLiteral("abcdefghijklmnopqrstuvwxy"));
}

TEST(QuickCodes, Level1Ranges)
{
    // Pairs such as 0xB0C4 and 0xB0C5 check that one letter's range ends exactly where the next
    // begins. A letter of 0 means the code must fall in no range: before the first level-1 code,
    // after the last, or with a trail byte outside 0xA1 to 0xFE.
    const std::pair<unsigned, char> cases[] = {
        {0xB0A1, 'a'}, {0xB0C4, 'a'}, {0xB0C5, 'b'}, {0xC5B6, 'o'}, {0xC5BD, 'o'}, {0xD1B8, 'x'},
        {0xD1B9, 'y'}, {0xD4D1, 'z'}, {0xD7F9, 'z'}, {0xD7FA, 0},   {0xB0A0, 0},   {0xB140, 0},
        {0xC340, 0},   {0xC3FF, 0},   {0xD8A1, 0},   {0xA1A1, 0},   {0xAFFE, 0},
    };
    for (const auto& [code, letter] : cases)
        EXPECT_EQ(Level1PinyinInitial(code), letter) << std::hex << code;
}

// Every GB2312 level-1 character, in code order, against the initial of its first Unihan
// reading: the ranges follow pinyin order except for polyphones filed under another reading.
TEST(QuickCodes, Level1AgreesWithUnihan)
{
    // Each line that is not a comment holds a letter at index 0 and, from index 2 on, the
    // characters whose first Unihan reading begins with that letter.
    QFile f(QStringLiteral(KORVEL_SETTINGS_TEST_DIR "/gb2312_level1_unihan.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QHash<QChar, char> unihan;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (line.size() > 2 && !line.startsWith(QLatin1Char('#')))
            for (const QChar c : line.mid(2))
                unihan.insert(c, line[0].toLatin1());
    ASSERT_EQ(unihan.size(), 3755);

    // Character → the letter of its range, which GB2312 filed under another reading.
    const QHash<QChar, char> polyphones = {
        {u'辟', 'b'}, {u'泊', 'b'}, {u'长', 'c'}, {u'匙', 'c'}, {u'脯', 'f'}, {u'蛤', 'g'}, {u'槛', 'j'},
        {u'咯', 'k'}, {u'咳', 'k'}, {u'傀', 'k'}, {u'埔', 'p'}, {u'茄', 'q'}, {u'炔', 'q'}, {u'伺', 's'},
        {u'厦', 'x'}, {u'畜', 'x'}, {u'吁', 'y'}, {u'曾', 'z'}, {u'轧', 'z'}, {u'辗', 'z'}, {u'椎', 'z'},
    };
    // Every code with a lead byte from 0xB0 to 0xD7 and a trail byte from 0xA1 to 0xFE is tried.
    // Codes that Level1PinyinInitial leaves at 0 are skipped, and each remaining one must decode
    // to exactly one character.
    QStringDecoder gbk("GBK");
    int count = 0, exceptions = 0;
    char previous = 'a';
    for (unsigned lead = 0xB0; lead <= 0xD7; ++lead)
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const unsigned code = lead * 256 + trail;
            if (!Level1PinyinInitial(code))
                continue;
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString c = gbk.decode(QByteArrayView(bytes, 2));
            ASSERT_EQ(c.size(), 1) << std::hex << code;
            ++count;
            const char letter = PinyinCode(c).toLatin1().at(0);
            EXPECT_EQ(letter, Level1PinyinInitial(code)) << c.toStdString();
            // Letters may never decrease in code order, so the ranges form one ascending run.
            EXPECT_GE(letter, previous) << c.toStdString();
            previous = letter;
            ASSERT_TRUE(unihan.contains(c[0])) << c.toStdString();
            if (polyphones.contains(c[0])) {
                ++exceptions;
                EXPECT_EQ(letter, polyphones[c[0]]) << c.toStdString();
                // A listed polyphone that now agrees with Unihan fails here, and the count check
                // at the end needs each listed entry to be met, so the table can hold no stale or
                // unused entry.
                EXPECT_NE(letter, unihan[c[0]]) << c.toStdString() << " is no exception any more";
            } else {
                EXPECT_EQ(letter, unihan[c[0]]) << c.toStdString();
            }
            EXPECT_NE(WubiCode(c), QStringLiteral("z")) << c.toStdString();
        }
    EXPECT_EQ(count, 3755);
    EXPECT_EQ(exceptions, polyphones.size());
}

// Every GB2312 character has a wubi key, and the level-2 ones a pinyin letter unless their
// reading begins with z.
TEST(QuickCodes, Gb2312Level2IsCovered)
{
    // Lead bytes 0xD8 to 0xF7 hold level 2. A slot is skipped when it decodes to several
    // characters, to the replacement character or to anything but a Letter_Other character, which
    // leaves 3008 characters.
    QStringDecoder gbk("GBK");
    int zPinyin = 0, level2 = 0;
    for (unsigned lead = 0xD8; lead <= 0xF7; ++lead)
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString c = gbk.decode(QByteArrayView(bytes, 2));
            if (c.size() != 1 || c[0] == QChar::ReplacementCharacter || c[0].category() != QChar::Letter_Other)
                continue;
            ++level2;
            EXPECT_NE(WubiCode(c), QStringLiteral("z")) << c.toStdString();
            // A z here can be a true z reading or the fallback for a character with no letter, so
            // only an upper bound is checked.
            zPinyin += PinyinCode(c) == QStringLiteral("z");
        }
    EXPECT_EQ(level2, 3008);
    // Readings beginning with z (zh-, z-) are about a twelfth of the characters.
    EXPECT_LT(zPinyin, 400);
}
