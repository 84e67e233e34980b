#include "books/LedgerLines.h"

#include "books/ChartLookup.h"
#include "foundation/Rounding.h"
#include "database/TableFunction.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace korvel {

namespace {

// The year's first month: the month its opening rows open, else January, except in the books'
// first year (no lines the year before), which starts with its first voucher month.
int firstMonth(sqlite3* db, qint64 year)
{
    RawQuery q(db, "SELECT coalesce((SELECT month FROM yeGL WHERE year = ?1 LIMIT 1),"
                "                CASE WHEN EXISTS (SELECT 1 FROM pzGL WHERE year = ?1 - 1) THEN 1"
                "                     ELSE (SELECT min(month) FROM pzGL WHERE year = ?1) END,"
                "                1)");
    q.bind(1, year);
    q.step();
    return static_cast<int>(q.integer(0));
}

// Before the first month: balance, debit and credit (cents), quantity balance, debit and credit
// quantities (ten-thousandths).
struct Opening {
    qint64 je = 0, jf = 0, df = 0;
    qint64 sl = 0, jq = 0, dq = 0;
};

// One voucher line (detail, auxiliary) or one voucher's total on the ledger account (general).
struct Entry {
    QByteArray code;
    int month = 0;
    std::optional<int> day, pzh, xh, fjs;
    std::optional<TextSpan> zy;
    qint64 jf = 0, df = 0;
    // Auxiliary ledgers only.
    qint64 fzdm1 = 0;
    qint64 jq = 0, dq = 0;
    int journal = -1;  // index into the journal values read with the entries
};

struct Entries {
    std::vector<Entry> entries;
    std::vector<LedgerJournal> journal;
    TextArena texts;
};

// A text column's value kept in texts; none for NULL.
std::optional<TextSpan> appendText(TextArena& texts, const RawQuery& q, int c)
{
    const char* p = q.text(c);
    return p ? std::optional<TextSpan>(texts.add(p, q.bytes(c))) : std::nullopt;
}

// The first k characters of a UTF-8 text, counted as SQL's substr counts them (a byte from 0xc0
// up with the continuation bytes after it is one character, any other byte one).
QByteArray leadingCharacters(const char* p, int n, qint64 k)
{
    int i = 0;
    for (qint64 c = 0; c < k && i < n; ++c)
        if (static_cast<unsigned char>(p[i++]) >= 0xc0)
            while (i < n && (static_cast<unsigned char>(p[i]) & 0xc0) == 0x80)
                ++i;
    return QByteArray(p, i);
}

std::optional<double> optionalReal(const RawQuery& q, int c)
{
    return q.isNull(c) ? std::nullopt : std::optional<double>(q.real(c));
}

// Detail ledger: every line of the range, in ledger order (the index pzGL_ledger's order).
Entries detailEntries(sqlite3* db, const QByteArray& lo, const QByteArray& hi, qint64 year)
{
    RawQuery q(db, "SELECT kjdm, month, day, pzh, XhInPzh, fjs, zy, jfje, dfje FROM pzGL"
                " WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = ?3 ORDER BY kjdm, month, pzh, XhInPzh");
    q.bind(1, lo).bind(2, hi).bind(3, year);
    Entries out;
    RepeatedText codes;
    while (q.step())
        out.entries.push_back({codes.read(q, 0), static_cast<int>(q.integer(1)), q.optionalInt(2), q.optionalInt(3),
                               q.optionalInt(4), q.optionalInt(5), appendText(out.texts, q, 6), AmountCents(q.real(7)),
                               AmountCents(q.real(8))});
    return out;
}

// Auxiliary ledger: every line of the range, per account and auxiliary account in ledger order.
Entries auxiliaryEntries(sqlite3* db, const QByteArray& lo, const QByteArray& hi, qint64 year,
                         std::optional<qint64> auxiliaryAccount)
{
    const QByteArray sql = QByteArray("SELECT kjdm, fzdm1, month, day, pzh, XhInPzh, fjs, zy, jfje, dfje, jfsl, dfsl,"
                                      " jfdj, dfdj, fzdm2, qtxx1, qtxx2 FROM pzGL"
                                      " WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = ?3")
        + (auxiliaryAccount ? " AND fzdm1 = ?4" : "");
    RawQuery q(db, sql.constData());
    q.bind(1, lo).bind(2, hi).bind(3, year);
    if (auxiliaryAccount)
        q.bind(4, *auxiliaryAccount);
    std::vector<Entry> read;
    Entries out;
    RepeatedText codes, billTypes;
    while (q.step()) {
        Entry e{codes.read(q, 0), static_cast<int>(q.integer(2)), q.optionalInt(3), q.optionalInt(4),
                q.optionalInt(5), q.optionalInt(6), appendText(out.texts, q, 7), AmountCents(q.real(8)), AmountCents(q.real(9))};
        e.fzdm1 = q.integer(1);
        e.jq = QuantityUnits(q.real(10));
        e.dq = QuantityUnits(q.real(11));
        e.journal = static_cast<int>(out.journal.size());
        out.journal.push_back({optionalReal(q, 12), optionalReal(q, 13),
                               q.isNull(14) ? std::nullopt : std::optional<qint64>(q.integer(14)), QByteArray(),
                               billTypes.read(q, 15), q.textBytes(16)});
        read.push_back(std::move(e));
    }
    // Ledger order: account, auxiliary account, month, voucher, line; lines that tie stay as read.
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&read](size_t a, size_t b) {
        const Entry& x = read[a];
        const Entry& y = read[b];
        if (const int c = ComparePairs(x.code, x.fzdm1, y.code, y.fzdm1); c != 0)
            return c < 0;
        return std::tuple(x.month, x.pzh.value_or(0), x.xh.value_or(0)) < std::tuple(y.month, y.pzh.value_or(0), y.xh.value_or(0));
    });
    out.entries.reserve(read.size());
    for (size_t i : order)
        out.entries.push_back(std::move(read[i]));
    return out;
}

