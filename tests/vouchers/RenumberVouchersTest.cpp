/*
 * Tests RenumberVouchers on a Book. By number, gaps in pzh close in the old number order. By date,
 * vouchers are ordered by their earliest day and keep their lines together. Other months are left
 * as they were. A failure part-way leaves the month unchanged, and a missing file returns false.
 * Lines are read back in id order, so each line's new pzh shows up in the same position as before.
 */
#include "vouchers/RenumberVouchers.h"
#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

// The (pzh, day, kjdm) of every line of the month, ordered by id.
std::vector<std::tuple<int, int, QString>> lines(Book& book, int month)
{
    std::vector<std::tuple<int, int, QString>> out;
    Statement st(book.db(), QStringLiteral("select pzh, day, kjdm from pzGL where year = 2024 and month = ?1 order by id"), {month});
    while (st.step())
        out.emplace_back(st.value(0).toInt(), st.value(1).toInt(), st.value(2).toString());
    return out;
}

// Writes a balanced pair of lines; day2 lets the credit line fall on another day, and 0 means the
// same day.
void voucher(Book& book, int month, int pzh, int day, int day2 = 0)
{
    book.line({.year = 2024, .month = month, .day = day, .pzh = pzh, .kjdm = "1001", .jfje = 10});
    book.line({.year = 2024, .month = month, .day = day2 ? day2 : day, .pzh = pzh, .kjdm = "5001", .dfje = 10});
}

} // namespace

TEST(RenumberVouchers, ClosesGapsByNumber)
{
    Book book;
    voucher(book, 3, 2, 20);
    voucher(book, 3, 5, 1);
    voucher(book, 3, 9, 10);
    voucher(book, 4, 3, 1);  // another month stays as it is
    ASSERT_TRUE(RenumberVouchers(book.file(), 2024, 3, false));
    using L = std::tuple<int, int, QString>;
    // 2, 5 and 9 become 1, 2 and 3 in number order, even though their days are 20, 1 and 10.
    EXPECT_EQ(lines(book, 3), (std::vector<L>{{1, 20, "1001"}, {1, 20, "5001"}, {2, 1, "1001"}, {2, 1, "5001"},
                                              {3, 10, "1001"}, {3, 10, "5001"}}));
    EXPECT_EQ(lines(book, 4), (std::vector<L>{{3, 1, "1001"}, {3, 1, "5001"}}));
    // A month with no lines still returns true.
    EXPECT_TRUE(RenumberVouchers(book.file(), 2024, 7, false));  // an empty month
}

TEST(RenumberVouchers, ByDateKeepsAVouchersLinesTogether)
{
    Book book;
    voucher(book, 3, 1, 20);
    voucher(book, 3, 2, 15, 25);  // lines on two days: the earliest counts
    voucher(book, 3, 3, 15);
    voucher(book, 3, 4, 1);
    ASSERT_TRUE(RenumberVouchers(book.file(), 2024, 3, true));
    using L = std::tuple<int, int, QString>;
    // Earliest days: pzh 1 on 20, pzh 2 on 15 (of 15 and 25), pzh 3 on 15, pzh 4 on 1. They sort
    // to 4, 2, 3, 1, so pzh 4 becomes 1 and pzh 1 becomes 4. The tie at day 15 keeps number order.
    EXPECT_EQ(lines(book, 3), (std::vector<L>{{4, 20, "1001"}, {4, 20, "5001"}, {2, 15, "1001"}, {2, 25, "5001"},
                                              {3, 15, "1001"}, {3, 15, "5001"}, {1, 1, "1001"}, {1, 1, "5001"}}));
}

TEST(RenumberVouchers, FailureChangesNothing)
{
    Book book;
    voucher(book, 3, 2, 1);
    // A trigger that refuses the change stands in for a failure half-way.
    book.db().execScript(QStringLiteral("create trigger refuse before update on pzGL when new.kjdm = '5001' "
                                        "begin select raise(abort, 'refused'); end;"));
    // The trigger aborts only the 5001 line's update, yet both lines are expected to keep pzh 2,
    // so the 1001 line's change is undone too.
    EXPECT_FALSE(RenumberVouchers(book.file(), 2024, 3, false));
    using L = std::tuple<int, int, QString>;
    EXPECT_EQ(lines(book, 3), (std::vector<L>{{2, 1, "1001"}, {2, 1, "5001"}}));
    EXPECT_FALSE(RenumberVouchers(QStringLiteral("missing.mdb"), 2024, 3, false));
}
