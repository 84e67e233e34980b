// korvel-cli: the headless companion of Korvel, on the same data and the same logic.
#include "books/BooksFunctions.h"
#include "database/Database.h"
#include "foundation/AppContext.h"
#include "foundation/Prompt.h"
#include "frame/Startup.h"
#include "cli/CliOutput.h"
#include "cli/Verbs.h"

#include <QCoreApplication>
#include <QStringList>

using namespace korvel;
using namespace korvel::cli;

namespace {

// Prints the full usage text through printError, the same channel as error messages. Called on a
// bad leading option, on a missing verb and on an unknown verb, and in each of these cases the
// caller then exits with 1.
void usage()
{
    printError(QStringLiteral(
        "usage: korvel-cli [--root DIR] [--json] VERB [ARGS]\n"
        "  --root DIR   installation folder holding cw.ini (default: the folder of korvel-cli)\n"
        "  --json       print results as JSON\n"
        "verbs:\n"
        "  check                         run the start-up checks and print what they found\n"
        "  account-sets [--include-paused]  list the account sets offered by the pickers\n"
        "  query NAME [VALUES...] (--set NAME | --db FILE)  run a stored query with its values\n"
        "  gen-book --lines N [--accounts A] [--aux K] [--year Y] [--name NAME] --user CODE\n"
        "                                write a synthetic account set (password on stdin)\n"
        "  presets [--all]               list the preset charts of accounts (--all: discontinued ones too)\n"
        "  create-account-set --name NAME --unit UNIT --start YYYY-MM [--preset CODE]\n"
        "      [--persons 主管,会计,审核,记账] [--kjgs DIGITS] --user CODE\n"
        "                                create an account set (password on stdin)\n"
        "  codes TEXT [TEXT...]          the pinyin and wubi codes of names (whole, as account, as auxiliary)\n"
        "  aux list|add|modify|delete|dedicate|import --set NAME ...\n"
        "                                the auxiliary accounts of an account set (korvel-cli aux for the details)\n"
        "  verify-totals (--set NAME | --db FILE) [--repair --user CODE]\n"
        "                                compare the kept line totals with the voucher lines; --repair rebuilds them\n"
        "  chart list (--set NAME | --db FILE) [--filter TEXT]   the chart of accounts\n"
        "  chart add|modify|delete (--set NAME | --db FILE) --code C [--new-code C2] [--name N] [--category 0-5]\n"
        "      [--direction 0|1] [--monetary 0|1] [--property P] [--remark R] [--aux ID] [--yes] --user CODE\n"
        "                                edit the chart as the account dialog does (password on stdin)\n"
        "  opening list --set NAME [--category general|detail|aux]   the opening balances of the start year\n"
        "  opening set --set NAME --code C [--aux ID] --figures N... --user CODE\n"
        "                                enter one account's opening figures as the entry window does\n"
        "  opening check --set NAME [--user CODE]   the full check of the opening balances (exit 1 when it fails)\n"
        "  voucher save [--modify] [--yes] FILE (--set NAME | --db FILE) --user CODE   save one voucher given as JSON\n"
        "  voucher show|list|delete|next|balance (--set NAME | --db FILE) --year Y --month M ...\n"
        "                                the vouchers of a month (korvel-cli voucher for the details)\n"
        "  functions                     the report functions a formula can call (the function list)\n"
        "  eval (--set NAME | --db FILE) --year Y --month M [--m1 M1 --m2 M2] FORMULA...\n"
        "                                report formulas evaluated for a month as a report generation would\n"
        "  calc [--to amount|qty] EXPR [EXPR...]   the calculator: each row's value and the total it sends\n"
        "  report generate (--set NAME | --db FILE) --year Y --month M\n"
        "                                the month's report workbook from the account set's definition\n"
        "  report lint FILE (--set NAME | --db FILE)   check a definition's formulas against the chart\n"
        "  report list --set NAME [--oldest-first]   the account set's generated report workbooks\n"
        "  report import --set NAME (--preset N | --from-set NAME2) --user CODE\n"
        "                                replace the report definition by a chart system's or another set's\n"
        "  auto-vouchers (--set NAME | --db FILE) [--year Y --month M --dry-run]\n"
        "                                the period-end definitions, or the vouchers a month would get (nothing written)\n"
        "  period-end (--set NAME... | --all) --year Y --month M [--renumber] --user CODE\n"
        "                                close a month as the period-end window does (passwords on stdin)\n"
        "  balances list (--set NAME | --db FILE) --year Y --month M [--category general|detail|aux] [--quantities]\n"
        "      [--sort-by-aux] [--accounts C,...]   the balance list of a month, as its window shows it\n"
        "  balances summary (--set NAME | --db FILE) --year Y --from-month A --to-month B [--category ...] [--quantities]\n"
        "                                the account summary of months with the voucher and attachment counts\n"
        "  ledger general|detail|journal --code C [--aux ID] --year Y [--from-month A --to-month B] [--totals-only]\n"
        "                                [--quantities]   a ledger's columns and rows as its window shows them"));
}

// Matches the verb by exact, case-sensitive comparison against each name in turn. The first match
// hands over the whole invocation, and that handler's return value becomes the process exit
// status. Adding a verb means adding one branch here and a line to usage().
int runVerb(const QString& verb, const Invocation& inv)
{
    if (verb == QLatin1String("check"))
        return verbCheck(inv);
    if (verb == QLatin1String("account-sets"))
        return verbAccountSets(inv);
    if (verb == QLatin1String("query"))
        return verbQuery(inv);
    if (verb == QLatin1String("gen-book"))
        return verbGenBook(inv);
    if (verb == QLatin1String("presets"))
        return verbPresets(inv);
    if (verb == QLatin1String("create-account-set"))
        return verbCreateAccountSet(inv);
    if (verb == QLatin1String("codes"))
        return verbCodes(inv);
    if (verb == QLatin1String("verify-totals"))
        return verbVerifyTotals(inv);
    if (verb == QLatin1String("aux"))
        return verbAux(inv);
    if (verb == QLatin1String("chart"))
        return verbChart(inv);
    if (verb == QLatin1String("opening"))
        return verbOpening(inv);
    if (verb == QLatin1String("voucher"))
        return verbVoucher(inv);
    if (verb == QLatin1String("functions"))
        return verbFunctions(inv);
    if (verb == QLatin1String("eval"))
        return verbEval(inv);
    if (verb == QLatin1String("calc"))
        return verbCalc(inv);
    if (verb == QLatin1String("report"))
        return verbReport(inv);
    if (verb == QLatin1String("auto-vouchers"))
        return verbAutoVouchers(inv);
    if (verb == QLatin1String("period-end"))
        return verbPeriodEnd(inv);
    if (verb == QLatin1String("balances"))
        return verbBalances(inv);
    if (verb == QLatin1String("ledger"))
        return verbLedger(inv);
    // An unrecognised verb is reported by name, followed by the full usage text, so the user sees
    // what is accepted.
    printError(QStringLiteral("unknown verb: ") + verb);
    usage();
    return 1;
}

} // namespace

