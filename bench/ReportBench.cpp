// korvel_bench_report: a workbook of 300 report formula cells (a balance sheet, an income statement
// and a cash-flow statement of the synthetic chart) evaluated on a synthetic book as a report
// generation does it — the run's result sets read once, every formula cell replaced by its value
// through the patcher — beside the floor of the same kind: the same workbook read and patched with
// the same number of constant values.
//
//   korvel_bench_report [--lines=N] [--accounts=A] [--aux=K] [--seed=S] [benchmark flags]
#include "BenchBook.h"
#include "books/BooksFunctions.h"
#include "database/Database.h"
#include "devtools/SyntheticBook.h"
#include "excel/XlsxPatcher.h"
#include "excel/XlsxReader.h"
#include "excel/XlsxWriter.h"
#include "reports/ReportFormula.h"
#include "reports/ReportFunctions.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace korvel;

namespace {

QString bookFile, blankWorkbook, workbook;
int reportYear = 0;
int formulaCells = 0;
bool failed = false;

// Three sheets: balances of every level-1 account by five items, its month and year movements, and
// the cash flows from and to the accounts of each of the other classes, with captions beside them.
bool writeWorkbook(const Connection& c)
{
    QStringList level1;
    Statement q(c, QStringLiteral("select dm from kjkmGL where jc = 1 order by dm"));
    while (q.step())
        level1 << q.value(0).toString();
    excel::XlsxWriter w(blankWorkbook);
    const int sheets[3] = {w.addSheet(QStringLiteral("资产负债表")), w.addSheet(QStringLiteral("利润表")),
                           w.addSheet(QStringLiteral("现金流量表"))};
    w.writeText(sheets[0], 1, 1, QStringLiteral("?单位2()"));
    w.writeText(sheets[0], 1, 4, QStringLiteral("?年月日()"));
    formulaCells = 2;
    int row = 3;  // rows and columns count from 1
    for (const QString& code : level1) {
        if (formulaCells >= 300)
            break;
        w.writeText(sheets[0], row, 1, QStringLiteral("?km(%1)").arg(code));
        w.writeText(sheets[0], row, 2, QStringLiteral("?cw(%1,1)").arg(code));
        w.writeText(sheets[0], row, 3, QStringLiteral("?cw(%1,6)").arg(code));
        w.writeText(sheets[1], row, 1, QStringLiteral("?cw(%1,2)+cw(%1,3)").arg(code));
        w.writeText(sheets[1], row, 2, QStringLiteral("?cw(%1,4)-cw(%1,5)").arg(code));
        w.writeText(sheets[1], row, 3, QStringLiteral("?cw(%1,12)").arg(code));
        formulaCells += 6;
        ++row;
    }
    const QStringList flows{QStringLiteral("本年本月现金流入"), QStringLiteral("本年本月现金流出"), QStringLiteral("本年一月至本月现金流入"),
                            QStringLiteral("本年一月至本月现金流出")};
    for (int r = 0; formulaCells < 300; ++r) {
        const QString code = level1[r % level1.size()];
        w.writeText(sheets[2], r + 1, 1, QStringLiteral("现金流量项目 ") + code);
        for (int k = 0; k < flows.size() && formulaCells < 300; ++k, ++formulaCells)
            w.writeText(sheets[2], r + 1, k + 2, QStringLiteral("?%1(%2)").arg(flows[k], code));
    }
    if (w.save())
        return true;
    std::fprintf(stderr, "korvel_bench_report: %s\n", w.error().toUtf8().constData());
    return false;
}

bool freshCopy()
{
    QFile::remove(workbook);
    return QFile::copy(blankWorkbook, workbook);
}

void BM_ApplyReportFormulas(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!freshCopy())
            failed = true;
        state.ResumeTiming();
        const Connection books(bookFile);
        ReportContext context;
        context.database = bookFile;
        context.year = reportYear, context.month = 6, context.m1 = 1, context.m2 = 6;
        context.beginYear = reportYear, context.beginMonth = 1;
        context.monetaryCodes = ReadMonetaryCodes(books);
        ReportFunctions functions(books, context);
        const QString error = ApplyReportFormulas(functions.caller(), SequenceSource{&books, reportYear}, workbook);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "korvel_bench_report: %s\n", error.toUtf8().constData());
            failed = true;
        }
        state.PauseTiming();
        // Every formula cell got a value, none an error.
        const auto book = excel::ReadXlsx(workbook);
        for (const auto& sheet : book ? book->sheets : QList<excel::XlsxSheet>{})
            for (const auto& [at, cell] : sheet.cells)
                if (cell.text.startsWith(QLatin1Char('?')) || cell.text.contains(QStringLiteral("错")))
                    failed = true;
        if (!book)
            failed = true;
        state.ResumeTiming();
    }
    state.counters["formula_cells"] = formulaCells;
}

// The floor: the workbook read, and as many cells patched with a constant and saved.
void BM_FloorReadAndPatch(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (!freshCopy())
            failed = true;
        state.ResumeTiming();
        const auto book = excel::ReadXlsx(workbook);
        excel::XlsxPatcher p;
        if (!book || !p.open(workbook)) {
            failed = true;
            continue;
        }
        for (int s = 0; s < book->sheets.size(); ++s)
            for (const auto& [at, cell] : book->sheets[s].cells)
                if (cell.text.startsWith(QLatin1Char('?')))
                    p.setCell(s, at.first, at.second, QStringLiteral("12345.67"));
        if (!p.save())
            failed = true;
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
    if (!dir.isValid() || !bench::CopySystemDatabases(root, "korvel_bench_report"))
        return 1;
    blankWorkbook = root + QStringLiteral("报表模板.xlsx");
    workbook = root + QStringLiteral("报表.xlsx");
    try {
        const SyntheticAccountSet made = CreateSyntheticAccountSet(root, QStringLiteral("基准账套"), o);
        bookFile = root + made.file;
        reportYear = o.year;
        const Connection c(bookFile);
        if (!writeWorkbook(c))
            throw DbError("the workbook could not be written");
    } catch (const DbError& e) {
        std::fprintf(stderr, "korvel_bench_report: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("report/300-formula-cells", BM_ApplyReportFormulas)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/read-and-patch-300-cells", BM_FloorReadAndPatch)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
