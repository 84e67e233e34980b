/*
 * Tests the input checks used by line edits and forms. FilterNumberKey and FilterKey decide
 * whether one key may be typed, given the current text, caret and selection. CheckText,
 * CheckTextRange and CheckNumber validate whole values and report refusals through
 * session().prompt, whose messages PromptGuard makes available for comparison.
 * InstallNumberKeyFilter and InstallKeyFilter apply the same key rules to a real QLineEdit.
 */
#include "widgets/LineEditChecks.h"
#include "foundation/MyCheckInput.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;

// Each case gives the text, caret, selected length, allowed decimals, kind, key and whether the
// key is typed. In 12.34, a digit at caret 5 would add a third decimal and is refused, while at
// caret 2 it lands before the point. Selecting one character at caret 2 covers the point, so a new
// point may replace it.
TEST(CheckInput, NumberKeys)
{
    struct Case {
        const char* text;
        int caret, selection, decimals;
        NumberKind kind;
        char key;
        bool typed;
    } cases[] = {
        {"12.34", 5, 0, 2, NumberKind::Decimal, '5', false},  // two places already
        {"12.34", 2, 0, 2, NumberKind::Decimal, '5', true},   // before the point
        {"12.34", 0, 0, 2, NumberKind::Decimal, '-', true},   // a sign goes first
        {"12.34", 5, 0, 2, NumberKind::Decimal, '.', false},  // a second point
        {"12.34", 2, 1, 2, NumberKind::Decimal, '.', true},   // ... unless the first is selected
        {"12.3", 4, 0, 2, NumberKind::Decimal, '4', true},
        {"12", 2, 0, 0, NumberKind::Signed, '-', false},      // sign not at the start
        {"-12", 0, 0, 0, NumberKind::Signed, '+', false},     // only one sign
        {"12", 0, 0, 0, NumberKind::Decimal, '.', false},     // no point at the start
        {"12", 2, 0, 0, NumberKind::Digits, '.', false},
        {"12", 2, 0, 0, NumberKind::Digits, 'a', false},
        {"12.34", 5, 0, 2, NumberKind::Decimal, '\b', true},  // backspace always passes
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterNumberKey(QString::fromLatin1(c.text), c.caret, c.selection, c.decimals, c.kind, QLatin1Char(c.key)),
                  c.typed)
            << c.text << " caret " << c.caret << " key " << c.key;
}

TEST(CheckInput, CodeAndNameKeys)
{
    // Any accepts a CJK character. Digits refuses the full-width 1, so only ASCII digits count,
    // but it lets kKeyEscape through.
    EXPECT_TRUE(FilterKey({}, 0, 0, KeyKind::Any, QChar(0x4F1A)));
    EXPECT_TRUE(FilterKey({}, 0, 0, KeyKind::DigitsAndLetters, QLatin1Char('a')));
    EXPECT_FALSE(FilterKey({}, 0, 0, KeyKind::DigitsAndLetters, QLatin1Char('-')));
    EXPECT_FALSE(FilterKey({}, 0, 0, KeyKind::Letters, QLatin1Char('1')));
    EXPECT_FALSE(FilterKey({}, 0, 0, KeyKind::Digits, QChar(0xFF11)));  // full-width 1
    EXPECT_TRUE(FilterKey({}, 0, 0, KeyKind::Digits, kKeyEscape));
}

TEST(CheckInput, TextChecksWithTheStandardMessages)
{
    // p->messages holds what was shown through session().prompt, in call order. Each refusal below
    // adds exactly one message and each acceptance adds none, so nine refusals give nine messages.
    PromptGuard p;
    // Limits 4 and 20 with "-1" for both value bounds: "ab" is too short. Eleven Chinese
    // characters exceed 20, so each counts as more than one unit.
    EXPECT_FALSE(CheckText(session().prompt, QStringLiteral("账套名称"), QStringLiteral("ab"), KeyKind::Any, 4, 20, "-1", "-1"));
    EXPECT_TRUE(CheckText(session().prompt, QStringLiteral("账套名称"), QStringLiteral("甲乙丙丁"), KeyKind::Any, 4, 20, "-1", "-1"));
    EXPECT_FALSE(CheckText(session().prompt, QStringLiteral("账套名称"), QStringLiteral("甲乙丙丁甲乙丙丁甲乙丙"), KeyKind::Any, 4, 20, "-1", "-1"));
    EXPECT_FALSE(CheckText(session().prompt, QStringLiteral("代码"), QStringLiteral("10a1"), KeyKind::Digits, -1, -1, "-1", "-1"));
    EXPECT_FALSE(CheckText(session().prompt, QStringLiteral("代码"), QStringLiteral("1-1"), KeyKind::DigitsAndLetters, -1, -1, "-1", "-1"));
    EXPECT_FALSE(CheckText(session().prompt, QStringLiteral("代码"), QStringLiteral("a1"), KeyKind::Letters, -1, -1, "-1", "-1"));
    // For CheckTextRange, the two numbers bound the length, so empty text is too short. The two
    // strings bound the value, with "-1" leaving that side open, and the message quotes a bound as
    // written, so 01 stays 01.
    EXPECT_TRUE(CheckTextRange(session().prompt, QStringLiteral("附件数"), QStringLiteral("5"), 1, 4, "0", "-1"));
    EXPECT_FALSE(CheckTextRange(session().prompt, QStringLiteral("附件数"), QString(), 1, 4, "0", "-1"));
    EXPECT_FALSE(CheckTextRange(session().prompt, QStringLiteral("月"), QStringLiteral("13"), -1, -1, "01", "12"));
    EXPECT_FALSE(CheckTextRange(session().prompt, QStringLiteral("月"), QStringLiteral("0"), -1, -1, "1", "-1"));
    EXPECT_FALSE(CheckTextRange(session().prompt, QStringLiteral("月"), QStringLiteral("9"), -1, -1, "-1", "8"));
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("账套名称太短,请检查!"), QStringLiteral("账套名称太长,请检查!"),
                                        QStringLiteral("代码只能输入数字!"), QStringLiteral("代码只能输入字母或数字!"),
                                        QStringLiteral("代码只能输入字母!"), QStringLiteral("附件数太短,请检查!"),
                                        QStringLiteral("[月]越界，应在：[01]与[12]之间！"), QStringLiteral("[月]越界，应大于：[1]！"),
                                        QStringLiteral("[月]越界，应小于：[8]！")}));
}

