#pragma once
// Functions and collations registered on every connection, standing in for the Jet functions
// the queries use: round (half to even), len, mid, and the gbk collation; and the table functions
// of the ledger lines (LedgerLines.h), the month balances per auxiliary account (PairBalances.h)
// and the year end's closing balances (YearEndBalances.h).
struct sqlite3;

namespace korvel {

void RegisterSqlFunctions(sqlite3* db);

} // namespace korvel
