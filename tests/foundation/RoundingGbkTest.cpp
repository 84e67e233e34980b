/*
 * Tests the rounding helpers and the GBK text helpers. RoundHalfEven is checked against fixed
 * cases and against an exhaustive integer reference. AmountsEqual and AmountCents are checked on
 * cent-level examples. GbkLength, GbkLeft and CompareAsGbk are checked against the byte counts and
 * byte order of the encoding that ToGbk produces.
 */
#include "foundation/Gbk.h"
#include "foundation/Rounding.h"

#include <QStringList>
#include <cstring>
#include <gtest/gtest.h>

using namespace korvel;

// Most inputs are decimal ties that a double cannot hold exactly, yet each must round as its
// written decimal, a 5 going to the even digit: 0.125 gives 0.12, 0.135 gives 0.14 and 2.5 gives
// 2. Values up to about 1.2e10 check that the last two decimals are still honoured.
TEST(Rounding, HalfToEvenOnTheDecimalValue)
{
    struct Case {
        double in;
        int decimals;
        double out;
    } cases[] = {
        {0.125, 2, 0.12},   {0.135, 2, 0.14},    {2.675, 2, 2.68},   {-0.125, 2, -0.12},
        {-2.675, 2, -2.68}, {1.005, 2, 1.0},     {1.015, 2, 1.02},   {0.5, 0, 0.0},
        {1.5, 0, 2.0},      {2.5, 0, 2.0},       {99.995, 2, 100.0}, {0.00005, 4, 0.0},
        {0.00015, 4, 0.0002}, {1.23456, 4, 1.2346}, {0.0051, 2, 0.01}, {0.004, 2, 0.0},
        {123456789.125, 2, 123456789.12}, {1e-9, 2, 0.0}, {42.0, 2, 42.0},
        {-98765432.105, 2, -98765432.1}, {12345678901.235, 2, 12345678901.24}, {12345678901.2349, 2, 12345678901.23},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.in, c.decimals), c.out) << c.in << " at " << c.decimals;
}

TEST(Rounding, AmountsCompareInCents)
{
    // 0.1 + 0.2 is not the double 0.3, but both amount to 30 cents.
    EXPECT_TRUE(AmountsEqual(0.1 + 0.2, 0.3));
    EXPECT_FALSE(AmountsEqual(0.30, 0.31));
    // -12.345 gives -1234: the half cent goes to the even cent.
    EXPECT_EQ(AmountCents(-12.345), -1234);
}

TEST(Gbk, LengthCountsChineseAsTwoBytes)
{
    // 会 and 计 count two bytes each and A counts one, 5 in all; each full-width bracket also counts
    // two.
    EXPECT_EQ(GbkLength(QStringLiteral("会计A")), 5);
    EXPECT_EQ(GbkLength(QString()), 0);
    EXPECT_EQ(GbkLength(QStringLiteral("（）")), 4);
}

TEST(Gbk, CutNeverSplitsACharacter)
{
    // A limit of 3 fits 会 but only half of 计, so the cut stops at 2 bytes. A limit of 1 fits
    // nothing and gives an empty string.
    EXPECT_EQ(GbkLeft(QStringLiteral("会计A"), 3), QStringLiteral("会"));
    EXPECT_EQ(GbkLeft(QStringLiteral("会计A"), 4), QStringLiteral("会计"));
    EXPECT_EQ(GbkLeft(QStringLiteral("会计A"), 5), QStringLiteral("会计A"));
    EXPECT_EQ(GbkLeft(QStringLiteral("会计A"), 1), QString());
    EXPECT_EQ(GbkLeft(QStringLiteral("AB会"), 3), QStringLiteral("AB"));
}

TEST(Gbk, CompareAsGbkOrdersAsTheGbkBytes)
{
    // The expected sign comes from a byte comparison of the two ToGbk results, with the shorter
    // one first on a common prefix. CompareAsGbk receives UTF-8 bytes and must agree in sign for
    // every ordered pair, including the empty string, € and 😀.
    const QStringList texts = {"",     "A",    "AB",     "a",      "中",  "中国", "阿",   "北京", "A公司",
                               "（",   "1001", "1001甲", "锕",     "盄",  "€",    "😀",   "Z",    "z中"};
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const QString& x : texts)
        for (const QString& y : texts) {
            const QByteArray gx = ToGbk(x), gy = ToGbk(y);
            const int bytes = sign(std::memcmp(gx.constData(), gy.constData(), std::min(gx.size(), gy.size())))
                ? sign(std::memcmp(gx.constData(), gy.constData(), std::min(gx.size(), gy.size())))
                : sign(gx.size() - gy.size());
            const QByteArray ux = x.toUtf8(), uy = y.toUtf8();
            EXPECT_EQ(sign(CompareAsGbk(ux.constData(), ux.size(), uy.constData(), uy.size())), bytes)
                << x.toStdString() << " vs " << y.toStdString();
        }
}

// k is split into whole cents and a thousandths digit. For k = 125 that gives cents 12 and rest 5;
// 12 is even, so the result stays 0.12, while k = 135 gives an odd 13 and rounds to 0.14.
// Truncating division handles negatives the same way: k = -125 gives -12 and -5, and the result
// stays -0.12.
TEST(Rounding, AgreesWithIntegerHalfEvenOnEveryThousandth)
{
    // k / 1000 rounded to cents: the last digit decides, 5 goes to the even cent. Small amounts
    // and amounts of billions, whose doubles carry less of their fraction.
    for (const long long base : {0LL, 9876543210000LL}) {
        for (long long k = base - 200000; k <= base + 200000; ++k) {
            const long long cents = k / 10, rest = k % 10;
            long long expected = cents;
            if (std::llabs(rest) > 5 || (std::llabs(rest) == 5 && cents % 2 != 0))
                expected += rest > 0 ? 1 : -1;
            // ASSERT stops at the first mismatch, so one bad k does not flood the output over the
            // 800,002 values tried.
            ASSERT_DOUBLE_EQ(RoundHalfEven(static_cast<double>(k) / 1000.0, 2), static_cast<double>(expected) / 100.0)
                << k;
        }
    }
}