// General ledger: per voucher and rolled-up code, the voucher's debit and credit on the accounts
// below that code, with the day, attachments and summary of its first line there.
Entries generalEntries(sqlite3* db, const QByteArray& lo, const QByteArray& hi, qint64 year, qint64 klen)
{
    RawQuery q(db, "SELECT kjdm, month, pzh, XhInPzh, day, fjs, zy, jfje, dfje"
                " FROM pzGL WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = ?3");
    q.bind(1, lo).bind(2, hi).bind(3, year);
    // Each line's place in ledger order with its amounts, and apart what the voucher's first line
    // shows.
    struct Place {
        int code;  // index into codeOf; ranked in code order below
        int month, pzh, xh;
        quint32 line;
        qint64 jf, df;  // cents
    };
    struct Shown {
        std::optional<int> day, fjs, pzh, xh;
        std::optional<TextSpan> zy;
    };
    Entries out;
    std::vector<Place> places;
    std::vector<Shown> shown;
    std::map<QByteArray, int, SqlNoCase> codeIndex;  // rolled-up code → index
    std::vector<QByteArray> codeOf;                   // by index
    // The lines come account by account: the rolled-up code is worked out when the account changes.
    std::string lastCode;
    int lastIndex = -1;
    while (q.step()) {
        const char* code = q.text(0);
        const int n = q.bytes(0);
        if (lastIndex < 0 || lastCode.compare(0, std::string::npos, code, static_cast<size_t>(n)) != 0) {
            lastCode.assign(code, static_cast<size_t>(n));
            const QByteArray rolled = leadingCharacters(code, n, klen);
            const auto [at, fresh] = codeIndex.emplace(rolled, static_cast<int>(codeOf.size()));
            if (fresh)
                codeOf.push_back(rolled);
            lastIndex = at->second;
        }
        const std::optional<int> pzh = q.optionalInt(2), xh = q.optionalInt(3);
        places.push_back({lastIndex, static_cast<int>(q.integer(1)), pzh.value_or(0), xh.value_or(0),
                          static_cast<quint32>(shown.size()), AmountCents(q.real(7)), AmountCents(q.real(8))});
        shown.push_back({q.optionalInt(4), q.optionalInt(5), pzh, xh, appendText(out.texts, q, 6)});
    }
    std::vector<int> rank(codeOf.size());
    int r = 0;
    for (const auto& entry : codeIndex)
        rank[entry.second] = r++;
    std::vector<QByteArray> codeByRank(codeOf.size());
    for (size_t i = 0; i < codeOf.size(); ++i)
        codeByRank[rank[i]] = codeOf[i];
    for (Place& p : places)
        p.code = rank[p.code];
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.code, a.month, a.pzh, a.xh, a.line) < std::tie(b.code, b.month, b.pzh, b.xh, b.line);
    });

    for (size_t i = 0; i < places.size();) {
        const Place& first = places[i];  // the voucher's first line on the code: lowest XhInPzh
        qint64 jf = 0, df = 0;
        size_t j = i;
        for (; j < places.size() && places[j].code == first.code && places[j].month == first.month
               && places[j].pzh == first.pzh;
             ++j) {
            jf += places[j].jf;
            df += places[j].df;
        }
        const Shown& s = shown[first.line];
        out.entries.push_back({codeByRank[first.code], first.month, s.day, s.pzh, s.xh, s.fjs, s.zy, jf, df});
        i = j;
    }
    return out;
}

} // namespace

