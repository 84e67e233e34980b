// voucher check: checking account sets as the voucher-check window does.
#include "cli/Verbs.h"

#include "vouchers/VoucherCheck.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace korvel::cli {

namespace {

// Printed after any parse or range error; the flags it lists are those the function below takes
// out of the argument list, and anything else left over is refused as unknown.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli voucher check (--set NAME [--set NAME...] | --all) --year Y --from-month A --to-month B [--no-basic]\n"
    "         [--renumber] --user CODE   (the optional tests follow cw.ini [RunParams]; exit 1 when an error (▲) was found)");

// One account set's outcome as a map for the JSON output; since QVariantMap orders its keys, each
// object's keys come out sorted rather than in the order written here.
QVariantMap Described(const VoucherCheckOutcome& o)
{
    return {{QStringLiteral("set"), o.set},
            {QStringLiteral("status"), VoucherCheckStatusName(o.status)},
            {QStringLiteral("errors"), o.errors},
            {QStringLiteral("hints"), o.hints},
            {QStringLiteral("repairs"), o.repairs},
            {QStringLiteral("memo"), o.memo}};
}

} // namespace

int verbVoucherCheck(const Invocation& inv, QStringList args)
{
    VoucherCheckRequest request;
    // The three options are required and must be whole numbers; the chain stops at the first one
    // that is missing or not a number, and that helper has already printed the reason.
    if (!takeIntOption(args, QStringLiteral("--year"), request.year, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--from-month"), request.fromMonth, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--to-month"), request.toMonth, true, kUsage))
        return 1;
    // With fromMonth ≥ 1, toMonth ≤ 12 and from ≤ to, both months lie in 1..12; e.g. --from-month
    // 5 --to-month 4 is refused here.
    if (request.year < 1972 || request.year > 3000 || request.fromMonth < 1 || request.toMonth > 12 || request.fromMonth > request.toMonth) {
        printError(QStringLiteral("the months run from 1 to 12 (from ≤ to), the year from 1972 to 3000\n") + kUsage);
        return 1;
    }
    AccountSetChoice choice;
    if (!takeAccountSetChoice(args, kUsage, choice))
        return 1;
    // removeAll drops every repetition, so a flag given twice still counts once and is never
    // reported as unknown.
    request.basic = args.removeAll(QStringLiteral("--no-basic")) == 0;
    request.renumber = args.removeAll(QStringLiteral("--renumber")) > 0;
    const QString user = takeOption(args, QStringLiteral("--user"));
    // takeOption leaves a trailing "--user" that has no value in args; removing it here keeps it
    // from being reported as unknown, and the empty user is refused at login instead.
    args.removeAll(QStringLiteral("--user"));
    if (!noUnknownArguments(args, kUsage))
        return 1;
    QList<qint64> ids;
    // The installation must be open before the operator can log in, and the set names are resolved
    // only after the rights check; "checked" completes the "can be …" message for a name that is
    // not offered.
    if (!openInstallation(inv) || !logInForChange(inv.s, user, 50, 57) || !chosenAccountSetIds(inv.s, choice, QStringLiteral("checked"), ids))
        return 1;

    // The optional tests are read from the settings file on every run rather than from the command
    // line.
    request.switches = ReadVoucherCheckSwitches(inv.s.app.settingsFile());
    const VoucherCheckRun run = RunVoucherCheck(inv.s, ids, request);
    if (inv.out.json) {
        QVariantList sets;
        for (const VoucherCheckOutcome& o : run.sets)
            sets << Described(o);
        // toJson ends with a newline, which trimmed removes so that printLine does not add an
        // empty line.
        printLine(QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(sets)).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        for (const VoucherCheckOutcome& o : run.sets) {
            printLine(QStringLiteral("set: ") + o.set);
            printLine(QStringLiteral("status: ") + VoucherCheckStatusName(o.status));
            printLine(QStringLiteral("errors: %1, hints: %2, repairs: %3").arg(o.errors).arg(o.hints).arg(o.repairs));
            printLine(QStringLiteral("memo:"));
            for (const QString& line : o.memo)
                printLine(QStringLiteral("  ") + line);
            printLine(QString());
        }
    }
    // Only a failed run or a found error gives exit 1; hints and repairs alone still give 0.
    return run.failed || run.errors > 0 ? 1 : 0;
}

} // namespace korvel::cli
