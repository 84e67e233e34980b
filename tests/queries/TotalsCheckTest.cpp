// The kept line totals (pzSum, pzYear) against the lines: the check agrees with the triggers on
// awkward lines, finds exactly the damaged keys, and the repair puts back what the triggers made.
#include "books/TotalsCheck.h"
#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

// Five accounts and lines where rounding and month edges matter, plus one line written straight
// into pzGL with null year, code and aux.
struct Fixture {
    Book book;
    qint64 unit = 0;
    Fixture()
    {
        for (const AccountRow& a : std::initializer_list<AccountRow>{
                 {"1001", "库存现金"}, {"1002", "银行存款"}, {"1122", "应收账款", 0, 0, 7}, {"1405", "库存商品", 0, 0, 4},
                 {"6001", "主营业务收入", 3, 1}})
            book.account(a);
        // The aux id of the 1122 line, printed in the expected keys.
        unit = book.aux(7, QStringLiteral("甲公司"));
        // As the second test's expectations show, the kept totals are whole numbers: the 0.125
        // line is kept as 12, the 100.005 line as 10000 and the 33.33 line as 3333.
        const LineRow lines[] = {
            // Half cents and half ten-thousandths, either sign; a month before January and one
            // after December.
            {.year = 2024, .month = 3, .kjdm = "1001", .jfje = 0.125},
            {.year = 2024, .month = 3, .kjdm = "1001", .dfje = -2.675},
            {.year = 2024, .month = 5, .kjdm = "1122", .jfje = 100.005, .fzdm1 = unit},
            {.year = 2024, .month = 7, .kjdm = "1002", .dfje = 33.33},
            {.year = 2024, .month = 7, .kjdm = "1405", .jfje = 12, .jfsl = 1.00005, .dfsl = -0.00005},
            {.year = 2024, .month = 0, .kjdm = "6001", .dfje = 5},
            {.year = 2024, .month = 13, .kjdm = "6001", .dfje = 7},
            {.year = 2024, .month = 12, .kjdm = "6001", .dfje = 9.995},
        };
        for (const LineRow& l : lines)
            book.line(l);
        // A line without year, code or auxiliary account still counts.
        book.db().exec(QStringLiteral("insert into pzGL (year, month, kjdm, fzdm1, jfje) values (NULL, 2, NULL, NULL, 1.5)"));
    }
    // Rows are ordered by their first four columns, so two reads compare equal whatever the
    // physical order after a rebuild.
    std::vector<QVariantList> rows(const QString& table)
    {
        std::vector<QVariantList> out;
        Statement st(book.db(), QStringLiteral("select * from %1 order by 1, 2, 3, 4").arg(table));
        while (st.step()) {
            QVariantList r;
            for (int i = 0; i < st.columnCount(); ++i)
                r << st.value(i);
            out.push_back(r);
        }
        return out;
    }
};

// Runs change with the triggers of table dropped, so that it damages that table alone.
template <typename Change>
void withoutTriggers(Connection& db, const QString& table, Change change)
{
    QStringList triggers, names;
    {
        // The statement is closed by its scope before any trigger is dropped, so no read of
        // sqlite_master is still open while the schema changes.
        Statement st(db, QStringLiteral("select name, sql from sqlite_master where type = 'trigger' and tbl_name = ?1"), {table});
        while (st.step()) {
            names << st.value(0).toString();
            triggers << st.value(1).toString();
        }
    }
    for (const QString& n : names)
        db.execScript(QStringLiteral("DROP TRIGGER ") + n);
    change();
    // The triggers are recreated from their stored SQL, so later writes update the table again.
    for (const QString& sql : triggers)
        db.execScript(sql);
}

QString describe(const TotalsDifference& d)
{
    // The month appears only when the difference has one: pzSum keys do and pzYear keys do not.
    QString s = QStringLiteral("%1 %2 %3 %4").arg(d.table).arg(d.year).arg(d.kjdm).arg(d.fzdm1);
    if (d.month)
        s += QStringLiteral(" %1").arg(*d.month);
    // With no stored row the key is missing, with no computed row it is extra, and with both it
    // differs.
    s += d.storedRow ? (d.computedRow ? QStringLiteral(" differs") : QStringLiteral(" extra")) : QStringLiteral(" missing");
    // Each column is printed as stored/computed, with "-" for the side that has no row.
    for (const auto& v : d.values)
        s += QStringLiteral(" %1:%2/%3").arg(v.column, v.stored ? QString::number(*v.stored) : QStringLiteral("-"),
                                           v.computed ? QString::number(*v.computed) : QStringLiteral("-"));
    return s;
}

QStringList describe(const QList<TotalsDifference>& ds)
{
    QStringList out;
    for (const auto& d : ds)
        out << describe(d);
    return out;
}

