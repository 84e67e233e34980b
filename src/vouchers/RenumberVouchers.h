#pragma once
// Closing the gaps in the voucher numbers of one month.
#include <QString>

namespace korvel {

class Connection;

// Gives the month's vouchers the numbers 1, 2, 3 … in the order of their numbers or, with
// byDate, of their earliest day and then their number. A voucher's lines always keep one
// number. One transaction; false when it could not be done (nothing is changed then).
bool RenumberVouchers(const QString& file, int year, int month, bool byDate);

// The same on a connection, inside whatever transaction it holds (a savepoint of its own), so a
// period-end renumbers the vouchers it has just written. True when any number changed; a
// database failure undoes the savepoint and throws DbError.
bool RenumberVouchers(Connection& c, int year, int month, bool byDate);

} // namespace korvel
