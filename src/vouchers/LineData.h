#pragma once
// The extra data of one side of a voucher line (quantity and unit price, or foreign amount and
// rate) kept consistent with its amount, the prices that can be fetched for it, and the balance
// figures of a line's account and auxiliary account.
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

struct LineDataValues {
    double amount = 0, quantity = 0, price = 0;
};
enum class LineDataField { Amount, Quantity, Price };

// Run when a field is left: amount to the cent, quantity and price to 4 places, then (unless the
// adjustment box is ticked) the missing or inconsistent value recomputed. A foreign-currency
// line's foreign amount recomputed from the rate is rounded to the cent.
void ReconcileLineData(LineDataValues& v, LineDataField left, bool adjustment, bool foreign);

// The figures of the balance window, summed over the rows of the account (and auxiliary account
// when auxId > 0) at the end of a month, in cents and in ten-thousandths of a quantity, signed in
// the account's direction.
struct LineBalance {
    long long amount[6] = {};    // year opening, month debit, month credit, year debit, year credit, month-end balance
    long long quantity[6] = {};
};
// Throws DbError.
LineBalance ReadLineBalance(const QString& file, const QString& code, qint64 auxId, int year, int month);

// The auxiliary account's quantity (or foreign amount) balance at the end of the voucher's month,
// without the stored line excludeLineId (the line being changed; 0 for none), so that its own
// quantity does not count twice. Throws DbError.
double PriorQuantityBalance(const QString& file, const QString& code, qint64 auxId, int year, int month,
                            qint64 excludeLineId);
// Whether entering quantity q on a side makes that balance negative: accountFx 0 debit-normal,
// 1 credit-normal; side 0 debit, 1 credit.
bool QuantityBalanceGoesNegative(double balance, double q, int accountFx, int side);

// The unit price (or rate) at the end of a month: balance amount ÷ balance quantity of the
// auxiliary account, to 4 places; none when the quantity is 0. Throws DbError.
std::optional<double> MonthEndUnitPrice(const QString& file, const QString& code, qint64 auxId, int year, int month);

// The bill types a journal line offers (mc of billGL in cwSys.mdb), in table order. Throws DbError.
QStringList ReadBillTypes(const QString& systemDb);

// The last price and rate saved in the line-data dialog, for F7, while the program runs.
struct LastPrices {
    double unitPrice = 0, rate = 0;
};

} // namespace korvel