// Parses the global options, picks the verb and hands the rest to runVerb. The context and prompt
// are created once here and given to the session for the whole run.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Enabled before any verb runs, so every verb has the books functions available.
    korvel::EnableBooksFunctions();
    // Drops the program name, so args holds only the user's words.
    QStringList args = app.arguments().mid(1);
    AppContext context;
    ConsolePrompt prompt;
    Invocation inv{Session{context, prompt}};
    // The default root is the executable's own folder, which matches the default the usage text
    // promises for --root.
    inv.root = QCoreApplication::applicationDirPath();
    // Only options before the verb are parsed here. Any other word starting with "--" ends the run
    // with usage and exit 1. For example, "--root /x check" sets the root and leaves "check" as
    // the verb, while "--root" with nothing after it falls to the else branch because args is then
    // empty.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--json")) {
            inv.out.json = true;
        } else if (opt == QLatin1String("--root") && !args.isEmpty()) {
            inv.root = args.takeFirst();
        } else {
            usage();
            return 1;
        }
    }
    // Options alone with no verb, or no arguments at all, are a usage error.
    if (args.isEmpty()) {
        usage();
        return 1;
    }
    // The first word that does not start with "--" is the verb. Everything after it, options
    // included, belongs to the verb.
    const QString verb = args.takeFirst();
    // --json may also follow the verb.
    if (args.removeAll(QStringLiteral("--json")) > 0)
        inv.out.json = true;
    // The verb handlers read their arguments from here, already without the verb itself.
    inv.args = args;
    // A database failure a verb does not say in its own words is said here, once for all verbs.
    try {
        return runVerb(verb, inv);
    } catch (const DbError& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
}
