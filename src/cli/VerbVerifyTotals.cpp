// verify-totals: the kept line totals against the voucher lines, and their repair.
#include "cli/Verbs.h"

#include "database/Database.h"
#include "books/TotalsCheck.h"

#include <QVariantMap>

namespace korvel::cli {

namespace {

// JSON gets the differing columns as objects, text as "column=value" lists ("-": no row).
std::vector<QVariantList> differenceRows(const QList<TotalsDifference>& found, bool json)
{
    // One row per difference, in the column order of the verb's table.
    std::vector<QVariantList> rows;
    for (const TotalsDifference& d : found) {
        QVariantMap storedMap, computedMap;
        QStringList storedText, computedText;
        for (const auto& v : d.values) {
            // A column missing on one side becomes a null QVariant in JSON and "-" in text.
            const QVariant s = v.stored ? QVariant(*v.stored) : QVariant(), k = v.computed ? QVariant(*v.computed) : QVariant();
            storedMap.insert(v.column, s);
            computedMap.insert(v.column, k);
            storedText << v.column + QLatin1Char('=') + (v.stored ? QString::number(*v.stored) : QStringLiteral("-"));
            computedText << v.column + QLatin1Char('=') + (v.computed ? QString::number(*v.computed) : QStringLiteral("-"));
        }
        // "missing": no stored row. "extra": a stored row with no computed row. "differs": both
        // rows exist.
        const QString row = !d.storedRow ? QStringLiteral("missing") : !d.computedRow ? QStringLiteral("extra") : QStringLiteral("differs");
        // A difference without a month gets a null in that column.
        rows.push_back({d.table, d.year, d.kjdm, d.fzdm1, d.month ? QVariant(*d.month) : QVariant(), row,
                        json ? QVariant(storedMap) : QVariant(storedText.join(QLatin1Char(' '))),
                        json ? QVariant(computedMap) : QVariant(computedText.join(QLatin1Char(' ')))});
    }
    return rows;
}

} // namespace

// Compares the stored line totals with totals computed from the voucher lines. With --repair it
// rebuilds them and checks again.
int verbVerifyTotals(const Invocation& inv)
{
    QStringList args = inv.args;
    const bool repair = args.removeAll(QStringLiteral("--repair")) > 0;
    const QString user = takeOption(args, QStringLiteral("--user"));
    QStringList unknown = args;
    takeOption(unknown, QStringLiteral("--set"));
    takeOption(unknown, QStringLiteral("--db"));
    if (!noUnknownArguments(unknown, QStringLiteral("usage: korvel-cli verify-totals (--set NAME | --db FILE) [--repair --user CODE]")))
        return 1;
    // Only a repair opens the installation for writing.
    if (!openInstallation(inv, repair ? StartupMode::Writing : StartupMode::ReadOnly))
        return 1;
    // An empty name ends the verb with status 1 and nothing more printed here.
    const QString file = takeAccountSetFile(inv.s, args);
    if (file.isEmpty())
        return 1;
    // Rebuilding the totals is part of the voucher check's work: it needs that right.
    if (repair && !logInForChange(inv.s, user, 50, 57))
        return 1;
    Connection db(file);
    // With repair, the differences listed are those RepairTotals found.
    const QList<TotalsDifference> found = repair ? RepairTotals(db) : CheckTotals(db);
    inv.out.table({QStringLiteral("table"), QStringLiteral("year"), QStringLiteral("kjdm"), QStringLiteral("fzdm1"),
                   QStringLiteral("month"), QStringLiteral("row"), QStringLiteral("stored"), QStringLiteral("computed")},
                  differenceRows(found, inv.out.json));
    if (found.isEmpty())
        return 0;
    if (!repair) {
        printError(QStringLiteral("line totals: %1 differing keys").arg(found.size()));
        return 1;
    }
    // A second CheckTotals confirms the rebuild. Any difference left after it gives exit status 1.
    if (!CheckTotals(db).isEmpty()) {
        printError(QStringLiteral("the line totals still differ after the rebuild"));
        return 1;
    }
    // The summary goes through printError, keeping it apart from the table printed above.
    printError(QStringLiteral("line totals: %1 differing keys rebuilt from the voucher lines").arg(found.size()));
    return 0;
}

} // namespace korvel::cli
