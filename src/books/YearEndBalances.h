#pragma once
// The year end's closing balances (the rows of Nc6): per account and auxiliary account, the
// opening rows of the year plus the year's line totals from pzYear, in the account's direction,
// computed in one ordered pass. The stored query selects them from the table-valued function
//   year_end_balances(year)
// registered on every connection.
#include <QByteArray>

#include <vector>

struct sqlite3;

namespace korvel {

struct YearEndBalance {
    QByteArray kjdm;
    qint64 fzdm1 = 0;
    int kjsx = 0, fzsx = 0;  // current properties (those of the opening rows for ones gone)
    double je = 0;           // amount balance at the end of December, 2 decimals
    double sl = 0;           // quantity or foreign-amount balance, 4 decimals
};

// Pairs with an opening row or lines of the year whose balances are not both 0, in code and
// auxiliary-account order. Throws DbError.
std::vector<YearEndBalance> YearEndBalances(sqlite3* db, int year);

// Registers year_end_balances on a connection.
void RegisterYearEndBalances(sqlite3* db);

} // namespace korvel
