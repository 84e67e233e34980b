/*
 * Turns references to stored queries into common table expressions placed in front of a statement,
 * and fills the catalogue table from a folder of .sql files. scanSql is a small tokenizer that
 * skips literals and comments; referencedNames uses it to find catalogue names where a table
 * stands, and numberPlainParams uses it to number bare "?". The catalogue is read once per
 * connection into catalogueCache. LoadStoredQueries resets that cache after writing, so the next
 * expansion reads the new rows. ExpandStoredQueries orders the queries depth first, so each CTE
 * comes after those it uses.
 */
#include "database/StoredQueries.h"

#include "database/Database.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

namespace korvel {

namespace {

// Calls onWord(start, length) for every bare identifier, onParam(pos) for every unnumbered "?" and
// onSymbol(c) for every "(", ")" and "," outside string literals and comments.
template <typename Word, typename Param, typename Symbol>
void scanSql(const QString& sql, Word onWord, Param onParam, Symbol onSymbol)
{
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Text in '' or "" treats a doubled closing quote as part of the text, while [name] has no
        // escape. A run with no closing character consumes the rest of the statement.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n; ++i) {
                if (sql[i] == close) {
                    if (close != QLatin1Char(']') && i + 1 < n && sql[i + 1] == close) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            // Steps past the closing quote or bracket.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A line comment ends before its newline, and the newline then counts as an ordinary
            // character.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('?')) {
            // A "?" followed by a digit is already numbered, so it is not reported; the digit
            // branch then consumes its number.
            if (i + 1 >= n || !sql[i + 1].isDigit())
                onParam(i);
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
                ++i;
            onWord(start, i - start);
        } else if (c.isDigit()) {
            // Letters and dots are taken into the number, so "1e5", "12.5" or "0x1F" never produce
            // a word.
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('.')))
                ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')) {
            onSymbol(c);
            ++i;
        } else {
            ++i;
        }
    }
}

// The stored queries the statement names where a table stands: right after FROM or JOIN, or after
// a comma of a FROM list. Column names, aliases and functions named like a query stay as they are.
QSet<QString> referencedNames(const QString& sql, const QHash<QString, QueryCatalogue::Entry>& catalogue)
{
    static const QSet<QString> clauseEnds = {QStringLiteral("where"),  QStringLiteral("group"),  QStringLiteral("order"),
                                             QStringLiteral("having"), QStringLiteral("limit"),  QStringLiteral("union"),
                                             QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("window"),
                                             QStringLiteral("select"), QStringLiteral("values"), QStringLiteral("returning")};
    QSet<QString> names;
    // tableNext is true only directly after FROM, JOIN, or a comma of a FROM list.
    bool tableNext = false;
    // Per open parenthesis: whether a comma at that level separates tables of a FROM list.
    QList<bool> fromList = {false};
    scanSql(
        sql,
        [&](int s, int len) {
            // Catalogue keys are lower-cased, so names match without regard to case. For "select a
            // from q1, q2 where x in (select b from q3)", q1 follows FROM; the comma at level 0
            // marks q2; WHERE clears the level; the inner FROM marks q3.
            const QString w = sql.mid(s, len).toLower();
            if (w == QLatin1String("from") || w == QLatin1String("join")) {
                tableNext = true;
                fromList.last() = true;
                return;
            }
            if (tableNext && catalogue.contains(w))
                names.insert(w);
            // Any word clears the flag, so an alias such as "from q1 t" leaves t unmatched.
            tableNext = false;
            if (clauseEnds.contains(w))
                fromList.last() = false;
        },
        [](int) {},
        [&](QChar c) {
            if (c == QLatin1Char('(')) {
                // "FROM (a JOIN b)" lists tables; "FROM (SELECT …)" turns the flag off at SELECT.
                fromList.append(tableNext);
            } else if (c == QLatin1Char(')')) {
                // The outermost level is never removed, so an unmatched ")" cannot empty the list
                // that fromList.last() reads.
                if (fromList.size() > 1)
                    fromList.removeLast();
                tableNext = false;
            } else {
                // A comma names a table only on a level that is a FROM list, so "select a, q1 from
                // t" does not take q1 as a table.
                tableNext = fromList.last();
            }
        });
    return names;
}

