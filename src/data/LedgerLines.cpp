/*
 * Builds the rows of a year's ledgers for a range of account codes, keeping every amount in
 * integer cents. Each ledger, one per code, starts with an opening row. After it come either each
 * voucher line (detail) or each voucher's total on a code rolled up to a prefix length (general),
 * followed for each month with entries by a month-total row and a cumulative row. Running balances
 * follow the account's direction from kjkmGL. The same rows are offered to SQL as the table
 * function ledger_lines(kind, lo, hi, year): Rows turns the cents back into amounts and numbers
 * the rows px from 1.
 */
#include "data/LedgerLines.h"

#include "data/RawQuery.h"
#include "data/TableFunction.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace korvel {

namespace {

// The amount rounded to cents, half away from zero, exactly as the queries' own cents conversion.
qint64 centsOf(double amount) { return static_cast<qint64>(amount * 100 + (amount < 0 ? -0.5 : 0.5)); }

// The year's first month: the month its opening rows open, else January, except in the books'
// first year (no lines the year before), which starts with its first voucher month.
int firstMonth(sqlite3* db, qint64 year)
{
    // Examples: with yeGL rows for the year in month 4, the result is 4. With no such rows but
    // vouchers in the year before, it is 1. Otherwise it is the earliest voucher month of the
    // year. With no vouchers at all, min() yields NULL and the outer coalesce gives 1.
    RawQuery q(db, "SELECT coalesce((SELECT month FROM yeGL WHERE year = ?1 LIMIT 1),"
                "                CASE WHEN EXISTS (SELECT 1 FROM pzGL WHERE year = ?1 - 1) THEN 1"
                "                     ELSE (SELECT min(month) FROM pzGL WHERE year = ?1) END,"
                "                1)");
    q.bind(1, year);
    q.step();
    return static_cast<int>(q.integer(0));
}

// The per-code sums of the yeGL columns JE, jfjeLJ and dfjeLJ, each row rounded to cents before
// summing.
struct Opening {
    qint64 je = 0, jf = 0, df = 0;  // balance, debit and credit before the first month, cents
};

// One voucher line (detail) or one voucher's total on the ledger account (general).
struct Entry {
    QByteArray code;
    int month = 0;
    std::optional<int> day, pzh, xh, fjs;
    QByteArray zy;
    qint64 jf = 0, df = 0;
};

// Detail ledger: every line of the range, in ledger order (the index pzGL_ledger's order).
std::vector<Entry> detailEntries(sqlite3* db, const QByteArray& lo, const QByteArray& hi, qint64 year)
{
    // Rounds each amount in SQL the same way centsOf does. The ORDER BY keeps all lines of one
    // code together, which the splitting in LedgerLines relies on.
    RawQuery q(db, "SELECT kjdm, month, day, pzh, XhInPzh, fjs, zy,"
                "       CAST(jfje * 100 + CASE WHEN jfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER),"
                "       CAST(dfje * 100 + CASE WHEN dfje < 0 THEN -0.5 ELSE 0.5 END AS INTEGER)"
                " FROM pzGL WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = ?3"
                " ORDER BY kjdm, month, pzh, XhInPzh");
    q.bind(1, lo).bind(2, hi).bind(3, year);
    std::vector<Entry> out;
    RepeatedText codes, summaries;
    while (q.step())
        out.push_back({codes.read(q, 0), static_cast<int>(q.integer(1)), q.optionalInt(2), q.optionalInt(3),
                       q.optionalInt(4), q.optionalInt(5), summaries.read(q, 6), q.integer(7), q.integer(8)});
    return out;
}

// General ledger: per voucher and rolled-up code, the voucher's debit and credit on the accounts
// below that code, with the day, attachments and summary of its first line there.
std::vector<Entry> generalEntries(sqlite3* db, const QByteArray& lo, const QByteArray& hi, qint64 year, qint64 klen)
{
    // No ORDER BY and no rounding here. The lines are sorted in C++ by the rolled-up code's
    // SqlNoCase order, and the raw amounts are summed per voucher before a single rounding.
    // Example: two lines of 0.004 each round to 0 cents apiece, but their sum of 0.008 rounds to 1
    // cent.
    RawQuery q(db, "SELECT substr(kjdm, 1, ?4), month, pzh, XhInPzh, day, fjs, zy, jfje, dfje"
                " FROM pzGL WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = ?3");
    q.bind(1, lo).bind(2, hi).bind(3, year).bind(4, klen);
    // Each line as an entry of its own, its amounts apart (summed per voucher below), and its
    // place in ledger order.
    struct Place {
        int code;  // index into codeIndex; ranked in code order below
        int month;
        qint64 pzh, xh;
        size_t line;
    };
    std::vector<Entry> lines;
    std::vector<std::pair<double, double>> amounts;
    std::vector<Place> places;
    std::map<QByteArray, int, SqlNoCase> codeIndex;
    RepeatedText codes, summaries;
    int lastIndex = -1;
    QByteArray lastCode;
    while (q.step()) {
        const QByteArray code = codes.read(q, 0);
        // A pointer comparison, used only as a shortcut to skip the map lookup when a row repeats
        // the previous code's data. If the pointers differ but the text is equal, emplace still
        // finds the existing index, so the result is the same.
        if (lastIndex < 0 || code.constData() != lastCode.constData()) {
            // emplace keeps an existing index; a new code gets the next index in first-seen order.
            lastIndex = codeIndex.emplace(code, static_cast<int>(codeIndex.size())).first->second;
            lastCode = code;
        }
        places.push_back({lastIndex, static_cast<int>(q.integer(1)), q.integer(2), q.integer(3), lines.size()});
        lines.push_back({code, static_cast<int>(q.integer(1)), q.optionalInt(4), q.optionalInt(2), q.optionalInt(3),
                         q.optionalInt(5), summaries.read(q, 6), 0, 0});
        amounts.emplace_back(q.real(7), q.real(8));
    }
    // The map iterates in SqlNoCase code order, so rank turns first-seen indexes into code-order
    // positions. Example: "2" seen first gets index 0 and "1" gets index 1; their ranks become 1
    // and 0.
    std::vector<int> rank(codeIndex.size());
    int r = 0;
    for (const auto& entry : codeIndex)
        rank[entry.second] = r++;
    for (Place& p : places)
        p.code = rank[p.code];
    // The original line position is the last key, so lines that tie on everything else keep their
    // read order and the result is deterministic.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.code, a.month, a.pzh, a.xh, a.line) < std::tie(b.code, b.month, b.pzh, b.xh, b.line);
    });

    std::vector<Entry> out;
    // Lines sharing code, month and voucher number form one group and become one entry. The entry
    // takes its day, attachments and summary from the first line of the group.
    for (size_t i = 0; i < places.size();) {
        const Place& first = places[i];  // the voucher's first line on the code: lowest XhInPzh
        double jf = 0, df = 0;
        size_t j = i;
        for (; j < places.size() && places[j].code == first.code && places[j].month == first.month
               && places[j].pzh == first.pzh;
             ++j) {
            jf += amounts[places[j].line].first;
            df += amounts[places[j].line].second;
        }
        // Each line is first in at most one group, so each is moved from at most once.
        Entry e = std::move(lines[first.line]);
        e.jf = centsOf(jf);
        e.df = centsOf(df);
        out.push_back(std::move(e));
        i = j;
    }
    return out;
}

} // namespace

