// korvel_bench: the stored queries behind the balance lists, ledgers, voucher list and year end,
// timed on a synthetic book: each statement stepped through with every value read ("query/…"),
// and opened the way the windows open it, a Dataset reading every row ("dataset/…").
//
//   korvel_bench [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [benchmark flags]
//   korvel_bench --book=FILE [benchmark flags]
//       (an account set made before, e.g. by gen-book; its catalogue gets the queries of this build)
//
// The book size also comes from KORVEL_BENCH_LINES; the default is a tiny book for the test run.
#include "books/BooksFunctions.h"
#include "database/MyDBUtils.h"
#include "database/StoredQueries.h"
#include "BenchBook.h"
#include "devtools/SyntheticBook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace korvel;

namespace {

struct Book {
    QString file;  // absolute path of the account-set database
    int year = 2024;
    int month = 6;     // the month the month queries look at
    QString leaf;      // the last-level account with the most lines
    QString top;       // the level-1 account with the most lines
    QString second;    // the level-1 account with the second most lines
    qint64 topRows = 0;  // the rows of its general ledger for the year
};

Book book;
// A query that is in the catalogue but fails makes the run fail; a missing one is only skipped.
bool queryFailed = false;

struct Case {
    const char* label;
    const char* query;  // the stored query the statement opens; nullptr for plain SQL
    QString sql;
    Params params;
};

// How a run reads the rows: stepping the statement and taking every column's value through the
// C API (the query's own time), or into a Dataset as the windows open it.
enum class Reading { Step, Dataset };

qint64 stepAll(const Case& c)
{
    Connection conn(book.file);
    Statement st(conn, ExpandStoredQueries(conn, c.sql), c.params);
    const int n = st.columnCount();
    qint64 rows = 0;
    double sink = 0;
    while (st.step()) {
        ++rows;
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st.handle(), i)) {
            case SQLITE_INTEGER: sink += static_cast<double>(sqlite3_column_int64(st.handle(), i)); break;
            case SQLITE_FLOAT: sink += sqlite3_column_double(st.handle(), i); break;
            case SQLITE_TEXT: sink += sqlite3_column_bytes(st.handle(), i); break;
            default: break;
            }
        }
    }
    benchmark::DoNotOptimize(sink);
    return rows;
}

