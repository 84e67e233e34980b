/*
 * Registers the scalar functions round, cents, qty4, len and mid, and the "gbk" collation, on one
 * SQLite connection. Each function answers NULL when its first argument is NULL. Text crosses into
 * Qt as UTF-8, so len and mid count QChar units of the UTF-16 string rather than bytes. Each
 * registration goes through CheckRegistered, so the first refusal throws and stops the rest.
 */
#include "database/SqlFunctions.h"

#include "database/Database.h"
#include "foundation/Gbk.h"
#include "foundation/Rounding.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace korvel {

namespace {

QString textArg(sqlite3_value* v)
{
    // The byte count is passed along, so the length comes from SQLite rather than from a
    // terminating NUL.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes; it has to, because u is destroyed when this
    // function returns.
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

// round(x [, decimals]): half to even on the decimal value.
void roundFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Decimals default to 0, so with half to even round(2.5) gives 2 and round(3.5) gives 4.
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(ctx, RoundHalfEven(sqlite3_value_double(argv[0]), decimals));
}

// cents(x): an amount as whole cents, qty4(x): a quantity as ten-thousandths, each rounded as
// round(x, 2) and round(x, 4) round; the totals add these integers.
template <long long (*Units)(double)>
void unitsFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, Units(sqlite3_value_double(argv[0])));
}

// len(s): number of characters.
void lenFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, static_cast<int>(textArg(argv[0]).size()));
}

// mid(s, start [, length]): 1-based, like the spreadsheet and Jet function.
void midFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textArg(argv[0]);
    // Start is clamped to 1 and length to 0, and -1 tells QString::mid to run to the end:
    // mid('abcdef', 2, 3) becomes s.mid(1, 3) = "bcd", and mid('abc', 0) gives "abc".
    const int start = std::max(1, sqlite3_value_int(argv[1]));
    const int length = argc > 2 ? std::max(0, sqlite3_value_int(argv[2])) : -1;
    resultText(ctx, s.mid(start - 1, length));
}

int gbkCompare(void*, int n1, const void* p1, int n2, const void* p2)
{
    // SQLite hands the collation texts without terminators, so both byte lengths go through to the
    // comparison.
    return CompareAsGbk(static_cast<const char*>(p1), n1, static_cast<const char*>(p2), n2);
}

} // namespace

void CheckRegistered(sqlite3* db, int rc, const char* what)
{
    // The message names what failed to register and gives SQLite's error text for the connection.
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("cannot register %1: %2")
                          .arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(db)))
                          .toStdString());
}

void RegisterSqlFunctions(sqlite3* db)
{
    // DETERMINISTIC lets SQLite treat equal arguments as giving equal results, which index and
    // generated-column expressions require.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const struct {
        const char* name;
        int arguments;
        void (*function)(sqlite3_context*, int, sqlite3_value**);
        int flags;
    } functions[] = {{"round", 1, roundFn, flags},
                     {"round", 2, roundFn, flags},
                     // The triggers keeping the line totals call these: harmless in a schema.
                     {"cents", 1, unitsFn<AmountCents>, flags | SQLITE_INNOCUOUS},
                     {"qty4", 1, unitsFn<QuantityUnits>, flags | SQLITE_INNOCUOUS},
                     {"len", 1, lenFn, flags},
                     {"mid", 2, midFn, flags},
                     {"mid", 3, midFn, flags}};
    // Each name and argument count is a separate registration, so round and mid each appear twice
    // and read argc to tell the forms apart.
    for (const auto& f : functions)
        CheckRegistered(db, sqlite3_create_function(db, f.name, f.arguments, f.flags, nullptr, f.function, nullptr, nullptr),
                        f.name);
    // The collation is registered only after every function has succeeded, since any earlier
    // failure throws.
    CheckRegistered(db, sqlite3_create_collation(db, "gbk", SQLITE_UTF8, nullptr, gbkCompare), "gbk");
}

} // namespace korvel
