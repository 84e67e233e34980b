#pragma once
// The stored queries and triggers an account-set database carries come from the blank account
// set cwWrk.mdb it was copied from. The database records their version (table sysDefinitions);
// one opened with older ones takes the current ones from the cwWrk.mdb beside it.
class QString;

namespace korvel {

class Connection;

// Raise it with every change of the stored queries or of the triggers and their tables: account
// sets of a lower version are refreshed when they are next opened.
inline constexpr int kBooksDefinitionsVersion = 1;

// Records kBooksDefinitionsVersion in a database being built (the blank account set).
void StampDefinitionsVersion(Connection& c);

// When c is an account-set database whose definitions are older than those of the cwWrk.mdb in
// its folder: replaces its stored queries, its triggers and the totals tables by the mould's and
// rebuilds the totals from the voucher lines, in one transaction, keeping every other row. A
// database without a newer mould beside it stays as it is. Throws DbError (nothing changed).
void RefreshOutdatedDefinitions(Connection& c);

} // namespace korvel
