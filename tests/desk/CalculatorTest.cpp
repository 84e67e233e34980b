// The calculator's arithmetic: row values, the total, the refusals and the value sent back.
#include "desk/Calculator.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(Calculator, RowsAreEvaluatedAndSummed)
{
    // Each case gives the row inputs, the value expected for each row, and the total.
    struct Case {
        QStringList inputs;
        QStringList rowValues;
        QString total;
    };
    // (600-10*2)*0.01 = 580*0.01 = 5.8, so the first total is 5+8-2+5.8 = 16.8. Every case,
    // including the one without rows and with an empty total, must give no error and a sendable
    // total.
    const Case cases[] = {
        {{"5", "5+3", "-2", "(600-10*2)*0.01"}, {"5", "8", "-2", "5.8"}, "16.8"},
        {{"12*"}, {"12"}, "12"},                       // a dangling operator is dropped
        {{"5/0", "1"}, {"0", "1"}, "1"},               // a quotient by zero is 0
        {{" ", "（1＋2）×3", ""}, {"", "9", ""}, "9"},   // empty rows are skipped, full-width signs read
        {{"2", "3-", "--4"}, {"2", "3", "-4"}, "1"},  // doubled signs fold
        {{}, {}, ""},
    };
    for (const Case& c : cases) {
        const CalcResult r = CalculateRows(c.inputs);
        EXPECT_EQ(r.rowValues, c.rowValues) << c.inputs.join('|').toStdString();
        EXPECT_EQ(r.total, c.total) << c.inputs.join('|').toStdString();
        EXPECT_TRUE(r.error.isEmpty()) << c.inputs.join('|').toStdString() << r.error.toStdString();
        EXPECT_TRUE(CalcTotalSendable(r));
    }
}

TEST(Calculator, ATotalThatIsNotANumberCannotBeSent)
{
    // An unclosed bracket leaves the row showing its own text and sets the error 括号不匹配; the total
    // then cannot be sent.
    const CalcResult open = CalculateRows({"5", "(1+2"});
    EXPECT_EQ(open.rowValues.value(1), "(1+2");
    EXPECT_EQ(open.error, "括号不匹配");
    EXPECT_FALSE(CalcTotalSendable(open));

    // A second decimal point, a bracket directly after a digit, the & sign and an operator
    // followed by a minus sign each give an error.
    for (const QString text : {"1.2.3", "5(3)", "1&2", "2*-3"}) {
        const CalcResult r = CalculateRows({text});
        EXPECT_FALSE(r.error.isEmpty()) << text.toStdString();
        EXPECT_FALSE(CalcTotalSendable(r)) << text.toStdString();
    }
    // Checked on its own, too: a result carrying text is refused even without an error.
    EXPECT_FALSE(CalcTotalSendable(CalcResult{{}, "1&2", {}}));
}

TEST(Calculator, EvaluatingOneText)
{
    // A blank text evaluates to an empty value, not to 0.
    EXPECT_EQ(EvaluateCalcText("  ").value, "");
    EXPECT_EQ(EvaluateCalcText("10/4").value, "2.5");
    const CalcRowValue bad = EvaluateCalcText("2*(3");
    EXPECT_EQ(bad.value, "2*(3");
    EXPECT_EQ(bad.error, "括号不匹配");
}

TEST(Calculator, TheValueSentIsRoundedHalfEvenPerMode)
{
    // Mode 0 rounds to two decimals and mode 1 to four, so 10/3 is sent as 3.33 or 3.3333.
    const QString third = CalculateRows({"10/3"}).total;
    EXPECT_DOUBLE_EQ(CalcValueToSend(third, 0), 3.33);
    EXPECT_DOUBLE_EQ(CalcValueToSend(third, 1), 3.3333);
    // With half-even rounding, 2.675 rounds up to 2.68 (7 is odd), 2.665 stays at 2.66 (6 is
    // even), and 0.00005 in mode 1 becomes 0.0000. Text that is not a number is sent as 0.
    EXPECT_DOUBLE_EQ(CalcValueToSend("2.675", 0), 2.68);
    EXPECT_DOUBLE_EQ(CalcValueToSend("2.665", 0), 2.66);
    EXPECT_DOUBLE_EQ(CalcValueToSend("0.00005", 1), 0.0);
    EXPECT_DOUBLE_EQ(CalcValueToSend("abc", 0), 0.0);
}

TEST(Calculator, KeyFilters)
{
    // The input field accepts digits, brackets, the four operators, the dot, & and Backspace,
    // Return and Escape.
    for (const QChar c : QStringLiteral("0123456789()*+-./&\b\r\x1b"))
        EXPECT_TRUE(CalcInputKeyAccepted(c)) << QString(c).toStdString();
    // The input field refuses letters, "=", the comma, space, "%" and the full-width zero.
    for (const QChar c : QStringLiteral("a=, x%０"))
        EXPECT_FALSE(CalcInputKeyAccepted(c)) << QString(c).toStdString();
    // The result field takes only &, ( and ., plus Backspace, Return and Escape.
    for (const QChar c : QStringLiteral("&(.\b\r\x1b"))
        EXPECT_TRUE(CalcResultKeyAccepted(c)) << QString(c).toStdString();
    // Digits and operators are refused in the result field.
    for (const QChar c : QStringLiteral("5+)*a"))
        EXPECT_FALSE(CalcResultKeyAccepted(c)) << QString(c).toStdString();
}
