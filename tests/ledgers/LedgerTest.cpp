// The ledgers against sums taken from the voucher lines and opening rows themselves.
#include "LedgerBook.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/Ledger.h"
#include "ledgers/LedgerGrid.h"
#include "ledgers/UsedAccounts.h"
#include "ledgers/VoucherDisplay.h"
#include "foundation/Rounding.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// One ledger to check. The name labels failures through SCOPED_TRACE.
struct Case {
    const char* name;
    LedgerSource source;
    QString code;
    bool withAux;  // the supplier A
};

// Every line's balance follows from the one before by the line's movement on the account's
// side; each month's closing equals the month's balance from the lines; the opening line carries
// the balance at the start of the first month shown, the cumulative total Jan..month.
void CheckLedger(LedgerBook& b, const Case& c, int from, int to)
{
    SCOPED_TRACE(c.name);
    const std::optional<qint64> aux = c.withAux ? std::optional<qint64>(b.supplierA) : std::nullopt;
    // The request is read as {file, code, aux, year, from, to}.
    const LedgerData data = ReadLedger(c.source, {b.file(), c.code, aux, 2024, from, to});
    ASSERT_FALSE(data.rows.empty());
    // The side is taken from the leading digit, not the database. This works here because 2202 is
    // the only credit account in the book.
    const int fx = c.code.startsWith(QLatin1Char('2')) ? 1 : 0;
    const LedgerRow& opening = data.rows.front();
    // Opening rows carry a flag below kFlagVoucher. This depends on the order of the flag values.
    EXPECT_LT(opening.flag, kFlagVoucher);
    EXPECT_EQ(opening.month, from);
    // For from = 1 this is balanceAt(…, 0), which is the opening alone, because movements(1, 0) is
    // empty.
    EXPECT_EQ(opening.balance, b.balanceAt(c.code, from - 1, aux));
    // The opening line's debit and credit are the movements before the range, and both are 0 when
    // the range starts in January.
    const auto [jfBefore, dfBefore] = b.movements(c.code, 1, from - 1, aux);
    EXPECT_EQ(opening.jf, jfBefore);
    EXPECT_EQ(opening.df, dfBefore);
    EXPECT_EQ(opening.zy, from > 1 ? QStringLiteral("上月结转") : QStringLiteral("上年结转"));
    // The running balance moves only on voucher rows. Month-total and cumulative rows leave it as
    // it is.
    qint64 balance = opening.balance;
    for (const LedgerRow& l : data.rows) {
        EXPECT_GE(l.month, from);
        EXPECT_LE(l.month, to);
        if (l.flag == kFlagVoucher) {
            balance += fx == 1 ? l.df - l.jf : l.jf - l.df;
            EXPECT_EQ(l.balance, balance);
        } else if (l.flag == kFlagMonthTotal) {
            EXPECT_EQ(l.zy, QStringLiteral("月    计"));
            const auto [jf, df] = b.movements(c.code, l.month, l.month, aux);
            EXPECT_EQ(std::pair(l.jf, l.df), std::pair(jf, df));
            // data.closing is indexed by month, and each total month is compared with the balance
            // computed from the tables.
            EXPECT_EQ(data.closing[l.month], b.balanceAt(c.code, l.month, aux)) << l.month;
        } else if (l.flag == kFlagCumulative) {
            // Cumulative rows always count from January, not from the first month shown.
            const auto [jf, df] = b.movements(c.code, 1, l.month, aux);
            EXPECT_EQ(std::pair(l.jf, l.df), std::pair(jf, df)) << l.month;
        }
    }
}

// Case 1002 is rolled up from its sub-accounts only, because no line is booked on 1002 itself. The
// journal case is read with supplier A.
const Case kCases[] = {
    {"general, debit, rolled up", LedgerSource::General, QStringLiteral("1002"), false},
    {"general, debit, leaf", LedgerSource::General, QStringLiteral("1001"), false},
    {"general, credit", LedgerSource::General, QStringLiteral("2202"), false},
    {"detail, debit", LedgerSource::Detail, QStringLiteral("100201"), false},
    {"detail, credit", LedgerSource::Detail, QStringLiteral("2202"), false},
    {"auxiliary, credit", LedgerSource::Auxiliary, QStringLiteral("2202"), true},
    {"journal", LedgerSource::Journal, QStringLiteral("2202"), true},
};

} // namespace

TEST(Ledger, WholeYearAndARangeAgreeWithTheLinesInBothDirections)
{
    LedgerBook b;
    for (const Case& c : kCases) {
        // The three ranges cover the whole year (July to December have no lines), a middle span
        // whose opening carries February, and a single month.
        CheckLedger(b, c, 1, 12);
        CheckLedger(b, c, 3, 5);
        CheckLedger(b, c, 6, 6);
    }
}

