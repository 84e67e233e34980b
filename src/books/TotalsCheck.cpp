/*
 * Checks and rebuilds the stored totals against values recomputed from the pzGL lines. pzSum holds
 * per-month totals and pzYear holds January-to-month totals. tables() describes each table by its
 * columns, its key width and a query computing what it should hold. checkTable runs a two-way
 * EXCEPT between stored and computed rows and pairs the leftovers by key into TotalsDifference
 * entries. RepairTotals checks first, then rebuilds only when differences were found, all in one
 * transaction, and returns the differences found before the rebuild.
 */
#include "books/TotalsCheck.h"

#include "database/Database.h"

#include <QStringList>

#include <map>
#include <tuple>
#include <vector>

namespace korvel {

namespace {

// These are the measures in the order each month's group appears in pzYear; month 2 gives jf2,
// df2, jfsl2, dfsl2 and n2.
const QStringList kMeasures = {QStringLiteral("jf"), QStringLiteral("df"), QStringLiteral("jfsl"), QStringLiteral("dfsl"),
                               QStringLiteral("n")};

// A line's amount or quantity in whole units, by the SQL function the pzGL triggers count it
// with (cents or qty4, see tools/gen_totals.py).
QString lineUnits(const QString& column, const char* units)
{
    // ("jfje", "cents") gives coalesce(cents(jfje), 0), so a NULL amount counts as 0.
    return QStringLiteral("coalesce(%1(%2), 0)").arg(QLatin1String(units), column);
}

// The month totals pzSum should hold, keyed as the triggers key a line.
QString computedMonths()
{
    return QStringLiteral("SELECT coalesce(year, 0) AS year, coalesce(kjdm, '') AS kjdm, coalesce(fzdm1, 0) AS fzdm1,"
                          " coalesce(month, 0) AS month, sum(%1) AS jf, sum(%2) AS df, sum(%3) AS jfsl, sum(%4) AS dfsl,"
                          " count(*) AS n FROM pzGL"
                          " GROUP BY coalesce(year, 0), coalesce(kjdm, '') COLLATE NOCASE, coalesce(fzdm1, 0),"
                          " coalesce(month, 0)")
        .arg(lineUnits(QStringLiteral("jfje"), "cents"), lineUnits(QStringLiteral("dfje"), "cents"),
             lineUnits(QStringLiteral("jfsl"), "qty4"), lineUnits(QStringLiteral("dfsl"), "qty4"));
}

QStringList yearColumns()
{
    QStringList out;
    for (int k = 1; k <= 12; ++k)
        for (const QString& m : kMeasures)
            out << m + QString::number(k);
    return out;
}

// The January-to-month totals of pzYear from month totals: a month before January counts in every
// column, one after December in none.
QString yearFromMonths(const QString& months)
{
    QStringList sums;
    for (int k = 1; k <= 12; ++k)
        for (const QString& m : kMeasures)
            sums << QStringLiteral("sum(CASE WHEN month <= %2 THEN %1 ELSE 0 END) AS %1%2").arg(m, QString::number(k));
    // A March row adds to jf3 through jf12 but not to jf1 or jf2.
    return QStringLiteral("SELECT year, kjdm, fzdm1, ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
        + months + QStringLiteral(") WHERE month <= 12 GROUP BY year, kjdm COLLATE NOCASE, fzdm1");
}

struct Table {
    QString name;
    int keyColumns;  // year, kjdm, fzdm1 [, month]
    QStringList columns;
    QString computed;
};

std::vector<Table> tables()
{
    const QStringList monthColumns = QStringList{QStringLiteral("year"), QStringLiteral("kjdm"), QStringLiteral("fzdm1"),
                                                 QStringLiteral("month")}
        + kMeasures;
    const QStringList yearKey = {QStringLiteral("year"), QStringLiteral("kjdm"), QStringLiteral("fzdm1")};
    // pzSum is keyed by four columns and pzYear by three. Callers rely on pzSum coming first.
    return {{QStringLiteral("pzSum"), 4, monthColumns, computedMonths()},
            {QStringLiteral("pzYear"), 3, yearKey + yearColumns(), yearFromMonths(computedMonths())}};
}

using Key = std::tuple<qint64, QString, qint64, qint64>;

void checkTable(const Connection& c, const Table& t, QList<TotalsDifference>& out)
{
    const QString columns = t.columns.join(QStringLiteral(", "));
    // Tag 0 marks stored rows that no computed row matches, and tag 1 the reverse. A row that
    // differs only in a value shows up on both sides. MATERIALIZED runs the computed query once
    // although it is used twice.
    const QString sql = QStringLiteral("WITH computed AS MATERIALIZED (%1), stored AS (SELECT %2 FROM %3)"
                                       " SELECT 0, * FROM (SELECT * FROM stored EXCEPT SELECT * FROM computed)"
                                       " UNION ALL SELECT 1, * FROM (SELECT * FROM computed EXCEPT SELECT * FROM stored)")
                            .arg(t.computed, columns, t.name);
    struct Sides {
        QString kjdm;
        std::optional<QVariantList> stored, computed;
    };
    std::map<Key, Sides> rows;
    Statement st(c, sql);
    while (st.step()) {
        QVariantList values;
        for (int i = 1; i < st.columnCount(); ++i)
            values << st.value(i);
        // kjdm is lowercased so that rows differing only in letter case pair up, as the NOCASE
        // grouping does. For pzYear the month part of the key is 0.
        const Key key{values[0].toLongLong(), values[1].toString().toLower(), values[2].toLongLong(),
                      t.keyColumns == 4 ? values[3].toLongLong() : 0};
        Sides& sides = rows[key];
        sides.kjdm = values[1].toString();
        (st.value(0).toInt() == 0 ? sides.stored : sides.computed) = values;
    }
    for (const auto& [key, sides] : rows) {
        const auto& [kjdm, stored, computed] = sides;
        TotalsDifference d;
        d.table = t.name;
        d.year = std::get<0>(key);
        d.kjdm = kjdm;
        d.fzdm1 = std::get<2>(key);
        if (t.keyColumns == 4)
            d.month = std::get<3>(key);
        d.storedRow = stored.has_value();
        d.computedRow = computed.has_value();
        // Only the measure columns after the key are compared. A missing side reads as 0 but is
        // reported as empty; for example, a stored jf3 of 1200 with no computed row gives stored
        // 1200 and computed empty.
        for (int i = t.keyColumns; i < t.columns.size(); ++i) {
            const qint64 s = stored ? (*stored)[i].toLongLong() : 0, k = computed ? (*computed)[i].toLongLong() : 0;
            if (s != k)
                d.values.append({t.columns[i], stored ? std::optional(s) : std::nullopt,
                                 computed ? std::optional(k) : std::nullopt});
        }
        out.append(d);
    }
}

} // namespace

QList<TotalsDifference> CheckTotals(const Connection& c)
{
    QList<TotalsDifference> out;
    for (const Table& t : tables())
        checkTable(c, t, out);
    return out;
}

void RebuildTotals(Connection& c)
{
    const auto all = tables();
    // tables() lists pzSum first and pzYear second.
    const Table& months = all[0];
    const Table& year = all[1];
    // Emptying pzYear first leaves the delete triggers of pzSum nothing to update. The inserts into
    // pzSum build pzYear through its triggers; it is written again from pzSum so that it does not
    // depend on them.
    for (const QString& sql :
         {QStringLiteral("DELETE FROM pzYear"), QStringLiteral("DELETE FROM pzSum"),
          QStringLiteral("INSERT INTO pzSum (%1) %2").arg(months.columns.join(QStringLiteral(", ")), months.computed),
          QStringLiteral("DELETE FROM pzYear"),
          QStringLiteral("INSERT INTO pzYear (%1) %2")
              .arg(year.columns.join(QStringLiteral(", ")),
                   yearFromMonths(QStringLiteral("SELECT ") + months.columns.join(QStringLiteral(", "))
                                  + QStringLiteral(" FROM pzSum")))}) {
        // Each statement is stepped once, and none of them returns rows.
        Statement st(c, sql);
        st.step();
    }
}

QList<TotalsDifference> RepairTotals(Connection& c)
{
    // Check and rebuild share one transaction, so any failure rolls both back and rethrows.
    c.begin();
    try {
        const auto found = CheckTotals(c);
        if (!found.isEmpty())
            RebuildTotals(c);
        c.commit();
        // The list describes the state before the rebuild. An empty list means nothing was
        // rewritten.
        return found;
    } catch (...) {
        c.rollback();
        throw;
    }
}

} // namespace korvel
