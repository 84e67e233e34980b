#pragma once
// The lines of one ledger as the ledger windows, the command line and the exports show them:
// read from the ledger queries for a year, cut to a range of months, with the opening line of the
// range, the month closings and the "totals only" view.
#include "ledgers/LedgerRequest.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace korvel {

// Line kinds as the ledger queries deliver them.
inline constexpr int kFlagYearOpening = 0;   // "上年结转"
inline constexpr int kFlagCarried = 1;       // "上月结转"
inline constexpr int kFlagVoucher = 3;       // one voucher (general) or voucher line
inline constexpr int kFlagMonthTotal = 8;    // "月    计"
inline constexpr int kFlagCumulative = 9;    // "累    计"

inline const QString kCarriedSummary = QStringLiteral("上月结转");

struct LedgerRow {
    int flag = 0;
    int year = 0, month = 0;
    std::optional<int> day, pzh, fjs;
    QString zy;
    qint64 jf = 0, df = 0, balance = 0;              // cents; balance signed to the account's side
    qint64 jq = 0, dq = 0, quantityBalance = 0;      // ten-thousandths
    double jfdj = 0, dfdj = 0, yedj = 0;             // prices or rates, 4 decimals
    QString counterpart, billType, billNumber;       // journal lines
    bool hasBalance() const { return flag < kFlagMonthTotal; }
};

struct LedgerData {
    std::vector<LedgerRow> rows;
    // Each month's closing: the balance of its last line with a balance; empty for a month
    // without lines in the range. Index 1..12.
    std::array<std::optional<qint64>, 13> closing{};
};

// Which ledger query's lines a ledger shows.
enum class LedgerSource {
    General,    // zbzz13: the account and all below it, one line per voucher
    Detail,     // zbmxA13: one last-level account, one line per voucher line
    Auxiliary,  // zbmf14: one account and one auxiliary account
    Journal,    // zbmf15: one journal account and one 户头
};

// The ledger of the request: the year's lines up to the last month, as the ledger query delivers
// them, then cut to the range (CutLedgerRange). Throws DbError.
LedgerData ReadLedger(LedgerSource source, const LedgerRequest& request);

// The lines of months from..to, led by the opening line of the range: the query's own opening
// when the range starts at or before its month, else a "上月结转" line in the first month shown
// carrying the balance at its start and the debit and credit from January to the month before.
// The closings are taken from the lines kept.
LedgerData CutLedgerRange(std::vector<LedgerRow> yearRows, int fromMonth, int toMonth);

// What a ledger window shows of the data: every line, or with totals only the lines that are no
// voucher lines, the month totals then carrying the month's closing when monthClosingOnTotals.
class LedgerView {
public:
    LedgerView() = default;
    LedgerView(LedgerData data, bool totalsOnly, bool monthClosingOnTotals);

    int size() const { return static_cast<int>(shown_.size()); }
    const LedgerRow& row(int i) const { return data_.rows[shown_[i]]; }
    // The balance shown on row i: a line's own when it has one, a month total's closing in the
    // totals-only view, else none.
    std::optional<qint64> shownBalance(int i) const;
    const LedgerData& data() const { return data_; }
    bool totalsOnly() const { return totalsOnly_; }

private:
    LedgerData data_;
    std::vector<int> shown_;
    bool totalsOnly_ = false;
    bool closingOnTotals_ = false;
};

// The row a window positions on for a month: its first row, else the last row before it, else
// the first row; -1 for an empty view.
int RowOfMonth(const LedgerView& view, int month);

} // namespace korvel
