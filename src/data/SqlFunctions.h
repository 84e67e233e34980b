#pragma once
// Functions and collations registered on every connection, standing in for the Jet functions
// the queries use: round (half to even), len, mid, and the gbk collation; and the ledger lines
// table function (LedgerLines.h).
struct sqlite3;

namespace korvel {

void RegisterSqlFunctions(sqlite3* db);

} // namespace korvel
