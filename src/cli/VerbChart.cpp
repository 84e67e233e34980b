// chart: the chart of accounts of an account set — list it, add, modify and delete accounts with
// the same logic (and the same moves of postings) as the editor's account dialog.
#include "cli/Verbs.h"

#include "basics/ChartEditing.h"
#include "foundation/MyCheckInput.h"
#include "foundation/Prompt.h"

#include <QFileInfo>
#include <iostream>

namespace korvel::cli {

namespace {

// Shared by the list action and the three change actions, and printed whenever any of them refuses
// its arguments.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli chart list (--set NAME | --db FILE) [--filter TEXT]\n"
    "       korvel-cli chart add|modify|delete (--set NAME | --db FILE) --code C [--new-code C2] [--name N]\n"
    "           [--category 0-5] [--direction 0|1] [--monetary 0|1] [--property P] [--remark R] [--aux ID] [--yes] --user U");

// The registry row of the file: its code structure (kjgs) and name.
bool fillAccountSet(const Session& s, const QString& file, AccountSetContext& set)
{
    // Every registry row of the system database is read, and the first whose data file resolves to
    // the same absolute path as the given file wins. So "books/a.db" and its full path both match
    // the same row.
    DatasetVar registry;
    DbFailure failure = DbFailure::Other;
    if (!OpenQuery(registry, s.app.systemDb(), QStringLiteral("select id, mc, dbname, kjgs from ztGL"), {}, &failure)) {
        printError(DbFailureText(s.app.systemDb(), failure));
        return false;
    }
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (registry->first(); !registry->eof(); registry->next())
        if (QFileInfo(s.app.dataFile(registry->text(QStringLiteral("dbname")))).absoluteFilePath() == wanted) {
            set.id = static_cast<int>(registry->integer(QStringLiteral("id")));
            set.mc = registry->text(QStringLiteral("mc"));
            // The code structure is trimmed, so padding in the registry column does not reach the
            // chart logic.
            set.kjgs = registry->text(QStringLiteral("kjgs")).trimmed();
            // dbname keeps the file as the caller gave it, not the registry's own dbname text.
            set.dbname = file;
            return true;
        }
    printError(QStringLiteral("no registered account set uses ") + file + QStringLiteral(" (its code structure is kept there)"));
    return false;
}

// "--NAME VALUE" as a number in [lo, hi]; keeps dflt when absent. False (said) when not such a number.
bool takeNumber(QStringList& args, const QString& name, int lo, int hi, int& value)
{
    // An absent option leaves value as the caller set it; the callers here start from -1.
    if (!args.contains(name))
        return true;
    const QString text = takeOption(args, name).trimmed();
    bool ok = false;
    // The text is trimmed before toInt, so " 3" passes while "3x" fails. With lo 0 and hi 5, a
    // value of 6 is refused with the range named.
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi) {
        printError(name + QStringLiteral(" takes a number from %1 to %2").arg(lo).arg(hi));
        return false;
    }
    value = v;
    return true;
}

// Plain-text is judged on the raw value but the length limit on the trimmed one, so surrounding
// spaces never count. An absent option arrives as an empty text and passes both checks.
bool plainField(const QString& label, const QString& value, int maxLength)
{
    if (!IsPlainText(value)) {
        printError(label + QStringLiteral("含有控制字符或无效字符"));
        return false;
    }
    if (value.trimmed().size() > maxLength) {
        printError(label + QStringLiteral("最多 %1 个字").arg(maxLength));
        return false;
    }
    return true;
}

