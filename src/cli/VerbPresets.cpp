// presets: the preset charts of accounts a new account set can start from.
#include "cli/Verbs.h"

#include "datastore/AccountSetCreation.h"
#include "database/Database.h"

namespace korvel::cli {

// Lists the preset charts with counts of their rows in three template tables. --all is passed to
// LoadPresets.
int verbPresets(const Invocation& inv)
{
    QStringList args = inv.args;
    const bool all = args.removeAll(QStringLiteral("--all")) > 0;
    // --all is the only argument accepted.
    if (!args.isEmpty()) {
        printError(QStringLiteral("usage: korvel-cli presets [--all]"));
        return 1;
    }
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    const auto presets = LoadPresets(inv.s, all);
    // An empty result means the presets could not be read, and the error names the template file.
    if (!presets) {
        printError(QStringLiteral("cannot read cwFrm.mdb"));
        return 1;
    }
    const QStringList columns = {QStringLiteral("code"),  QStringLiteral("name"),     QStringLiteral("kjgs"),
                                 QStringLiteral("bbXls"), QStringLiteral("accounts"), QStringLiteral("aux_accounts"),
                                 QStringLiteral("definitions"), QStringLiteral("discontinued")};
    std::vector<QVariantList> rows;
    const Connection frm(inv.s.app.templateDb());
    // Counts the rows of one template table whose zdbh equals the preset's. The table name comes
    // from the fixed literals below, and only the number is bound as a parameter.
    const auto count = [&frm](const char* table, int zdbh) {
        return frm.scalar(QStringLiteral("select count(*) from %1 where zdbh = ?1").arg(QLatin1String(table)), {zdbh});
    };
    // One row per preset. Each row runs three count queries against the template database.
    for (const Preset& p : *presets)
        rows.push_back({p.zdbh, p.mc, p.kjgs, p.bbXls, count("kjkmGL0", p.zdbh), count("fzkmGL0", p.zdbh),
                        count("pzAutoMcGL2_0", p.zdbh), p.discontinued()});
    inv.out.table(columns, rows);
    return 0;
}

} // namespace korvel::cli
