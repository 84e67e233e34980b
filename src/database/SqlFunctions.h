#pragma once
// Functions and collations registered on every connection, standing in for the Jet functions
// the queries use: round (half to even), len, mid, and the gbk collation; cents and qty4 (an
// amount or quantity as a rounded integer, for totals). The functions that read the books of an
// account set come from the books engine (books/BooksFunctions.h).
struct sqlite3;

namespace korvel {

// Throws DbError when a registration fails.
void RegisterSqlFunctions(sqlite3* db);

// Throws DbError naming what when a registration on db answered rc other than SQLITE_OK: a
// connection without its functions would fail later, far from the cause.
void CheckRegistered(sqlite3* db, int rc, const char* what);

} // namespace korvel
