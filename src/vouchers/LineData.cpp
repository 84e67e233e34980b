/*
 * Keeps a voucher line's amount, quantity and price in step, and reads the balance figures,
 * month-end price and bill types the line-data dialog works with. ReconcileLineData is arithmetic
 * only; the readers query the file they are given. PriorQuantityBalance builds on ReadLineBalance
 * by backing one stored line out of its month-end quantity, and QuantityBalanceGoesNegative tests
 * that result.
 */
#include "vouchers/LineData.h"

#include "database/Database.h"
#include "database/Dataset.h"
#include "foundation/Periods.h"
#include "foundation/Rounding.h"

namespace korvel {

namespace {

const QString kBalances = QStringLiteral("select * from JDY_YM_Kmfz5");

// Amount ÷ quantity and price are compared in ten-thousandths with 100 units of slack, i.e. 0.01.
// For example, amount 100, quantity 3 and price 33.33 give 333333 against 333300, which is within
// the slack.
bool withinHundredth(double amount, double quantity, double price)
{
    const long long i = QuantityUnits(amount / quantity);
    const long long v = QuantityUnits(price);
    return i >= v - 100 && i <= v + 100;
}

} // namespace

void ReconcileLineData(LineDataValues& v, LineDataField left, bool adjustment, bool foreign)
{
    v.amount = RoundAmount(v.amount);
    v.quantity = RoundQuantity(v.quantity);
    v.price = RoundQuantity(v.price);
    if (adjustment)
        return;
    // A missing amount is filled from quantity × price first, so the price recomputed next from
    // amount ÷ quantity comes out near the typed price instead of 0.
    if (v.quantity != 0 && v.price != 0 && v.amount == 0)
        v.amount = RoundAmount(v.quantity * v.price);
    // Leaving amount or quantity makes the price follow: amount 100 and quantity 4 give 25.
    if ((left == LineDataField::Amount || left == LineDataField::Quantity) && v.quantity != 0)
        v.price = RoundQuantity(v.amount / v.quantity);
    // Leaving the price recomputes quantity only when the current one misses amount ÷ price by
    // more than 0.01. For example, amount 100, price 20 and quantity 4 give 25 against 20, so
    // quantity becomes 5.
    if (left == LineDataField::Price && v.price != 0
        && !(v.quantity != 0 && withinHundredth(v.amount, v.quantity, v.price)))
        v.quantity = foreign ? RoundAmount(v.amount / v.price) : RoundQuantity(v.amount / v.price);
}

LineBalance ReadLineBalance(const QString& file, const QString& code, qint64 auxId, int year, int month)
{
    LineBalance b;
    const Dataset rows(file, kBalances, {code, code, year, month});
    static const char* amounts[6] = {"ncJE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE"};
    static const char* quantities[6] = {"ncSL", "jfslYJ", "dfslYJ", "jfslLJ", "dfslLJ", "slYE"};
    int amountCol[6], quantityCol[6];
    for (int i = 0; i < 6; ++i) {
        amountCol[i] = rows.fieldIndex(QLatin1String(amounts[i]));
        quantityCol[i] = rows.fieldIndex(QLatin1String(quantities[i]));
    }
    const int fz = rows.fieldIndex(QStringLiteral("fzdm1"));
    for (int r = 0; r < rows.recordCount(); ++r) {
        // An auxId of 0 or less adds up every row of the account.
        if (auxId > 0 && rows.valueAt(r, fz).toLongLong() != auxId)
            continue;
        for (int i = 0; i < 6; ++i) {
            b.amount[i] += AmountCents(rows.valueAt(r, amountCol[i]).toDouble());
            b.quantity[i] += QuantityUnits(rows.valueAt(r, quantityCol[i]).toDouble());
        }
    }
    return b;
}

double PriorQuantityBalance(const QString& file, const QString& code, qint64 auxId, int year, int month,
                            qint64 excludeLineId)
{
    const LineBalance b = ReadLineBalance(file, code, auxId, year, month);
    long long units = b.quantity[5];
    if (excludeLineId > 0) {
        const Connection c(file);
        Statement line(c, QStringLiteral("select p.jfsl, p.dfsl, k.fx from pzGL as p join kjkmGL as k on k.dm = p.kjdm "
                                         "where p.id = ?1 and p.kjdm = ?2 and p.fzdm1 = ?3 and p.year = ?4 and p.month <= ?5"),
                       {excludeLineId, code, auxId, year, month});
        // Only a line of the same account, auxiliary account and year, in this month or an earlier
        // one, is backed out; otherwise the balance is returned as read.
        if (line.step()) {
            const long long net = QuantityUnits(line.value(0).toDouble()) - QuantityUnits(line.value(1).toDouble());
            // The line's debit minus credit is taken off a debit-normal balance and added back to
            // one whose fx is 1. For example, a debit quantity of 3 lowers a debit-normal balance
            // by 30000 units.
            units -= line.value(2).toInt() == 1 ? -net : net;
        }
    }
    return double(units) / 10000.0;
}

bool QuantityBalanceGoesNegative(double balance, double q, int accountFx, int side)
{
    // Entering on the account's own side adds: side 0 with fx 0, or side 1 with fx 1. For example,
    // balance 2 with q 5 on the credit side of a debit-normal account gives −3, so the result is
    // true.
    const bool adds = (accountFx == 0) == (side == 0);
    return (adds ? balance + q : balance - q) < 0;
}

std::optional<double> MonthEndUnitPrice(const QString& file, const QString& code, qint64 auxId, int year, int month)
{
    const Dataset rows(file, QStringLiteral("select slYE, jeYE from JDY_YM_Kmfz5 where fzdm1 = ?5"), {code, code, year, month, auxId});
    if (rows.isEmpty() || rows.number(QStringLiteral("slYE")) == 0)
        return std::nullopt;
    return RoundQuantity(rows.number(QStringLiteral("jeYE")) / rows.number(QStringLiteral("slYE")));
}

QStringList ReadBillTypes(const QString& systemDb)
{
    const Connection c(systemDb);
    Statement q(c, QStringLiteral("select mc from billGL"));
    QStringList out;
    while (q.step())
        out << q.value(0).toString();
    return out;
}

} // namespace korvel
