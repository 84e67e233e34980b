#pragma once
// Month balances per account and auxiliary account (the rows of JDY_YM_Kmfz5, and with names of
// JDY_YM_Kmfz6): from the year totals pzYear and the opening rows yeGL, computed in one ordered
// pass. The stored queries select them from the table-valued function
//   pair_balances(lowest code, highest code, year, month)
// registered on every connection, which also takes a caller's ORDER BY over, so that the
// balance list sorted by names needs no sort in SQL.
#include <QByteArray>

#include <vector>

struct sqlite3;

namespace korvel {

struct PairBalance {
    QByteArray kjdm;
    qint64 fzdm1 = 0;  // 0: lines without an auxiliary account
    int kjfx = 0;      // the account's direction, 0 debit, 1 credit
    int kjsx = 0;      // the account's property
    // Amounts to 2 decimals, quantities (foreign amounts on foreign-currency auxiliary
    // accounts) to 4, half to even.
    double ncJE = 0, ncSL = 0;  // year opening
    double JE = 0, SL = 0;      // opening of the opening row's month
    double jfjeYJ = 0, dfjeYJ = 0, jfslYJ = 0, dfslYJ = 0;  // the month
    double jfjeLJ = 0, dfjeLJ = 0, jfslLJ = 0, dfslLJ = 0;  // January to the month
    double jeYE = 0, slYE = 0;  // end of the month, in the account's direction
    QByteArray kjkmmc, fzkmmc;  // names, empty when the account or auxiliary account is gone
    int fzkmbh = 0;             // the auxiliary account's kind
};

// One row per account code lo..hi and auxiliary account with voucher lines of the year up to
// the month or an opening row of the year, ordered by code and auxiliary account. Throws DbError.
std::vector<PairBalance> PairBalances(sqlite3* db, const QByteArray& lo, const QByteArray& hi, int year, int month);

// Registers pair_balances on a connection.
void RegisterPairBalances(sqlite3* db);

} // namespace korvel
