// report: generating a month's report workbook and checking a definition; listing the generated
// reports and importing a definition are in VerbReportFiles.cpp.
#include "cli/Verbs.h"

#include "database/Database.h"
#include "reports/ReportGeneration.h"
#include "reports/ReportLint.h"

#include <QFileInfo>

namespace korvel::cli {

namespace {

// list and import are parsed by verbReportList and verbReportImport with their own usage texts.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli report generate (--set NAME | --db FILE) --year Y --month M\n"
    "       korvel-cli report lint FILE (--set NAME | --db FILE)\n"
    "       korvel-cli report list (--set NAME | --db FILE) [--oldest-first]\n"
    "       korvel-cli report import (--set NAME | --db FILE) (--preset CODE | --from-set NAME) --user CODE");

// Writes the report workbook for the given year and month and prints its path with each sheet's
// formula and error counts.
int generate(const Invocation& inv, QStringList args)
{
    int year = 0, month = 0;
    if (!takeIntOption(args, QStringLiteral("--year"), year, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--month"), month, true, kUsage))
        return 1;
    // A four-digit year and a month from 1 to 12 are checked before the installation is opened.
    if (month < 1 || month > 12 || year < 1900 || year > 9999) {
        printError(QStringLiteral("the month runs from 1 to 12, the year has four digits\n") + kUsage);
        return 1;
    }
    // The copy without --set and --db must be empty; args keeps them for takeAccountSet.
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    if (!noUnknownArguments(left, kUsage) || !openInstallation(inv))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    const Connection books(set.dbname);
    ReportContext context;
    context.database = set.dbname;
    context.dwmc = set.dwmc, context.dwzg = set.dwzg, context.dwkj = set.dwkj;
    context.year = year, context.month = month;
    // The range always starts at month 1 and ends at the requested month, so --month 5 reports
    // months 1 to 5.
    context.m1 = 1, context.m2 = month;
    context.beginYear = set.beginYear, context.beginMonth = set.beginMonth;
    // The monetary codes are read from the set's own database and handed to the generator with the
    // context.
    context.monetaryCodes = ReadMonetaryCodes(books);
    const ReportGeneration r = GenerateMonthReport(books, context, set.id, inv.s.app.dataRoot, inv.s.app.reportRoot);
    // The generator's log lines are printed even when the workbook is written.
    for (const QString& line : r.log)
        printError(line);
    if (!r.written) {
        printError(r.error);
        return 1;
    }
    // JSON gets one map per sheet; text gets one line per sheet in the same order.
    QVariantList sheets;
    QStringList text;
    for (const SheetFormulaCells& sheet : r.sheets) {
        sheets << QVariantMap{{QStringLiteral("name"), sheet.name},
                              {QStringLiteral("formulaCells"), sheet.formulas},
                              {QStringLiteral("errorCells"), sheet.errors}};
        text << QStringLiteral("%1 (%2 formula cells, %3 errors)").arg(sheet.name).arg(sheet.formulas).arg(sheet.errors);
    }
    inv.out.fields({{QStringLiteral("output"), r.output},
                    {QStringLiteral("sheets"), inv.out.json ? QVariant(sheets) : QVariant(text)}});
    return 0;
}

// Checks a report definition file against the set's account codes and lists each finding. The exit
// status is 1 when there is any finding.
int lint(const Invocation& inv, QStringList args)
{
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    // Once --set and --db are taken, exactly one argument that is not an option must remain: the
    // definition file.
    if (left.size() != 1 || left.first().startsWith(QLatin1String("--"))) {
        printError(kUsage);
        return 1;
    }
    const QString file = left.first();
    args.removeOne(file);
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    // Every dm of kjkmGL is collected as the set of codes the definition's formulas are checked
    // against.
    QSet<QString> codes;
    const Connection books(set.dbname);
    Statement st(books, QStringLiteral("select dm from kjkmGL"));
    while (st.step())
        codes.insert(st.value(0).toString());
    QString error;
    // The path is made absolute from the current directory before it is read.
    const QList<LintFinding> findings = LintReportDefinition(QFileInfo(file).absoluteFilePath(), codes, &error);
    // A non-empty error means the file could not be checked at all; this differs from a list of
    // findings.
    if (!error.isEmpty()) {
        printError(error);
        return 1;
    }
    std::vector<QVariantList> rows;
    for (const LintFinding& f : findings)
        rows.push_back({f.sheet, f.cell, f.formula, f.problem});
    inv.out.table({QStringLiteral("sheet"), QStringLiteral("cell"), QStringLiteral("formula"), QStringLiteral("problem")},
                  rows);
    return findings.isEmpty() ? 0 : 1;
}

} // namespace

// The first argument selects generate, lint, list or import, and the remaining arguments go to
// that handler.
int verbReport(const Invocation& inv)
{
    QStringList args = inv.args;
    const QString what = args.isEmpty() ? QString() : args.takeFirst();
    if (what == QLatin1String("generate"))
        return generate(inv, args);
    if (what == QLatin1String("lint"))
        return lint(inv, args);
    if (what == QLatin1String("list"))
        return verbReportList(inv, args);
    if (what == QLatin1String("import"))
        return verbReportImport(inv, args);
    printError(kUsage);
    return 1;
}

} // namespace korvel::cli
