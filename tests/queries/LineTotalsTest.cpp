// The month totals (pzSum) and year totals (pzYear) kept by triggers must equal a fresh summation
// of the voucher lines after any mix of inserts, edits, deletes and rolled-back transactions.
#include "database/Database.h"
#include "support/Book.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

using PairKey = std::tuple<int, QString, qint64>;           // year, kjdm, fzdm1
using MonthKey = std::tuple<int, QString, qint64, int>;     // … and month
using Sums = std::array<qint64, 5>;                          // jf, df (cents), jfsl, dfsl (1/10000), lines

// Rounds after scaling so that binary fractions land on whole units: 12.34 * 100 may come out as
// 1233.9999…, which llround turns into 1234. Amounts are counted in cents (factor 100), quantities
// in ten-thousandths (factor 10000).
qint64 scaled(const QVariant& v, double factor) { return std::llround(v.toDouble() * factor); }

// Month totals as they must be: the lines summed afresh.
std::map<MonthKey, Sums> monthTotalsOfLines(Connection& db)
{
    // Keyed by year, account code, fzdm1 and month; operator[] starts a new key at five zeros, so
    // each line adds into its key and raises the line count in slot 4.
    std::map<MonthKey, Sums> out;
    Statement st(db, QStringLiteral("select year, kjdm, fzdm1, month, jfje, dfje, jfsl, dfsl from pzGL"));
    while (st.step()) {
        Sums& s = out[{st.value(0).toInt(), st.value(1).toString(), st.value(2).toLongLong(), st.value(3).toInt()}];
        s[0] += scaled(st.value(4), 100);
        s[1] += scaled(st.value(5), 100);
        s[2] += scaled(st.value(6), 10000);
        s[3] += scaled(st.value(7), 10000);
        s[4] += 1;
    }
    return out;
}

// Reads pzSum as stored, already in cents and ten-thousandths, so it compares directly with
// monthTotalsOfLines; a row left for a key without lines, or a missing row, makes the maps differ.
std::map<MonthKey, Sums> keptMonthTotals(Connection& db)
{
    std::map<MonthKey, Sums> kept;
    Statement st(db, QStringLiteral("select year, kjdm, fzdm1, month, jf, df, jfsl, dfsl, n from pzSum"));
    while (st.step())
        kept[{st.value(0).toInt(), st.value(1).toString(), st.value(2).toLongLong(), st.value(3).toInt()}] = {
            st.value(4).toLongLong(), st.value(5).toLongLong(), st.value(6).toLongLong(), st.value(7).toLongLong(),
            st.value(8).toLongLong()};
    return kept;
}

// The year totals must be the month totals added up from January.
void expectYearTotalsMatchMonths(Connection& db)
{
    // Slot m-1 holds the running total from January through month m, because each month row is
    // added into its own slot and every later one. With 30.00 in March and 50.00 in May for one
    // pair, jf slots 3 and 4 hold 3000 and slots 5 to 12 hold 8000.
    std::map<PairKey, std::array<Sums, 12>> want;
    for (const auto& [k, s] : keptMonthTotals(db))
        for (int m = std::get<3>(k); m <= 12; ++m)
            for (int i = 0; i < 5; ++i)
                want[{std::get<0>(k), std::get<1>(k), std::get<2>(k)}][m - 1][i] += s[i];
    std::map<PairKey, std::array<Sums, 12>> kept;
    // Five columns per month follow the three key columns, so month index m and field i sit at
    // column 3 + m*5 + i; December's n is column 62.
    QString sql = QStringLiteral("select year, kjdm, fzdm1");
    for (int m = 1; m <= 12; ++m)
        sql += QStringLiteral(", jf%1, df%1, jfsl%1, dfsl%1, n%1").arg(m);
    Statement year(db, sql + QStringLiteral(" from pzYear"));
    while (year.step()) {
        auto& months = kept[{year.value(0).toInt(), year.value(1).toString(), year.value(2).toLongLong()}];
        for (int m = 0; m < 12; ++m)
            for (int i = 0; i < 5; ++i)
                months[m][i] = year.value(3 + m * 5 + i).toLongLong();
    }
    // A pair with no month rows is absent from want, so a pzYear row left behind for it fails
    // here.
    EXPECT_EQ(kept, want);
}

void expectTotalsMatchLines(Connection& db)
{
    EXPECT_EQ(keptMonthTotals(db), monthTotalsOfLines(db));
    expectYearTotalsMatchMonths(db);
}

} // namespace