Ledger LedgerLines(sqlite3* db, LedgerKind kind, const QByteArray& lo, const QByteArray& hi, int year,
                   std::optional<qint64> auxiliaryAccount)
{
    const bool general = kind == LedgerKind::General, auxiliary = kind == LedgerKind::Auxiliary;
    const std::optional<qint64> onlyAccount = auxiliary ? auxiliaryAccount : std::nullopt;
    const int m0 = firstMonth(db, year);
    const bool midYear = m0 > 1;

    // General ledgers roll up to the length of the lowest code, at least a level-1 code's.
    qint64 klen = 0;
    if (general) {
        RawQuery q(db, "SELECT max(coalesce((SELECT min(length(dm)) FROM kjkmGL), 0), length(?1))");
        q.bind(1, lo);
        q.step();
        klen = q.integer(0);
    }

    // Openings per ledger: code (rolled up for general ledgers) and, for auxiliary ones, the
    // auxiliary account; several rows of a ledger add up, codes that differ only in case too.
    using Key = std::pair<QByteArray, qint64>;
    auto before = [](const Key& a, const Key& b) { return ComparePairs(a.first, a.second, b.first, b.second) < 0; };
    std::map<Key, Opening, decltype(before)> openings(before);
    {
        const QByteArray code = general ? "substr(kjdm, 1, ?4)" : "kjdm";
        const QByteArray pair = auxiliary ? ", fzdm1" : "";
        const QByteArray sql = "SELECT " + code + ", " + (auxiliary ? "fzdm1" : "0")
            + ", sum(cents(JE)), sum(cents(jfjeLJ)), sum(cents(dfjeLJ)), sum(qty4(SL)), sum(qty4(jfslLJ)),"
              " sum(qty4(dfslLJ)) FROM yeGL WHERE kjdm >= ?1 AND kjdm <= ?2 AND year = ?3"
            + (onlyAccount ? " AND fzdm1 = ?5" : "") + " GROUP BY " + code + pair;
        RawQuery q(db, sql.constData());
        q.bind(1, lo).bind(2, hi).bind(3, year);
        if (general)
            q.bind(4, klen);
        if (onlyAccount)
            q.bind(5, *onlyAccount);
        while (q.step()) {
            Opening& o = openings[{q.textBytes(0), q.integer(1)}];
            o.je += q.integer(2);
            o.jf += q.integer(3);
            o.df += q.integer(4);
            o.sl += q.integer(5);
            o.jq += q.integer(6);
            o.dq += q.integer(7);
        }
    }

    Entries read = general ? generalEntries(db, lo, hi, year, klen)
        : auxiliary        ? auxiliaryEntries(db, lo, hi, year, onlyAccount)
                           : detailEntries(db, lo, hi, year);
    const std::vector<Entry>& entries = read.entries;

    // One ledger per key with an opening or entries, in key order.
    std::map<Key, std::pair<size_t, size_t>, decltype(before)> ledgers(before);  // key → entries [first, last)
    for (const auto& [key, o] : openings)
        ledgers.emplace(key, std::make_pair(size_t(0), size_t(0)));
    for (size_t i = 0; i < entries.size();) {
        size_t j = i + 1;
        while (j < entries.size() && ComparePairs(entries[j].code, entries[j].fzdm1, entries[i].code, entries[i].fzdm1) == 0)
            ++j;
        ledgers[{entries[i].code, entries[i].fzdm1}] = {i, j};
        i = j;
    }

    // The journal values go out as read, with the counterpart units' names.
    Ledger result;
    result.journal = std::move(read.journal);
    result.texts = std::move(read.texts);
    const TextSpan carried = result.texts.add(QByteArrayLiteral("上月结转")),
                   fromLastYear = result.texts.add(QByteArrayLiteral("上年结转")),
                   monthTotal = result.texts.add(QByteArrayLiteral("月    计")),
                   cumulativeTotal = result.texts.add(QByteArrayLiteral("累    计"));
    if (!result.journal.empty()) {
        const auto auxAccounts = AuxAccountsById(db);
        for (LedgerJournal& j : result.journal)
            if (j.fzdm2 && *j.fzdm2 != 0)
                if (const auto u = auxAccounts.find(*j.fzdm2); u != auxAccounts.end())
                    j.fzkmmc2 = u->second.mc;
    }
    const auto accounts = AccountsByCode(db);
    std::vector<LedgerLine>& out = result.lines;
    out.reserve(entries.size() + ledgers.size() * 25);
    for (const auto& [key, range] : ledgers) {
        const QByteArray& code = key.first;
        const auto account = accounts.find(code);
        const int fx = account == accounts.end() ? 0 : account->second.fx.value_or(0);
        const auto o = openings.find(key);
        const Opening opening = o == openings.end() ? Opening() : o->second;

        LedgerLine line;
        line.year = year;
        line.kjdm = code;
        line.kjfx = fx;
        line.fzdm1 = key.second;
        line.flag = midYear ? 1 : 0;
        line.month = m0;
        line.zy = midYear ? carried : fromLastYear;
        line.jf = midYear ? opening.jf : 0;
        line.df = midYear ? opening.df : 0;
        line.jq = midYear ? opening.jq : 0;
        line.dq = midYear ? opening.dq : 0;
        line.balance = opening.je;
        line.quantityBalance = opening.sl;
        out.push_back(line);

        LedgerLine cumulative = line;  // from January, with what was booked before a mid-year start
        for (size_t i = range.first; i < range.second;) {
            const int month = entries[i].month;
            LedgerLine total = line;
            total.flag = 8;
            total.month = month;
            total.zy = monthTotal;
            total.jf = total.df = total.jq = total.dq = 0;
            for (; i < range.second && entries[i].month == month; ++i) {
                const Entry& e = entries[i];
                line.balance += fx == 1 ? e.df - e.jf : e.jf - e.df;
                line.quantityBalance += fx == 1 ? e.dq - e.jq : e.jq - e.dq;
                total.jf += e.jf;
                total.df += e.df;
                total.jq += e.jq;
                total.dq += e.dq;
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
                v.balance = line.balance;
                v.fzdm1 = e.fzdm1;
                v.jq = e.jq;
                v.dq = e.dq;
                v.quantityBalance = line.quantityBalance;
                v.journal = e.journal;
                out.push_back(std::move(v));
            }
            total.balance = line.balance;
            total.quantityBalance = line.quantityBalance;
            out.push_back(total);
            cumulative.flag = 9;
            cumulative.month = month;
            cumulative.zy = cumulativeTotal;
            cumulative.jf += total.jf;
            cumulative.df += total.df;
            cumulative.jq += total.jq;
            cumulative.dq += total.dq;
            cumulative.balance = line.balance;
            cumulative.quantityBalance = line.quantityBalance;
            out.push_back(cumulative);
        }
    }
    return result;
}

