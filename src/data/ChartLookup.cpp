/*
 * Loads the whole account table kjkmGL into a map ordered by SqlNoCase and the whole auxiliary
 * table fzkmGL into a hash map keyed by id, with NULL names read as empty text.
 */
#include "data/ChartLookup.h"

namespace korvel {

std::map<QByteArray, AccountFacts, SqlNoCase> AccountsByCode(sqlite3* db)
{
    std::map<QByteArray, AccountFacts, SqlNoCase> out;
    RawQuery q(db, "SELECT dm, fx, sx, coalesce(mc, '') FROM kjkmGL");
    while (q.step())
        out[q.textBytes(0)] = {q.optionalInt(1), q.optionalInt(2), q.textBytes(3)};
    return out;
}

std::unordered_map<qint64, AuxFacts> AuxAccountsById(sqlite3* db)
{
    std::unordered_map<qint64, AuxFacts> out;
    RawQuery q(db, "SELECT id, coalesce(mc, ''), coalesce(bh, 0), sx FROM fzkmGL");
    while (q.step())
        out[q.integer(0)] = {q.textBytes(1), static_cast<int>(q.integer(2)), q.optionalInt(3)};
    return out;
}

} // namespace korvel
