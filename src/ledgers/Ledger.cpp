/*
 * Builds the ledger lines a window, the command line or an export shows. ReadLedger opens the
 * account set's database and takes the year's lines from LedgerLines for the kind the source maps
 * to. It turns them into LedgerRow values, drops lines past the last month and other auxiliary
 * accounts, and hands them to CutLedgerRange. CutLedgerRange trims the rows to the month range,
 * puts an opening line first and records each month's closing balance. LedgerView keeps that data
 * with a list of indices of the rows shown, and RowOfMonth looks up a position in it.
 */
#include "ledgers/Ledger.h"

#include "books/LedgerLines.h"
#include "database/Database.h"

#include <algorithm>

namespace korvel {

LedgerData ReadLedger(LedgerSource source, const LedgerRequest& r)
{
    // The pass the ledger queries select from (zbzz13, zbmxA13, zbmf14, zbmf15 = zbmf14), taken
    // directly: its lines come in cents and ten-thousandths, and no row is converted twice.
    const LedgerKind kind = source == LedgerSource::General ? LedgerKind::General
        : source == LedgerSource::Detail                    ? LedgerKind::Detail
                                                            : LedgerKind::Auxiliary;
    const QByteArray lo = r.code.toUtf8();
    // For the general ledger the lines are asked for over the code range from the code to the code
    // followed by 'z', so codes that begin with it come along; every other source passes one code
    // as both ends.
    const QByteArray hi = source == LedgerSource::General ? lo + 'z' : lo;
    // Journal falls to LedgerKind::Auxiliary as well, so both auxiliary and journal ledgers filter
    // on an auxiliary account, which is 0 when the request gives none.
    const std::optional<qint64> aux = kind == LedgerKind::Auxiliary ? std::optional<qint64>(r.aux.value_or(0)) : std::nullopt;
    const Connection c(r.file);
    const Ledger ledger = LedgerLines(c.handle(), kind, lo, hi, r.year, aux);
    const bool priced = kind == LedgerKind::Auxiliary;
    std::vector<LedgerRow> rows;
    rows.reserve(ledger.lines.size());
    for (const LedgerLine& l : ledger.lines) {
        // Months before fromMonth are kept here on purpose: CutLedgerRange needs them to build the
        // carried line. Lines of another auxiliary account are skipped even if the query returned
        // them.
        if (l.month > r.toMonth || (aux && l.fzdm1 != *aux))
            continue;
        LedgerRow row;
        row.flag = l.flag;
        row.year = l.year;
        row.month = l.month;
        // Day, voucher number and attachment count are set only on voucher lines; opening and
        // total lines keep them empty.
        if (l.flag == kFlagVoucher) {
            row.day = l.day;
            row.pzh = l.pzh;
            row.fjs = l.fjs;
        }
        if (l.zy)
            row.zy = QString::fromUtf8(ledger.texts.data(*l.zy), static_cast<qsizetype>(l.zy->size));
        row.jf = l.jf;
        row.df = l.df;
        row.balance = l.balance;
        row.jq = l.jq;
        row.dq = l.dq;
        row.quantityBalance = l.quantityBalance;
        if (priced) {
            // A negative journal index means the line has no journal record. Its prices then come
            // from LedgerPrice over the amount and quantity instead of the stored ones.
            const LedgerJournal* j = l.journal >= 0 ? &ledger.journal[l.journal] : nullptr;
            row.jfdj = j && j->jfdj ? *j->jfdj : LedgerPrice(l.jf, l.jq);
            row.dfdj = j && j->dfdj ? *j->dfdj : LedgerPrice(l.df, l.dq);
            row.yedj = LedgerPrice(l.balance, l.quantityBalance);
            if (j) {
                row.counterpart = QString::fromUtf8(j->fzkmmc2);
                row.billType = QString::fromUtf8(j->qtxx1);
                row.billNumber = QString::fromUtf8(j->qtxx2);
            }
        }
        rows.push_back(std::move(row));
    }
    return CutLedgerRange(std::move(rows), r.fromMonth, r.toMonth);
}

LedgerData CutLedgerRange(std::vector<LedgerRow> yearRows, int fromMonth, int toMonth)
{
    LedgerData out;
    // The opening line of the year and what was booked before the range.
    const auto opening = std::find_if(yearRows.begin(), yearRows.end(),
                                      [](const LedgerRow& l) { return l.flag < kFlagVoucher; });
    std::optional<LedgerRow> carried;
    // The query's own opening is kept as it is when its month lies inside the range. Otherwise it
    // is copied and relabelled as a carried line dated to fromMonth.
    if (opening != yearRows.end() && opening->month < fromMonth) {
        carried = *opening;
        carried->flag = kFlagCarried;
        carried->month = fromMonth;
        carried->zy = kCarriedSummary;
        for (const LedgerRow& l : yearRows) {
            if (l.month >= fromMonth)
                continue;
            // Only month totals add to the carried debit and credit, so voucher lines of the same
            // months are not counted twice. For fromMonth 4, the totals of months 1 to 3 are
            // summed.
            if (l.flag == kFlagMonthTotal) {
                carried->jf += l.jf;
                carried->df += l.df;
                carried->jq += l.jq;
                carried->dq += l.dq;
            }
            // Rows run in order, so the balance left is that of the last row before fromMonth that
            // has one (flag below 8), which is the balance at the start of the range.
            if (l.hasBalance()) {
                carried->balance = l.balance;
                carried->quantityBalance = l.quantityBalance;
            }
        }
        // Prices are recomputed from the summed amounts and quantities, since the copied opening's
        // prices no longer fit them.
        carried->jfdj = LedgerPrice(carried->jf, carried->jq);
        carried->dfdj = LedgerPrice(carried->df, carried->dq);
        carried->yedj = LedgerPrice(carried->balance, carried->quantityBalance);
    }
    // Rows are erased only after the carried line is built, because its sums need the earlier
    // months.
    std::erase_if(yearRows, [fromMonth, toMonth](const LedgerRow& l) { return l.month < fromMonth || l.month > toMonth; });
    if (carried)
        yearRows.insert(yearRows.begin(), std::move(*carried));
    out.rows = std::move(yearRows);
    // Later rows of a month overwrite earlier ones, so each closing is the balance of the month's
    // last kept line with a balance. The carried line counts for fromMonth.
    for (const LedgerRow& l : out.rows)
        if (l.hasBalance() && l.month >= 1 && l.month <= 12)
            out.closing[l.month] = l.balance;
    return out;
}

LedgerView::LedgerView(LedgerData data, bool totalsOnly, bool monthClosingOnTotals)
    : data_(std::move(data))
    , totalsOnly_(totalsOnly)
    , closingOnTotals_(monthClosingOnTotals)
{
    // shown_ holds indices into data_.rows. With totalsOnly every voucher line is left out and all
    // other lines stay.
    shown_.reserve(data_.rows.size());
    for (size_t i = 0; i < data_.rows.size(); ++i)
        if (!totalsOnly_ || data_.rows[i].flag != kFlagVoucher)
            shown_.push_back(static_cast<int>(i));
}

std::optional<qint64> LedgerView::shownBalance(int i) const
{
    const LedgerRow& l = row(i);
    if (l.hasBalance())
        return l.balance;
    // A month total has no balance of its own; it borrows the month's closing only when both
    // options are on, and that closing may itself be empty.
    if (totalsOnly_ && closingOnTotals_ && l.flag == kFlagMonthTotal && l.month >= 1 && l.month <= 12)
        return data_.closing[l.month];
    return std::nullopt;
}

int RowOfMonth(const LedgerView& view, int month)
{
    // before tracks the last row whose month is below the one sought. For months 1, 1, 3 and month
    // 2 it ends at 1, and that row is returned.
    int before = -1;
    for (int i = 0; i < view.size(); ++i) {
        if (view.row(i).month == month)
            return i;
        if (view.row(i).month < month)
            before = i;
    }
    // When every row lies after the month, before stays -1 and the first row, 0, is chosen.
    return view.size() == 0 ? -1 : std::max(before, 0);
}

} // namespace korvel
