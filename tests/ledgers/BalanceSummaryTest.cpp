// The account summary against the voucher lines month by month, its counts of vouchers and
// attachments, its totals and drill-down.
#include "ledgers/AccountSummary.h"

#include "BalanceBook.h"
#include "database/Database.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

TEST(AccountSummary, RowsAreTheMonthsMovementsOfTheRange)
{
    BalanceBook book;
    const Connection& c = book.b.db();
    struct Case {
        BalanceCategory category;
        int from, to;
        size_t rows;
    };
    for (const Case& k : {Case{BalanceCategory::Detail, 2, 3, 6}, Case{BalanceCategory::General, 1, 3, 8},
                          Case{BalanceCategory::Detail, 3, 3, 4}, Case{BalanceCategory::Aux, 2, 3, 7}}) {
        // Encodes the case as one number: category times 100, plus from times 10, plus to.
        SCOPED_TRACE(int(k.category) * 100 + k.from * 10 + k.to);
        const AccountSummary s = LoadAccountSummary(book.b.file(), k.category, 2024, k.from, k.to);
        // There is one row per account per month with movement; for example Detail 2–3 gives
        // 100201 and 1122 in February, plus 2202, 100202, 1122 and 6001 in March.
        ASSERT_EQ(s.rows.size(), k.rows);
        qint64 debit = 0, credit = 0;
        for (const SummaryRow& r : s.rows) {
            EXPECT_GE(r.month, k.from);
            EXPECT_LE(r.month, k.to);
            // A level-1 row takes its sub-accounts' lines; an auxiliary row only its own.
            const QString where = k.category == BalanceCategory::Aux
                                      ? QStringLiteral(" and kjdm = ?1 and fzdm1 = %1").arg(r.auxId)
                                      : QStringLiteral(" and kjdm like ?1 || '%'");
            // Sums one column for the row's month only, rounded to cents the same way as the
            // summary.
            const auto sum = [&](const char* column) {
                return qRound64(c.scalar(QStringLiteral("select total(%1) from pzGL where year = 2024 and month = %2")
                                             .arg(QLatin1String(column))
                                             .arg(r.month)
                                             + where,
                                         {r.code})
                                    .toDouble()
                                * 100);
            };
            EXPECT_EQ(r.debit, sum("jfje")) << r.code.toStdString();
            EXPECT_EQ(r.credit, sum("dfje")) << r.code.toStdString();
            debit += r.debit;
            credit += r.credit;
        }
        // Across all rows of any range, debits equal credits.
        EXPECT_EQ(debit, credit);
        const SummaryTotals t = AccountSummarySum(s);
        // The total is printed with up to 12 significant digits, so 1870.56 carries no trailing
        // zeros.
        EXPECT_EQ(SummaryTotalText(t, SmDebit), QStringLiteral("本列合计=") + QString::number(double(debit) / 100.0, 'g', 12));
    }
}

TEST(AccountSummary, EachVoucherCountsOnceWithItsLargestAttachmentCount)
{
    BalanceBook book;
    struct Case {
        int from, to;
        qint64 vouchers, attachments;
    };
    // For months 1–12 there are four vouchers; attachments are 0 + 1 + 0 + max(3, 2) = 4, so the
    // two lines of February's voucher count as one voucher.
    for (const Case& k : {Case{1, 12, 4, 4}, Case{2, 3, 3, 4}, Case{3, 3, 2, 3}, Case{4, 12, 0, 0}}) {
        const VoucherCounts n = CountVouchersOfMonths(book.b.file(), 2024, k.from, k.to);
        EXPECT_EQ(n.vouchers, k.vouchers) << k.from << "-" << k.to;
        EXPECT_EQ(n.attachments, k.attachments) << k.from << "-" << k.to;
    }
    const AccountSummary s = LoadAccountSummary(book.b.file(), BalanceCategory::Detail, 2024, 2, 3);
    // The heading takes the start year and month from its arguments, and the voucher and
    // attachment counts from the range of s.
    EXPECT_EQ(AccountSummaryHeading(QStringLiteral("测试账套"), 2024, 1, s),
              QStringLiteral("测试账套(启用年月：2024.1；凭证数：3；附件数：4)"));
}

TEST(AccountSummary, CellsAndDrillDownTakeTheRowsMonthAndAuxiliaryId)
{
    BalanceBook book;
    const AccountSummary s = LoadAccountSummary(book.b.file(), BalanceCategory::Aux, 2024, 1, 12);
    int quoted = -1;
    // Only March has a line for unitQuote, so exactly one row matches.
    for (int r = 0; r < int(s.rows.size()); ++r)
        if (s.rows[size_t(r)].auxId == book.unitQuote)
            quoted = r;
    ASSERT_GE(quoted, 0);
    EXPECT_EQ(AccountSummaryCell(s, quoted, SmAux), QStringLiteral("乙'公司"));
    EXPECT_EQ(AccountSummaryCell(s, quoted, SmDebit).trimmed(), QStringLiteral("50.55"));
    // A zero credit is shown blank.
    EXPECT_EQ(AccountSummaryCell(s, quoted, SmCredit), QString());
    EXPECT_EQ(AccountSummaryCell(s, quoted, SmQtyDebit).trimmed(), QStringLiteral("1.5000"));
    const auto target = SummaryDrillDown(s, quoted, SmAux);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->auxId, book.unitQuote);
    EXPECT_EQ(target->month, 3);
    EXPECT_EQ(SummaryDrillDown(s, quoted, SmCode)->auxId, 0);
    // A row index one past the end gives no target instead of failing.
    EXPECT_FALSE(SummaryDrillDown(s, int(s.rows.size()), SmCode));
}
