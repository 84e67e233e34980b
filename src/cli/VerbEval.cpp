// eval: report formulas evaluated for an account set and month, as a report generation would.
#include "cli/Verbs.h"

#include "database/Database.h"
#include "reports/ReportFormula.h"
#include "reports/ReportFunctions.h"

namespace korvel::cli {

namespace {

const QString kUsage = QStringLiteral(
    "usage: korvel-cli eval (--set NAME | --db FILE) --year Y --month M [--m1 M1 --m2 M2] FORMULA...\n"
    "         each FORMULA with or without its leading \"?\"; prints formula, kind, value and error");

// Only the two auxiliary kinds have names of their own. Every other kind prints as "account".
QString kindName(SequenceKind k)
{
    switch (k) {
    case SequenceKind::Auxiliary:
        return QStringLiteral("auxiliary");
    case SequenceKind::Auxiliary2:
        return QStringLiteral("auxiliary2");
    default:
        return QStringLiteral("account");
    }
}

} // namespace

int verbEval(const Invocation& inv)
{
    QStringList args = inv.args;
    // m1 defaults to 1. m2 0 stands for "same as --month", resolved when the context is filled.
    int year = 0, month = 0, m1 = 1, m2 = 0;
    if (!takeIntOption(args, QStringLiteral("--year"), year, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--month"), month, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--m1"), m1, false, kUsage)
        || !takeIntOption(args, QStringLiteral("--m2"), m2, false, kUsage))
        return 1;
    // m1 and m2 may be 0 while month must be 1 to 12; --year is not range-checked here.
    if (month < 1 || month > 12 || m1 < 0 || m1 > 12 || m2 < 0 || m2 > 12) {
        printError(QStringLiteral("months run from 1 to 12\n") + kUsage);
        return 1;
    }
    // After --set and --db are stripped from a copy, the remaining words are the formulas. args
    // keeps the account-set option for takeAccountSet.
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    const QStringList options = optionsAmong(left);
    if (!noUnknownArguments(options, kUsage))
        return 1;
    if (left.isEmpty()) {
        printError(kUsage);
        return 1;
    }
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    // One connection serves the function caller and the sequence source for every formula of the
    // run.
    const Connection books(set.dbname);
    ReportContext context;
    context.database = set.dbname;
    context.dwmc = set.dwmc, context.dwzg = set.dwzg, context.dwkj = set.dwkj;
    context.year = year, context.month = month;
    // Example: "--month 6" without --m1 and --m2 gives m1 1 and m2 6.
    context.m1 = m1, context.m2 = m2 ? m2 : month;
    context.beginYear = set.beginYear, context.beginMonth = set.beginMonth;
    context.monetaryCodes = ReadMonetaryCodes(books);
    ReportFunctions functions(books, context);
    const ReportFunctionCaller caller = functions.caller();
    const SequenceSource source{&books, year};

    std::vector<QVariantList> rows;
    for (const QString& typed : left) {
        QString formula = typed.trimmed();
        // One leading ASCII "?" or full-width "？" is dropped; the row still shows the formula as
        // typed.
        if (formula.startsWith(QLatin1Char('?')) || formula.startsWith(QChar(0xFF1F)))
            formula.remove(0, 1);
        // A formula with no sequence kinds yields one "single" row. Otherwise it is evaluated once
        // per kind, each giving its own row.
        const QList<SequenceKind> kinds = SequenceKindsOf(formula);
        if (kinds.isEmpty()) {
            const FormulaValue v = EvaluateFormula(caller, formula);
            rows.push_back({typed, QStringLiteral("single"), v.value, v.error});
            continue;
        }
        for (const SequenceKind k : kinds) {
            const SequenceValues v = EvaluateSequence(caller, source, k, formula, 3000);
            // JSON output gets the sequence as a list; text output joins it with "|".
            rows.push_back({typed, kindName(k), inv.out.json ? QVariant(v.rows) : QVariant(v.rows.join(QLatin1Char('|'))), v.error});
        }
    }
    inv.out.table({QStringLiteral("formula"), QStringLiteral("kind"), QStringLiteral("value"), QStringLiteral("error")}, rows);
    return 0;
}

} // namespace korvel::cli
