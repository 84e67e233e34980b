#pragma once
// The chart's accounts by code and the auxiliary accounts by id, read once into memory for the
// table functions that look them up for every row.
#include "database/RawQuery.h"

#include <QByteArray>

#include <map>
#include <optional>
#include <unordered_map>

struct sqlite3;

namespace korvel {

struct AccountFacts {
    std::optional<int> fx, sx;  // direction and property; empty where the column is NULL
    QByteArray mc;              // name, "" for none
};

struct AuxFacts {
    QByteArray mc;  // name, "" for none
    int bh = 0;     // kind
    std::optional<int> sx;
};

// Account and auxiliary-account pairs in order: by code as the code columns compare (NOCASE),
// then by auxiliary account; <0, 0 or >0.
inline int ComparePairs(const QByteArray& codeA, qint64 auxA, const QByteArray& codeB, qint64 auxB)
{
    const int c = sqlite3_stricmp(codeA.constData(), codeB.constData());
    return c != 0 ? c : (auxA > auxB) - (auxA < auxB);
}

// Codes compare as the code columns do (NOCASE). Throw DbError.
std::map<QByteArray, AccountFacts, SqlNoCase> AccountsByCode(sqlite3* db);
std::unordered_map<qint64, AuxFacts> AuxAccountsById(sqlite3* db);

// Registers name_of(table, key) on a connection: the name (mc) of the account with code key
// (table 'kjkmGL', codes compared as the code column compares them) or of the auxiliary account
// with id key (table 'fzkmGL'); "" when there is none. It answers what a LEFT JOIN on the chart
// would, but remembers each key's name for the rest of the statement's run, which on a list of
// many lines is several times cheaper than a search of the chart's index per line.
void RegisterNameOf(sqlite3* db);

} // namespace korvel
