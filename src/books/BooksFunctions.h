#pragma once
// The SQL functions the stored queries of an account set call: name_of, and the table functions
// ledger_lines, pair_balances and year_end_balances; and the refresh of account sets made with
// older stored queries and triggers. Once enabled, every connection the process opens gets them
// (SQLite's automatic extensions and the connection's opened hook), so the database layer needs
// to know nothing of the books.
namespace korvel {

// Idempotent; every program and tool that runs stored queries calls it before opening a file.
void EnableBooksFunctions();

} // namespace korvel
