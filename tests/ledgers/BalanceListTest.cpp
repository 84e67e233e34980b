// The balance list against sums of the voucher lines and opening rows, its level-1 rows against
// their leaves, the totals, the filter, the drill-down by auxiliary-account id, and a failure
// that is not an empty list.
#include "ledgers/BalanceList.h"

#include "BalanceBook.h"
#include "database/Database.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Returns the first row matching both code and auxId, or nullptr; a row without an auxiliary
// account has auxId 0, hence the default.
const BalanceRow* rowOf(const BalanceList& list, const QString& code, qint64 auxId = 0)
{
    for (const BalanceRow& r : list.rows)
        if (r.code == code && r.auxId == auxId)
            return &r;
    return nullptr;
}

// Binds code to ?1 and rounds the sum to whole cents, so 50.55 becomes 5055 despite floating-point
// error.
qint64 cents(const Connection& c, const QString& sql, const QString& code)
{
    return qRound64(c.scalar(sql, {code}).toDouble() * 100);
}

} // namespace

TEST(BalanceList, DetailRowsAreTheSumsOfTheOpeningRowsAndVoucherLines)
{
    BalanceBook book;
    // Detail rows are the six leaf accounts; 1002 itself is not a row, only 100201 and 100202.
    const BalanceList list = LoadBalanceList(book.b.file(), BalanceCategory::Detail, 2024, 3, false);
    ASSERT_EQ(list.rows.size(), 6u);
    const Connection& c = book.b.db();
    qint64 debitMonth = 0, creditMonth = 0;
    for (const BalanceRow& r : list.rows) {
        SCOPED_TRACE(r.code.toStdString());
        // An exact kjdm match is enough because every detail row is a leaf with no auxiliary
        // split.
        const qint64 opening = cents(c, QStringLiteral("select total(ncJE) from yeGL where year = 2024 and kjdm = ?1"), r.code);
        const qint64 jfLJ = cents(c, QStringLiteral("select total(jfje) from pzGL where year = 2024 and month <= 3 and kjdm = ?1"), r.code);
        const qint64 dfLJ = cents(c, QStringLiteral("select total(dfje) from pzGL where year = 2024 and month <= 3 and kjdm = ?1"), r.code);
        const qint64 jfYJ = cents(c, QStringLiteral("select total(jfje) from pzGL where year = 2024 and month = 3 and kjdm = ?1"), r.code);
        const qint64 dfYJ = cents(c, QStringLiteral("select total(dfje) from pzGL where year = 2024 and month = 3 and kjdm = ?1"), r.code);
        const int fx = c.scalar(QStringLiteral("select fx from kjkmGL where dm = ?1"), {r.code}).toInt();
        EXPECT_EQ(r.direction, fx);
        EXPECT_EQ(r.cents[BfOpening], opening);
        EXPECT_EQ(r.cents[BfDebitYear], jfLJ);
        EXPECT_EQ(r.cents[BfCreditYear], dfLJ);
        EXPECT_EQ(r.cents[BfDebitMonth], jfYJ);
        EXPECT_EQ(r.cents[BfCreditMonth], dfYJ);
        // 月末 = 年初 ± 累计, by the account's direction.
        EXPECT_EQ(r.cents[BfClosing], opening + (fx == 0 ? jfLJ - dfLJ : dfLJ - jfLJ));
        debitMonth += r.cents[BfDebitMonth];
        creditMonth += r.cents[BfCreditMonth];
    }
    EXPECT_EQ(debitMonth, creditMonth);
    // March debits 800 + 50.55 + 20.01 equal its credits 800 + 70.56, i.e. 87056 cents.
    EXPECT_EQ(debitMonth, 87056);

    // A credit account on the debit side shows a negative balance; figures of 0 stay blank.
    const int payable = int(std::find_if(list.rows.begin(), list.rows.end(), [](const BalanceRow& r) { return r.code == "2202"; })
                            - list.rows.begin());
    EXPECT_EQ(BalanceListCell(list, payable, BlClosing).trimmed(), QStringLiteral("-500.00"));
    EXPECT_EQ(BalanceListCell(list, payable, BlDirection), QStringLiteral("贷"));
    // The payable has no March credit, so the cell is empty rather than 0.00.
    EXPECT_EQ(BalanceListCell(list, payable, BlCreditMonth), QString());
    EXPECT_EQ(BalanceListCell(list, payable, BlDebitMonth).trimmed(), QStringLiteral("800.00"));
}

