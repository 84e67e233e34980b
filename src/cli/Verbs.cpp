/*
 * Shared helpers for the command-line verbs, plus the check, account-sets and query verbs. The
 * argument helpers remove each option they recognise from a QStringList, so that whatever remains
 * can be reported as unknown by noUnknownArguments. A verb typically parses its options, rejects
 * leftovers, opens the installation with openInstallation, then logs in or resolves its account
 * set (to a database file, a registry row or a list of ids) before acting. On failure a helper
 * prints its reason to stderr and returns false or an empty string, and the verb turns that into
 * exit status 1.
 */
#include "cli/Verbs.h"

#include "foundation/AppContext.h"
#include "frame/Operators.h"
#include "frame/Rights.h"
#include "foundation/Settings.h"
#include "frame/Startup.h"
#include "database/MyDBUtils.h"
#include "frame/SelectAccountSet.h"

#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <string>

namespace korvel::cli {

bool openInstallation(const Invocation& inv, StartupMode mode)
{
    // The root is made absolute before the startup checks, so a relative installation folder
    // works.
    return RunStartupChecks(inv.s, QDir(inv.root).absolutePath(), mode);
}

bool logInForChange(const Session& s, const QString& user, int parentRight, int entryRight)
{
    // The request is refused before any operator lookup, so a verb that changes data never
    // proceeds without naming someone.
    if (user.trimmed().isEmpty()) {
        printError(QStringLiteral("this verb changes data: name the operator with --user CODE (password on stdin)"));
        return false;
    }
    QString password;
    const auto op = FindOperator(LoadOperators(s), user);
    // One line of stdin is read only when the operator exists and has a non-empty mm; otherwise
    // the password stays empty and CheckLogin alone decides.
    if (op && !op->mm.isEmpty()) {
        std::string line;
        std::getline(std::cin, line);
        password = QString::fromStdString(line);
    }
    const auto checked = CheckLogin(s, user, password);
    if (!checked)
        return false;
    LogIn(s, *checked);
    // The rights are checked only after the login has been recorded in the session.
    return CheckRight(s, parentRight, entryRight);
}

bool noUnknownArguments(const QStringList& left, const QString& usage)
{
    if (left.isEmpty())
        return true;
    printError(QStringLiteral("unknown argument: ") + left.first());
    printError(usage);
    return false;
}

QStringList optionsAmong(QStringList args)
{
    // Keeps only entries that begin with "--"; free values such as query parameters are dropped,
    // so only option-looking words are left for the unknown-argument test.
    args.removeIf([](const QString& a) { return !a.startsWith(QLatin1String("--")); });
    return args;
}

QString takeOption(QStringList& args, const QString& name)
{
    // Only the first occurrence is taken: ["--set","A","--set","B"] yields "A" and leaves
    // ["--set","B"], so repeated calls walk repeatable options. A name that is the last entry,
    // with no value after it, gives an empty result and stays in args.
    const int i = args.indexOf(name);
    if (i < 0 || i + 1 >= args.size())
        return QString();
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}

bool takeIntOption(QStringList& args, const QString& name, int& value, bool required, const QString& usage)
{
    // When the option is absent, value is left untouched and the result is simply whether it was
    // optional.
    if (!args.contains(name)) {
        if (required)
            printError(name + QStringLiteral(" is required\n") + usage);
        return !required;
    }
    bool ok = false;
    // Surrounding spaces are trimmed before parsing; when parsing fails, value is still
    // overwritten (toInt gives 0) and false is returned.
    value = takeOption(args, name).trimmed().toInt(&ok);
    if (!ok)
        printError(name + QStringLiteral(" takes a whole number"));
    return ok;
}

QString takeAccountSetFile(const Session& s, QStringList& args)
{
    // --db takes precedence, and in that case --set is not consumed.
    const QString db = takeOption(args, QStringLiteral("--db"));
    if (!db.isEmpty()) {
        const QString path = s.app.dataFile(db);
        // The file is resolved under the data folder and checked with no prompt, so the message
        // printed next is the only one.
        if (AccountSetDbExists(path, nullptr))
            return path;
        printError(QStringLiteral("账套所对应的数据库不存在!") + QStringLiteral(" ") + path);
        return QString();
    }
    const QString set = takeOption(args, QStringLiteral("--set"));
    if (set.isEmpty()) {
        printError(QStringLiteral("name the account set with --set NAME or --db FILE"));
        return QString();
    }
    DatasetVar registry;
    DbFailure failure = DbFailure::Other;
    // The name is trimmed and compared with trim(mc), so spaces around either side do not stop a
    // match.
    if (!OpenQuery(registry, s.app.systemDb(), QStringLiteral("select dbname from ztGL where trim(mc) = ?1"),
                   {set.trimmed()}, &failure)) {
        printError(DbFailureText(s.app.systemDb(), failure));
        return QString();
    }
    if (registry->isEmpty()) {
        printError(QStringLiteral("no account set named ") + set);
        return QString();
    }
    const QString file = s.app.dataFile(registry->text(QStringLiteral("dbname")));
    // Here the session's prompt is passed, so the reason a registered set's file cannot be used
    // reaches the user through it.
    if (!AccountSetDbExists(file, &s.prompt))
        return QString();
    return file;
}

// The startup steps are repeated here rather than through openInstallation, so that each stage's
// finding is recorded before a failure stops the later ones.
int verbCheck(const Invocation& inv)
{
    if (!noUnknownArguments(inv.args, QStringLiteral("usage: korvel-cli check")))
        return 1;
    const Session& s = inv.s;
    // The steps one by one, so that each finding is printed; messages go to stderr.
    SetExeFolder(s, QDir(inv.root).absolutePath());
    const AppContext& ctx = s.app;
    QList<QPair<QString, QVariant>> found;
    found << qMakePair(QStringLiteral("exe_folder"), QVariant(ctx.exeFolder));
    // Settings are loaded only when the settings file was found; every later stage depends on the
    // stage before it.
    const bool ini = CheckSettingsFile(s);
    found << qMakePair(QStringLiteral("settings_file"), QVariant(ini ? s.app.settingsFile() : QStringLiteral("missing")));
    bool ok = ini;
    if (ok) {
        LoadSettings(s);
        found << qMakePair(QStringLiteral("data_root"), QVariant(ctx.dataRoot));
        const bool nameOk = CheckFolderName(s, ctx.dataRoot);
        found << qMakePair(QStringLiteral("folder_name"), QVariant(nameOk ? QStringLiteral("ok") : QStringLiteral("refused")));
        QString databases = QStringLiteral("not checked");
        // When the folder name is refused, the databases are not checked and the field stays "not
        // checked".
        const bool dbs = nameOk && CheckSystemDatabases(s, &databases);
        found << qMakePair(QStringLiteral("system_databases"), QVariant(databases));
        ok = nameOk && dbs;
    }
    if (ok) {
        // Run ReadOnly so that checking never upgrades or writes data; data that is not current
        // fails the result.
        const bool current = UpgradeCheck(s, StartupMode::ReadOnly);
        found << qMakePair(QStringLiteral("data_current"), QVariant(current ? QStringLiteral("yes") : QStringLiteral("no")));
        ResolveReportRoot(s);
        found << qMakePair(QStringLiteral("report_root"), QVariant(ctx.reportRoot));
        found << qMakePair(QStringLiteral("account_set_files"), QVariant(CountAccountSetFiles(s)));
        const auto registered = CountRecords(s.app.systemDb(), QStringLiteral("select id from ztGL"));
        found << qMakePair(QStringLiteral("registered_account_sets"),
                           registered ? QVariant(*registered) : QVariant(QStringLiteral("unreadable")));
        // A registered account set without its database fails the check; a database no row
        // names (left by an interrupted creation, or put there by hand) is only reported.
        const auto files = FindAccountSetFileProblems(s);
        found << qMakePair(QStringLiteral("missing_account_set_files"), files ? QVariant(files->missing) : QVariant(QStringLiteral("unreadable")));
        found << qMakePair(QStringLiteral("orphan_account_set_files"), files ? QVariant(files->orphans) : QVariant(QStringLiteral("unreadable")));
        ok = current && registered.has_value() && files && files->missing.isEmpty();
    }
    found << qMakePair(QStringLiteral("result"), QVariant(ok ? QStringLiteral("ok") : QStringLiteral("failed")));
    // All the collected fields are printed even when the result is failed, so the failing stage
    // can be seen.
    inv.out.fields(found);
    return ok ? 0 : 1;
}

int verbAccountSets(const Invocation& inv)
{
    QStringList args = inv.args;
    const bool includePaused = args.removeAll(QStringLiteral("--include-paused")) > 0;
    if (!noUnknownArguments(args, QStringLiteral("usage: korvel-cli account-sets [--include-paused]")))
        return 1;
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    DatasetVar registry;
    QStringList names;
    // No account set is an empty list (the picker's note goes to stderr); an unreadable registry fails.
    LoadAccountSetPicker(registry, names, includePaused, inv.s.app.systemDb(), inv.s.prompt);
    // The picker's return value is not used; a null registry means it could not be read, while an
    // empty one prints an empty table.
    if (!registry)
        return 1;
    const QStringList columns = {QStringLiteral("id"),       QStringLiteral("mc"),        QStringLiteral("dbname"),
                                 QStringLiteral("beginYear"), QStringLiteral("beginMonth"), QStringLiteral("jzYear"),
                                 QStringLiteral("jzMonth"),   QStringLiteral("pause")};
    std::vector<QVariantList> rows;
    // The rows follow the picker's order, with a fixed set of columns whatever else the registry
    // holds.
    for (registry->first(); !registry->eof(); registry->next()) {
        QVariantList r;
        for (const QString& c : columns)
            r << registry->value(c);
        rows.push_back(r);
    }
    inv.out.table(columns, rows);
    return 0;
}

} // namespace korvel::cli