QString stripTrailingSemicolons(QString sql)
{
    // A CTE body cannot end in ";" inside its parentheses: "select 1 ;; " becomes "select 1".
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

const QueryCatalogue& catalogueOf(const Connection& c)
{
    auto& cache = c.catalogueCache();
    // When the catalogue table is missing, an empty catalogue is cached, and expansion only
    // numbers the parameters.
    if (cache)
        return *cache;
    auto cat = std::make_shared<QueryCatalogue>();
    Statement exists(c, QStringLiteral("select 1 from sqlite_master where type='table' and name=?1"),
                     {QString::fromLatin1(kQueryCatalogue)});
    if (exists.step()) {
        Statement st(c, QStringLiteral("select name, sql from ") + QString::fromLatin1(kQueryCatalogue));
        while (st.step())
            cat->entries.insert(st.value(0).toString().toLower(), {st.value(0).toString(), st.value(1).toString()});
    }
    cache = cat;
    return *cache;
}

QString numberPlainParams(const QString& sql)
{
    QList<int> positions;
    scanSql(sql, [](int, int) {}, [&](int pos) { positions << pos; }, [](QChar) {});
    QString out = sql;
    // Numbers are inserted from the last "?" back to the first, so the positions still to be used
    // do not shift: "a=? and b=?" becomes "a=?1 and b=?2".
    for (int k = positions.size() - 1; k >= 0; --k)
        out.insert(positions[k] + 1, QString::number(k + 1));
    return out;
}

// Length of a leading "WITH" or "WITH RECURSIVE" keyword run (after leading blanks), else 0.
int withPrefixLength(const QString& sql)
{
    int i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    // "with" counts only when a blank or the end follows it, so "withdrawals" or "with(" gives 0.
    if (sql.mid(i, 4).compare(QLatin1String("with"), Qt::CaseInsensitive) != 0
        || (i + 4 < sql.size() && !sql[i + 4].isSpace()))
        return 0;
    int j = i + 4;
    while (j < sql.size() && sql[j].isSpace())
        ++j;
    // For "  WITH RECURSIVE t", "with" sits at 2 and "recursive" at 7, so the result is 16, and
    // RECURSIVE stays with the statement's own keyword.
    if (sql.mid(j, 9).compare(QLatin1String("recursive"), Qt::CaseInsensitive) == 0
        && (j + 9 >= sql.size() || sql[j + 9].isSpace()))
        return j + 9;
    return i + 4;
}

} // namespace

QString ExpandStoredQueries(const Connection& c, const QString& sql)
{
    // Numbering comes first and touches only the caller's text; the stored bodies are inserted
    // unchanged with their own ?1…?4.
    const QString numbered = numberPlainParams(sql);
    const auto& catalogue = catalogueOf(c).entries;
    if (catalogue.isEmpty())
        return numbered;

    // Dependencies first; a query that reaches itself is an error.
    QStringList order;
    QSet<QString> done, visiting;
    // visiting holds the current chain: if q1 uses q2 and q2 uses q1, visiting q1 again throws.
    // done keeps a query used twice from being listed twice.
    std::function<void(const QString&)> visit = [&](const QString& name) {
        if (done.contains(name))
            return;
        if (visiting.contains(name))
            throw DbError(("stored query refers to itself: " + name).toStdString());
        visiting.insert(name);
        for (const QString& dep : referencedNames(catalogue[name].sql, catalogue))
            visit(dep);
        visiting.remove(name);
        done.insert(name);
        order << name;
    };
    for (const QString& name : referencedNames(numbered, catalogue))
        visit(name);
    if (order.isEmpty())
        return numbered;

    QStringList ctes;
    for (const QString& name : order)
        ctes << catalogue[name].name + QStringLiteral(" AS (") + stripTrailingSemicolons(catalogue[name].sql)
                + QStringLiteral("\n)");
    const int with = withPrefixLength(numbered);
    // For a statement that has its own WITH, the stored CTEs go right after the keyword(s), ahead
    // of the statement's own CTEs, joined by a comma: "WITH a AS (…)" becomes "WITH q1 AS (…\n),\n
    // a AS (…)".
    if (with > 0)
        return numbered.left(with) + QLatin1Char(' ') + ctes.join(QStringLiteral(",\n")) + QStringLiteral(",\n")
            + numbered.mid(with);
    return QStringLiteral("WITH ") + ctes.join(QStringLiteral(",\n")) + QLatin1Char('\n') + numbered;
}

void LoadStoredQueries(Connection& c, const QString& folder)
{
    c.catalogueCache().reset();
    // The NOCASE key makes INSERT OR REPLACE replace a name that differs only in case.
    c.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + QString::fromLatin1(kQueryCatalogue)
                 + QStringLiteral(" (name TEXT PRIMARY KEY COLLATE NOCASE, sql TEXT NOT NULL)"));
    const QDir dir(folder);
    // completeBaseName drops only the last suffix, so "a.b.sql" is stored as "a.b".
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(("cannot read " + fi.filePath()).toStdString());
        c.exec(QStringLiteral("INSERT OR REPLACE INTO ") + QString::fromLatin1(kQueryCatalogue)
                   + QStringLiteral(" (name, sql) VALUES (?1, ?2)"),
               {fi.completeBaseName(), QString::fromUtf8(f.readAll())});
    }
    // The rows just written are not in the cached catalogue, so the cache is dropped before the
    // compile check expands against it.
    c.catalogueCache().reset();
    // Every query must compile against the schema.
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        Statement(c, ExpandStoredQueries(c, QStringLiteral("SELECT * FROM ") + fi.completeBaseName()));
}

} // namespace korvel