// The filter is taken first. Only --set or --db may remain among the options. The installation
// opens read-only, and the chart rows are read ordered by dm.
int listChart(const Invocation& inv, QStringList args)
{
    const QString filter = takeOption(args, QStringLiteral("--filter"));
    // The check works on a copy, so args still holds --set or --db for takeAccountSetFile below.
    QStringList unknown = args;
    takeOption(unknown, QStringLiteral("--set"));
    takeOption(unknown, QStringLiteral("--db"));
    if (!noUnknownArguments(unknown, kUsage) || !openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    const QString file = takeAccountSetFile(inv.s, args);
    if (file.isEmpty())
        return 1;
    DatasetVar rows;
    DbFailure failure = DbFailure::Other;
    if (!OpenQuery(rows, file, QStringLiteral("select * from kjkmGL order by dm"), {}, &failure)) {
        printError(DbFailureText(file, failure));
        return 1;
    }
    // Output columns are fixed and in this order, whatever else the chart table holds.
    const QStringList columns = {QStringLiteral("dm"), QStringLiteral("mc"), QStringLiteral("jc"), QStringLiteral("mj"),
                                 QStringLiteral("lb"), QStringLiteral("fx"), QStringLiteral("sx"), QStringLiteral("hb"),
                                 QStringLiteral("bz"), QStringLiteral("py"), QStringLiteral("wb")};
    std::vector<QVariantList> out;
    // FilterChart yields row numbers into rows, and each is read column by column through
    // fieldIndex.
    for (const int r : FilterChart(*rows, filter)) {
        QVariantList line;
        for (const QString& c : columns)
            line << rows->valueAt(r, rows->fieldIndex(c));
        out.push_back(line);
    }
    inv.out.table(columns, out);
    return 0;
}

} // namespace