double LedgerPrice(qint64 cents, qint64 quantity)
{
    return quantity != 0 ? RoundHalfEven(cents * 100.0 / quantity, 4) : 0.0;
}

// ---- ledger_lines(kind, lo, hi, year) -------------------------------------------------------------

namespace {

enum Column {
    Px, Flag, Year, Month, Day, Pzh, XhInPzh, Fjs, Zy, Kjdm, Kjfx, Fzdm1, Jfje, Dfje, Yeje,
    Jfsl, Jfdj, Dfsl, Dfdj, Yesl, Yedj, Fzdm2, Fzkmmc2, Qtxx1, Qtxx2, ColumnCount
};

void resultOptional(sqlite3_context* ctx, const std::optional<int>& v)
{
    if (v)
        sqlite3_result_int(ctx, *v);
    else
        sqlite3_result_null(ctx);
}

class Rows : public TableRows {
public:
    explicit Rows(Ledger ledger)
        : ledger_(std::move(ledger))
    {
    }
    size_t size() const override { return ledger_.lines.size(); }
    void result(size_t row, int column, sqlite3_context* ctx) const override
    {
        const LedgerLine& l = ledger_.lines[row];
        static const LedgerJournal none;
        const LedgerJournal& j = l.journal >= 0 ? ledger_.journal[l.journal] : none;
        switch (column) {
        case Px: sqlite3_result_int64(ctx, static_cast<qint64>(row) + 1); break;
        case Flag: sqlite3_result_int(ctx, l.flag); break;
        case Year: sqlite3_result_int(ctx, l.year); break;
        case Month: sqlite3_result_int(ctx, l.month); break;
        case Day: resultOptional(ctx, l.day); break;
        case Pzh: resultOptional(ctx, l.pzh); break;
        case XhInPzh: resultOptional(ctx, l.xhInPzh); break;
        case Fjs: resultOptional(ctx, l.fjs); break;
        case Zy:
            if (l.zy)
                sqlite3_result_text(ctx, ledger_.texts.data(*l.zy), static_cast<int>(l.zy->size), SQLITE_TRANSIENT);
            else
                sqlite3_result_null(ctx);
            break;
        case Kjdm: ResultText(ctx, l.kjdm); break;
        case Kjfx: sqlite3_result_int(ctx, l.kjfx); break;
        case Fzdm1: sqlite3_result_int64(ctx, l.fzdm1); break;
        case Jfje: sqlite3_result_double(ctx, l.jf / 100.0); break;
        case Dfje: sqlite3_result_double(ctx, l.df / 100.0); break;
        case Yeje: sqlite3_result_double(ctx, l.balance / 100.0); break;
        case Jfsl: sqlite3_result_double(ctx, l.jq / 10000.0); break;
        case Jfdj: sqlite3_result_double(ctx, j.jfdj ? *j.jfdj : LedgerPrice(l.jf, l.jq)); break;
        case Dfsl: sqlite3_result_double(ctx, l.dq / 10000.0); break;
        case Dfdj: sqlite3_result_double(ctx, j.dfdj ? *j.dfdj : LedgerPrice(l.df, l.dq)); break;
        case Yesl: sqlite3_result_double(ctx, l.quantityBalance / 10000.0); break;
        case Yedj: sqlite3_result_double(ctx, LedgerPrice(l.balance, l.quantityBalance)); break;
        case Fzdm2:
            if (j.fzdm2)
                sqlite3_result_int64(ctx, *j.fzdm2);
            else
                sqlite3_result_null(ctx);
            break;
        case Fzkmmc2: ResultText(ctx, j.fzkmmc2); break;
        case Qtxx1: ResultText(ctx, j.qtxx1); break;
        case Qtxx2: ResultText(ctx, j.qtxx2); break;
        default: sqlite3_result_null(ctx); break;
        }
    }

private:
    Ledger ledger_;
};

std::unique_ptr<TableRows> ledgerRows(sqlite3* db, sqlite3_value** args, sqlite3_value* filter)
{
    const QByteArray name = ArgumentText(args[0]);
    const LedgerKind kind = name == "general" ? LedgerKind::General
        : name == "detail"                    ? LedgerKind::Detail
        : name == "auxiliary"                 ? LedgerKind::Auxiliary
                                              : throw DbError(("unknown kind " + name).toStdString());
    // A missing code bound matches no account, as a comparison with NULL does.
    if (sqlite3_value_type(args[1]) == SQLITE_NULL || sqlite3_value_type(args[2]) == SQLITE_NULL)
        return std::make_unique<Rows>(Ledger());
    // The caller keeps one auxiliary account: only its ledgers are built.
    std::optional<qint64> only;
    if (filter && sqlite3_value_numeric_type(filter) == SQLITE_INTEGER)
        only = sqlite3_value_int64(filter);
    return std::make_unique<Rows>(
        LedgerLines(db, kind, ArgumentText(args[1]), ArgumentText(args[2]), sqlite3_value_int(args[3]), only));
}

} // namespace

void RegisterLedgerLines(sqlite3* db)
{
    static const TableFunction function{
        "ledger_lines",
        "px INTEGER, flag INTEGER, year INTEGER, month INTEGER, day INTEGER, pzh INTEGER, xhInPzh INTEGER,"
        " fjs INTEGER, zy TEXT COLLATE NOCASE, kjdm TEXT COLLATE NOCASE, kjfx INTEGER, fzdm1 INTEGER, jfje REAL,"
        " dfje REAL, yeje REAL, jfsl REAL, jfdj REAL, dfsl REAL, dfdj REAL, yesl REAL, yedj REAL, fzdm2 INTEGER,"
        " fzkmmc2 TEXT COLLATE NOCASE, qtxx1 TEXT COLLATE NOCASE, qtxx2 TEXT COLLATE NOCASE",
        ColumnCount, 4, 1, false, Fzdm1, ledgerRows};  // in px order; callers keep one auxiliary account
    RegisterTableFunction(db, function);
}

} // namespace korvel