TEST(TotalsCheck, AgreesWithTheTriggersOnAwkwardLines)
{
    Fixture f;
    EXPECT_EQ(describe(CheckTotals(f.book.db())), QStringList());
    // Taking lines away and changing them keeps the agreement.
    f.book.db().exec(QStringLiteral("update pzGL set jfje = -0.005, month = 4 where jfje = 0.125"));
    f.book.db().exec(QStringLiteral("delete from pzGL where dfje = 33.33"));
    // After lines are changed and deleted, the triggers and the check still agree.
    EXPECT_EQ(describe(CheckTotals(f.book.db())), QStringList());
}

TEST(TotalsCheck, FindsExactlyTheDamagedKeysAndRepairsThem)
{
    Fixture f;
    Connection& db = f.book.db();
    // Snapshots taken before the damage, for comparison with the rebuilt tables.
    const auto sums = f.rows(QStringLiteral("pzSum")), years = f.rows(QStringLiteral("pzYear"));
    // Damages pzSum with its triggers dropped: one key changed, one removed and one invented.
    withoutTriggers(db, QStringLiteral("pzSum"), [&] {
        db.exec(QStringLiteral("update pzSum set jf = jf + 1 where year = 2024 and kjdm = '1001' and month = 3"));
        db.exec(QStringLiteral("delete from pzSum where kjdm = '1122'"));
        db.exec(QStringLiteral("insert into pzSum values (2023, '9999', 0, 1, 5, 0, 0, 0, 1)"));
    });
    // pzYear is damaged with its triggers in place.
    db.exec(QStringLiteral("update pzYear set df7 = df7 + 3 where kjdm = '1002'"));
    db.exec(QStringLiteral("delete from pzYear where kjdm = '6001'"));
    db.exec(QStringLiteral("insert into pzYear (year, kjdm, fzdm1, n12) values (2022, '1001', 0, 1)"));

    // pzSum rows come before pzYear rows, each set by year and code. A changed row lists only the
    // differing columns: df7 alone for 1002. Extra and missing rows list only non-zero columns.
    // For 6001, df1 to df11 are 500 and df12 1500, so each column holds the year up to its month:
    // the month-0 line counts from month 1, the December line joins at 12, and the month-13 line
    // counts in none.
    const QStringList expected = {
        QStringLiteral("pzSum 2023 9999 0 1 extra jf:5/- n:1/-"),
        QStringLiteral("pzSum 2024 1001 0 3 differs jf:13/12"),
        QStringLiteral("pzSum 2024 1122 %1 5 missing jf:-/10000 n:-/1").arg(f.unit),
        QStringLiteral("pzYear 2022 1001 0 extra n12:1/-"),
        QStringLiteral("pzYear 2024 1002 0 differs df7:3336/3333"),
        QStringLiteral("pzYear 2024 6001 0 missing df1:-/500 n1:-/1 df2:-/500 n2:-/1 df3:-/500 n3:-/1 df4:-/500 n4:-/1"
                       " df5:-/500 n5:-/1 df6:-/500 n6:-/1 df7:-/500 n7:-/1 df8:-/500 n8:-/1 df9:-/500 n9:-/1"
                       " df10:-/500 n10:-/1 df11:-/500 n11:-/1 df12:-/1500 n12:-/2"),
    };
    EXPECT_EQ(describe(CheckTotals(db)), expected);

    // RepairTotals reports the same differences that it puts right.
    EXPECT_EQ(describe(RepairTotals(db)), expected);
    EXPECT_EQ(describe(CheckTotals(db)), QStringList());
    // The rebuilt tables match the snapshots row for row.
    EXPECT_EQ(f.rows(QStringLiteral("pzSum")), sums);
    EXPECT_EQ(f.rows(QStringLiteral("pzYear")), years);
    // The triggers go on from the rebuilt tables.
    f.book.line({.year = 2024, .month = 2, .kjdm = "1002", .jfje = 1});
    // A line written after the repair keeps the totals in agreement.
    EXPECT_EQ(describe(CheckTotals(db)), QStringList());
}

TEST(TotalsCheck, FailedRepairWritesNothing)
{
    Fixture f;
    Connection& db = f.book.db();
    db.exec(QStringLiteral("delete from pzYear where kjdm = '6001'"));
    // A trigger that refuses the rebuild's inserts.
    db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON pzYear BEGIN SELECT raise(ABORT, 'no'); END"));
    // The first insert of the rebuild aborts, and RepairTotals throws DbError.
    EXPECT_THROW(RepairTotals(db), DbError);
    db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    // Only the missing 6001 row is still found, so the aborted repair changed neither table.
    EXPECT_EQ(CheckTotals(db).size(), 1);
}

} // namespace
