// aux: the auxiliary accounts of an account set — list, add, modify, delete, dedicate, import.
#include "cli/Verbs.h"

#include "foundation/Prompt.h"
#include "basics/AuxAccounts.h"
#include "basics/AuxDedication.h"
#include "basics/AuxImport.h"
#include "basics/QuickPick.h"

#include <QHash>
#include <QSet>

namespace korvel::cli {

namespace {

// K is parsed by AuxEntryOfText; an unrecognised kind is rejected by each subcommand.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli aux list (--set NAME | --db FILE) [--kind K] [--filter T]\n"
    "       korvel-cli aux add --set NAME --kind K --name N [--unit U] [--address A] [--bank B] [--account NO]\n"
    "           [--contact P] [--tel T] [--fax F] [--email E] [--remark R] [--currency NAME] --user CODE\n"
    "       korvel-cli aux modify --set NAME (--id ID | --kind K --name N) [--new-name N2] [fields…] [--yes] --user CODE\n"
    "       korvel-cli aux delete --set NAME (--id ID | --kind K --name N) [--yes] --user CODE\n"
    "       korvel-cli aux dedicate --set NAME --account CODE --ids ID,ID,… --user CODE\n"
    "       korvel-cli aux import --set NAME --from-set NAME2 [--balance-year Y --balance-month M] --user CODE\n"
    "  K: 户头, 实物, 项目, 部门, 单位, 固定资产 or a bh number");

// The options naming fields of the dialog, and where each goes.
const QList<QPair<QString, QString AuxAccountFields::*>> kFieldOptions{
    {QStringLiteral("--unit"), &AuxAccountFields::dwmc},         {QStringLiteral("--address"), &AuxAccountFields::address},
    {QStringLiteral("--bank"), &AuxAccountFields::bankDetail},   {QStringLiteral("--account"), &AuxAccountFields::bankNO},
    {QStringLiteral("--contact"), &AuxAccountFields::ren},       {QStringLiteral("--tel"), &AuxAccountFields::tel},
    {QStringLiteral("--fax"), &AuxAccountFields::fax},           {QStringLiteral("--email"), &AuxAccountFields::eMail},
    {QStringLiteral("--remark"), &AuxAccountFields::bz},
};

// Options given with a value: "--x v" taken out of args into the map.
QHash<QString, QString> takeOptions(QStringList& args, const QStringList& names)
{
    // Only the first occurrence of each name is taken out. A repeat, or a name in last place with
    // no value after it, stays in args and is reported as unknown later.
    QHash<QString, QString> found;
    for (const QString& n : names) {
        const int i = args.indexOf(n);
        if (i >= 0 && i + 1 < args.size()) {
            found.insert(n, args[i + 1]);
            args.remove(i, 2);
        }
    }
    return found;
}

int list(const Invocation& inv, QStringList args)
{
    // args keeps --set and --db for takeAccountSetFile; the copy only checks that nothing unknown
    // was given.
    QStringList unknown = args;
    const auto opts = takeOptions(unknown, {QStringLiteral("--set"), QStringLiteral("--db"), QStringLiteral("--kind"), QStringLiteral("--filter")});
    if (!noUnknownArguments(unknown, kUsage) || !openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    // An empty name means no account set was resolved, and the command fails without printing
    // anything more here.
    const QString file = takeAccountSetFile(inv.s, args);
    if (file.isEmpty())
        return 1;
    DatasetVar rows;
    bool read = false;
    if (opts.contains(QStringLiteral("--kind"))) {
        const int entry = AuxEntryOfText(opts.value(QStringLiteral("--kind")));
        if (entry < 0) {
            printError(QStringLiteral("unknown kind: ") + opts.value(QStringLiteral("--kind")) + QLatin1Char('\n') + kUsage);
            return 1;
        }
        read = ReadAuxAccounts(rows, file, entry);
    } else {
        read = ReadAllAuxAccounts(rows, file);
    }
    if (!read) {
        // DatabaseProblem looks for the cause of the failure, and DbFailure::Other stands in when
        // it finds none.
        printError(DbFailureText(file, DatabaseProblem(file).value_or(DbFailure::Other)));
        return 1;
    }
    // The --filter text is matched against the py, wb and mc columns. The output keeps the
    // matching rows in the order the filter returns them, with every field of the dataset.
    const PickFilter filter(*rows, {QStringLiteral("py"), QStringLiteral("wb"), QStringLiteral("mc")});
    std::vector<QVariantList> out;
    for (int r : filter.matching(opts.value(QStringLiteral("--filter"))))
        out.push_back(rows->row(r));
    inv.out.table(rows->fieldNames(), out);
    return 0;
}

// add, modify and delete: one account named by --id or by kind and name.
int change(const Invocation& inv, const QString& what, QStringList args)
{
    // --yes is removed first so it is not taken for an unknown argument.
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    QStringList names{QStringLiteral("--id"), QStringLiteral("--kind"), QStringLiteral("--name"), QStringLiteral("--user")};
    // delete accepts no field options, so --tel or --currency given with delete is reported as
    // unknown.
    if (what != QLatin1String("delete")) {
        names << QStringLiteral("--currency");
        for (const auto& [option, member] : kFieldOptions)
            names << option;
    }
    if (what == QLatin1String("modify"))
        names << QStringLiteral("--new-name");
    const auto opts = takeOptions(args, names);
    QStringList unknown = args;
    takeOptions(unknown, {QStringLiteral("--set"), QStringLiteral("--db")});
    if (!noUnknownArguments(unknown, kUsage))
        return 1;
    const bool adding = what == QLatin1String("add");
    // An unrecognised kind gives -1, the same as no --kind at all.
    const int entry = opts.contains(QStringLiteral("--kind")) ? AuxEntryOfText(opts.value(QStringLiteral("--kind"))) : -1;
    // add needs a valid kind and a name. modify and delete need --id, or else a valid kind and a
    // name. Example: "aux delete --name X" without --kind fails with the usage text.
    if ((adding && (entry < 0 || !opts.contains(QStringLiteral("--name"))))
        || (!adding && !opts.contains(QStringLiteral("--id")) && (entry < 0 || !opts.contains(QStringLiteral("--name"))))) {
        printError(kUsage);
        return 1;
    }
    if (!openInstallation(inv))
        return 1;
    const QString file = takeAccountSetFile(inv.s, args);
    if (file.isEmpty())
        return 1;
    // The right checked depends on the subcommand: 35 for add, 36 for delete, 37 for modify.
    const int right = adding ? 35 : what == QLatin1String("delete") ? 36 : 37;
    if (!logInForChange(inv.s, opts.value(QStringLiteral("--user")), 30, right))
        return 1;
    ConsolePrompt answerYes(true);
    // With --yes, a prompt that answers yes replaces the session's prompt, so confirmations in the
    // save and delete steps pass without asking.
    const Session s{inv.s.app, yes ? static_cast<Prompt&>(answerYes) : inv.s.prompt};
    qint64 id = 0;
    AuxAccountFields f;
    f.entry = entry;
    if (!adding) {
        // --id takes precedence over kind and name. A non-numeric id becomes 0 and is rejected by
        // the id <= 0 test.
        id = opts.contains(QStringLiteral("--id")) ? opts.value(QStringLiteral("--id")).toLongLong()
                                                   : FindAuxAccount(file, entry, opts.value(QStringLiteral("--name")));
        // Reading the account also fills f with its stored fields, so modify changes only the
        // fields the options give.
        if (id <= 0 || !ReadAuxAccount(file, id, f)) {
            printError(QStringLiteral("no such auxiliary account"));
            return 1;
        }
    }
    if (what == QLatin1String("delete")) {
        if (!DeleteAuxAccount(s, file, id))
            return 1;
        inv.out.fields({{QStringLiteral("deleted"), id}});
        return 0;
    }
    // Name precedence for modify: --new-name first, then --name given next to --id. Otherwise the
    // stored name is kept.
    if (adding)
        f.mc = opts.value(QStringLiteral("--name"));
    else if (opts.contains(QStringLiteral("--new-name")))
        f.mc = opts.value(QStringLiteral("--new-name"));
    else if (opts.contains(QStringLiteral("--id")) && opts.contains(QStringLiteral("--name")))
        f.mc = opts.value(QStringLiteral("--name"));
    // Each field option given writes its value into its member of f through the member pointer.
    for (const auto& [option, member] : kFieldOptions)
        if (opts.contains(option))
            f.*member = opts.value(option);
    // A currency that is empty or only blanks clears the foreign flag, while wbMC still takes the
    // text as given.
    if (opts.contains(QStringLiteral("--currency"))) {
        f.foreign = !opts.value(QStringLiteral("--currency")).trimmed().isEmpty();
        f.wbMC = opts.value(QStringLiteral("--currency"));
    }
    qint64 saved = 0;
    // id is 0 when adding. saved receives the id the account ends up with, and the output reports
    // it.
    if (!SaveAuxAccount(s, file, id, f, &saved))
        return 1;
    inv.out.fields({{QStringLiteral("id"), saved}, {QStringLiteral("mc"), f.mc.trimmed()}, {QStringLiteral("kind"), AuxEntryName(f.entry)}});
    return 0;
}

int dedicate(const Invocation& inv, QStringList args)
{
    const auto opts = takeOptions(args, {QStringLiteral("--account"), QStringLiteral("--ids"), QStringLiteral("--user")});
    QStringList unknown = args;
    takeOptions(unknown, {QStringLiteral("--set"), QStringLiteral("--db")});
    if (!noUnknownArguments(unknown, kUsage) || !opts.contains(QStringLiteral("--account")) || !opts.contains(QStringLiteral("--ids"))) {
        printError(kUsage);
        return 1;
    }
    if (!openInstallation(inv))
        return 1;
    const QString file = takeAccountSetFile(inv.s, args);
    // The dedication window asks for no right beyond the one that opens the editor.
    if (file.isEmpty() || !logInForChange(inv.s, opts.value(QStringLiteral("--user")), 30, 31))
        return 1;
    // The code is compared trimmed and case-insensitively against the dm column below.
    const QString code = opts.value(QStringLiteral("--account")).trimmed();
    DatasetVar accounts;
    if (!ReadDedicationAccounts(accounts, file)) {
        printError(DbFailureText(file, DatabaseProblem(file).value_or(DbFailure::Other)));
        return 1;
    }
    int property = 0;
    // If several rows share the code, the last one sets the property. 0 means no row matched or
    // the matching row has no property.
    for (accounts->first(); !accounts->eof(); accounts->next())
        if (accounts->text(QStringLiteral("dm")).trimmed().compare(code, Qt::CaseInsensitive) == 0)
            property = static_cast<int>(accounts->integer(QStringLiteral("sx")));
    if (property == 0) {
        printError(QStringLiteral("no account with a property has the code ") + code);
        return 1;
    }
    QSet<qint64> ids;
    // Duplicate ids collapse in the set. A non-number becomes 0 and is checked like any other id
    // below.
    for (const QString& t : opts.value(QStringLiteral("--ids")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.insert(t.trimmed().toLongLong());
    std::vector<DedicationEntry> entries;
    if (!ReadDedicationList(file, code, property, entries)) {
        printError(DbFailureText(file, DatabaseProblem(file).value_or(DbFailure::Other)));
        return 1;
    }
    // There is one pair for each listed entry, true when --ids names it, so the save receives
    // every entry of the kind and not only the named ones.
    std::vector<std::pair<qint64, bool>> ticks;
    QSet<qint64> known;
    int ticked = 0;
    for (const DedicationEntry& e : entries) {
        ticks.emplace_back(e.id, ids.contains(e.id));
        known.insert(e.id);
        ticked += ids.contains(e.id) ? 1 : 0;
    }
    // Any id that is not among the listed entries stops the command before anything is saved.
    for (qint64 id : ids)
        if (!known.contains(id)) {
            printError(QStringLiteral("not an auxiliary account of the kind %1: %2").arg(AuxEntryName(AuxEntryOfKind(property))).arg(id));
            return 1;
        }
    if (!SaveDedication(inv.s, file, code, property, ticks))
        return 1;
    inv.out.fields({{QStringLiteral("account"), code}, {QStringLiteral("kind"), AuxEntryName(AuxEntryOfKind(property))},
                    {QStringLiteral("dedicated"), ticked}});
    return 0;
}

int importFrom(const Invocation& inv, QStringList args)
{
    const auto opts = takeOptions(args, {QStringLiteral("--from-set"), QStringLiteral("--balance-year"), QStringLiteral("--balance-month"),
                                         QStringLiteral("--user")});
    QStringList unknown = args;
    takeOptions(unknown, {QStringLiteral("--set"), QStringLiteral("--db")});
    if (!noUnknownArguments(unknown, kUsage) || !opts.contains(QStringLiteral("--from-set"))) {
        printError(kUsage);
        return 1;
    }
    std::optional<std::pair<int, int>> period;
    // Either option alone triggers the period check, with the other option passed as empty text.
    // The check runs before the installation is opened.
    if (opts.contains(QStringLiteral("--balance-year")) || opts.contains(QStringLiteral("--balance-month"))) {
        std::pair<int, int> p;
        if (!CheckImportPeriod(inv.s.prompt, opts.value(QStringLiteral("--balance-year")), opts.value(QStringLiteral("--balance-month")), &p))
            return 1;
        period = p;
    }
    if (!openInstallation(inv))
        return 1;
    const QString target = takeAccountSetFile(inv.s, args);
    if (target.isEmpty())
        return 1;
    // The source set is resolved the same way as the target, from a --set argument list built
    // here.
    QStringList from{QStringLiteral("--set"), opts.value(QStringLiteral("--from-set"))};
    const QString source = takeAccountSetFile(inv.s, from);
    // Importing is checked against right 35, the same right as adding an account.
    if (source.isEmpty() || !logInForChange(inv.s, opts.value(QStringLiteral("--user")), 30, 35))
        return 1;
    AuxImportResult result;
    if (!ImportAuxAccounts(inv.s, target, source, period, {}, &result))
        return 1;
    inv.out.fields({{QStringLiteral("imported"), result.imported}});
    return 0;
}

} // namespace

int verbAux(const Invocation& inv)
{
    QStringList args = inv.args;
    // The first argument chooses the subcommand. A missing or unknown subcommand prints the usage
    // text and fails.
    const QString sub = args.isEmpty() ? QString() : args.takeFirst();
    if (sub == QLatin1String("list"))
        return list(inv, args);
    if (sub == QLatin1String("add") || sub == QLatin1String("modify") || sub == QLatin1String("delete"))
        return change(inv, sub, args);
    if (sub == QLatin1String("dedicate"))
        return dedicate(inv, args);
    if (sub == QLatin1String("import"))
        return importFrom(inv, args);
    printError(kUsage);
    return 1;
}

} // namespace korvel::cli
