// korvel_bench_pick: quick selection on a chart of 5 000 last-level accounts — the filter alone
// for the texts users type (a code, pinyin, wubi, a name, nothing found), and the account picker
// redrawing its list while "glfy" is typed one key at a time. Users expect both to keep up with
// typing: well under 20 ms a filter, 50 ms a key.
//
//   korvel_bench_pick [benchmark flags]
#include "database/Database.h"
#include "database/MyDBUtils.h"
#include "basics/ui/MySelectKm2.h"
#include "basics/QuickCodes.h"
#include "basics/QuickPick.h"
#include "foundation/AppContext.h"
#include "foundation/Prompt.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;

namespace {

QString chartFile;
AppContext context;  // the temporary folder: the picker's first-use hint writes its cw.ini there
ConsolePrompt prompt;
PickerState pickers;
const char* const kTyped[] = {"1", "10010049", "yh", "GLFY", "管理", "zzzz"};

// A blank account set holding 5 000 coded accounts with names built from common words.
bool makeChart(const QString& file)
{
    if (!QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/cwWrk.mdb"), file))
        return false;
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList words = {QStringLiteral("银行"), QStringLiteral("存款"), QStringLiteral("管理"), QStringLiteral("费用"),
                               QStringLiteral("应收"), QStringLiteral("账款"), QStringLiteral("北京"), QStringLiteral("上海"),
                               QStringLiteral("工资"), QStringLiteral("固定"), QStringLiteral("资产"), QStringLiteral("材料")};
    Connection db(file);
    db.begin();
    for (int i = 0; i < 5000; ++i) {
        const QString mc = words[i % words.size()] + words[(i / 7) % words.size()] + QString::number(i);
        db.exec(QStringLiteral("insert into kjkmGL (dm, mc, py, wb, jc, mj) values (?1, ?2, ?3, ?4, 4, 1)"),
                {QStringLiteral("1001%1").arg(i, 6, 10, QLatin1Char('0')), mc, AccountPinyinCode(mc), AccountWubiCode(mc)});
    }
    db.commit();
    return true;
}

void BM_PickFilter(benchmark::State& state)
{
    DatasetVar ds;
    if (!OpenQuery(ds, chartFile, QStringLiteral("SELECT * FROM kjkmEndALL_sx"))) {
        state.SkipWithError("the chart cannot be read");
        return;
    }
    const PickFilter filter(*ds, {"dm", "py", "wb", "mc"});
    const QString typed = QString::fromUtf8(kTyped[state.range(0)]);
    size_t found = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(found = filter.matching(typed).size());
    state.SetLabel(std::string(kTyped[state.range(0)]) + ", " + std::to_string(found) + " found");
}
BENCHMARK(BM_PickFilter)->DenseRange(0, std::size(kTyped) - 1)->Unit(benchmark::kMillisecond);

void BM_AccountPickerTyping(benchmark::State& state)
{
    TfrmSelectKm2 dlg(Session{context, prompt}, pickers);
    dlg.database = chartFile;
    dlg.show();
    for (auto _ : state) {
        state.PauseTiming();
        dlg.edtInput->clear();
        state.ResumeTiming();
        QTest::keyClicks(dlg.edtInput, QStringLiteral("glfy"));
    }
    state.SetLabel(std::to_string(dlg.visibleRowCount()) + " shown after glfy");
    state.SetItemsProcessed(state.iterations() * 4);  // keys
}
BENCHMARK(BM_AccountPickerTyping)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir(QStringLiteral("/tmp/korvelbench_XXXXXX"));
    context.exeFolder = context.dataRoot = dir.path() + QLatin1Char('/');
    chartFile = dir.filePath(QStringLiteral("cw1.mdb"));
    if (!dir.isValid() || !makeChart(chartFile)) {
        std::fprintf(stderr, "korvel_bench_pick: cannot make the chart from %s\n", KORVEL_PRISTINE_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
