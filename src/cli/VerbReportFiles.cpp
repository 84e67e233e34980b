// report list | import: an account set's generated report workbooks, and the replacement of its
// report definition by a chart system's or another account set's.
#include "cli/Verbs.h"

#include "database/MyDBUtils.h"
#include "frame/Operators.h"
#include "reports/ReportFiles.h"
#include "reports/ReportImport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <iostream>
#include <sstream>

namespace korvel::cli {

namespace {

// The usage texts for the two verbs in this file.
const QString kListUsage = QStringLiteral("usage: korvel-cli report list --set NAME [--oldest-first]");
const QString kImportUsage =
    QStringLiteral("usage: korvel-cli report import --set NAME (--preset N | --from-set NAME2) --user CODE");

// Answers the import's question yes and its password question with the password the operator
// logged in with, keeping what is said.
class ImportPrompt final : public Prompt {
public:
    // Answers every yes/no question with yes, every text question with no answer, and every
    // password question with the password it was given. It records messages and yes/no questions
    // in said.
    explicit ImportPrompt(QString password)
        : password_(std::move(password))
    {
    }
    // In the order they were said; the last entry becomes the error text when the import fails.
    QStringList said;
    void message(const QString& text) override { said << text; }
    bool askYesNo(const QString& text) override
    {
        said << text;
        return true;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askPassword(const QString&, const QString&) override { return password_; }

private:
    QString password_;
};

// Logs the operator in as every changing verb does, and keeps the password line he gave on
// stdin, which the import asks for again.
bool logInKeepingPassword(const Session& s, const QString& user, QString& password)
{
    // A line is read only for a known operator with a non-empty mm. Otherwise the password stays
    // empty and logInForChange reads just a newline.
    const auto op = FindOperator(LoadOperators(s), user);
    std::string line;
    if (op && !op->mm.isEmpty())
        std::getline(std::cin, line);
    password = QString::fromStdString(line);
    // The line is put back into a string stream that stands in for cin's buffer, so logInForChange
    // reads the same password again.
    std::istringstream again(line + '\n');
    std::streambuf* stdinBuffer = std::cin.rdbuf(again.rdbuf());
    const bool in = logInForChange(s, user, 30, 44);
    // cin's own buffer is restored before `again` goes out of scope.
    std::cin.rdbuf(stdinBuffer);
    return in;
}

// Hidden and paused account sets are not offered by the design window.
bool isActive(const Session& s, const AccountSetContext& set)
{
    // The set counts as active only if its ztGL row has IsSelect and pause both false. A failed
    // count is treated like zero.
    const auto n = CountRecords(s.app.systemDb(), QStringLiteral("select id from ztGL where id = ?1 and (not IsSelect) and (not pause)"),
                                {set.id});
    if (n && *n > 0)
        return true;
    printError(QStringLiteral("account set ") + set.mc + QStringLiteral(" is hidden or paused"));
    return false;
}

} // namespace

// Prints the names of the set's generated report workbooks, newest first unless --oldest-first is
// given.
int verbReportList(const Invocation& inv, QStringList args)
{
    const bool oldestFirst = args.removeAll(QStringLiteral("--oldest-first")) > 0;
    const QString name = takeOption(args, QStringLiteral("--set"));
    if (name.isEmpty()) {
        printError(kListUsage);
        return 1;
    }
    if (!noUnknownArguments(args, kListUsage) || !openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    // A fresh list holding only --set NAME, so takeAccountSet sees nothing else.
    QStringList setArgs{QStringLiteral("--set"), name};
    AccountSetContext set;
    if (!takeAccountSet(inv.s, setArgs, set))
        return 1;
    const QStringList names = GeneratedReports(inv.s, set.id, oldestFirst ? ReportOrder::OldestFirst : ReportOrder::NewestFirst);
    // JSON prints one array of names; text prints one name per line.
    if (inv.out.json)
        printLine(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Indented)).trimmed());
    else
        for (const QString& n : names)
            printLine(n);
    return 0;
}

// Replaces the target set's report definition with a chart system's or another set's. The
// operator's password is reused for the import's own password question.
int verbReportImport(const Invocation& inv, QStringList args)
{
    const QString target = takeOption(args, QStringLiteral("--set"));
    const QString preset = takeOption(args, QStringLiteral("--preset"));
    const QString fromSet = takeOption(args, QStringLiteral("--from-set"));
    const QString user = takeOption(args, QStringLiteral("--user"));
    if (!noUnknownArguments(args, kImportUsage))
        return 1;
    bool presetNumber = false;
    const int zdbh = preset.toInt(&presetNumber);
    // Exactly one of --preset and --from-set must be given, and --preset must be a whole number.
    if (target.isEmpty() || preset.isEmpty() == fromSet.isEmpty() || (!preset.isEmpty() && !presetNumber)) {
        printError(kImportUsage);
        return 1;
    }
    if (!openInstallation(inv))
        return 1;
    QStringList targetArgs{QStringLiteral("--set"), target};
    AccountSetContext set;
    // Both the target and, below, the source set must be active, as isActive checks.
    if (!takeAccountSet(inv.s, targetArgs, set) || !isActive(inv.s, set))
        return 1;
    ReportImportSource source;
    if (!preset.isEmpty()) {
        source.kind = ReportSourceKind::ChartSystem;
        const auto systems = LoadChartSystems(inv.s);
        if (!systems) {
            // If the template database gives no specific problem, DbFailure::Other is used for the
            // text.
            printError(DbFailureText(inv.s.app.templateDb(), DatabaseProblem(inv.s.app.templateDb()).value_or(DbFailure::Other)));
            return 1;
        }
        // If several systems share the number, the last match is kept.
        for (const ChartSystem& c : *systems)
            if (c.zdbh == zdbh)
                source.system = c;
        if (!source.system) {
            printError(QStringLiteral("no chart system ") + preset + QStringLiteral(" (see korvel-cli presets --all)"));
            return 1;
        }
    } else {
        source.kind = ReportSourceKind::AccountSet;
        QStringList fromArgs{QStringLiteral("--set"), fromSet};
        AccountSetContext from;
        if (!takeAccountSet(inv.s, fromArgs, from) || !isActive(inv.s, from))
            return 1;
        source.accountSet = from;
    }
    QString password;
    // The login comes after both sets are resolved, so a rejected source never reads the password
    // line.
    if (!logInKeepingPassword(inv.s, user, password))
        return 1;
    ImportPrompt prompt(password);
    // The import runs with ImportPrompt, so its yes/no questions are answered yes without asking
    // anyone.
    const bool imported = ImportReportDefinition(Session{inv.s.app, prompt}, set, source);
    inv.out.fields({{QStringLiteral("imported"), imported}, {QStringLiteral("messages"), prompt.said}});
    if (!imported)
        printError(prompt.said.isEmpty() ? QStringLiteral("not imported") : prompt.said.last());
    return imported ? 0 : 1;
}

} // namespace korvel::cli
