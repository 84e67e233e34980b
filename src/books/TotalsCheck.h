#pragma once
// The line totals kept by triggers (pzSum, pzYear) checked against the voucher lines (pzGL) they
// come from, and rebuilt from them.
#include <QList>
#include <QString>

#include <optional>

namespace korvel {

class Connection;

// One key whose stored totals differ from those the lines give.
struct TotalsDifference {
    struct Value {
        QString column;
        std::optional<qint64> stored, computed;  // empty: no row on that side
    };
    QString table;  // "pzSum" or "pzYear"
    qint64 year = 0;
    QString kjdm;
    qint64 fzdm1 = 0;
    std::optional<qint64> month;  // pzSum only
    bool storedRow = true, computedRow = true;
    QList<Value> values;  // the columns that differ (a missing row counts as zeros)
};

// Every differing key, pzSum first, each table in key order. Throws DbError.
QList<TotalsDifference> CheckTotals(const Connection& c);

// Rewrites pzSum and pzYear from pzGL. Runs in the caller's transaction. Throws DbError.
void RebuildTotals(Connection& c);

// CheckTotals, then, when something differs, RebuildTotals in one transaction. Returns what
// differed before. Throws DbError (nothing written).
QList<TotalsDifference> RepairTotals(Connection& c);

} // namespace korvel