TEST(Ledger, ACreditAccountWithADebitBalanceIsNegativeAndBalancesStayWithinTheirAuxiliaryAccount)
{
    LedgerBook b;
    const LedgerData a = ReadLedger(LedgerSource::Auxiliary, {b.file(), QStringLiteral("2202"), b.supplierA, 2024, 1, 12});
    // In cents: 30000 + 100000 − 150000.
    EXPECT_EQ(a.closing[3], -20000);  // 300 + 1000 - 1500
    const LedgerData s = ReadLedger(LedgerSource::Auxiliary, {b.file(), QStringLiteral("2202"), b.supplierB, 2024, 1, 12});
    // Supplier B has no opening row, so its ledger starts at 0 even though A shares the same
    // account.
    EXPECT_EQ(s.rows.front().balance, 0);  // B's ledger does not start from A's balance
    // B's 50 credit in March minus its 80 debit in May gives −30 in cents.
    EXPECT_EQ(s.closing[5], -3000);        // 50 - 80
}

TEST(Ledger, RangeThreeToFiveHasItsOpeningLineAndNothingOutside)
{
    LedgerBook b;
    const LedgerData d = ReadLedger(LedgerSource::General, {b.file(), QStringLiteral("1002"), std::nullopt, 2024, 3, 5});
    const LedgerRow& first = d.rows.front();
    EXPECT_EQ(first.flag, kFlagCarried);
    // The carried debit is February's 1000 into 100201, and the carried credit is January's 200
    // out of it.
    EXPECT_EQ(first.balance, 580000);  // 5000 - 200 + 1000
    EXPECT_EQ(std::pair(first.jf, first.df), std::pair(qint64(100000), qint64(20000)));
    // The voucher with two bank lines is one general-ledger line.
    int marchVouchers = 0;
    // March has three vouchers on 1002: voucher 1 (1500 out of 100202), voucher 2 (50.25 out of
    // 100201) and voucher 3. Voucher 3's two bank lines count as one row.
    for (const LedgerRow& l : d.rows)
        marchVouchers += l.month == 3 && l.flag == kFlagVoucher;
    EXPECT_EQ(marchVouchers, 3);
    EXPECT_EQ(d.rows.back().flag, kFlagCumulative);
    EXPECT_EQ(d.rows.back().month, 5);
}

TEST(Ledger, TotalsOnlyShowsEachMonthTotalWithTheMonthsClosing)
{
    LedgerBook b;
    LedgerData d = ReadLedger(LedgerSource::Detail, {b.file(), QStringLiteral("1001"), std::nullopt, 2024, 1, 12});
    // The closings are copied first because d is moved into totals below.
    const auto closing = d.closing;
    // With the second argument false all rows are shown. With it true the voucher rows are
    // dropped, so totals has fewer rows than all.
    const LedgerView all(d, false, true);
    const LedgerView totals(std::move(d), true, true);
    // When the third argument is false, month totals show no balance even with the totals-only
    // view.
    const LedgerView auxTotals(totals.data(), true, false);
    ASSERT_LT(totals.size(), all.size());
    int months = 0;
    for (int i = 0; i < totals.size(); ++i) {
        const LedgerRow& l = totals.row(i);
        EXPECT_NE(l.flag, kFlagVoucher);
        if (l.flag == kFlagMonthTotal) {
            ++months;
            EXPECT_EQ(totals.shownBalance(i), closing[l.month]);
            EXPECT_EQ(LedgerCellText(totals, i, LedgerColumn::Balance),
                      FormatGrouped(*closing[l.month] / 100.0, 2, 12).trimmed());
            EXPECT_EQ(auxTotals.shownBalance(i), std::nullopt);
        }
        if (l.flag == kFlagCumulative) {
            EXPECT_EQ(totals.shownBalance(i), std::nullopt);
        }
    }
    // Cash has lines in January, March, April, May and June, so there are five month totals.
    EXPECT_EQ(months, 5);  // no cash in February
    // Without the filter the month total shows no balance; its month's last line does.
    for (int i = 0; i < all.size(); ++i)
        if (all.row(i).flag == kFlagMonthTotal) {
            EXPECT_TRUE(LedgerCellText(all, i, LedgerColumn::Balance).isEmpty());
            // i − 1 always exists, because the opening line comes before any month total.
            EXPECT_EQ(all.shownBalance(i - 1), closing[all.row(i).month]);
        }
}