int verbChart(const Invocation& inv)
{
    QStringList args = inv.args;
    if (args.isEmpty()) {
        printError(kUsage);
        return 1;
    }
    const QString action = args.takeFirst();
    // list returns before --yes and the field options are parsed, so listChart refuses those as
    // unknown.
    if (action == QLatin1String("list"))
        return listChart(inv, args);
    const bool add = action == QLatin1String("add"), modify = action == QLatin1String("modify"),
               remove = action == QLatin1String("delete");
    if (!add && !modify && !remove) {
        printError(QStringLiteral("unknown chart action: ") + action);
        printError(kUsage);
        return 1;
    }
    // removeAll drops every --yes, so repeating the flag is harmless.
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    // Presence is recorded before the options are taken out of args. On modify, a field whose
    // option is absent keeps its stored value, while an option that is given replaces the stored
    // value even when its value is empty.
    const bool hasName = args.contains(QStringLiteral("--name")), hasRemark = args.contains(QStringLiteral("--remark"));
    const bool hasNewCode = args.contains(QStringLiteral("--new-code"));
    const QString code = takeOption(args, QStringLiteral("--code")).trimmed();
    const QString newCode = takeOption(args, QStringLiteral("--new-code")).trimmed();
    const QString name = takeOption(args, QStringLiteral("--name"));
    const QString remark = takeOption(args, QStringLiteral("--remark"));
    const QString user = takeOption(args, QStringLiteral("--user"));
    const bool hasAux = args.contains(QStringLiteral("--aux"));
    const QString auxText = takeOption(args, QStringLiteral("--aux")).trimmed();
    // -1 means not given. The given flags below, not these values, decide what is written.
    int category = -1, direction = -1, monetary = -1, property = -1;
    // Must be evaluated before takeNumber takes these options out of args; afterwards contains
    // would always be false.
    const bool given[] = {args.contains(QStringLiteral("--category")), args.contains(QStringLiteral("--direction")),
                          args.contains(QStringLiteral("--monetary")), args.contains(QStringLiteral("--property"))};
    // Ranges: category 0 to 5, direction and monetary 0 or 1, property 0 to 14. The first bad one
    // ends the command with 1.
    if (!takeNumber(args, QStringLiteral("--category"), 0, 5, category) || !takeNumber(args, QStringLiteral("--direction"), 0, 1, direction)
        || !takeNumber(args, QStringLiteral("--monetary"), 0, 1, monetary) || !takeNumber(args, QStringLiteral("--property"), 0, 14, property))
        return 1;
    QStringList unknown = args;
    takeOption(unknown, QStringLiteral("--set"));
    takeOption(unknown, QStringLiteral("--db"));
    if (!noUnknownArguments(unknown, kUsage))
        return 1;
    if (code.isEmpty()) {
        printError(QStringLiteral("name the account with --code C"));
        printError(kUsage);
        return 1;
    }
    bool auxOk = true;
    // The id is parsed only when --aux is present, so "--aux abc" is refused while an absent --aux
    // leaves auxId at 0.
    const qint64 auxId = hasAux ? auxText.toLongLong(&auxOk) : 0;
    if (!auxOk) {
        printError(QStringLiteral("--aux takes the id of an auxiliary account (korvel-cli aux list)"));
        return 1;
    }
    // An empty --new-code or --name passes, since plainField accepts empty text; the code itself
    // was already required above.
    if (!plainField(QStringLiteral("科目名称"), name, 30) || !plainField(QStringLiteral("备注"), remark, 20)
        || !plainField(QStringLiteral("科目代码"), code, 20) || !plainField(QStringLiteral("科目代码"), newCode, 20))
        return 1;
    // Unlike list, the installation is opened without ReadOnly, as the actions below write the
    // chart.
    if (!openInstallation(inv))
        return 1;
    const QString file = takeAccountSetFile(inv.s, args);
    AccountSetContext set;
    if (file.isEmpty() || !fillAccountSet(inv.s, file, set))
        return 1;
    // The second number depends on the action: 32 for add, 33 for delete, 34 for modify.
    if (!logInForChange(inv.s, user, 30, add ? 32 : remove ? 33 : 34))
        return 1;

    // The console prompt is built from --yes, and the session handed to the chart logic carries
    // it, so that logic's questions go through it.
    ConsolePrompt prompt(yes);
    const Session s{inv.s.app, prompt};
    ChartChangeReport report;
    QString saved;
    bool ok = false;
    if (remove) {
        // On delete, the reported code is the one named by --code.
        ok = DeleteAccount(s, set, code, &report);
        saved = code;
    } else {
        ChartAccount old, edited;
        if (modify) {
            // Yields no value when the file has no account with that code.
            const std::optional<ChartAccount> stored = [&file, &code] {
                Connection c(file);  // closed before the change opens its own
                return ReadAccount(c, code);
            }();
            if (!stored) {
                printError(QStringLiteral("no account with the code ") + code);
                return 1;
            }
            // Both start from the stored account, so old keeps the before state while only the
            // given options change edited.
            old = edited = *stored;
            if (hasNewCode)
                edited.dm = newCode;
        } else {
            // On add, the account starts from a default ChartAccount carrying only the code.
            edited.dm = code;
            edited.hb = 0;  // the dialog preselects "否"
        }
        if (hasName)
            edited.mc = name;
        if (hasRemark)
            edited.bz = remark;
        if (given[0])
            edited.lb = category;
        if (given[1])
            edited.fx = direction;
        // An explicit --monetary overrides the "否" preselection set for add.
        if (given[2])
            edited.hb = monetary;
        if (given[3])
            edited.sx = property;
        ChartQuestions q;
        // The question goes to stderr and its answer is the --yes flag itself: true with --yes,
        // false without.
        q.confirmMoveToChild = [yes](const QString& title) {
            printError(title + QStringLiteral("\n系统将把该会计科目的上级科目的数据转移到本科目里！")
                       + (yes ? QStringLiteral(" (--yes: 确认)") : QStringLiteral(" (answer with --yes)")));
            return yes;
        };
        // With --aux, the given id is returned without looking at the choices. Without it, the
        // offered choices are listed as "id mc", or a note says there are none, and no choice is
        // returned.
        q.chooseAuxAccount = [hasAux, auxId](const QString& title, const Dataset& choices) -> std::optional<qint64> {
            if (hasAux)
                return auxId;
            QStringList offered;
            for (int r = 0; r < choices.recordCount(); ++r)
                offered << choices.valueAt(r, choices.fieldIndex(QStringLiteral("id"))).toString() + QLatin1Char(' ')
                        + choices.valueAt(r, choices.fieldIndex(QStringLiteral("mc"))).toString();
            printError(title + QStringLiteral("：请用 --aux ID 选择一个辅助科目")
                       + (offered.isEmpty() ? QStringLiteral("（没有可选的辅助科目）") : QStringLiteral("：") + offered.join(QStringLiteral("，"))));
            return std::nullopt;
        };
        // add saves in Add mode; modify saves in Modify mode with the before state in old. saved
        // receives the code as stored.
        ok = SaveAccount(s, set, add ? ChartDialogMode::Add : ChartDialogMode::Modify, old, edited, q, &report, &saved);
    }
    if (!ok)
        return 1;
    // The report counts what the change moved or deleted, printed as fields for both delete and
    // save.
    inv.out.fields({{QStringLiteral("code"), saved},
                    {QStringLiteral("moved_pzGL"), report.movedPzGL},
                    {QStringLiteral("moved_yeGL"), report.movedYeGL},
                    {QStringLiteral("deleted_accounts"), report.deletedAccounts},
                    {QStringLiteral("leaf_flags_changed"), report.leafFlagsChanged},
                    {QStringLiteral("notes"), report.notes}});
    return 0;
}

} // namespace korvel::cli