TEST(LineTotals, FollowEveryChangeOfTheLines)
{
    Book book;
    const QStringList codes = {QStringLiteral("1001"), QStringLiteral("1122"), QStringLiteral("1405"),
                               QStringLiteral("2202"), QStringLiteral("6001")};
    for (const QString& c : codes)
        book.account({c, QStringLiteral("科目") + c});
    // The fzdm1 value 0 and two auxiliary ids give each account three pair keys.
    const qint64 units[] = {0, book.aux(7, QStringLiteral("甲")), book.aux(7, QStringLiteral("乙"))};

    // Fixed seed for every value drawn through pick and money.
    std::mt19937 rng(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // From -50.00 to 2000.00 in steps of one cent, negatives included.
    auto money = [&] { return std::uniform_int_distribution<int>(-5000, 200000)(rng) / 100.0; };
    auto addLine = [&] {
        LineRow r;
        r.year = 2024 + pick(2);
        r.month = 1 + pick(12);
        r.pzh = 1 + pick(40);
        r.kjdm = codes[pick(int(codes.size()))];
        r.fzdm1 = units[pick(3)];
        (pick(2) ? r.jfje : r.dfje) = money();
        // One line in three also carries a quantity of 0.0001 to 999.9999, in the same 1/10000
        // steps that scaled counts in.
        if (pick(3) == 0)
            (pick(2) ? r.jfsl : r.dfsl) = std::uniform_int_distribution<int>(1, 9999999)(rng) / 10000.0;
        book.line(r);
    };
    Connection& db = book.db();
    // The line is chosen by SQLite's random(), which does not follow the seed, so which lines get
    // edited can differ from run to run.
    auto someLine = [&] { return db.scalar(QStringLiteral("select id from pzGL order by random() limit 1")).toLongLong(); };

    for (int i = 0; i < 300; ++i)
        addLine();
    expectTotalsMatchLines(db);

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const bool rollBack = round == 3;  // a cancelled change leaves the totals as they were
        // The round's edits share one transaction; in round 3 the rollback must take back the
        // totals written for them along with the lines.
        db.begin();
        for (int i = 0; i < 40; ++i) {
            const qint64 id = someLine();
            // Values 0 to 6 edit or delete a random line and 7 falls to default, so about one step
            // in eight adds a line. Case 0 zeroes dfje, moving the line onto the debit side; case
            // 4 can move a line into the other year and so into another pzYear row.
            switch (pick(8)) {
            case 0: db.exec(QStringLiteral("update pzGL set jfje = ?, dfje = ? where id = ?"), {money(), 0.0, id}); break;
            case 1: db.exec(QStringLiteral("update pzGL set month = ? where id = ?"), {1 + pick(12), id}); break;
            case 2: db.exec(QStringLiteral("update pzGL set kjdm = ? where id = ?"), {codes[pick(int(codes.size()))], id}); break;
            case 3: db.exec(QStringLiteral("update pzGL set fzdm1 = ? where id = ?"), {units[pick(3)], id}); break;
            case 6: db.exec(QStringLiteral("update pzGL set jfsl = ?, dfsl = ? where id = ?"), {1.2345, 0.0001, id}); break;
            case 4: db.exec(QStringLiteral("update pzGL set year = ?, month = ?, dfje = ? where id = ?"),
                            {2024 + pick(2), 1 + pick(12), money(), id}); break;
            case 5: db.exec(QStringLiteral("delete from pzGL where id = ?"), {id}); break;
            default: addLine(); break;
            }
        }
        // Edits of columns the totals do not hold change nothing.
        db.exec(QStringLiteral("update pzGL set zy = 'x', day = 3 where id = ?"), {someLine()});
        if (rollBack)
            db.rollback();
        else
            db.commit();
        expectTotalsMatchLines(db);
    }

    // A month's lines deleted at once, then every line: no totals remain.
    db.exec(QStringLiteral("delete from pzGL where year = 2024 and month = 5"));
    expectTotalsMatchLines(db);
    // Counted rather than compared: with no lines left, rows whose totals fall to zero must be
    // gone, not kept holding zeros.
    db.exec(QStringLiteral("delete from pzGL"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from pzSum")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from pzYear")).toInt(), 0);
}

// Nothing but the lines' triggers writes pzSum; should a month row change its key all the same,
// the year totals follow it.
TEST(LineTotals, YearTotalsFollowAMonthRowThatChangesItsKey)
{
    Book book;
    book.account({QStringLiteral("1001"), QStringLiteral("库存现金")});
    // Debits of 30, 50 and 80 in months 3, 5 and 8, that is 3000, 5000 and 8000 cents.
    for (int month : {3, 5, 8})
        book.line({.year = 2024, .month = month, .kjdm = QStringLiteral("1001"), .jfje = 10.0 * month});
    Connection& db = book.db();
    // Moves the March row straight to December without touching any line.
    db.exec(QStringLiteral("update pzSum set month = 12 where month = 3"));
    expectYearTotalsMatchMonths(db);
    // Through November only May and August count now, 5000 + 8000 = 13000; the 3000 counts from
    // December on.
    EXPECT_EQ(db.scalar(QStringLiteral("select jf11 from pzYear")).toLongLong(), 13000);
    // Removing every month row must leave no year row behind.
    db.exec(QStringLiteral("delete from pzSum"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from pzYear")).toInt(), 0);
}

// A line replaced by INSERT OR REPLACE (same id) leaves its old totals.
TEST(LineTotals, AReplacedLineLeavesItsTotals)
{
    Book book;
    book.account({QStringLiteral("1001"), QStringLiteral("库存现金")});
    book.line({.year = 2024, .month = 3, .kjdm = QStringLiteral("1001"), .jfje = 50});
    Connection& db = book.db();
    // Puts an April line of 20.00 under the id of the March line of 50.00.
    db.exec(QStringLiteral("insert or replace into pzGL (id, year, month, kjdm, jfje) "
                           "select id, 2024, 4, '1001', 20 from pzGL"));
    // Only the April row may remain, with 2000 cents; a March row of 5000 still present would show
    // in the concatenation.
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(month || ':' || jf) from pzSum")).toString(),
              QStringLiteral("4:2000"));
    expectTotalsMatchLines(db);
}
