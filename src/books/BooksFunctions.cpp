#include "books/BooksFunctions.h"

#include "books/BooksDefinitions.h"
#include "books/ChartLookup.h"
#include "books/LedgerLines.h"
#include "books/PairBalances.h"
#include "books/YearEndBalances.h"

#include "database/Database.h"

#include <sqlite3.h>

namespace korvel {

namespace {

int registerBooksFunctions(sqlite3* db, char** error, const sqlite3_api_routines*)
{
    // Called from inside sqlite3_open: nothing may be thrown through it.
    try {
        RegisterNameOf(db);
        RegisterLedgerLines(db);
        RegisterPairBalances(db);
        RegisterYearEndBalances(db);
    } catch (const DbError& e) {
        *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

} // namespace

void EnableBooksFunctions()
{
    // SQLite keeps one entry per function pointer, so repeated calls add nothing.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(registerBooksFunctions));
    Connection::setOpenedHook(RefreshOutdatedDefinitions);
}

} // namespace korvel