// IsPlainText and CheckText must agree in every case. Tab, line ends, NUL, 0x1f, DEL, an escape
// sequence, the replacement characters from invalid UTF-8 and a lone surrogate are all refused.
// Empty text and full-width brackets pass.
TEST(CheckInput, NamesWithControlCharactersOrUndecodableBytesAreRefused)
{
    const struct {
        QString text;
        bool plain;
    } cases[] = {
        {QStringLiteral("甲公司"), true},
        {QStringLiteral("A&B 公司（北京）"), true},
        {QString(), true},
        {QStringLiteral("甲\t公司"), false},
        {QStringLiteral("甲\n公司"), false},
        {QStringLiteral("甲\r"), false},
        {QString(QChar(0)) + QStringLiteral("甲"), false},
        {QStringLiteral("甲") + QChar(0x1f), false},
        {QStringLiteral("甲") + QChar(0x7f), false},
        {QStringLiteral("\x1b[31m红"), false},
        {QString::fromUtf8("\xe7\x94\xb2\xff\xfe"), false},  // invalid UTF-8 as it arrives from a command line
        {QStringLiteral("甲") + QChar(0xd800), false},          // a lone surrogate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsPlainText(c.text), c.plain);
        // A fresh guard for each case, so each case's messages are compared on their own.
        PromptGuard p;
        EXPECT_EQ(CheckText(session().prompt, QStringLiteral("账套名称"), c.text, KeyKind::Any, -1, -1, "-1", "-1"), c.plain);
        EXPECT_EQ(p->messages, c.plain ? QStringList{} : QStringList{QStringLiteral("账套名称含有控制字符或无效字符，请检查!")});
    }
}

// A malformed number gets its own message rather than a range one, and -1 as the upper bound
// leaves it open. Under the name "-1", values are still refused but no message is shown, so six
// refusals yield four messages.
TEST(CheckInput, NumberChecks)
{
    PromptGuard p;
    EXPECT_FALSE(CheckNumber(session().prompt, QStringLiteral("启用月"), QStringLiteral("13"), 1, 12));
    EXPECT_FALSE(CheckNumber(session().prompt, QStringLiteral("启用月"), QStringLiteral("1x"), 1, 12));
    EXPECT_FALSE(CheckNumber(session().prompt, QStringLiteral("启用年"), QStringLiteral("2127"), 1926, 2126));
    EXPECT_FALSE(CheckNumber(session().prompt, QStringLiteral("比例"), QStringLiteral("0.25"), 0.5, -1));
    EXPECT_FALSE(CheckNumber(session().prompt, QStringLiteral("-1"), QStringLiteral("13"), 1, 12));
    EXPECT_FALSE(CheckNumber(session().prompt, QStringLiteral("-1"), QStringLiteral("1x"), 1, 12));
    EXPECT_TRUE(CheckNumber(session().prompt, QStringLiteral("启用月"), QStringLiteral("12"), 1, 12));
    EXPECT_TRUE(CheckNumber(session().prompt, QStringLiteral("金额"), QStringLiteral("-.5"), -1, -1));
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("[启用月]越界，应在：[1]与[12]之间！"), QStringLiteral("启用月为非法数值,请检查!"),
                                        QStringLiteral("[启用年]越界，应在：[1926]与[2126]之间！"),
                                        QStringLiteral("[比例]越界，应大于：[0.5]！")}));
    // ParseDecimal refuses a comma and an exponent but accepts a leading sign and a trailing
    // point.
    EXPECT_FALSE(ParseDecimal(QStringLiteral("1,5")).has_value());
    EXPECT_FALSE(ParseDecimal(QStringLiteral("1e3")).has_value());
    EXPECT_DOUBLE_EQ(*ParseDecimal(QStringLiteral("+3.")), 3.0);
}

// QTest::keyClicks sends each character as a key press. The leading '-' is kept, while the third
// decimal 5 and the letter a are swallowed, leaving -12.34; in the code field only the x of 10x02
// is dropped.
TEST(CheckInput, LineEditSwallowsRefusedKeys)
{
    QLineEdit amount;
    InstallNumberKeyFilter(&amount, 2, NumberKind::Decimal);
    QTest::keyClicks(&amount, QStringLiteral("-12.345a"));
    EXPECT_EQ(amount.text(), QStringLiteral("-12.34"));
    QLineEdit code;
    InstallKeyFilter(&code, KeyKind::Digits);
    QTest::keyClicks(&code, QStringLiteral("10x02"));
    EXPECT_EQ(code.text(), QStringLiteral("1002"));
}