namespace korvel::cli {

int verbQuery(const Invocation& inv)
{
    const QString usage = QStringLiteral("usage: korvel-cli query NAME [VALUES…] (--set NAME | --db FILE)");
    QStringList args = inv.args;
    // Values are positional; what looks like an option and is neither --set nor --db is unknown.
    QStringList options = args;
    takeOption(options, QStringLiteral("--set"));
    takeOption(options, QStringLiteral("--db"));
    if (!noUnknownArguments(optionsAmong(options), usage))
        return 1;
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    // This removes the --set or --db pair, leaving the query name first and its values after it.
    const QString file = takeAccountSetFile(inv.s, args);
    if (file.isEmpty())
        return 1;
    if (args.isEmpty()) {
        printError(usage);
        return 1;
    }
    const QString name = args.takeFirst();
    std::optional<DbFailure> failure;
    if (!ObjectExists(file, name, ObjectKind::StoredQuery, &failure)) {
        // A recorded failure means the database could not be read; otherwise the query simply does
        // not exist. The name is appended only in that second case, because + binds tighter than
        // ?:.
        printError(failure ? DbFailureText(file, *failure) : QStringLiteral("no stored query named ") + name);
        return 1;
    }
    // Values go in as text, as the windows pass them; the queries read years and months as numbers.
    Params values;
    for (const QString& a : args)
        values << QVariant(a);
    // For example, query Q 2024 3 runs "select * from Q" with the parameters "2024" and "3", bound
    // in that order.
    const Dataset ds(file, QStringLiteral("select * from ") + name, values);
    std::vector<QVariantList> rows;
    for (int r = 0; r < ds.recordCount(); ++r)
        rows.push_back(ds.row(r));
    inv.out.table(ds.fieldNames(), rows);
    return 0;
}

bool takeAccountSetChoice(QStringList& args, const QString& usage, AccountSetChoice& choice)
{
    // Each --set is taken in turn until none is left; a --set with no value also ends the loop.
    for (QString name = takeOption(args, QStringLiteral("--set")); !name.isEmpty(); name = takeOption(args, QStringLiteral("--set")))
        choice.names << name.trimmed();
    choice.all = args.removeAll(QStringLiteral("--all")) > 0;
    // Exactly one form is allowed: both --all and --set, or neither, is refused.
    if (choice.all == !choice.names.isEmpty()) {
        printError(QStringLiteral("name the account sets with --set NAME (repeatable) or take them all with --all\n") + usage);
        return false;
    }
    return true;
}

bool chosenAccountSetIds(const Session& s, const AccountSetChoice& choice, const QString& doing, QList<qint64>& ids)
{
    DatasetVar registry;
    QStringList offered;
    CollectingPrompt quiet;
    // Paused sets are not offered; the messages the picker gathers quietly are printed only when
    // it fails.
    if (!LoadAccountSetPicker(registry, offered, false, s.app.systemDb(), quiet)) {
        printError(quiet.said.join(QLatin1Char('\n')));
        return false;
    }
    // The ids come in registry order, not in the order the names were given, and a name repeated
    // on the command line does not add its id twice.
    for (registry->first(); !registry->eof(); registry->next())
        if (choice.all || choice.names.contains(registry->text(QStringLiteral("mc")).trimmed()))
            ids << registry->integer(QStringLiteral("id"));
    CloseQuery(registry, true);
    // Every named set must be among those offered, so an unknown or paused name fails the whole
    // choice even though ids were already collected.
    for (const QString& name : choice.names)
        if (!offered.contains(name)) {
            printError(QStringLiteral("no account set named ") + name + QStringLiteral(" can be ") + doing + QStringLiteral(" (unknown or paused)"));
            return false;
        }
    return true;
}

bool takeAccountSet(const Session& s, QStringList& args, AccountSetContext& set)
{
    const QString file = takeAccountSetFile(s, args);
    if (file.isEmpty())
        return false;
    DatasetVar registry;
    DbFailure failure = DbFailure::Other;
    if (!OpenQuery(registry, s.app.systemDb(), QStringLiteral("select * from ztGL"), {}, &failure)) {
        printError(DbFailureText(s.app.systemDb(), failure));
        return false;
    }
    // Both sides are compared as absolute paths, so a --db path and a registry dbname that lead to
    // the same file match.
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (registry->first(); !registry->eof(); registry->next())
        if (QFileInfo(s.app.dataFile(registry->text(QStringLiteral("dbname")))).absoluteFilePath() == wanted) {
            SelectAccountSet(s, *registry, 0, registry->text(QStringLiteral("mc")), set);
            // The first registry row whose file matches is bound; success also needs
            // SelectAccountSet to have filled dbname.
            return !set.dbname.isEmpty();
        }
    printError(QStringLiteral("no registered account set uses ") + file + QStringLiteral(" (its periods and people are kept there)"));
    return false;
}

} // namespace korvel::cli