TEST(BalanceList, LevelOneRowsEqualTheirLeavesAndDrillDownRolledUp)
{
    BalanceBook book;
    const BalanceList general = LoadBalanceList(book.b.file(), BalanceCategory::General, 2024, 3, false);
    const BalanceList detail = LoadBalanceList(book.b.file(), BalanceCategory::Detail, 2024, 3, false);
    for (const BalanceRow& top : general.rows) {
        SCOPED_TRACE(top.code.toStdString());
        std::array<qint64, kBalanceFigures> leaves{};
        // A leaf belongs to a level-1 row when its code starts with that row's code, so 1002
        // collects 100201 and 100202.
        for (const BalanceRow& leaf : detail.rows)
            if (leaf.code.startsWith(top.code))
                for (int f = 0; f < kBalanceFigures; ++f)
                    leaves[size_t(f)] += leaf.cents[size_t(f)];
        EXPECT_EQ(top.cents, leaves);
    }
    const BalanceRow* bank = rowOf(general, QStringLiteral("1002"));
    ASSERT_TRUE(bank);
    // 100201 closes at 5000 + 1000 and 100202 at −800, so 1002 closes at 5200.00.
    EXPECT_EQ(bank->cents[BfClosing], 520000);
    const int r = int(bank - general.rows.data());
    const auto target = BalanceDrillDown(general, r, BlName);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->code, QStringLiteral("1002"));
    EXPECT_TRUE(target->rolledUp);
    EXPECT_EQ(target->month, 3);
    // Row 0 is 1001, whose drill-down opens it directly instead of rolled up.
    EXPECT_FALSE(BalanceDrillDown(general, 0, BlName)->rolledUp);  // 1001 has no sub-accounts
}

TEST(BalanceList, AuxiliaryRowsDrillDownByIdNotByName)
{
    BalanceBook book;
    // The auxiliary category with quantities gives three rows, all of 1122, one for each unit.
    const BalanceList list = LoadBalanceList(book.b.file(), BalanceCategory::Aux, 2024, 3, true);
    ASSERT_EQ(list.rows.size(), 3u);
    // Sorted by name: the two 甲公司 together; the quote of 乙'公司 is only text.
    EXPECT_EQ(list.rows[1].auxName, QStringLiteral("甲公司"));
    EXPECT_NE(list.rows[0].auxName, list.rows[2].auxName);
    const BalanceRow* second = rowOf(list, QStringLiteral("1122"), book.unitA2);
    ASSERT_TRUE(second);
    // unitA2 opens at 70, and its March debit of 20.01 brings it to 90.01.
    EXPECT_EQ(second->cents[BfOpening], 7000);
    EXPECT_EQ(second->cents[BfClosing], 9001);
    // Quantities are held in ten-thousandths: an opening quantity of 2 is 20000, and 1.5 shows as
    // 1.5000.
    EXPECT_EQ(second->units[BfOpening], 20000);
    const BalanceRow* first = rowOf(list, QStringLiteral("1122"), book.unitA);
    ASSERT_TRUE(first);
    // The February credit of 4 units against unitA becomes 40000.
    EXPECT_EQ(first->units[BfCreditYear], 40000);

    for (int r = 0; r < int(list.shown.size()); ++r) {
        const BalanceRow& row = BalanceShownRow(list, r);
        const auto onAux = BalanceDrillDown(list, r, BlAux);
        ASSERT_TRUE(onAux);
        EXPECT_EQ(onAux->auxId, row.auxId);
        EXPECT_EQ(onAux->auxName, row.auxName);
        // A drill-down from any column other than the auxiliary one opens the account's ledger,
        // with auxId 0.
        EXPECT_EQ(BalanceDrillDown(list, r, BlCode)->auxId, 0);  // elsewhere: the account's ledger
    }
    const int quoted = int(rowOf(list, QStringLiteral("1122"), book.unitQuote) - list.rows.data());
    EXPECT_EQ(BalanceListCell(list, quoted, BlQtyDebitMonth).trimmed(), QStringLiteral("1.5000"));
    EXPECT_EQ(BalanceListCell(list, quoted, BlAux), QStringLiteral("乙'公司"));
}