TEST(Ledger, CellsShowWhatTheGridShows)
{
    LedgerBook b;
    const LedgerView v(ReadLedger(LedgerSource::Detail, {b.file(), QStringLiteral("1001"), std::nullopt, 2024, 1, 12}), false, true);
    struct Cell {
        int row;
        LedgerColumn column;
        QString text;
    };
    // Cash from January: row 0 is the 1000 opening with no day or debit, row 1 is voucher 1 of
    // January (1000 + 200 = 1200), row 2 is January's total and row 3 is its cumulative line. Row
    // numbers are shown from 1.
    const Cell cells[] = {
        {0, LedgerColumn::RowNo, QStringLiteral("1")},     {0, LedgerColumn::Zy, QStringLiteral("上年结转")},
        {0, LedgerColumn::Day, QString()},                 {0, LedgerColumn::Debit, QString()},
        {0, LedgerColumn::Balance, QStringLiteral("1,000.00")}, {1, LedgerColumn::Day, QStringLiteral("5")},
        {1, LedgerColumn::Pzh, QStringLiteral("1")},       {1, LedgerColumn::Debit, QStringLiteral("200.00")},
        {1, LedgerColumn::Credit, QString()},              {1, LedgerColumn::Balance, QStringLiteral("1,200.00")},
        {2, LedgerColumn::Zy, QStringLiteral("月    计")}, {2, LedgerColumn::Pzh, QString()},
        {2, LedgerColumn::Balance, QString()},             {3, LedgerColumn::Zy, QStringLiteral("累    计")},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(LedgerCellText(v, c.row, c.column), c.text) << c.row << " " << int(c.column);
}

TEST(Ledger, GridColumnsFollowTheFormAndItsChoices)
{
    // Only columns with a positive width count as shown. Hidden columns are given width 0.
    auto captions = [](const LedgerGridOptions& o) {
        QStringList shown;
        for (const LedgerGridColumn& c : LedgerGridColumns(o))
            if (c.width > 0)
                shown << c.caption;
        return shown;
    };
    const QStringList base{"行号", "年", "月", "日", "凭证号", "附件数", "摘要", "借方", "贷方", "余额"};
    EXPECT_EQ(captions(LedgerGridOptions{LedgerForm::General}), base);
    // Quantity extras add nothing while the third flag is off.
    EXPECT_EQ(captions(LedgerGridOptions{LedgerForm::Detail, LedgerExtras::Quantity, false, false, false}), base);
    EXPECT_EQ(captions(LedgerGridOptions{LedgerForm::Detail, LedgerExtras::Quantity, true, false, false}),
              (base + QStringList{"借方数量", "借方单价", "贷方数量", "贷方单价", "余额数量", "余额单价"}));
    // Turning on the fifth flag drops the day and attachment columns.
    EXPECT_EQ(captions(LedgerGridOptions{LedgerForm::Detail, LedgerExtras::None, true, false, true}),
              (QStringList{"行号", "年", "月", "凭证号", "摘要", "借方", "贷方", "余额"}));
    // The journal form with the fourth flag adds the counterparty and bill columns, and foreign
    // extras add currency and rate pairs after the balance.
    EXPECT_EQ(captions(LedgerGridOptions{LedgerForm::Journal, LedgerExtras::Foreign, true, true, false}),
              (QStringList{"行号", "年", "月", "日", "凭证号", "附件数", "摘要", "对方单位", "票据类型", "票据号码", "借方", "贷方",
                           "余额", "借方外币", "借方汇率", "贷方外币", "贷方汇率", "余额外币", "余额汇率"}));
}

TEST(Ledger, AVoucherLineOpensItsVoucherWhoseLinesUnderTheAccountAddUp)
{
    LedgerBook b;
    const LedgerData d = ReadLedger(LedgerSource::General, {b.file(), QStringLiteral("1002"), std::nullopt, 2024, 1, 12});
    int checked = 0;
    for (const LedgerRow& l : d.rows) {
        if (l.flag != kFlagVoucher)
            continue;
        // The voucher row's pzh is always set, so it is dereferenced without a check.
        const VoucherDisplayData v = LoadVoucherDisplay(b.file(), l.year, l.month, *l.pzh, true);
        qint64 jf = 0, df = 0;
        for (const VoucherDisplayLine& line : v.lines)
            if (line.kjdm.startsWith(QStringLiteral("1002"))) {
                jf += line.jf;
                df += line.df;
            }
        EXPECT_EQ(std::pair(jf, df), std::pair(l.jf, l.df)) << l.month << "/" << *l.pzh;
        EXPECT_EQ(v.debitTotal, v.creditTotal);
        ++checked;
    }
    // The 1002 vouchers are one in January, one in February, three in March, one in April, two in
    // May and one in June.
    EXPECT_EQ(checked, 9);
}

TEST(Ledger, VoucherDisplayOrdersLinesAndNamesAccounts)
{
    LedgerBook b;
    // With true, voucher 3 lists its 100202 line first. The totals are 5000 cents on each side.
    const VoucherDisplayData entry = LoadVoucherDisplay(b.file(), 2024, 3, 3, true);
    ASSERT_EQ(entry.lines.size(), 3u);
    EXPECT_EQ(entry.day, 9);
    EXPECT_EQ(entry.lines[0].kjdm, QStringLiteral("100202"));
    EXPECT_EQ(entry.lines[0].accountName, QStringLiteral("建行"));
    EXPECT_EQ(entry.lines[2].auxName, QStringLiteral("乙'供应商"));
    EXPECT_EQ(std::pair(entry.debitTotal, entry.creditTotal), std::pair(qint64(5000), qint64(5000)));
    const VoucherDisplayData debitsFirst = LoadVoucherDisplay(b.file(), 2024, 3, 3, false);
    EXPECT_EQ(debitsFirst.lines[0].kjdm, QStringLiteral("100201"));  // dfje 0, jfje 20 before jfje 30
    EXPECT_EQ(debitsFirst.lines[2].kjdm, QStringLiteral("2202"));
    // July has no vouchers, so the display is empty.
    EXPECT_TRUE(LoadVoucherDisplay(b.file(), 2024, 7, 1, true).lines.empty());
}

TEST(Ledger, UsedListsKeepOnlyWhatExistsAndWasUsed)
{
    LedgerBook b;
    b.book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 1, 0});
    auto codes = [](const std::vector<LedgerAccount>& list) {
        QStringList out;
        for (const LedgerAccount& a : list)
            out << a.dm;
        return out;
    };
    // All lists every level-one account, including 1122 which has no lines. Ever keeps only the
    // accounts used, and 2025 has nothing.
    EXPECT_EQ(codes(LevelOneAccounts(b.file(), UsedScope::All, 2024)), (QStringList{"1001", "1002", "1122", "2202"}));
    EXPECT_EQ(codes(LevelOneAccounts(b.file(), UsedScope::Ever, 2024)), (QStringList{"1001", "1002", "2202"}));
    EXPECT_TRUE(LevelOneAccounts(b.file(), UsedScope::ThisYear, 2025).empty());
    // The posting lists leave out 1002 because it is a parent account.
    EXPECT_EQ(codes(PostingAccounts(b.file(), UsedScope::Ever, 2024)), (QStringList{"1001", "100201", "100202", "2202"}));
    EXPECT_EQ(codes(PostingAccounts(b.file(), UsedScope::All, 2024)),
              (QStringList{"1001", "100201", "100202", "1122", "2202"}));
    // Used by lines without an auxiliary account (0) and by an opening row of a deleted one:
    // neither is listed.
    b.book.line({2024, 8, 1, 1, QStringLiteral("2202"), 1, 0});
    const auto used = AuxAccountsOf(b.file(), QStringLiteral("2202"), 6, UsedScope::Ever, 2024);
    // A and B only. The new line without an auxiliary account and the opening row for id 999 both
    // add nothing.
    ASSERT_EQ(used.size(), 2u);
    EXPECT_EQ(AuxAccountsOf(b.file(), QStringLiteral("2202"), 6, UsedScope::ThisYear, 2025).size(), 0u);
    EXPECT_EQ(AuxAccountsOf(b.file(), QStringLiteral("2202"), 6, UsedScope::All, 2024).size(), 2u);
    // Typed text matches literally.
    EXPECT_TRUE(MatchesLedgerFilter(used[0], QStringLiteral("'")) || MatchesLedgerFilter(used[1], QStringLiteral("'")));
    // "%" has no wildcard meaning in the filter.
    EXPECT_FALSE(MatchesLedgerFilter(LedgerAccount{QStringLiteral("1001"), QStringLiteral("库存现金"), QString(), QString()}, QStringLiteral("%")));
    // The third field is matched without regard to case, so "kc" finds "KCXJ".
    EXPECT_TRUE(MatchesLedgerFilter(LedgerAccount{QStringLiteral("1001"), QStringLiteral("库存现金"), QStringLiteral("KCXJ"), QString()},
                                    QStringLiteral("kc")));
}

TEST(Ledger, DrillDownShowsTheRolledUpLedgerOfAnAccountWithSubAccounts)
{
    LedgerBook b;
    // A parent with sub-accounts drills into the general ledger, a leaf into the detail ledger,
    // and an account with an auxiliary id into the auxiliary ledger.
    EXPECT_EQ(DrillDownSource(b.file(), QStringLiteral("1002"), std::nullopt), LedgerSource::General);
    EXPECT_EQ(DrillDownSource(b.file(), QStringLiteral("100201"), std::nullopt), LedgerSource::Detail);
    EXPECT_EQ(DrillDownSource(b.file(), QStringLiteral("2202"), b.supplierA), LedgerSource::Auxiliary);
}
