// auto-vouchers: the period-end definitions of an account set, and what they would generate.
#include "cli/Verbs.h"

#include "database/Database.h"
#include "reports/ReportFunctions.h"
#include "vouchers/AutoVoucherDefinitions.h"
#include "vouchers/AutoVouchers.h"

#include <QVariantMap>

namespace korvel::cli {

namespace {

// Only --set/--db are needed to list the definitions; a period is accepted only together with
// --dry-run.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli auto-vouchers (--set NAME | --db FILE) [--year Y --month M --dry-run]\n"
    "         without a period: the definitions; with a period and --dry-run: the vouchers the month would get\n"
    "         (nothing is written: the automatic vouchers are written only by period-end processing)");

// Each definition becomes one seven-column row, in the order ReadAutoVoucherList returns them from
// the account set's database.
int listDefinitions(const Invocation& inv, const QString& file)
{
    std::vector<QVariantList> rows;
    for (const AutoVoucherListRow& d : ReadAutoVoucherList(file))
        rows.push_back({d.xh, d.bh, d.typeName, d.zy0, d.whenName, d.amountName, d.target});
    inv.out.table({QStringLiteral("xh"), QStringLiteral("bh"), QStringLiteral("type"), QStringLiteral("zy"), QStringLiteral("when"),
                   QStringLiteral("carried"), QStringLiteral("to")},
                  rows);
    return 0;
}

// Builds a report context for the set and period, runs generation inside a transaction that is
// never committed, and then prints the vouchers and the memo.
int dryRun(const Invocation& inv, const AccountSetContext& set, int year, int month)
{
    Connection books(set.dbname);
    ReportContext context;
    context.database = set.dbname;
    context.dwmc = set.dwmc, context.dwzg = set.dwzg, context.dwkj = set.dwkj;
    // The report range runs from month 1 to the chosen month of the year.
    context.year = year, context.month = month, context.m1 = 1, context.m2 = month;
    context.beginYear = set.beginYear, context.beginMonth = set.beginMonth;
    context.monetaryCodes = ReadMonetaryCodes(books);
    const AutoVoucherPeople people{inv.s.app.userName, set.dwsh, set.dwjz, set.dwzg};
    AutoVoucherResult result;
    {
        // Never committed: the guard rolls everything back.
        Transaction t(books);
        // result is declared outside the block, so the generated summary remains after the
        // transaction scope ends.
        result = GenerateAutomaticVouchers(books, context, people);
    }
    const QStringList columns{QStringLiteral("pzh"), QStringLiteral("zy"), QStringLiteral("lines"), QStringLiteral("debit"),
                              QStringLiteral("credit")};
    std::vector<QVariantList> rows;
    for (const GeneratedAutoVoucher& v : result.vouchers)
        rows.push_back({v.pzh, v.zy, v.lines, static_cast<double>(v.debitCents) / 100.0, static_cast<double>(v.creditCents) / 100.0});
    // For JSON, each row becomes a map keyed by column name, so the vouchers and the memo go out
    // as one object.
    if (inv.out.json) {
        QVariantList vouchers;
        for (const QVariantList& r : rows) {
            QVariantMap m;
            for (int i = 0; i < columns.size(); ++i)
                m.insert(columns[i], r[i]);
            vouchers << m;
        }
        inv.out.fields({{QStringLiteral("vouchers"), vouchers}, {QStringLiteral("memo"), result.memo}});
        return 0;
    }
    inv.out.table(columns, rows);
    printLine(QStringLiteral("memo:"));
    for (const QString& line : result.memo)
        printLine(line);
    return 0;
}

} // namespace

int verbAutoVouchers(const Invocation& inv)
{
    QStringList args = inv.args;
    int year = 0, month = 0;
    // false makes both options optional; a missing option leaves its value at 0.
    if (!takeIntOption(args, QStringLiteral("--year"), year, false, kUsage)
        || !takeIntOption(args, QStringLiteral("--month"), month, false, kUsage))
        return 1;
    const bool dry = args.removeAll(QStringLiteral("--dry-run")) > 0;
    // --set and --db are removed only from this copy, to check for unknown arguments. args keeps
    // them for takeAccountSet.
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    if (!noUnknownArguments(left, kUsage))
        return 1;
    // Example: --year 2024 without --month gives month 0, so the period is rejected.
    const bool period = year != 0 || month != 0;
    if (period && (year == 0 || month < 1 || month > 12)) {
        printError(QStringLiteral("a period needs --year and --month (1 to 12)\n") + kUsage);
        return 1;
    }
    if (dry && !period) {
        printError(QStringLiteral("--dry-run needs --year and --month\n") + kUsage);
        return 1;
    }
    if (period && !dry) {
        printError(QStringLiteral("automatic vouchers are written only by period-end processing; add --dry-run to see them\n") + kUsage);
        return 1;
    }
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    try {
        // On a DbError during a dry run, the failure lines of period-end generation are printed
        // before the error text.
        return period ? dryRun(inv, set, year, month) : listDefinitions(inv, set.dbname);
    } catch (const DbError& e) {
        QStringList said = period ? AutoVoucherFailureLines() : QStringList();
        printError((said << QString::fromUtf8(e.what())).join(QLatin1Char('\n')));
        return 1;
    }
}

} // namespace korvel::cli
