// korvel_bench_voucher: saving a 10-line voucher through the voucher writer into a synthetic book
// and into a book of the same chart without lines, 10 000 such saves in a row, and reading a voucher
// as the entry window does (the month's last one with the account cache, then the previous one), and
// the entry window itself opening on the book and stepping to the previous and next voucher;
// beside them the floors of the same kinds: the same 10 lines inserted bare in one transaction, and
// the voucher's lines selected bare.
//
//   korvel_bench_voucher [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [--vouchers=V] [benchmark flags]
#include "BenchBook.h"
#include "books/BooksFunctions.h"
#include "database/Database.h"
#include "devtools/SyntheticBook.h"
#include "foundation/Prompt.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/ui/MyPzSr.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <unistd.h>

using namespace korvel;

namespace {

AppContext context;
bench::QuietYes prompt;
AccountSetContext big, empty;
QStringList codes;       // ten last-level accounts without a property
int lastNumber = 0;      // the last voucher of December in the big book
qint64 inARow = 10000;
bool failed = false;

VoucherGrid tenLines()
{
    VoucherGrid grid;
    for (int i = 0; i < 10; ++i) {
        VoucherLineCells row;
        row[kColZy] = QStringLiteral("基准凭证");
        row[kColKjdm] = codes[i];
        row[i < 5 ? kColJfje : kColDfje] = CellNumber(100.25 + i % 5);
        grid.push_back(row);
    }
    return grid;
}

bool saveOne(const AccountSetContext& set, const VoucherGrid& grid)
{
    VoucherDraft d;
    d.header = VoucherHeader{2024, 12, 28, 0, 1};
    d.nextFreeNumber = true;
    d.dirty = true;
    d.grid = grid;
    if (SaveVoucher(Session{context, prompt}, set, d).result != SaveResult::Saved) {
        std::fprintf(stderr, "korvel_bench_voucher: the save failed: %s\n", prompt.messages.join(QLatin1Char(' ')).toUtf8().constData());
        failed = true;
        return false;
    }
    return true;
}

VoucherGrid completed(const AccountSetContext& set)
{
    VoucherGrid grid = tenLines();
    const QString refused = CompleteRowsFromCodes(set.dbname, grid);
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "korvel_bench_voucher: %s\n", refused.toUtf8().constData());
        failed = true;
    }
    return grid;
}

void BM_SaveTenLines(benchmark::State& state, const AccountSetContext* set)
{
    const VoucherGrid grid = completed(*set);
    for (auto _ : state) {
        if (!saveOne(*set, grid))
            break;
    }
}

// The same ten lines inserted bare: a connection, one transaction, ten INSERTs, the commit.
void BM_FloorInsertTenLines(benchmark::State& state, const AccountSetContext* set)
{
    const VoucherGrid grid = completed(*set);
    int pzh = 100000;
    for (auto _ : state) {
        Connection c(set->dbname);
        Transaction t(c);
        Statement insert(c, QStringLiteral("insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, jfje, dfje) "
                                           "values (2024, 12, 28, ?1, ?2, ?3, ?4, ?5, ?6)"));
        ++pzh;
        for (int i = 0; i < 10; ++i) {
            insert.rebind({pzh, i + 1, grid[size_t(i)][kColZy], grid[size_t(i)][kColKjdm], grid[size_t(i)].number(kColJfje),
                           grid[size_t(i)].number(kColDfje)});
            insert.step();
        }
        t.commit();
    }
}

void BM_SaveInARow(benchmark::State& state)
{
    const VoucherGrid grid = completed(big);
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (qint64 i = 0; i < inARow; ++i) {
            if (!saveOne(big, grid))
                break;
        }
    }
    state.counters["vouchers"] = double(inARow);
    state.counters["per_voucher_ms"] = double(clock.nsecsElapsed()) / 1e6 / double(inARow);
}

// What the entry window reads when the account set is chosen: the month's highest number, that
// voucher, and the cache of last-level accounts.
void BM_OpenLastVoucher(benchmark::State& state)
{
    for (auto _ : state) {
        const int p = HighestVoucherNumber(big.dbname, 2024, 12);
        const LoadedVoucher v = LoadVoucher(big.dbname, 2024, 12, p, true);
        const auto accounts = ReadPostingAccounts(big.dbname);
        if (!v.exists() || accounts.empty())
            failed = true;
    }
}