void runCase(benchmark::State& state, const Case& c, Reading reading)
{
    static thread_local std::string error;
    if (c.query && !ObjectExists(book.file, QString::fromLatin1(c.query), ObjectKind::StoredQuery)) {
        error = std::string("stored query ") + c.query + " is not in the catalogue yet";
        state.SkipWithError(error.c_str());
        return;
    }
    qint64 rows = 0;
    for (auto _ : state) {
        try {
            if (reading == Reading::Step) {
                rows = stepAll(c);
            } else {
                const Dataset ds(book.file, c.sql, c.params);
                rows = ds.recordCount();
            }
            benchmark::DoNotOptimize(rows);
        } catch (const DbError& e) {
            queryFailed = true;
            error = e.what();
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

std::vector<Case> cases()
{
    // Values the windows pass to the queries arrive as text; the statement's own filters are numbers.
    const QString y = QString::number(book.year);
    const QString m = QString::number(book.month);
    const QString all0 = QStringLiteral("0"), allZ = QStringLiteral("z");
    return {
        {"JDY_YM_kmmx2/all-accounts/month", "JDY_YM_kmmx2", QStringLiteral("select * from JDY_YM_kmmx2"),
         {all0, allZ, y, m}},
        {"JDY_YM_Kmfz6/all-pairs/month", "JDY_YM_Kmfz6",
         QStringLiteral("select * from JDY_YM_Kmfz6 order by fzkmmc,kjdm"), {all0, allZ, y, m}},
        {"zbmxA13/busy-leaf/year", "zbmxA13", QStringLiteral("select * from zbmxA13"), {book.leaf, book.leaf, y}},
        {"zbzz13/busy-level1/year", "zbzz13", QStringLiteral("select * from zbzz13 where (month >= ?4) and (month <= ?5)"),
         {book.top, book.top + QStringLiteral("z"), y, 1, 12}},
        {"zbzz13/second-level1/year", "zbzz13",
         QStringLiteral("select * from zbzz13 where (month >= ?4) and (month <= ?5)"),
         {book.second, book.second + QStringLiteral("z"), y, 1, 12}},
        {"A4/month", "A4", QStringLiteral("select * from A4 where (month = ?4) order by year,month,pzh, XhInPzh,id "),
         {all0, allZ, y, book.month}},
        {"Pzh_YMPzhIllegal/year", "Pzh_YMPzhIllegal",
         QStringLiteral("select * from Pzh_YMPzhIllegal where (year = ?1) and (month >= ?2) and (month <= ?3)"),
         {book.year, 1, 12}},
        {"Nc6/year", "Nc6", QStringLiteral("select * from Nc6"), {y}},
        {"floor/pzGL-sums-to-month", nullptr,
         QStringLiteral("SELECT kjdm, sum(jfje), sum(dfje) FROM pzGL WHERE year=? AND month<=? GROUP BY kjdm"),
         {book.year, book.month}},
        // Floors of the same kind as the heavier queries: what reading their rows costs at least.
        {"floor/pzYear-pair-totals-to-month", nullptr,
         QStringLiteral("SELECT kjdm, fzdm1, jf%1, df%1, jfsl%1, dfsl%1, n%1, jf%2, df%2, jfsl%2, dfsl%2 FROM pzYear "
                        "WHERE year=?")
             .arg(book.month)
             .arg(book.month - 1),
         {book.year}},
        {"floor/pzGL-lines-of-busy-leaf-year", nullptr,
         QStringLiteral("SELECT * FROM pzGL WHERE year=? AND kjdm=? ORDER BY month, pzh, XhInPzh"),
         {book.year, book.leaf}},
        // The general ledger reads no more than these columns of the lines, in the index's order.
        {"floor/pzGL-ledger-columns-of-busy-level1-year", nullptr,
         QStringLiteral("SELECT kjdm, month, pzh, XhInPzh, day, fjs, zy, jfje, dfje FROM pzGL "
                        "WHERE year=? AND kjdm>=? AND kjdm<=?"),
         {book.year, book.top, book.top + QStringLiteral("z")}},
        // Handing out as many rows of as many columns as that general ledger has, straight from the
        // table, in its stored order.
        {"floor/pzGL-rows-as-many-as-busy-general-ledger", nullptr,
         QStringLiteral("SELECT id, year, month, day, pzh, XhInPzh, fjs, zy, kjdm, kjsx, jfje, dfje, jfsl FROM pzGL LIMIT ?"),
         {book.topRows}},
        {"floor/pzGL-lines-of-month", nullptr,
         QStringLiteral("SELECT * FROM pzGL WHERE year=? AND month=? ORDER BY pzh, XhInPzh"), {book.year, book.month}},
    };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    korvel::EnableBooksFunctions();
    SyntheticBookOptions o = bench::TakeBookOptions(argc, argv);
    o.year = book.year;
    const std::string kept = bench::TakeFlag(argc, argv, "book");

    // A data root of its own, made from the freshly built system databases.
    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "korvel_bench: cannot make a temporary folder\n");
        return 1;
    }
    const QString root = dir.path() + QLatin1Char('/');
    for (const char* db : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb"}) {
        const QString to = root + QString::fromLatin1(db);
        if (!QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/") + QString::fromLatin1(db), to)) {
            std::fprintf(stderr, "korvel_bench: cannot copy %s from %s\n", db, KORVEL_PRISTINE_DIR);
            return 1;
        }
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }

    QElapsedTimer clock;
    clock.start();
    try {
        if (kept.empty()) {
            const SyntheticAccountSet set = CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o);
            book.file = root + set.file;
            // The new book's pages go to disk now, not while the first queries are timed.
            ::sync();
            std::fprintf(stderr, "korvel_bench: book of %lld lines, %lld vouchers, %d accounts (%d last level), %d auxiliary "
                                 "accounts, %d opening rows made in %.1f s\n",
                         static_cast<long long>(set.stats.lines), static_cast<long long>(set.stats.vouchers),
                         set.stats.accounts, set.stats.lastLevel, set.stats.aux, set.stats.openingRows,
                         clock.elapsed() / 1000.0);
        } else {
            book.file = QString::fromStdString(kept);
        }
        Connection c(book.file);
        if (!kept.empty())  // time the queries of this build, not those the book was made with
            LoadStoredQueries(c, QStringLiteral(KORVEL_QUERIES_DIR));
        book.year = c.scalar(QStringLiteral("select min(year) from pzGL")).toInt();
        book.leaf = c.scalar(QStringLiteral("select kjdm from pzGL group by kjdm order by count(*) desc, kjdm limit 1")).toString();
        const QString level1 = QStringLiteral("select substr(kjdm, 1, 4) from pzGL group by 1 order by count(*) desc, 1 ");
        book.top = c.scalar(level1 + QStringLiteral("limit 1")).toString();
        book.second = c.scalar(level1 + QStringLiteral("limit 1 offset 1")).toString();
        if (ObjectExists(book.file, QStringLiteral("zbzz13"), ObjectKind::StoredQuery))
            book.topRows = Dataset(book.file, QStringLiteral("select px from zbzz13"),
                                   {book.top, book.top + QStringLiteral("z"), book.year})
                               .recordCount();
        std::fprintf(stderr, "korvel_bench: busiest last-level account %s, busiest level-1 accounts %s and %s\n",
                     book.leaf.toUtf8().constData(), book.top.toUtf8().constData(), book.second.toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvel_bench: %s\n", e.what());
        return 1;
    }

    for (const Reading reading : {Reading::Step, Reading::Dataset})
        for (const Case& c : cases()) {
            const std::string label = std::string(reading == Reading::Step ? "query/" : "dataset/") + c.label;
            benchmark::RegisterBenchmark(label.c_str(), [c, reading](benchmark::State& state) { runCase(state, c, reading); })
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return queryFailed ? 1 : 0;
}
