#include "books/ChartLookup.h"

#include "database/SqlFunctions.h"

#include <cstring>
#include <exception>
#include <string>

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

namespace {

// The names looked up so far in one run of a statement, by key, and the statement that looks up
// the others. Whole numbers (the ids) are kept as numbers; other keys by type and text.
class NameCache {
public:
    NameCache(sqlite3* db, const char* sql)
        : lookup_(db, sql)
    {
    }
    const QByteArray& nameOf(sqlite3_value* key)
    {
        if (sqlite3_value_type(key) == SQLITE_INTEGER) {
            const qint64 id = sqlite3_value_int64(key);
            auto at = byNumber_.find(id);
            if (at == byNumber_.end())
                at = byNumber_.emplace(id, lookUp(key)).first;
            return at->second;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(key));
        std::string k(1, static_cast<char>(sqlite3_value_type(key)));
        k.append(text, static_cast<size_t>(sqlite3_value_bytes(key)));
        auto at = byText_.find(k);
        if (at == byText_.end())
            at = byText_.emplace(std::move(k), lookUp(key)).first;
        return at->second;
    }

private:
    QByteArray lookUp(sqlite3_value* key)
    {
        lookup_.bindValue(1, key);
        const QByteArray name = lookup_.step() ? lookup_.textBytes(0) : QByteArray("");
        lookup_.reset();
        return name;
    }

    RawQuery lookup_;
    std::unordered_map<qint64, QByteArray> byNumber_;
    std::unordered_map<std::string, QByteArray> byText_;
};

void nameOf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    // The table is the first argument, a constant in every query: the cache hangs on it, and
    // SQLite drops it when the statement's run ends.
    auto* cache = static_cast<NameCache*>(sqlite3_get_auxdata(ctx, 0));
    const bool fresh = cache == nullptr;
    try {
        if (fresh) {
            const auto* table = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            const char* sql = table && std::strcmp(table, "kjkmGL") == 0 ? "SELECT coalesce(mc, '') FROM kjkmGL WHERE dm = ?1"
                : table && std::strcmp(table, "fzkmGL") == 0             ? "SELECT coalesce(mc, '') FROM fzkmGL WHERE id = ?1"
                                                                         : nullptr;
            if (!sql) {
                sqlite3_result_error(ctx, "name_of: the table is kjkmGL or fzkmGL", -1);
                return;
            }
            cache = new NameCache(sqlite3_context_db_handle(ctx), sql);
        }
        const QByteArray& name = cache->nameOf(argv[1]);
        sqlite3_result_text(ctx, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
    // Last, since SQLite may destroy the cache at once (when the table is not a constant).
    if (fresh && cache)
        sqlite3_set_auxdata(ctx, 0, cache, [](void* p) { delete static_cast<NameCache*>(p); });
}

} // namespace

void RegisterNameOf(sqlite3* db)
{
    CheckRegistered(db, sqlite3_create_function(db, "name_of", 2, SQLITE_UTF8, nullptr, nameOf, nullptr, nullptr),
                    "name_of");
}

} // namespace korvel
