// korvel_bench_balances: the balance list and the account summary as their windows open them on a
// synthetic book — the query read into the list, the column totals, and the cells of a first
// screen composed as the grid's model hands them out (no painting) — for every category; and the
// voucher and attachment counts every account summary reads from the lines.
//
//   korvel_bench_balances [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [benchmark flags]
#include "BenchBook.h"
#include "books/BooksFunctions.h"
#include "database/Database.h"
#include "database/StoredQueries.h"
#include "devtools/SyntheticBook.h"
#include "ledgers/AccountSummary.h"
#include "ledgers/BalanceList.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;

namespace {

QString bookFile;
int bookYear = 0;
bool failed = false;

// The rows a window shows at once.
constexpr int kScreenRows = 30;

void BM_BalanceList(benchmark::State& state)
{
    const auto category = BalanceCategory(state.range(0));
    const bool sortByAux = state.range(1) != 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        try {
            const BalanceList list = LoadBalanceList(bookFile, category, bookYear, 6, sortByAux);
            const BalanceTotals totals = BalanceListSum(list);
            benchmark::DoNotOptimize(totals);
            for (int r = 0; r < std::min<int>(kScreenRows, int(list.shown.size())); ++r)
                for (int c = 0; c < kBalanceColumns; ++c)
                    benchmark::DoNotOptimize(BalanceListCell(list, r, c));
            rows = qsizetype(list.shown.size());
        } catch (const DbError& e) {
            std::fprintf(stderr, "korvel_bench_balances: %s\n", e.what());
            failed = true;
        }
    }
    state.counters["rows"] = double(rows);
}

void BM_AccountSummary(benchmark::State& state)
{
    const auto category = BalanceCategory(state.range(0));
    qsizetype rows = 0;
    for (auto _ : state) {
        try {
            const AccountSummary summary = LoadAccountSummary(bookFile, category, bookYear, 1, 12);
            benchmark::DoNotOptimize(AccountSummarySum(summary));
            for (int r = 0; r < std::min<int>(kScreenRows, int(summary.rows.size())); ++r)
                for (int c = 0; c < kSummaryColumns; ++c)
                    benchmark::DoNotOptimize(AccountSummaryCell(summary, r, c));
            rows = qsizetype(summary.rows.size());
        } catch (const DbError& e) {
            std::fprintf(stderr, "korvel_bench_balances: %s\n", e.what());
            failed = true;
        }
    }
    state.counters["rows"] = double(rows);
}

// The part of every account summary that reads the lines: each voucher of the range once.
void BM_VoucherCounts(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(CountVouchersOfMonths(bookFile, bookYear, 1, int(state.range(0))));
        } catch (const DbError& e) {
            std::fprintf(stderr, "korvel_bench_balances: %s\n", e.what());
            failed = true;
        }
    }
}

// The floor of the auxiliary account summary: its statement stepped through, nothing read.
void BM_FloorSummaryQuery(benchmark::State& state)
{
    for (auto _ : state) {
        try {
            const Connection conn(bookFile);
            Statement st(conn,
                         ExpandStoredQueries(conn, QStringLiteral("select * from JD_YM_kmfz1 where ( month >= ?4 and month <= ?5) "
                                                                  "order by  kjdm,fzkmmc,year,month ")),
                         Params{QStringLiteral("0"), QStringLiteral("z"), bookYear, 1, 12});
            qsizetype rows = 0;
            while (st.step())
                ++rows;
            benchmark::DoNotOptimize(rows);
        } catch (const DbError& e) {
            std::fprintf(stderr, "korvel_bench_balances: %s\n", e.what());
            failed = true;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    EnableBooksFunctions();
    const SyntheticBookOptions o = bench::TakeBookOptions(argc, argv);
    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    const QString root = dir.path() + QLatin1Char('/');
    if (!dir.isValid() || !bench::CopySystemDatabases(root, "korvel_bench_balances"))
        return 1;
    try {
        const SyntheticAccountSet made = CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o);
        bookFile = root + made.file;
        bookYear = o.year;
    } catch (const DbError& e) {
        std::fprintf(stderr, "korvel_bench_balances: %s\n", e.what());
        return 1;
    }
    const char* names[] = {"general", "detail", "aux"};
    for (int c = 0; c < 3; ++c) {
        benchmark::RegisterBenchmark((std::string("balance-list/") + names[c] + "/june").c_str(), BM_BalanceList)
            ->Args({c, 0})
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("account-summary/") + names[c] + "/year").c_str(), BM_AccountSummary)
            ->Args({c})
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("voucher-counts/january", BM_VoucherCounts)->Arg(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("voucher-counts/year", BM_VoucherCounts)->Arg(12)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/account-summary-aux-statement/year", BM_FloorSummaryQuery)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("balance-list/aux-by-name/june", BM_BalanceList)->Args({2, 1})->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
