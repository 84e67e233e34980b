// opening list|set|check: the opening balances of an account set's start year.
#include "cli/Verbs.h"

#include "basics/OpeningEntry.h"
#include "basics/OpeningList.h"
#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"

#include <QVariantMap>

namespace korvel::cli {

namespace {

// Printed whenever an action is unknown or its arguments don't fit; the figure counts it gives are
// the ones setFigures checks against the set's start month.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli opening list --set NAME [--category general|detail|aux]\n"
    "       korvel-cli opening set --set NAME --code C [--aux ID] --figures N... --user CODE\n"
    "         January start: year opening [quantity]; later start: year opening, accumulated debit,\n"
    "         accumulated credit, start-month balance [, the same four quantities]\n"
    "       korvel-cli opening check --set NAME [--user CODE]");

// The values after --figures up to the next option.
QStringList takeFigures(QStringList& args)
{
    // Empty when there is no --figures, so setFigures then rejects the call with the usage text.
    QStringList out;
    // Only the first --figures counts; a second one would stay in args and be reported as an
    // unknown argument.
    const int at = args.indexOf(QStringLiteral("--figures"));
    if (at < 0)
        return out;
    // Removing at the same index each time keeps `at` pointing at the next value as the list
    // shrinks. Example: ["--set","A","--figures","1","2","--user","u"] gives ["1","2"] and leaves
    // ["--set","A","--user","u"].
    args.removeAt(at);
    // Only a "--" prefix ends the values, so a negative figure such as "-5" is still taken as a
    // figure.
    while (at < args.size() && !args[at].startsWith(QLatin1String("--")))
        out << args.takeAt(at);
    return out;
}

// Lists the opening rows of the set's begin year in the view picked by --category.
int list(const Invocation& inv, QStringList args)
{
    const QString category = takeOption(args, QStringLiteral("--category"));
    // The copy loses --set only for the unknown-argument check; args keeps it for takeAccountSet
    // below.
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    if (!noUnknownArguments(left, kUsage))
        return 1;
    const QStringList categories{QStringLiteral("general"), QStringLiteral("detail"), QStringLiteral("aux")};
    // With no --category the view is 2, the position of "aux"; otherwise it is the name's
    // position, e.g. "detail" gives 1, and an unknown name gives -1. That position is passed on as
    // OpeningListView, so the list's order decides which view each name selects.
    const int view = category.isEmpty() ? 2 : int(categories.indexOf(category));
    if (view < 0) {
        printError(kUsage);
        return 1;
    }
    // Listing only reads, so the installation is opened read-only.
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    const OpeningListData data = LoadOpeningList(set.dbname, OpeningListView(view), set.beginYear);
    inv.out.table(data.columns, data.rows);
    return 0;
}

// Writes one account's (or one auxiliary account's) opening figures through SaveOpeningEntry and
// reports the result as fields.
int setFigures(const Invocation& inv, QStringList args)
{
    // The figures are taken out first, so their values are not treated as unknown arguments by the
    // later checks.
    const QStringList figures = takeFigures(args);
    const QString code = takeOption(args, QStringLiteral("--code"));
    const QString auxText = takeOption(args, QStringLiteral("--aux"));
    const QString user = takeOption(args, QStringLiteral("--user"));
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    if (!noUnknownArguments(left, kUsage))
        return 1;
    bool idOk = true;
    // An absent --aux gives id 0 with idOk left true; text that is not a whole number clears idOk,
    // and the call is rejected below.
    const qint64 auxId = auxText.isEmpty() ? 0 : auxText.toLongLong(&idOk);
    if (code.isEmpty() || figures.isEmpty() || !idOk) {
        printError(kUsage);
        return 1;
    }
    if (!openInstallation(inv))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    const bool january = set.beginMonth == 1;
    // January start: one amount, optionally a quantity. Later start: four amounts, optionally four
    // quantities. Any other count is refused before the operator logs in.
    const QList<int> counts = january ? QList<int>{1, 2} : QList<int>{4, 8};
    if (!counts.contains(int(figures.size()))) {
        printError(january ? QStringLiteral("the account set starts in January: --figures AMOUNT [QUANTITY]")
                           : QStringLiteral("the account set starts in month %1: --figures takes 4 amounts, then 4 quantities where kept")
                                 .arg(set.beginMonth));
        return 1;
    }
    // Every figure must parse as a decimal before anything is written.
    for (const QString& f : figures)
        if (!ParseDecimal(f)) {
            printError(QStringLiteral("not a number: ") + f);
            return 1;
        }
    // Eight slots, empty by default: four amounts followed by four quantities.
    QStringList eight(8);
    for (int i = 0; i < figures.size(); ++i)
        eight[january ? i * 4 : i] = figures[i];
    // The login comes only after all argument checks, so a rejected call never reads a password.
    if (!logInForChange(inv.s, user, 30, 39))
        return 1;
    OpeningBook book(set);
    const OpeningAccount* account = nullptr;
    // If several accounts share the code, the loop keeps the last one. The pointer stays valid
    // only while book lives.
    for (const OpeningAccount& a : book.accounts())
        if (a.code == code)
            account = &a;
    if (!account) {
        printError(QStringLiteral("no last-level account and no opening row with code ") + code);
        return 1;
    }
    // Id 0 matches no auxiliary account, so aux stays null and the entry is for the account
    // itself.
    const std::vector<OpeningAux> auxList = book.auxFor(*account);
    const OpeningAux* aux = nullptr;
    for (const OpeningAux& x : auxList)
        if (x.id == auxId)
            aux = &x;
    // An explicit --aux must be one of this account's auxiliary accounts.
    if (auxId != 0 && !aux) {
        printError(QStringLiteral("auxiliary account %1 is not one of account %2").arg(auxId).arg(code));
        return 1;
    }
    const OpeningFigures f = OpeningFiguresFromTexts(eight);
    // When OpeningDataCode gives 0 for these figures, the change is reported as "delete";
    // otherwise it is reported as "set".
    const QString action = OpeningDataCode(f) == 0 ? QStringLiteral("delete") : QStringLiteral("set");
    CollectingPrompt prompt;
    QStringList lines;
    const bool ok = SaveOpeningEntry(Session{inv.s.app, prompt}, book, account, auxList, aux, f, &lines);
    // The rule number is looked up again only when the save produced lines. Otherwise it is 0.
    const int rule = lines.isEmpty() ? 0
                                     : ValidateOpeningEntry(account, auxList, aux, f, book.januaryStart(), OpeningMode::Save, nullptr);
    // What the prompt collected comes first, then the save's own lines.
    QString message = prompt.said.join(QLatin1Char('\n'));
    if (!lines.isEmpty())
        message += QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    inv.out.fields({{QStringLiteral("ok"), ok}, {QStringLiteral("action"), action}, {QStringLiteral("rule"), rule},
                    {QStringLiteral("message"), message}});
    return ok ? 0 : 1;
}

// Runs the opening check for the set's begin year; with --user it may also write repairs.
int check(const Invocation& inv, QStringList args)
{
    const QString user = takeOption(args, QStringLiteral("--user"));
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    if (!noUnknownArguments(left, kUsage))
        return 1;
    // Only a check that may repair stale properties writes: without --user it only reads.
    if (!openInstallation(inv, user.isEmpty() ? StartupMode::ReadOnly : StartupMode::Writing))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    // Logging in happens only when --user is given, and that same condition lets RunOpeningCheck
    // repair.
    if (!user.isEmpty() && !logInForChange(inv.s, user, 30, 39))
        return 1;
    const OpeningCheck c = RunOpeningCheck(set.dbname, set.beginYear, !user.isEmpty());
    QList<QPair<QString, QVariant>> out{{QStringLiteral("passed"), c.passed}, {QStringLiteral("repaired"), c.repaired}};
    // When the message begins with this marker, the output is the eight totals plus the balanced
    // flag. Otherwise it is the failure text and the invalid entries.
    const bool totalsShown = c.message.startsWith(QStringLiteral("一、"));
    if (totalsShown) {
        // Index i here names c.totals[i], so the order of these names must follow the order of the
        // totals.
        const char* names[8] = {"debit_opening", "debit_accumulated_debit", "debit_accumulated_credit", "debit_month_opening",
                                "credit_opening", "credit_accumulated_debit", "credit_accumulated_credit",
                                "credit_month_opening"};
        for (int i = 0; i < 8; ++i)
            out.append({QString::fromLatin1(names[i]), c.totals[i]});
        out.append({QStringLiteral("balanced"), c.passed});
    } else {
        out.append({QStringLiteral("failure"), displayText(c.message)});
        out.append({QStringLiteral("invalid"), c.invalid});
    }
    inv.out.fields(out);
    return c.passed ? 0 : 1;
}

} // namespace

// The first argument selects the action and the rest is passed on. An empty or unknown action
// prints the usage and exits 1.
int verbOpening(const Invocation& inv)
{
    QStringList args = inv.args;
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    if (action == QLatin1String("list"))
        return list(inv, args);
    if (action == QLatin1String("set"))
        return setFigures(inv, args);
    if (action == QLatin1String("check"))
        return check(inv, args);
    printError(kUsage);
    return 1;
}

} // namespace korvel::cli