void BM_PreviousVoucher(benchmark::State& state)
{
    for (auto _ : state) {
        const LoadedVoucher v = LoadVoucher(big.dbname, 2024, 12, lastNumber - 1, true);
        if (!v.exists())
            failed = true;
    }
}

void BM_FloorSelectVoucherLines(benchmark::State& state)
{
    for (auto _ : state) {
        const Connection c(big.dbname);
        Statement q(c, QStringLiteral("select * from pzGL where year = 2024 and month = 12 and pzh = ?1 order by XhInPzh, id"), {lastNumber - 1});
        int n = 0;
        while (q.step())
            for (int i = 0; i < q.columnCount(); ++i)
                benchmark::DoNotOptimize(q.value(i)), ++n;
        if (n == 0)
            failed = true;
    }
}

// The entry window opened, the big book chosen (its bookkeeping month's last voucher shown) and
// the whole window drawn off screen.
void BM_WindowOpensOnLastVoucher(benchmark::State& state)
{
    PickerState pickers;
    for (auto _ : state) {
        TfrmPzSr w(Session{context, prompt}, pickers);
        w.cmbZT->setCurrentIndex(w.cmbZT->findText(big.mc));
    w.chooseAccountSet(w.cmbZT->currentIndex());
        w.resize(1080, 720);
        benchmark::DoNotOptimize(w.grab());
        if (!w.loaded().exists())
            failed = true;
    }
}

void BM_WindowPreviousAndNext(benchmark::State& state)
{
    PickerState pickers;
    TfrmPzSr w(Session{context, prompt}, pickers);
    w.cmbZT->setCurrentIndex(w.cmbZT->findText(big.mc));
    w.chooseAccountSet(w.cmbZT->currentIndex());
    w.resize(1080, 720);
    bool back = true;
    for (auto _ : state) {
        back ? w.previous() : w.next();
        back = !back;
        benchmark::DoNotOptimize(w.grab());
        if (!w.loaded().exists())
            failed = true;
    }
}

AccountSetContext registered(const QString& root, const SyntheticAccountSet& made)
{
    AccountSetContext set;
    set.dbname = root + made.file;
    set.mc = made.name;
    set.beginYear = set.jzYear = 2024;
    set.beginMonth = 1;
    set.jzMonth = 12;
    return set;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EnableBooksFunctions();
    inARow = bench::ToNumber(bench::TakeFlag(argc, argv, "vouchers"), 10000);
    SyntheticBookOptions o = bench::TakeBookOptions(argc, argv);

    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    const QString root = dir.path() + QLatin1Char('/');
    if (!dir.isValid() || !bench::CopySystemDatabases(root, "korvel_bench_voucher"))
        return 1;
    context.exeFolder = context.dataRoot = root;
    context.userName = QStringLiteral("基准");
    try {
        big = registered(root, CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o));
        o.lines = 0;
        empty = registered(root, CreateSyntheticAccountSet(root, QStringLiteral("空账套"), o));
        ::sync();
        const Connection c(big.dbname);
        Statement st(c, QStringLiteral("select dm from kjkmGL where mj <> 0 and sx = 0 order by dm limit 10"));
        while (st.step())
            codes << st.value(0).toString();
        if (codes.size() < 10)
            throw DbError("the chart has fewer than ten accounts without a property");
        // A December with at least two vouchers, for the previous one.
        for (int i = 0; i < 2; ++i)
            saveOne(big, completed(big));
        lastNumber = HighestVoucherNumber(big.dbname, 2024, 12);
    } catch (const DbError& e) {
        std::fprintf(stderr, "korvel_bench_voucher: %s\n", e.what());
        return 1;
    }

    benchmark::RegisterBenchmark("save/10-lines/book", BM_SaveTenLines, &big)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/10-lines/empty-book", BM_SaveTenLines, &empty)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/insert-10-lines/book", BM_FloorInsertTenLines, &big)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save/in-a-row/book", BM_SaveInARow)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/last-voucher-of-month", BM_OpenLastVoucher)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open/previous-voucher", BM_PreviousVoucher)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/select-voucher-lines", BM_FloorSelectVoucherLines)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("window/opens-on-last-voucher", BM_WindowOpensOnLastVoucher)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("window/previous-or-next", BM_WindowPreviousAndNext)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
