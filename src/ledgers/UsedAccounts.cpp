/*
 * Builds the account lists of the ledger windows from the chart tables, judging use by voucher
 * lines (pzGL) and opening rows (yeGL). LevelOneAccounts reads every level-1 account, then tests
 * each with two prepared statements that are rebound per prefix. PostingAccounts and AuxAccountsOf
 * each put the use test into one SQL query. An optional year limits the test, and with scope All
 * no test is made. The remaining helpers filter list items by typed text and pad codes for
 * display.
 */
#include "ledgers/UsedAccounts.h"

#include "books/Kinds.h"
#include "database/Database.h"
#include "database/StoredQueries.h"

#include <algorithm>

namespace korvel {

namespace {

LedgerAccount accountOf(const Statement& st)
{
    // The column order dm, mc, py, wb, fx, sx must match the SELECTs that feed this function and
    // the field order of LedgerAccount.
    return {st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
            st.value(4).toInt(), st.value(5).toInt()};
}

// The highest text of all that begin with prefix, as the code columns compare.
QString prefixEnd(const QString& prefix) { return prefix + QChar(0xFFFF); }

// Whether a voucher line or opening row of the year (any year when year is 0) has a code that
// begins with prefix.
bool prefixUsed(Statement& lines, Statement& openings, const QString& prefix, int year)
{
    // Binds ?1 prefix, ?2 upper bound, ?3 prefix length and ?4 year.
    const Params p{prefix, prefixEnd(prefix), prefix.size(), year};
    lines.rebind(p);
    // A row found means the prefix is used. The opening rows are queried only when no voucher line
    // matched.
    if (lines.step())
        return true;
    openings.rebind(p);
    return openings.step();
}

} // namespace

std::vector<LedgerAccount> LevelOneAccounts(const QString& file, UsedScope scope, int year)
{
    Connection c(file);
    std::vector<LedgerAccount> all;
    {
        Statement st(c, QStringLiteral("SELECT dm, mc, py, wb, fx, sx FROM kjkmGL WHERE jc = 1 ORDER BY dm"));
        while (st.step())
            all.push_back(accountOf(st));
    }
    if (scope == UsedScope::All)
        return all;
    // Looked up by code range, so that the index on the codes answers each account at once.
    const int inYear = scope == UsedScope::ThisYear ? year : 0;
    // The range bounds let an index on kjdm narrow the scan, and the substr test then confirms a
    // true prefix, so prefix 1002 matches 100201 but not 1003.
    const QString terms = QStringLiteral(" WHERE kjdm >= ?1 AND kjdm <= ?2 AND substr(kjdm, 1, ?3) = ?1"
                                         " AND (?4 = 0 OR year = ?4) LIMIT 1");
    // Both statements are prepared once with placeholder values and rebound for each account.
    Statement lines(c, QStringLiteral("SELECT 1 FROM pzGL") + terms, {QString(), QString(), 0, inYear});
    Statement openings(c, QStringLiteral("SELECT 1 FROM yeGL") + terms, {QString(), QString(), 0, inYear});
    std::vector<LedgerAccount> out;
    // Accounts are moved out of all, which is not read afterwards.
    for (LedgerAccount& a : all)
        if (prefixUsed(lines, openings, a.dm, inYear))
            out.push_back(std::move(a));
    return out;
}

std::vector<LedgerAccount> PostingAccounts(const QString& file, UsedScope scope, int year, bool journalOnly)
{
    Connection c(file);
    // "WHERE 1 = 1" lets each optional term start with AND.
    QString sql = QStringLiteral("SELECT dm, mc, py, wb, fx, sx FROM kjkmEndALL k WHERE 1 = 1");
    if (journalOnly)
        sql += QStringLiteral(" AND ((sx = 1) OR (sx = 2))");
    // Ever asks for any voucher line or opening row with exactly this code; ThisYear limits both
    // to year ?1.
    if (scope == UsedScope::Ever)
        sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM pzGL WHERE pzGL.kjdm = k.dm)"
                              " OR EXISTS (SELECT 1 FROM yeGL WHERE yeGL.kjdm = k.dm))");
    else if (scope == UsedScope::ThisYear)
        sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM pzGL WHERE pzGL.kjdm = k.dm AND pzGL.year = ?1)"
                              " OR EXISTS (SELECT 1 FROM yeGL WHERE yeGL.kjdm = k.dm AND yeGL.year = ?1))");
    sql += QStringLiteral(" ORDER BY dm");
    // The year is bound only for ThisYear, the one case whose SQL contains ?1.
    Statement st(c, ExpandStoredQueries(c, sql), scope == UsedScope::ThisYear ? Params{year} : Params{});
    std::vector<LedgerAccount> out;
    while (st.step())
        out.push_back(accountOf(st));
    return out;
}

