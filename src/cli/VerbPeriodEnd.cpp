// period-end: closing a month for account sets as the period-end window does.
#include "cli/Verbs.h"

#include "vouchers/PeriodEnd.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>
#include <string>

namespace korvel::cli {

namespace {

// Stdin is read in order: the login password first, then, where the run asks for it, the
// confirming password.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli period-end (--set NAME [--set NAME...] | --all) --year Y --month M [--renumber] --user CODE\n"
    "       (the login password and, for an earlier month, the confirming password are read from stdin, one a line)");

// Shows what the logic says on the console and takes the confirming password from the next line of stdin.
class StdinPasswordPrompt final : public Prompt {
public:
    // Passes every message and question on to inner_, except password questions, which read one
    // line from stdin.
    explicit StdinPasswordPrompt(Prompt& inner)
        : inner_(inner)
    {
    }
    void message(const QString& text) override { inner_.message(text); }
    bool askYesNo(const QString& text) override { return inner_.askYesNo(text); }
    std::optional<QString> askText(const QString& c, const QString& l, const QString& i) override { return inner_.askText(c, l, i); }
    std::optional<QString> askPassword(const QString&, const QString& label) override
    {
        // The label goes through printError, not printLine, so it stays apart from the result
        // lines.
        printError(label);
        std::string line;
        // At end of input, or if the read fails, there is no answer (nullopt).
        if (!std::getline(std::cin, line))
            return std::nullopt;
        return QString::fromStdString(line);
    }

private:
    // A reference to the session's prompt, which must outlive this object; it does, since it is
    // inv.s.prompt.
    Prompt& inner_;
};

// One set's outcome as a map for the JSON array. Cents are divided by 100, so 12345 becomes
// 123.45.
QVariantMap Described(const PeriodEndOutcome& o)
{
    QVariantList vouchers, sheets;
    for (const GeneratedAutoVoucher& v : o.autoVouchers)
        vouchers << QVariantMap{{QStringLiteral("pzh"), v.pzh},
                                {QStringLiteral("zy"), v.zy},
                                {QStringLiteral("lines"), v.lines},
                                {QStringLiteral("debit"), v.debitCents / 100.0},
                                {QStringLiteral("credit"), v.creditCents / 100.0}};
    for (const SheetFormulaCells& sheet : o.report.sheets)
        sheets << QVariantMap{{QStringLiteral("name"), sheet.name},
                              {QStringLiteral("formulaCells"), sheet.formulas},
                              {QStringLiteral("errorCells"), sheet.errors}};
    // The report's output path is left empty unless the workbook was written.
    return {{QStringLiteral("set"), o.set},
            {QStringLiteral("status"), PeriodEndStatusName(o.status)},
            {QStringLiteral("reason"), o.reason},
            {QStringLiteral("autoVouchers"), vouchers},
            {QStringLiteral("renumbered"), o.renumbered},
            {QStringLiteral("openingRows"), o.openingRows},
            {QStringLiteral("report"),
             QVariantMap{{QStringLiteral("output"), o.report.written ? o.report.output : QString()}, {QStringLiteral("sheets"), sheets}}},
            {QStringLiteral("period"), QVariantMap{{QStringLiteral("jzYear"), o.period.year}, {QStringLiteral("jzMonth"), o.period.month}}},
            {QStringLiteral("memo"), o.memo},
            {QStringLiteral("seconds"), o.seconds}};
}

// The text form of the same outcome, with amounts to two decimals and the memo lines indented.
void PrintText(const PeriodEndOutcome& o)
{
    printLine(QStringLiteral("set: ") + o.set);
    printLine(QStringLiteral("status: ") + PeriodEndStatusName(o.status));
    if (!o.reason.isEmpty())
        printLine(QStringLiteral("reason: ") + o.reason);
    for (const GeneratedAutoVoucher& v : o.autoVouchers)
        printLine(QStringLiteral("autoVoucher: %1 %2 (%3 lines, debit %4, credit %5)")
                      .arg(v.pzh)
                      .arg(v.zy)
                      .arg(v.lines)
                      .arg(v.debitCents / 100.0, 0, 'f', 2)
                      .arg(v.creditCents / 100.0, 0, 'f', 2));
    printLine(QStringLiteral("renumbered: ") + (o.renumbered ? QStringLiteral("yes") : QStringLiteral("no")));
    printLine(QStringLiteral("openingRows: %1").arg(o.openingRows));
    printLine(QStringLiteral("report: ") + (o.report.written ? o.report.output : QStringLiteral("none")));
    for (const SheetFormulaCells& sheet : o.report.sheets)
        printLine(QStringLiteral("  %1 (%2 formula cells, %3 errors)").arg(sheet.name).arg(sheet.formulas).arg(sheet.errors));
    printLine(QStringLiteral("period: %1.%2").arg(o.period.year).arg(o.period.month));
    printLine(QStringLiteral("seconds: %1").arg(o.seconds, 0, 'f', 2));
    printLine(QStringLiteral("memo:"));
    for (const QString& line : o.memo)
        printLine(QStringLiteral("  ") + line);
}

} // namespace

// Closes the given month for each chosen account set and prints one outcome per set. The exit
// status is 1 if the run failed.
int verbPeriodEnd(const Invocation& inv)
{
    QStringList args = inv.args;
    int year = 0, month = 0;
    if (!takeIntOption(args, QStringLiteral("--year"), year, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--month"), month, true, kUsage))
        return 1;
    // The year and month are checked before any set is resolved or anyone logs in.
    if (month < 1 || month > 12 || year < 1972 || year > 3000) {
        printError(QStringLiteral("the month runs from 1 to 12, the year from 1972 to 3000\n") + kUsage);
        return 1;
    }
    AccountSetChoice choice;
    if (!takeAccountSetChoice(args, kUsage, choice))
        return 1;
    // Every copy of the flag is removed, so it may be given more than once.
    const bool renumber = args.removeAll(QStringLiteral("--renumber")) > 0;
    const QString user = takeOption(args, QStringLiteral("--user"));
    // Any --user still left after takeOption is removed before the unknown-argument check.
    args.removeAll(QStringLiteral("--user"));
    if (!noUnknownArguments(args, kUsage))
        return 1;
    QList<qint64> ids;
    // The order matters: logInForChange reads the login password from stdin before RunPeriodEnd
    // can ask for the confirming password on the next line.
    if (!openInstallation(inv) || !logInForChange(inv.s, user, 50, 58) || !chosenAccountSetIds(inv.s, choice, QStringLiteral("closed"), ids))
        return 1;

    // Only password questions are redirected to stdin. Everything else still goes to the session's
    // prompt.
    StdinPasswordPrompt prompt(inv.s.prompt);
    const Session s{inv.s.app, prompt};
    const PeriodEndRun run = RunPeriodEnd(s, ids, {year, month, renumber});
    // JSON prints a single array over all sets; text prints one block per set, each followed by a
    // blank line.
    if (inv.out.json) {
        QVariantList sets;
        for (const PeriodEndOutcome& o : run.sets)
            sets << Described(o);
        printLine(QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(sets)).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        for (const PeriodEndOutcome& o : run.sets) {
            PrintText(o);
            printLine(QString());
        }
    }
    return run.failed ? 1 : 0;
}

} // namespace korvel::cli