TEST(BalanceList, TotalsSplitBalancesByDirectionAndFollowTheFilter)
{
    BalanceBook book;
    BalanceList list = LoadBalanceList(book.b.file(), BalanceCategory::Detail, 2024, 3, false);
    const BalanceTotals all = BalanceListSum(list);
    // Balances are split by the account's direction, not by sign: debit accounts 1200 + 6000 − 800
    // − 859.44 = 5540.56, credit accounts −500 + 270.56 = −229.44.
    EXPECT_EQ(BalanceTotalText(all, BlOpening), QStringLiteral("本列借方合计=6070\n本列贷方合计=300"));
    EXPECT_EQ(BalanceTotalText(all, BlClosing), QStringLiteral("本列借方合计=5540.56\n本列贷方合计=-229.44"));
    // Movement columns have a single total: 200 + 1000 + 800 + 50.55 + 20.01 = 2070.56.
    EXPECT_EQ(BalanceTotalText(all, BlDebitYear), QStringLiteral("本列合计=2070.56"));
    // The name column has no total, so its text is empty.
    EXPECT_EQ(BalanceTotalText(all, BlName), QString());

    const auto choices = BalanceFilterChoices(list);
    // There is one choice per detail row, and each choice keeps its code beside the padded display
    // text.
    ASSERT_EQ(choices.size(), 6u);
    EXPECT_EQ(choices[0].code, QStringLiteral("1001"));
    EXPECT_EQ(choices[0].text, QStringLiteral("1001                库存现金"));

    ASSERT_TRUE(ApplyBalanceFilter(list, {QStringLiteral("2202"), QStringLiteral("6001")}));
    ASSERT_EQ(list.shown.size(), 2u);
    // Row numbers restart at 1 among the shown rows.
    EXPECT_EQ(BalanceListCell(list, 0, BlRowNo), QStringLiteral("1"));
    EXPECT_EQ(BalanceListCell(list, 0, BlCode), QStringLiteral("2202"));
    // The totals follow the filter: only 6001 has credits, 200 + 70.56.
    EXPECT_EQ(BalanceTotalText(BalanceListSum(list), BlCreditYear), QStringLiteral("本列合计=270.56"));
    EXPECT_FALSE(BalanceFilterAllowed(list));

    // 42 four-digit codes make a filter of 794 characters, 43 one of 813: that is refused and
    // the list stays as it was.
    QStringList many;
    for (int i = 0; i < 43; ++i)
        many << QString::number(5000 + i);
    EXPECT_FALSE(ApplyBalanceFilter(list, many));
    EXPECT_EQ(list.shown.size(), 2u);
    many.removeLast();
    // Codes 5000 to 5041 are accepted but match nothing, so no row is shown.
    EXPECT_TRUE(ApplyBalanceFilter(list, many));
    EXPECT_TRUE(list.shown.empty());
    // An empty filter shows all six rows again.
    ASSERT_TRUE(ApplyBalanceFilter(list, {}));
    EXPECT_EQ(list.shown.size(), 6u);
}

TEST(BalanceList, AnEmptyMonthIsEmptyAndABrokenFileIsAnError)
{
    BalanceBook book;
    // A month with no data gives an empty list without throwing, unlike the damaged file below.
    EXPECT_TRUE(LoadBalanceList(book.b.file(), BalanceCategory::Detail, 2030, 3, false).rows.empty());
    Book broken;
    broken.root().damage(QStringLiteral("cw1.mdb"));
    for (const BalanceCategory c : {BalanceCategory::General, BalanceCategory::Detail, BalanceCategory::Aux})
        EXPECT_THROW(LoadBalanceList(broken.file(), c, 2024, 3, false), DbError);
}
