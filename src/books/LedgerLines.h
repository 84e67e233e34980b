#pragma once
// The lines of the general ledger (zbzz13), the detail ledger (zbmxA13) and the auxiliary ledger
// (zbmf14, zbmf15): per ledger the opening line, the voucher lines with their running balance,
// and after each month's last line the month total and the cumulative total. Built in one ordered
// pass over the accounts' lines, which a query with window functions over a sorted union cannot
// match on large books; the stored queries select them from the table-valued function
//   ledger_lines(kind, lowest code, highest code, year)   kind 'general', 'detail' or 'auxiliary'
// registered on every connection.
#include "database/TextArena.h"

#include <QByteArray>

#include <optional>
#include <vector>

struct sqlite3;

namespace korvel {

enum class LedgerKind {
    General,    // per voucher, the accounts of the range rolled up to the lowest code's length
    Detail,     // per voucher line, one ledger per account of the range
    Auxiliary,  // per voucher line, one ledger per account and auxiliary account, with quantities
};

// What a voucher line of an auxiliary ledger shows besides: the prices booked (empty: amount /
// quantity), the counterpart unit and its name, the bill type and number.
struct LedgerJournal {
    std::optional<double> jfdj, dfdj;
    std::optional<qint64> fzdm2;
    QByteArray fzkmmc2, qtxx1, qtxx2;
};

struct LedgerLine {
    int flag = 0;  // 0 "上年结转", 1 "上月结转", 3 a voucher line, 8 "月    计", 9 "累    计"
    int year = 0;
    int month = 0;
    // A voucher line's own values; empty on the other lines (and where the line has none).
    std::optional<int> day, pzh, xhInPzh, fjs;
    std::optional<TextSpan> zy;  // in Ledger::texts; none for a voucher line without a summary
    QByteArray kjdm;
    int kjfx = 0;        // the ledger account's direction, 0 debit, 1 credit
    qint64 jf = 0;       // debit, cents
    qint64 df = 0;       // credit, cents
    qint64 balance = 0;  // running balance after the line in the account's direction, cents
    // Auxiliary ledgers: the auxiliary account, debit and credit quantities (or foreign amounts)
    // and the running quantity, in ten-thousandths; a voucher line's journal values.
    qint64 fzdm1 = 0;
    qint64 jq = 0, dq = 0, quantityBalance = 0;
    int journal = -1;  // index into Ledger::journal, -1 for none
};

struct Ledger {
    std::vector<LedgerLine> lines;
    std::vector<LedgerJournal> journal;
    TextArena texts;  // the summaries
};

// The ledger lines of the accounts with codes lo..hi in year, in ledger order; auxiliary ledgers
// of one auxiliary account only when it is given. Throws DbError.
Ledger LedgerLines(sqlite3* db, LedgerKind kind, const QByteArray& lo, const QByteArray& hi, int year,
                   std::optional<qint64> auxiliaryAccount = std::nullopt);

// A line's price: amount (cents) / quantity (ten-thousandths) to 4 decimals, 0 without a quantity.
double LedgerPrice(qint64 cents, qint64 quantity);

// Registers ledger_lines on a connection.
void RegisterLedgerLines(sqlite3* db);

} // namespace korvel
