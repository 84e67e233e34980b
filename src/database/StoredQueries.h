#pragma once
// Stored queries: named SELECT statements kept in the catalogue table sysQueries of cwWrk.mdb and
// of every account-set database. A statement that names one as a table gets it as a common
// table expression, so the query runs with the statement's own values ?1…?4.
#include <QHash>
#include <QString>

struct sqlite3;

namespace korvel {

class Connection;

inline constexpr const char* kQueryCatalogue = "sysQueries";

// The catalogue by lower-cased name: each query's name as stored and its SQL.
struct QueryCatalogue {
    struct Entry {
        QString name;
        QString sql;
    };
    QHash<QString, Entry> entries;
};

// The statement with every stored query it uses as a table (and those they use) put in front as
// CTEs; a column, alias or function named like a query is not one.
// Unnumbered "?" of the statement become ?1, ?2, … in order, so they keep their meaning.
// Throws DbError on a query that refers to itself.
QString ExpandStoredQueries(const Connection& c, const QString& sql);

// Creates the catalogue when missing and stores every *.sql file of folder under its base name.
// Throws DbError when a query does not compile.
void LoadStoredQueries(Connection& c, const QString& folder);

} // namespace korvel
