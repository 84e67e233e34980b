// Amount, quantity and price of a line's side kept consistent, and the balance figures of a line's
// account and auxiliary account against the month balances the ledgers show.
#include "vouchers/LineData.h"
#include "database/Dataset.h"
#include "foundation/Rounding.h"
#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;

// Each case starts from the typed values, names the field being left and the adjustment and
// foreign flags, and gives all three figures expected afterwards. Worked through: 4 × 2.5 = 10.
// 100 ÷ 3 = 33.3333 at four places. A typed 33.30 is more than a hundredth from 33.3333, so the
// quantity becomes 100 ÷ 33.3 = 3.003. On a foreign line, 700 ÷ 7.1 = 98.5915 keeps two places,
// 98.59. The last case comes out as 10 and 1 at two and four places.
TEST(ReconcileLineData, RecomputesTheMissingValue)
{
    // Both in and out list their values as amount, quantity and price, in that order.
    struct Case {
        const char* what;
        LineDataValues in;
        LineDataField left;
        bool adjustment, foreign;
        LineDataValues out;
    } cases[] = {
        {"quantity × price gives the amount", {0, 4, 2.5}, LineDataField::Price, false, false, {10, 4, 2.5}},
        {"amount ÷ quantity gives the price", {100, 3, 0}, LineDataField::Quantity, false, false, {100, 3, 33.3333}},
        {"a price off by more than a hundredth moves the quantity", {100, 3, 33.30}, LineDataField::Price, false, false, {100, 3.003, 33.3}},
        {"a price within a hundredth keeps it", {100, 3, 33.33}, LineDataField::Price, false, false, {100, 3, 33.33}},
        {"a foreign amount from the rate has cents", {700, 0, 7.1}, LineDataField::Price, false, true, {700, 98.59, 7.1}},
        {"an adjustment stays as typed", {500, 0, 0}, LineDataField::Amount, true, false, {500, 0, 0}},
        {"rounding on the way", {10.005, 1.00005, 0}, LineDataField::Amount, true, false, {10, 1, 0}},
    };
    for (const auto& c : cases) {
        LineDataValues v = c.in;
        // The values are changed in place, so the copy keeps the table untouched for the next
        // case.
        ReconcileLineData(v, c.left, c.adjustment, c.foreign);
        EXPECT_DOUBLE_EQ(v.amount, c.out.amount) << c.what;
        EXPECT_DOUBLE_EQ(v.quantity, c.out.quantity) << c.what;
        EXPECT_DOUBLE_EQ(v.price, c.out.price) << c.what;
    }
}

// Auxiliary account a opens 2024 with 100 for 10. It takes 50 for 5 in January and gives 30 for 3
// in February. Auxiliary account b gets only 7.5 in February.
TEST(LineBalance, AgreesWithTheMonthBalances)
{
    Book book;
    book.account(AccountRow{"1405", "库存商品", 0, 0, 4});
    const qint64 a = book.aux(3, "甲商品"), b = book.aux(3, "乙商品");
    book.opening(OpeningRow{.year = 2024, .kjdm = "1405", .fzdm1 = a, .ncJE = 100, .ncSL = 10, .JE = 100, .SL = 10});
    book.line(LineRow{.year = 2024, .month = 1, .kjdm = "1405", .jfje = 50, .fzdm1 = a, .jfsl = 5, .jfdj = 10});
    book.line(LineRow{.year = 2024, .month = 2, .pzh = 1, .kjdm = "1405", .dfje = 30, .fzdm1 = a, .dfsl = 3, .dfdj = 10});
    book.line(LineRow{.year = 2024, .month = 2, .pzh = 2, .kjdm = "1405", .jfje = 7.5, .fzdm1 = b, .jfsl = 1, .jfdj = 7.5});

    const LineBalance one = ReadLineBalance(book.file(), "1405", a, 2024, 2);
    // The six amounts are in cents: opening 100, February debit 0 and credit 30, year-to-date
    // debit 50 and credit 30, and the balance 100 + 50 − 30 = 120.
    EXPECT_EQ((std::vector<long long>(std::begin(one.amount), std::end(one.amount))),
              (std::vector<long long>{10000, 0, 3000, 5000, 3000, 12000}));
    // Quantities carry four places, so the balance of 12 reads 120000.
    EXPECT_EQ(one.quantity[5], 120000);

    // All auxiliary accounts of the account: the sum of the query's rows.
    const LineBalance all = ReadLineBalance(book.file(), "1405", 0, 2024, 2);
    const Dataset rows(book.file(), "select * from JDY_YM_Kmfz5", {"1405", "1405", 2024, 2});
    // Each row's jeYE is summed as cents, so the comparison stays in whole numbers. The 120 for a
    // plus 7.5 for b gives 12750.
    long long ye = 0;
    for (int r = 0; r < rows.recordCount(); ++r)
        ye += AmountCents(rows.valueAt(r, rows.fieldIndex("jeYE")).toDouble());
    EXPECT_EQ(all.amount[5], ye);
    EXPECT_EQ(all.amount[5], 12750);

    // The price at a month end; the line being changed does not count in the quantity balance.
    EXPECT_EQ(MonthEndUnitPrice(book.file(), "1405", a, 2024, 1), 10.0);
    EXPECT_EQ(MonthEndUnitPrice(book.file(), "1405", book.aux(3, "丙商品"), 2024, 1), std::nullopt);
    // The credit line of 3 is found by its quantity so that it can be left out below.
    const qint64 creditLine = book.db().scalar("select id from pzGL where dfsl = 3").toLongLong();
    // With no line left out, February's prior quantity is 10 + 5 − 3 = 12. Leaving out the credit
    // line of 3 gives 15.
    EXPECT_DOUBLE_EQ(PriorQuantityBalance(book.file(), "1405", a, 2024, 2, 0), 12);
    EXPECT_DOUBLE_EQ(PriorQuantityBalance(book.file(), "1405", a, 2024, 2, creditLine), 15);
    // The same 13 against 12 is flagged or not according to the last two arguments, as these three
    // calls show.
    EXPECT_TRUE(QuantityBalanceGoesNegative(12, 13, 0, 1));
    EXPECT_FALSE(QuantityBalanceGoesNegative(12, 13, 0, 0));
    EXPECT_TRUE(QuantityBalanceGoesNegative(12, 13, 1, 0));
}
