#pragma once
// 科目汇总表: per account (or account and auxiliary account) and month of a range of one year the
// debit and credit of the vouchers, with the number of vouchers and attachments of the range;
// the grid's columns and cell texts, the column totals and the drill-down.
#include "ledgers/BalanceList.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvel {

struct SummaryRow {
    int year = 0, month = 0;
    QString code, name, auxName;
    qint64 auxId = 0;
    qint64 debit = 0, credit = 0;        // cents
    qint64 debitQty = 0, creditQty = 0;  // 1/10000 (辅助科目 only)
    bool hasChildren = false;            // a level-1 account with sub-accounts (总帐科目)
};

struct AccountSummary {
    BalanceCategory category = BalanceCategory::Aux;
    int year = 0, fromMonth = 1, toMonth = 12;
    std::vector<SummaryRow> rows;
    qint64 vouchers = 0, attachments = 0;
};

// Runs the category's stored query (JD_YM_kmzz, JD_YM_kmmx1 or JD_YM_kmfz1) over every account for
// the months fromMonth..toMonth, ordered by code (and auxiliary-account name), year, month, and
// counts the vouchers of those months. Throws DbError: a failure is never an empty summary.
AccountSummary LoadAccountSummary(const QString& file, BalanceCategory category, int year, int fromMonth, int toMonth);

// The vouchers of months fromMonth..toMonth of a year, each counted once, and their attachments:
// a voucher whose lines carry different attachment counts counts with the largest.
struct VoucherCounts {
    qint64 vouchers = 0, attachments = 0;
};
VoucherCounts CountVouchersOfMonths(const QString& file, int year, int fromMonth, int toMonth);

// The grid: 10 columns.
inline constexpr int kSummaryColumns = 10;
enum SummaryColumn { SmRowNo, SmYear, SmMonth, SmCode, SmName, SmAux, SmDebit, SmCredit, SmQtyDebit, SmQtyCredit };
QStringList AccountSummaryHeaders();
// 0 when the column is hidden in this category with the quantity check box as given.
int AccountSummaryColumnWidth(int column, BalanceCategory category, bool quantities);
bool AccountSummaryColumnLeftAligned(int column);
// The figures only when not 0: amounts "%12.2n", quantities "%14.4n".
QString AccountSummaryCell(const AccountSummary& summary, int r, int column);

// The panel above the grid: name + "(启用年月：…；凭证数：…；附件数：…)".
QString AccountSummaryHeading(const QString& setName, int beginYear, int beginMonth, const AccountSummary& summary);

struct SummaryTotals {
    qint64 debit = 0, credit = 0;
};
SummaryTotals AccountSummarySum(const AccountSummary& summary);
// "本列合计=…" for a click on the debit or credit column, else empty.
QString SummaryTotalText(const SummaryTotals& t, int column);

// A double click on a row opens the detail ledger of the row's month; of the auxiliary account
// (by its id) when the click is on the auxiliary column.
std::optional<LedgerDrillDown> SummaryDrillDown(const AccountSummary& summary, int r, int column);

} // namespace korvel