// Builds the openings, then the entries of the chosen kind. It splits the entries into ledgers per
// code and walks them month by month, emitting the opening row, the entry rows, then month and
// cumulative totals.
std::vector<LedgerLine> LedgerLines(sqlite3* db, LedgerKind kind, const QByteArray& lo, const QByteArray& hi, int year)
{
    const bool general = kind == LedgerKind::General;
    const int m0 = firstMonth(db, year);
    const bool midYear = m0 > 1;

    // General ledgers roll up to the length of the lowest code, at least a level-1 code's.
    qint64 klen = 0;
    if (general) {
        // Example: with the shortest kjkmGL code 4 characters long, lo "1002" gives 4 and lo
        // "100201" gives 6. An empty kjkmGL gives length(lo).
        RawQuery q(db, "SELECT max(coalesce((SELECT min(length(dm)) FROM kjkmGL), 0), length(?1))");
        q.bind(1, lo);
        q.step();
        klen = q.integer(0);
    }

    std::map<QByteArray, Opening, SqlNoCase> openings;
    {
        // For general ledgers the openings are grouped by the same rolled-up prefix as the
        // entries, so both meet on the same keys.
        const QByteArray code = general ? "substr(kjdm, 1, ?4)" : "kjdm";
        auto cents = [](const char* column) {
            return QByteArray("sum(CAST(") + column + " * 100 + CASE WHEN " + column + " < 0 THEN -0.5 ELSE 0.5 END AS INTEGER))";
        };
        const QByteArray sql = "SELECT " + code + ", " + cents("JE") + ", " + cents("jfjeLJ") + ", " + cents("dfjeLJ")
            + " FROM yeGL WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = ?3 GROUP BY " + code;
        RawQuery q(db, sql.constData());
        q.bind(1, lo).bind(2, hi).bind(3, year);
        if (general)
            q.bind(4, klen);
        while (q.step()) {  // codes that differ only in case are one ledger
            Opening& o = openings[q.textBytes(0)];
            o.je += q.integer(1);
            o.jf += q.integer(2);
            o.df += q.integer(3);
        }
    }

    const std::vector<Entry> entries = general ? generalEntries(db, lo, hi, year, klen) : detailEntries(db, lo, hi, year);

    // One ledger per code with an opening or entries, in code order.
    std::map<QByteArray, std::pair<size_t, size_t>, SqlNoCase> ledgers;  // code → its entries [first, last)
    // A code with an opening but no entries gets an empty range and yields only its opening row.
    for (const auto& [code, o] : openings)
        ledgers.emplace(code, std::make_pair(size_t(0), size_t(0)));
    // Both entry builders return a code's entries contiguously, so one pass splits them into
    // ranges.
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        while (j < entries.size() && SqlNoCaseEqual(entries[j].code, entries[i].code))
            ++j;
        ledgers[entries[i].code] = {i, j};
        i = j;
    }

    // Prepared once and reset for each ledger. An account missing from kjkmGL, or with NULL fx,
    // counts as direction 0.
    RawQuery fxOf(db, "SELECT fx FROM kjkmGL WHERE dm = ?1");
    std::vector<LedgerLine> out;
    // Room for every entry plus an estimate of 25 opening and total rows per ledger.
    out.reserve(entries.size() + ledgers.size() * 25);
    for (const auto& [code, range] : ledgers) {
        fxOf.bind(1, code);
        const int fx = fxOf.step() && !fxOf.isNull(0) ? static_cast<int>(fxOf.integer(0)) : 0;
        fxOf.reset();
        const auto o = openings.find(code);
        const Opening opening = o == openings.end() ? Opening() : o->second;

        LedgerLine line;
        line.year = year;
        line.kjdm = code;
        line.kjfx = fx;
        // Example: with m0 = 4 the opening row has flag 1, month 4, and the cumulated debit and
        // credit before April. In a year starting in January it has flag 0 and zero amounts. In
        // both cases the balance is JE.
        line.flag = midYear ? 1 : 0;
        line.month = m0;
        line.zy = midYear ? QByteArrayLiteral("上月结转") : QByteArrayLiteral("上年结转");
        line.jf = midYear ? opening.jf : 0;
        line.df = midYear ? opening.df : 0;
        line.balance = opening.je;
        out.push_back(line);

        qint64 balance = opening.je, cumJf = line.jf, cumDf = line.df;
        // Months without entries produce no rows, not even totals.
        for (size_t i = range.first; i < range.second;) {
            const int month = entries[i].month;
            qint64 monthJf = 0, monthDf = 0;
            for (; i < range.second && entries[i].month == month; ++i) {
                const Entry& e = entries[i];
                // Direction 1 keeps a credit-side balance. Example: balance 10000 cents and a line
                // with 3000 debit gives 7000 when fx is 1, and 13000 otherwise.
                balance += fx == 1 ? e.df - e.jf : e.jf - e.df;
                monthJf += e.jf;
                monthDf += e.df;
                LedgerLine v;
                v.flag = 3;
                v.year = year;
                v.month = month;
                v.day = e.day;
                v.pzh = e.pzh;
                v.xhInPzh = e.xh;
                v.fjs = e.fjs;
                v.zy = e.zy;
                v.kjdm = e.code;
                v.kjfx = fx;
                v.jf = e.jf;
                v.df = e.df;
                v.balance = balance;
                out.push_back(std::move(v));
            }
            cumJf += monthJf;
            cumDf += monthDf;
            // Both the month total (flag 8) and the cumulative total (flag 9) carry the balance at
            // the month's last entry. The cumulative total starts from the opening row's debit and
            // credit.
            LedgerLine total;
            total.year = year;
            total.month = month;
            total.kjdm = code;
            total.kjfx = fx;
            total.balance = balance;
            total.flag = 8;
            total.zy = QByteArrayLiteral("月    计");
            total.jf = monthJf;
            total.df = monthDf;
            out.push_back(total);
            total.flag = 9;
            total.zy = QByteArrayLiteral("累    计");
            total.jf = cumJf;
            total.df = cumDf;
            out.push_back(std::move(total));
        }
    }
    return out;
}

