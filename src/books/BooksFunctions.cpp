#include "books/BooksFunctions.h"

#include "books/ChartLookup.h"
#include "books/LedgerLines.h"
#include "books/PairBalances.h"
#include "books/YearEndBalances.h"

#include <sqlite3.h>

namespace korvel {

namespace {

int registerBooksFunctions(sqlite3* db, char**, const sqlite3_api_routines*)
{
    RegisterNameOf(db);
    RegisterLedgerLines(db);
    RegisterPairBalances(db);
    RegisterYearEndBalances(db);
    return SQLITE_OK;
}

} // namespace

void EnableBooksFunctions()
{
    // SQLite keeps one entry per function pointer, so repeated calls add nothing.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(registerBooksFunctions));
}

} // namespace korvel
