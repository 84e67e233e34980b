// korvel_bench_chart: the chart editor's heaviest write on a synthetic book — adding the first
// child under the busiest used account, which moves all its voucher lines (pzGL) and opening rows
// (yeGL) into the child in one transaction, the triggers keeping pzSum/pzYear in step — and the
// delete that moves them back; beside them the floors of the same kind: the same UPDATE of pzGL
// run bare, with the triggers and without them. Also the chart editor window opening on the book
// and drawing both halves (the busiest account clicked, its auxiliary accounts listed), beside the
// floor of reading the same two lists.
//
//   korvel_bench_chart [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [benchmark flags]
#include "basics/AuxAccounts.h"
#include "basics/ChartEditing.h"
#include "BenchBook.h"
#include "basics/ui/MyJcKjFz.h"
#include "books/BooksFunctions.h"
#include "database/MyDBUtils.h"
#include "devtools/SyntheticBook.h"
#include "foundation/Prompt.h"

#include <QApplication>
#include <QTableView>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace korvel;

namespace {

AppContext context;
bench::QuietYes prompt;
PickerState pickers;
AccountSetContext set;
int busyRow = 0;        // the chart row of the busiest account
int busyAuxEntry = -1;  // the kind its auxiliary accounts are listed under
ChartAccount child;  // the new first child of the busiest account
qint64 busyLines = 0;
bool failed = false;

ChartQuestions yes()
{
    ChartQuestions q;
    q.confirmMoveToChild = [](const QString&) { return true; };
    return q;
}

bool addChild()
{
    ChartChangeReport r;
    QString saved;
    const bool ok = SaveAccount(Session{context, prompt}, set, ChartDialogMode::Add, {}, child, yes(), &r, &saved);
    if (!ok || r.movedPzGL != busyLines) {
        std::fprintf(stderr, "korvel_bench_chart: the add failed: %s\n", prompt.messages.join(QLatin1Char(' ')).toUtf8().constData());
        failed = true;
    }
    return ok;
}

bool deleteChild()
{
    ChartChangeReport r;
    const bool ok = DeleteAccount(Session{context, prompt}, set, child.dm, &r);
    if (!ok || r.movedPzGL != busyLines) {
        std::fprintf(stderr, "korvel_bench_chart: the delete failed: %s\n", prompt.messages.join(QLatin1Char(' ')).toUtf8().constData());
        failed = true;
    }
    return ok;
}

void BM_AddFirstChildUnderBusiest(benchmark::State& state)
{
    for (auto _ : state) {
        if (!addChild())
            break;
        state.PauseTiming();
        deleteChild();
        state.ResumeTiming();
    }
    state.counters["pzGL_rows"] = static_cast<double>(busyLines);
}

void BM_DeleteOnlyChildMovesBack(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!addChild())
            break;
        state.ResumeTiming();
        deleteChild();
    }
    state.counters["pzGL_rows"] = static_cast<double>(busyLines);
}

// The bare UPDATE of the same rows in a transaction that is rolled back; withoutTriggers drops
// the line totals' triggers inside that transaction first.
void floorUpdate(benchmark::State& state, bool withoutTriggers)
{
    const QString parent = child.dm.left(4);
    for (auto _ : state) {
        state.PauseTiming();
        Connection c(set.dbname);
        c.begin();
        if (withoutTriggers) {
            QStringList names;
            Statement st(c, QStringLiteral("select name from sqlite_master where type = 'trigger' and tbl_name = 'pzGL'"));
            while (st.step())
                names << st.value(0).toString();
            for (const QString& n : names)
                c.exec(QStringLiteral("drop trigger \"%1\"").arg(n));
        }
        state.ResumeTiming();
        const int n = c.exec(QStringLiteral("UPDATE pzGL SET kjdm = ?1 WHERE kjdm = ?2"), {child.dm, parent});
        state.PauseTiming();
        if (n != busyLines)
            failed = true;
        c.rollback();
        state.ResumeTiming();
    }
    state.counters["pzGL_rows"] = static_cast<double>(busyLines);
}

// Opening the editor on the book with the account set chosen, clicking the busiest account and
// drawing the whole window, both grids included.
void BM_EditorOpensAndDraws(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        TfrmJcKjFz w(Session{context, prompt}, pickers, set.mc);
        w.selectAccountRow(busyRow);
        w.resize(1300, 720);
        benchmark::DoNotOptimize(w.grab());
        rows = w.gridKm->model()->rowCount() + w.gridFz->model()->rowCount();
    }
    if (rows == 0)
        failed = true;
    state.counters["rows"] = rows;
}

// The two lists the editor shows, read as it reads them, without any window.
void BM_FloorReadChartAndAux(benchmark::State& state)
{
    for (auto _ : state) {
        DatasetVar chart, aux;
        if (!ReadChart(chart, set.dbname) || (busyAuxEntry >= 0 && !ReadAuxAccounts(aux, set.dbname, busyAuxEntry)))
            failed = true;
        benchmark::DoNotOptimize(chart.get());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    korvel::EnableBooksFunctions();
    const SyntheticBookOptions o = bench::TakeBookOptions(argc, argv);

    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    if (!dir.isValid())
        return 1;
    const QString root = dir.path() + QLatin1Char('/');
    for (const char* db : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb"}) {
        const QString to = root + QString::fromLatin1(db);
        if (!QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/") + QString::fromLatin1(db), to)) {
            std::fprintf(stderr, "korvel_bench_chart: cannot copy %s from %s\n", db, KORVEL_PRISTINE_DIR);
            return 1;
        }
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
    context.exeFolder = context.dataRoot = root;
    try {
        QElapsedTimer clock;
        clock.start();
        const SyntheticAccountSet made = CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o);
        ::sync();
        set.dbname = root + made.file;
        set.kjgs = QStringLiteral("4222");
        set.mc = made.name;
        Connection c(set.dbname);
        // The busiest used last-level account that has room for a child: its code + "01".
        Statement st(c, QStringLiteral("select kjdm, count(*) from pzGL where length(kjdm) < 10 group by kjdm order by 2 desc, 1 limit 1"));
        if (!st.step())
            throw DbError("the book has no voucher lines");
        const QString busy = st.value(0).toString();
        busyLines = st.value(1).toLongLong();
        const std::optional<ChartAccount> parent = ReadAccount(c, busy);
        if (!parent)
            throw DbError("the busiest account is not in the chart");
        child = *parent;
        busyRow = c.scalar(QStringLiteral("select count(*) from kjkmGL where dm < ?1"), {busy}).toInt();
        busyAuxEntry = AuxEntryOfKind(parent->sx);
        child.dm = busy + QStringLiteral("01");
        child.mc = QStringLiteral("基准下级");
        child.bz.clear();
        std::fprintf(stderr, "korvel_bench_chart: book of %lld lines made in %.1f s; busiest account %s with %lld lines, child %s\n",
                     static_cast<long long>(made.stats.lines), clock.elapsed() / 1000.0, busy.toUtf8().constData(),
                     static_cast<long long>(busyLines), child.dm.toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvel_bench_chart: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("chart/add-first-child-under-busiest", BM_AddFirstChildUnderBusiest)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("chart/delete-only-child-moves-back", BM_DeleteOnlyChildMovesBack)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/update-pzGL-kjdm-with-triggers", [](benchmark::State& s) { floorUpdate(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/update-pzGL-kjdm-without-triggers", [](benchmark::State& s) { floorUpdate(s, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("editor/open-and-draw-both-halves", BM_EditorOpensAndDraws)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/read-chart-and-aux-lists", BM_FloorReadChartAndAux)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
