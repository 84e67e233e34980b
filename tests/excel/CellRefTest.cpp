/*
 * Unit tests for the spreadsheet naming and number helpers. They check that column numbers become
 * letters, that cell names parse back to a row and column, that doubles are written as their
 * shortest exact text, and that text becomes a number cell only when a double keeps it unchanged.
 */
#include "foundation/Rounding.h"
#include "excel/CellRef.h"
#include "excel/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace korvel::excel;

TEST(ColumnLetters, CountsLikeTheSpreadsheetAndRefusesBadColumns)
{
    // The cases walk the carry points of a base-26 count that has no zero digit: 26 is Z but 27 is
    // AA, 702 is ZZ and 703 is AAA. 16384 is the last sheet column, XFD, and 0 or a negative
    // number gives an empty string.
    const struct { int n; const char* letters; } cases[] = {
        {1, "A"},    {26, "Z"},   {27, "AA"},   {52, "AZ"},   {130, "DZ"}, {131, "EA"},
        {199, "GQ"}, {200, "GR"}, {702, "ZZ"},  {703, "AAA"}, {16384, "XFD"},
        {0, ""},     {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnLetters(c.n), QLatin1String(c.letters)) << c.n;
}

TEST(CellName, ParsesWhatItWritesAndRejectsTheRest)
{
    // Each pair written by CellName must parse back to itself, from A1 up to the last cell at row
    // 1048576, column 16384.
    for (const auto& [row, col] : {std::pair{1, 1}, {12, 28}, {1048576, 16384}}) {
        int r = 0, c = 0;
        ASSERT_TRUE(ParseCellName(CellName(row, col), r, c)) << row << "," << col;
        EXPECT_EQ(std::pair(r, c), std::pair(row, col));
    }
    int r = 0, c = 0;
    // Dollar signs are accepted and letters may be lower case: AB is 26 + 2 = 28.
    ASSERT_TRUE(ParseCellName(u"$ab$12", r, c));
    EXPECT_EQ(std::pair(r, c), std::pair(12, 28));
    // These are refused: a missing row or column, row 0, column XFE (past XFD), a row past
    // 1048576, ranges, embedded spaces, and digits before letters.
    for (const char* bad : {"", "A", "12", "A0", "XFE1", "A1048577", "A1:B2", "A 1", "1A"})
        EXPECT_FALSE(ParseCellName(QString::fromLatin1(bad), r, c)) << bad;
}

TEST(NumberText, WritesTheShortestExactForm)
{
    const struct { double v; const char* text; } cases[] = {
        {1001, "1001"}, {56000.58, "56000.58"}, {-0.5, "-0.5"}, {0, "0"},
        {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1e+21"}, {1e-7, "1e-07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korvel::ShortestNumberText(c.v), QLatin1String(c.text)) << c.text;
}

TEST(NumberText, StoresAsNumberOnlyWhatANumberKeeps)
{
    // Leading zeros, a plus sign, exponents and bare points stay text, because the number would
    // not write back as the same text. The last case has more digits than a double keeps exactly.
    const struct { const char* text; std::optional<double> value; } cases[] = {
        {"12.5", 12.5}, {"-3", -3}, {"56000.50", 56000.5}, {"0", 0}, {"0.000", 0}, {"1001", 1001},
        {"123456789012345", 123456789012345.0},
        {"0012", {}}, {"+5", {}}, {"1e5", {}}, {" 5", {}}, {"5 ", {}}, {"5.", {}}, {".5", {}},
        {"1e999", {}}, {"inf", {}}, {"", {}}, {"-", {}}, {"12,000", {}}, {"1O1", {}},
        {"110101199003074518", {}}, // identity number: more digits than a double holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextAsNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}