// ---- ledger_lines(kind, lo, hi, year) -------------------------------------------------------------

namespace {

// The order must match the column list in RegisterLedgerLines, because the column numbers SQLite
// passes to result() index this enum.
enum Column { Px, Flag, Year, Month, Day, Pzh, XhInPzh, Fjs, Zy, Kjdm, Kjfx, Jfje, Dfje, Yeje, ColumnCount };

void resultOptional(sqlite3_context* ctx, const std::optional<int>& v)
{
    if (v)
        sqlite3_result_int(ctx, *v);
    else
        sqlite3_result_null(ctx);
}

class Rows : public TableRows {
public:
    explicit Rows(std::vector<LedgerLine> lines)
        : lines_(std::move(lines))
    {
    }
    size_t size() const override { return lines_.size(); }
    // Converts cents back to amounts by dividing by 100. px is the row's 1-based position, so the
    // rows keep LedgerLines' order.
    void result(size_t row, int column, sqlite3_context* ctx) const override
    {
        const LedgerLine& l = lines_[row];
        switch (column) {
        case Px: sqlite3_result_int64(ctx, static_cast<qint64>(row) + 1); break;
        case Flag: sqlite3_result_int(ctx, l.flag); break;
        case Year: sqlite3_result_int(ctx, l.year); break;
        case Month: sqlite3_result_int(ctx, l.month); break;
        case Day: resultOptional(ctx, l.day); break;
        case Pzh: resultOptional(ctx, l.pzh); break;
        case XhInPzh: resultOptional(ctx, l.xhInPzh); break;
        case Fjs: resultOptional(ctx, l.fjs); break;
        case Zy: ResultText(ctx, l.zy); break;
        case Kjdm: ResultText(ctx, l.kjdm); break;
        case Kjfx: sqlite3_result_int(ctx, l.kjfx); break;
        case Jfje: sqlite3_result_double(ctx, l.jf / 100.0); break;
        case Dfje: sqlite3_result_double(ctx, l.df / 100.0); break;
        case Yeje: sqlite3_result_double(ctx, l.balance / 100.0); break;
        default: sqlite3_result_null(ctx); break;
        }
    }

private:
    std::vector<LedgerLine> lines_;
};

// Any kind other than "general" or "detail" raises DbError. The year is read with
// sqlite3_value_int, so a NULL year becomes 0.
std::unique_ptr<TableRows> ledgerRows(sqlite3* db, sqlite3_value** args)
{
    const QByteArray kind = ArgumentText(args[0]);
    if (kind != "general" && kind != "detail")
        throw DbError(("unknown kind " + kind).toStdString());
    // A missing code bound matches no account, as a comparison with NULL does.
    if (sqlite3_value_type(args[1]) == SQLITE_NULL || sqlite3_value_type(args[2]) == SQLITE_NULL)
        return std::make_unique<Rows>(std::vector<LedgerLine>());
    return std::make_unique<Rows>(LedgerLines(db, kind == "general" ? LedgerKind::General : LedgerKind::Detail,
                                              ArgumentText(args[1]), ArgumentText(args[2]), sqlite3_value_int(args[3])));
}

} // namespace

void RegisterLedgerLines(sqlite3* db)
{
    // Static, so one definition serves every connection it is registered on.
    static const TableFunction function{
        "ledger_lines",
        "px INTEGER, flag INTEGER, year INTEGER, month INTEGER, day INTEGER, pzh INTEGER, xhInPzh INTEGER,"
        " fjs INTEGER, zy TEXT COLLATE NOCASE, kjdm TEXT COLLATE NOCASE, kjfx INTEGER, jfje REAL, dfje REAL, yeje REAL",
        ColumnCount, 4, 1, false, ledgerRows};  // in px order
    RegisterTableFunction(db, function);
}

} // namespace korvel
