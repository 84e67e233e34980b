#include "cli/Verbs.h"

#include "app/AppContext.h"
#include "app/Settings.h"
#include "app/Startup.h"
#include "data/MyDBUtils.h"

#include <QDir>

namespace korvel::cli {

bool openInstallation(const Invocation& inv)
{
    return RunStartupChecks(QDir(inv.root).absolutePath());
}

int verbCheck(const Invocation& inv)
{
    // The steps one by one, so that each finding is printed; messages go to stderr.
    SetExeFolder(QDir(inv.root).absolutePath());
    const AppContext& ctx = appContext();
    QList<QPair<QString, QVariant>> found;
    found << qMakePair(QStringLiteral("exe_folder"), QVariant(ctx.exeFolder));
    const bool ini = CheckSettingsFile();
    found << qMakePair(QStringLiteral("settings_file"), QVariant(ini ? SettingsPath() : QStringLiteral("missing")));
    bool ok = ini;
    if (ok) {
        LoadSettings();
        found << qMakePair(QStringLiteral("data_root"), QVariant(ctx.dataRoot));
        const bool nameOk = CheckFolderName(ctx.dataRoot);
        found << qMakePair(QStringLiteral("folder_name"), QVariant(nameOk ? QStringLiteral("ok") : QStringLiteral("refused")));
        const bool dbs = nameOk && CheckSystemDatabases();
        found << qMakePair(QStringLiteral("system_databases"), QVariant(dbs ? QStringLiteral("ok") : QStringLiteral("missing")));
        ok = nameOk && dbs;
    }
    if (ok) {
        const bool current = UpgradeCheck();
        found << qMakePair(QStringLiteral("data_current"), QVariant(current ? QStringLiteral("yes") : QStringLiteral("no")));
        MoveReportFiles();
        ResolveReportRoot();
        found << qMakePair(QStringLiteral("report_root"), QVariant(ctx.reportRoot));
        found << qMakePair(QStringLiteral("account_set_files"), QVariant(CountAccountSetFiles()));
        const auto registered = CountRecords(QStringLiteral("cwSys.mdb"), QStringLiteral("select id from ztGL"));
        found << qMakePair(QStringLiteral("registered_account_sets"),
                           registered ? QVariant(*registered) : QVariant(QStringLiteral("unreadable")));
        ok = current && registered.has_value();
    }
    found << qMakePair(QStringLiteral("result"), QVariant(ok ? QStringLiteral("ok") : QStringLiteral("failed")));
    inv.out.fields(found);
    return ok ? 0 : 1;
}

int verbAccountSets(const Invocation& inv)
{
    if (!openInstallation(inv))
        return 1;
    const bool includePaused = inv.args.contains(QStringLiteral("--include-paused"));
    DatasetVar registry;
    QStringList names;
    // No account set is an empty list (the picker's note goes to stderr); an unreadable registry fails.
    LoadAccountSetPicker(registry, names, includePaused);
    if (!registry)
        return 1;
    const QStringList columns = {QStringLiteral("id"),       QStringLiteral("mc"),        QStringLiteral("dbname"),
                                 QStringLiteral("beginYear"), QStringLiteral("beginMonth"), QStringLiteral("jzYear"),
                                 QStringLiteral("jzMonth"),   QStringLiteral("pause")};
    std::vector<QVariantList> rows;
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
