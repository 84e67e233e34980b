// korvel_bench_ledger: the ledgers as their windows load them, without painting: the ledger read
// from its stored query, cut to the range, and the grid model filled with the first screen's
// cell texts composed; for the busiest level-1 account's general ledger (whole year, a range and
// totals only), the busiest last-level account's detail ledger and the busiest pair's auxiliary
// ledger.
//
//   korvel_bench_ledger [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [benchmark flags]
#include "BenchBook.h"
#include "books/BooksFunctions.h"
#include "books/LedgerLines.h"
#include "database/Database.h"
#include "database/StoredQueries.h"
#include "ledgers/Ledger.h"
#include "ledgers/ui/LedgerGridModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

using namespace korvel;

namespace {

// Holds the book's file and the codes main picks from the 2024 lines: the level-1 prefix, the
// single code and the kjdm/fzdm1 pair with the most lines; pairAux is that pair's fzdm1.
struct Busiest {
    QString file, level1, leaf, pairCode;
    qint64 pairAux = 0;
};
// Filled once in main before any benchmark is registered, then only read.
Busiest book;
bool failed = false;

// One registered variant: the source read, the column form, the month range from..to, and whether
// the view keeps totals only.
struct Case {
    LedgerSource source;
    LedgerForm form;
    int from, to;
    bool totalsOnly;
};

void BM_OpenLedger(benchmark::State& state, Case c)
{
    // General reads level1 and Detail reads leaf; every other source, Auxiliary here, reads
    // pairCode.
    const QString code = c.source == LedgerSource::General ? book.level1
        : c.source == LedgerSource::Detail                 ? book.leaf
                                                           : book.pairCode;
    const std::optional<qint64> aux = c.source == LedgerSource::Auxiliary ? std::optional<qint64>(book.pairAux) : std::nullopt;
    // Made once outside the loop, so each round's setLedger replaces the ledger of the round
    // before.
    LedgerGridModel model;
    qint64 rows = 0;
    for (auto _ : state) {
        // Every round reads the ledger afresh from the book, so the read, the view and the model
        // filling are all timed.
        model.setLedger(LedgerView(ReadLedger(c.source, {book.file, code, aux, 2024, c.from, c.to}), c.totalsOnly, true),
                        LedgerGridColumns({c.form}));
        rows = model.rowCount();
        // Only the first 30 rows are composed, as a first screen shows them; a shorter ledger
        // stops at its own row count.
        for (int r = 0; r < std::min(rows, qint64(30)); ++r)
            for (int col = 0; col < model.columnCount(); ++col)
                benchmark::DoNotOptimize(model.index(r, col).data());
        // An empty ledger marks the run as failed, so main ends with status 1, but the rounds go
        // on.
        if (rows == 0)
            failed = true;
    }
    state.counters["rows"] = double(rows);
}

// The floors: the general ledger's stored query stepped through without reading its values, and
// the ledger engine's pass alone.
void BM_FloorQuery(benchmark::State& state)
{
    for (auto _ : state) {
        const Connection c(book.file);
        // The parameters are level1, level1 followed by "z", and the year, the same bounds the
        // engine floor passes.
        Statement st(c, ExpandStoredQueries(c, QStringLiteral("select * from zbzz13")),
                     {book.level1, book.level1 + QLatin1Char('z'), 2024});
        qint64 n = 0;
        while (st.step())
            ++n;
        // Overwritten every round; the count of the last round is reported.
        state.counters["rows"] = double(n);
    }
}

void BM_FloorEngine(benchmark::State& state)
{
    for (auto _ : state) {
        const Connection c(book.file);
        // The engine takes the raw handle and UTF-8 bytes of the same bounds, with no stored query
        // expanded.
        const Ledger l = LedgerLines(c.handle(), LedgerKind::General, book.level1.toUtf8(), (book.level1 + QLatin1Char('z')).toUtf8(), 2024);
        state.counters["rows"] = double(l.lines.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is built, so the benchmark runs with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EnableBooksFunctions();
    const SyntheticBookOptions o = bench::TakeBookOptions(argc, argv);
    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    // The trailing "/" is what CopySystemDatabases and the set's relative file name are joined to.
    const QString root = dir.path() + QLatin1Char('/');
    if (!dir.isValid() || !bench::CopySystemDatabases(root, "korvel_bench_ledger"))
        return 1;
    try {
        book.file = root + CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o).file;
        ::sync();
        const Connection c(book.file);
        // Grouping on the first four characters counts "100201" under "1002".
        book.level1 = c.scalar(QStringLiteral("SELECT substr(kjdm, 1, 4) AS k FROM pzGL WHERE year = 2024 GROUP BY k"
                                              " ORDER BY count(*) DESC LIMIT 1"))
                          .toString();
        book.leaf = c.scalar(QStringLiteral("SELECT kjdm FROM pzGL WHERE year = 2024 GROUP BY kjdm ORDER BY count(*) DESC LIMIT 1"))
                        .toString();
        // fzdm1 <> 0 keeps only lines that carry an auxiliary account.
        Statement pair(c, QStringLiteral("SELECT kjdm, fzdm1 FROM pzGL WHERE year = 2024 AND fzdm1 <> 0 GROUP BY kjdm, fzdm1"
                                         " ORDER BY count(*) DESC LIMIT 1"));
        if (pair.step()) {
            book.pairCode = pair.value(0).toString();
            book.pairAux = pair.value(1).toLongLong();
        }
        // Any choice left empty ends the program with status 1 before anything is registered.
        if (book.level1.isEmpty() || book.leaf.isEmpty() || book.pairCode.isEmpty())
            throw DbError("the book has no lines to show");
    } catch (const DbError& e) {
        std::fprintf(stderr, "korvel_bench_ledger: %s\n", e.what());
        return 1;
    }
    // The Case is handed to RegisterBenchmark by value and passed to BM_OpenLedger on each run.
    auto add = [](const char* name, Case c) { benchmark::RegisterBenchmark(name, BM_OpenLedger, c)->Unit(benchmark::kMillisecond); };
    add("general/busiest-level1/year", {LedgerSource::General, LedgerForm::General, 1, 12, false});
    add("general/busiest-level1/months-3-5", {LedgerSource::General, LedgerForm::General, 3, 5, false});
    add("general/busiest-level1/totals-only", {LedgerSource::General, LedgerForm::General, 1, 12, true});
    add("detail/busiest-leaf/year", {LedgerSource::Detail, LedgerForm::Detail, 1, 12, false});
    // The auxiliary ledger is drawn with the detail form's columns.
    add("auxiliary/busiest-pair/year", {LedgerSource::Auxiliary, LedgerForm::Detail, 1, 12, false});
    benchmark::RegisterBenchmark("floor/zbzz13-stepped/busiest-level1", BM_FloorQuery)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/ledger-engine/busiest-level1", BM_FloorEngine)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
