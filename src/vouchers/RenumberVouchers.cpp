/*
 * Renumbers one month's vouchers 1, 2, 3 … by first mapping each old number to a new one and then
 * rewriting the changed lines by id. The connection overload does the work inside a savepoint of
 * its own; the file overload wraps it in its own connection and transaction.
 */
#include "vouchers/RenumberVouchers.h"

#include "database/Database.h"

#include <QHash>
#include <vector>

namespace korvel {

bool RenumberVouchers(Connection& c, int year, int month, bool byDate)
{
    // The vouchers in their new order.
    QHash<qint64, int> newNumber;
    bool inOrder = true;
    {
        Statement vouchers(c,
                           byDate ? QStringLiteral("select pzh from pzGL where year = ?1 and month = ?2 "
                                                   "group by pzh order by min(day), pzh")
                                  : QStringLiteral("select distinct pzh from pzGL where year = ?1 and month = ?2 order by pzh"),
                           {year, month});
        while (vouchers.step()) {
            const qint64 old = vouchers.value(0).toLongLong();
            // For example, old numbers 1, 3 and 4 become 1, 2 and 3, and inOrder turns false at 3.
            const int k = static_cast<int>(newNumber.size()) + 1;
            newNumber.insert(old, k);
            inOrder = inOrder && old == k;
        }
    }
    // An empty month, or one already numbered 1..n, writes nothing and answers false.
    if (newNumber.isEmpty() || inOrder)
        return false;

    // Lines are renumbered by id, so a voucher never meets another one's number midway.
    std::vector<std::pair<qint64, int>> changes;
    {
        Statement lines(c, QStringLiteral("select id, pzh from pzGL where year = ?1 and month = ?2"), {year, month});
        while (lines.step()) {
            const int k = newNumber.value(lines.value(1).toLongLong());
            // Lines that already carry their new number are left alone.
            if (k != lines.value(1).toLongLong())
                changes.emplace_back(lines.value(0).toLongLong(), k);
        }
    }
    c.execScript(QStringLiteral("SAVEPOINT renumber"));
    try {
        Statement update(c, QStringLiteral("update pzGL set pzh = ?1 where id = ?2"));
        for (const auto& [id, k] : changes) {
            update.rebind({k, id});
            update.step();
        }
    } catch (const DbError&) {
        // Only the savepoint is undone, which leaves the caller's own transaction open for the
        // caller to decide.
        c.execScript(QStringLiteral("ROLLBACK TO renumber; RELEASE renumber"));
        throw;
    }
    c.execScript(QStringLiteral("RELEASE renumber"));
    return true;
}

bool RenumberVouchers(const QString& file, int year, int month, bool byDate)
{
    try {
        Connection c(file);
        Transaction t(c);
        // Its result is ignored: true here means the work committed, whether or not any number
        // changed.
        RenumberVouchers(c, year, month, byDate);
        t.commit();
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace korvel
