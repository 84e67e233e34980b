// korvel_bench_voucher_check: the voucher check of a whole year of a synthetic book, as the check
// window runs it (basic data included, every optional test on), beside a floor of its own kind: one
// read of every line of the year in voucher order with the columns the check looks at.
//
//   korvel_bench_voucher_check [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [benchmark flags]
#include "BenchBook.h"
#include "books/BooksFunctions.h"
#include "database/Database.h"
#include "devtools/SyntheticBook.h"
#include "vouchers/VoucherCheck.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

using namespace korvel;

namespace {

AppContext app;
bench::QuietYes prompt;
qint64 bookId = 0;
QString bookFile;
int year = 0;
bool failed = false;

void BM_CheckYear(benchmark::State& state)
{
    const Session s{app, prompt};
    VoucherCheckRequest q;
    q.year = year, q.fromMonth = 1, q.toMonth = 12;
    for (auto _ : state) {
        const VoucherCheckOutcome o = CheckAccountSet(s, bookId, q);
        if (o.status != VoucherCheckStatus::Ok) {
            std::fprintf(stderr, "korvel_bench_voucher_check: %s\n", o.memo.join(QLatin1Char('\n')).toUtf8().constData());
            failed = true;
        }
    }
}

void BM_FloorLinesOfYear(benchmark::State& state)
{
    for (auto _ : state) {
        const Connection books(bookFile);
        Statement st(books, QStringLiteral("select id, year, month, pzh, XhInPzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, fzdm2, jfje, dfje, jfsl, "
                                           "jfdj, dfsl, dfdj, bz from pzGL where year = ?1 order by year, month, pzh, XhInPzh, id"),
                     {year});
        double sum = 0;
        while (st.step())
            for (int i = 0; i < 19; ++i)
                sum += sqlite3_column_bytes(st.handle(), i);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication qapp(argc, argv);
    EnableBooksFunctions();
    const SyntheticBookOptions o = bench::TakeBookOptions(argc, argv);
    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    const QString root = dir.path() + QLatin1Char('/');
    if (!dir.isValid() || !bench::CopySystemDatabases(root, "korvel_bench_voucher_check"))
        return 1;
    app.exeFolder = app.dataRoot = app.reportRoot = root;
    app.userName = QStringLiteral("基准");
    year = o.year;
    try {
        const SyntheticAccountSet book = CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o);
        bookId = book.id;
        bookFile = root + book.file;
    } catch (const DbError& e) {
        std::fprintf(stderr, "korvel_bench_voucher_check: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("voucher-check/year", BM_CheckYear)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/pzGL-lines-of-year", BM_FloorLinesOfYear)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