std::vector<LedgerAuxAccount> AuxAccountsOf(const QString& file, const QString& code, int accountSx, UsedScope scope,
                                            int year)
{
    Connection c(file);
    QString sql;
    Params p;
    if (scope == UsedScope::All) {
        // With scope All the code is not used; the list is whatever KindFilterSql selects for the
        // account's property.
        sql = QStringLiteral("SELECT id, mc, py, wb, dwmc, sx FROM fzkmGL WHERE ") + KindFilterSql(accountSx)
            + QStringLiteral(" ORDER BY py, id");
    } else {
        const QString yearTerm = scope == UsedScope::ThisYear ? QStringLiteral(" AND year = ?2") : QString();
        // The UNION collects the auxiliary ids the account's voucher lines and opening rows use,
        // and the IN keeps only ids still present in fzkmGL. ?1 is the code and ?2 the year.
        sql = QStringLiteral("SELECT id, mc, py, wb, dwmc, sx FROM fzkmGL WHERE id IN (SELECT fzdm1 FROM pzGL WHERE kjdm = ?1")
            + yearTerm + QStringLiteral(" UNION SELECT fzdm1 FROM yeGL WHERE kjdm = ?1") + yearTerm
            + QStringLiteral(") ORDER BY py, id");
        p << code;
        if (scope == UsedScope::ThisYear)
            p << year;
    }
    Statement st(c, sql, p);
    std::vector<LedgerAuxAccount> out;
    while (st.step())
        out.push_back({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
                       st.value(4).toString(), st.value(5).toInt()});
    return out;
}

// Every auxiliary account of property 1, with no use test.
std::vector<LedgerAuxAccount> CashAccounts(const QString& file) { return AuxAccountsOf(file, QString(), 1, UsedScope::All, 0); }

bool MatchesLedgerFilter(const LedgerAccount& a, const QString& f)
{
    return f.isEmpty() || a.dm.contains(f, Qt::CaseInsensitive) || a.mc.contains(f, Qt::CaseInsensitive)
        || a.py.contains(f, Qt::CaseInsensitive) || a.wb.contains(f, Qt::CaseInsensitive);
}

// Auxiliary accounts have no code to search, and dwmc is not searched either.
bool MatchesLedgerFilter(const LedgerAuxAccount& a, const QString& f)
{
    return f.isEmpty() || a.mc.contains(f, Qt::CaseInsensitive) || a.py.contains(f, Qt::CaseInsensitive)
        || a.wb.contains(f, Qt::CaseInsensitive);
}

// Codes longer than width are not cut, so their names shift right.
QString AccountItemText(const LedgerAccount& a, int width) { return a.dm.leftJustified(width, QLatin1Char(' ')) + a.mc; }

int PaddedCodeWidth(const std::vector<LedgerAccount>& accounts)
{
    qsizetype longest = 0;
    for (const LedgerAccount& a : accounts)
        longest = std::max(longest, a.dm.size());
    // The 2 leaves at least two spaces between the longest code and its name.
    return static_cast<int>(longest) + 2;
}

} // namespace korvel
