// korvel_bench_period_end: closing months as the period-end window does, on a synthetic book with
// the three statements of a preset's report definition and its monthly carry-forwards — June
// (automatic vouchers, renumbering, the report), December (with next year's opening rows) and one run over many small account sets —
// each beside a floor of its own kind: the same report generated alone, the year-end balances read
// and inserted bare, and the small sets' reports generated alone.
//
//   korvel_bench_period_end [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [--sets=K] [benchmark flags]
#include "BenchBook.h"
#include "books/BooksFunctions.h"
#include "database/Database.h"
#include "database/StoredQueries.h"
#include "devtools/SyntheticBook.h"
#include "foundation/ReportFileNames.h"
#include "reports/ReportGeneration.h"
#include "vouchers/PeriodEnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;

namespace {

// exeFolder, dataRoot and reportRoot all point at the temporary root; SetPeriod writes into its
// system database.
AppContext app;
bench::QuietYes prompt;
// Set by main for the one large book; reports are generated from this file.
qint64 bigId = 0;
QString bigFile;
// Parallel lists: smallFiles[i] is the file of smallIds[i], as BM_FloorSmallSetReports relies on.
QList<qint64> smallIds;
QStringList smallFiles;
int year = 0;
bool failed = false;

// Only records the failure; the benchmarks keep running and main returns 1 at the end.
void Fail(const QString& what)
{
    std::fprintf(stderr, "korvel_bench_period_end: %s\n", what.toUtf8().constData());
    failed = true;
}

// The bookkeeping period put back, so that every round closes the same month without a question.
void SetPeriod(const QList<qint64>& ids, int jzYear, int jzMonth)
{
    // Writes jzYear and jzMonth of each set in ztGL; the close benchmarks call it untimed before
    // every round so each round starts from the same period.
    Connection sys(app.systemDb());
    for (qint64 id : ids)
        sys.exec(QStringLiteral("update ztGL set jzYear = ?1, jzMonth = ?2 where id = ?3"), {jzYear, jzMonth, id});
}

void Check(const PeriodEndOutcome& o)
{
    // A close counts as good only with status Ok, a written report and exactly two automatic
    // vouchers, one for each entry GiveCarryForwards puts in pzAutoMcGL2.
    if (o.status != PeriodEndStatus::Ok || !o.report.written || o.autoVouchers.size() != 2)
        Fail(o.set + QStringLiteral(": ") + PeriodEndStatusName(o.status) + QLatin1Char(' ') + o.memo.join(QLatin1Char('\n')));
}

ReportContext ContextOf(const Connection& books, const QString& file, int month)
{
    ReportContext c;
    c.database = file;
    // The report covers months 1 to month cumulatively: month 6 gives m1 1, m2 6 and a beginning
    // of January.
    c.year = year, c.month = month, c.m1 = 1, c.m2 = month;
    c.beginYear = year, c.beginMonth = 1;
    // Read on every call, so the report floors time this read as well.
    c.monetaryCodes = ReadMonetaryCodes(books);
    return c;
}

void BM_CloseJune(benchmark::State& state)
{
    const Session s{app, prompt};
    for (auto _ : state) {
        state.PauseTiming();
        SetPeriod({bigId}, year, 12);
        state.ResumeTiming();
        Check(ClosePeriod(s, bigId, {year, 6, true}));
    }
}

void BM_FloorJuneReport(benchmark::State& state)
{
    for (auto _ : state) {
        const Connection books(bigFile);
        if (!GenerateMonthReport(books, ContextOf(books, bigFile, 6), bigId, app.dataRoot, app.reportRoot).written)
            Fail(QStringLiteral("the June report alone"));
    }
}

void BM_CloseDecember(benchmark::State& state)
{
    const Session s{app, prompt};
    for (auto _ : state) {
        state.PauseTiming();
        SetPeriod({bigId}, year, 12);
        state.ResumeTiming();
        // Unlike the June close, this one passes false as its third field and must also produce
        // next year's opening rows.
        const PeriodEndOutcome o = ClosePeriod(s, bigId, {year, 12, false});
        Check(o);
        if (o.openingRows == 0)
            Fail(QStringLiteral("no opening rows for the next year"));
    }
}

// The year-end balances read and written as next year's rows, and the same report alone.
void BM_FloorDecember(benchmark::State& state)
{
    for (auto _ : state) {
        Connection books(bigFile);
        {
            Transaction t(books);
            // Next year's rows are deleted first, so repeated rounds write the same rows instead
            // of piling them up.
            books.exec(QStringLiteral("delete from yeGL where year = ?1"), {year + 1});
            // Nc6 is read for the year and each of its rows is written as month 1 of year + 1
            // through one prepared insert.
            Statement read(books, ExpandStoredQueries(books, QStringLiteral("select kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL from Nc6")),
                           {year});
            Statement write(books, QStringLiteral("insert into yeGL (year, month, kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL) "
                                                  "values (?1, 1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
            while (read.step()) {
                write.rebind({year + 1, read.value(0), read.value(1), read.value(2), read.value(3), read.value(4), read.value(5),
                              read.value(6), read.value(7)});
                write.step();
            }
            // The delete and all inserts commit together; the report below runs only after the
            // commit.
            t.commit();
        }
        if (!GenerateMonthReport(books, ContextOf(books, bigFile, 12), bigId, app.dataRoot, app.reportRoot).written)
            Fail(QStringLiteral("the December report alone"));
    }
}

void BM_CloseSmallSets(benchmark::State& state)
{
    const Session s{app, prompt};
    for (auto _ : state) {
        state.PauseTiming();
        SetPeriod(smallIds, year, 12);
        // Cleared each round so the prompt's kept messages do not grow over the run.
        prompt.messages.clear();
        state.ResumeTiming();
        // One run closes June for every small set; each set's outcome is checked on its own.
        const PeriodEndRun run = RunPeriodEnd(s, smallIds, {year, 6, true});
        for (const PeriodEndOutcome& o : run.sets)
            Check(o);
    }
    state.counters["sets"] = static_cast<double>(smallIds.size());
}

void BM_FloorSmallSetReports(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < smallIds.size(); ++i) {
            const Connection books(smallFiles[i]);
            if (!GenerateMonthReport(books, ContextOf(books, smallFiles[i], 6), smallIds[i], app.dataRoot, app.reportRoot).written)
                Fail(QStringLiteral("a small set's report alone"));
        }
    }
}

bool GiveDefinition(qint64 id)
{
    // The first preset definition found in the pristine folder is used; with none, the set cannot
    // be given one.
    const QStringList presets = QDir(QStringLiteral(KORVEL_PRISTINE_DIR)).entryList({QStringLiteral("报表定义_*.xlsx")});
    if (presets.isEmpty())
        return false;
    // Copied into the data root under the set's own definition name; false when the copy fails.
    return QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/") + presets.first(), app.dataRoot + ReportDefinitionFileName(id));
}

// The small-enterprise preset's monthly carry-forwards: income, then costs and expenses, to 本年利润.
void GiveCarryForwards(const QString& file)
{
    Connection books(file);
    Transaction t(books);
    // Entry 1 carries income to 3103 with direction 1, entry 2 costs and expenses with direction
    // 0.
    books.exec(QStringLiteral("insert into pzAutoMcGL2 (xh, bh, LB, zy0, toKjdm, toKjfx) values "
                              "(1, 1, '2', '结转本月收入', '3103', 1), (2, 2, '2', '结转本月成本费用', '3103', 0)"));
    // Every last-level account (mj) of lb 3 is mapped to entry 1 and every one of lb 5 to entry 2.
    books.exec(QStringLiteral("insert into pzAutoDyGL2 (bh, fromKjdm) select case when lb = 3 then 1 else 2 end, dm from kjkmGL "
                              "where mj and lb in (3, 5) order by dm"));
    t.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    EnableBooksFunctions();
    const SyntheticBookOptions o = bench::TakeBookOptions(argc, argv);
    // --sets defaults to 50; it is taken out of argv before benchmark::Initialize sees argv.
    const qint64 sets = bench::ToNumber(bench::TakeFlag(argc, argv, "sets"), 50);
    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    const QString root = dir.path() + QLatin1Char('/');
    if (!dir.isValid() || !bench::CopySystemDatabases(root, "korvel_bench_period_end"))
        return 1;
    app.exeFolder = app.dataRoot = app.reportRoot = root;
    app.userName = QStringLiteral("基准");
    year = o.year;
    try {
        const SyntheticAccountSet big = CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o);
        bigId = big.id;
        bigFile = root + big.file;
        // Small sets keep the default options apart from the year and the seed.
        SyntheticBookOptions small;
        small.year = o.year;
        for (qint64 i = 0; i < sets; ++i) {
            // Seeds 1 to sets make each small book differ; names run 小账套1, 小账套2 and so on.
            small.seed = static_cast<quint64>(i + 1);
            const SyntheticAccountSet made = CreateSyntheticAccountSet(root, QStringLiteral("小账套%1").arg(i + 1), small);
            smallIds << made.id;
            smallFiles << root + made.file;
        }
        // The large book and every small one get the same carry-forwards, so Check expects two
        // vouchers from each.
        for (const QString& file : QStringList{bigFile} + smallFiles)
            GiveCarryForwards(file);
    } catch (const DbError& e) {
        std::fprintf(stderr, "korvel_bench_period_end: %s\n", e.what());
        return 1;
    }
    // Definitions are copied only once every set exists; any failure ends the program with status
    // 1.
    for (qint64 id : QList<qint64>{bigId} + smallIds)
        if (!GiveDefinition(id)) {
            std::fprintf(stderr, "korvel_bench_period_end: no preset report definition in %s\n", KORVEL_PRISTINE_DIR);
            return 1;
        }
    benchmark::RegisterBenchmark("period-end/june", BM_CloseJune)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/june-report-alone", BM_FloorJuneReport)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("period-end/december", BM_CloseDecember)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/year-end-rows-and-report-alone", BM_FloorDecember)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("period-end/small-sets", BM_CloseSmallSets)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/small-set-reports-alone", BM_FloorSmallSetReports)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
