// create-account-set: what the creation wizard does, from the command line.
#include "cli/Verbs.h"

#include "datastore/AccountSetCreation.h"

#include <QDate>
#include <QRegularExpression>

namespace korvel::cli {

// Every option is taken and checked before the installation opens. Then the user is logged in for
// the change, the preset and code structure are settled, and the whole request is validated before
// the account set is created.
int verbCreateAccountSet(const Invocation& inv)
{
    const QString usage = QStringLiteral(
        "usage: korvel-cli create-account-set --name NAME --unit UNIT --start YYYY-MM [--preset CODE] "
        "[--persons 主管,会计,审核,记账] [--kjgs DIGITS] --user CODE");
    QStringList args = inv.args;
    // Presence is recorded before takeOption takes the options out of args. This keeps "no --kjgs"
    // apart from an empty --kjgs.
    const bool hasPreset = args.contains(QStringLiteral("--preset"));
    const bool hasKjgs = args.contains(QStringLiteral("--kjgs"));
    NewAccountSet s;
    s.name = takeOption(args, QStringLiteral("--name"));
    s.unit = takeOption(args, QStringLiteral("--unit"));
    const QString start = takeOption(args, QStringLiteral("--start"));
    const QString presetText = takeOption(args, QStringLiteral("--preset"));
    const QString persons = takeOption(args, QStringLiteral("--persons"));
    const QString kjgs = takeOption(args, QStringLiteral("--kjgs"));
    const QString user = takeOption(args, QStringLiteral("--user"));
    // Any leftover word, option or positional, is refused, as this command takes no positional
    // arguments.
    if (!args.isEmpty()) {
        printError(QStringLiteral("unknown argument: ") + args.first());
        printError(usage);
        return 1;
    }
    // The pattern takes one to four digits, a dash, then one or two digits. "2024-3" gives year
    // 2024 and month 3, while "2024/03" is refused. Ranges are left to ValidateNewAccountSet.
    static const QRegularExpression period(QStringLiteral("^(\\d{1,4})-(\\d{1,2})$"));
    const auto m = period.match(start.trimmed());
    if (!m.hasMatch()) {
        printError(QStringLiteral("--start needs the start period as YYYY-MM"));
        printError(usage);
        return 1;
    }
    s.beginYear = m.captured(1).toInt();
    s.beginMonth = m.captured(2).toInt();
    // An absent --persons splits into one empty name, which leaves the head empty. "a,,b" fills
    // head, chief and auditor, with chief empty.
    const QStringList people = persons.split(QLatin1Char(','));
    if (people.size() > 4) {
        printError(QStringLiteral("--persons takes at most four names: 单位主管,会计主管,审核人,记帐人"));
        return 1;
    }
    QString* const targets[] = {&s.head, &s.chief, &s.auditor, &s.bookkeeper};
    // Names go in order to head, chief, auditor and bookkeeper. Fewer than four leave the rest
    // unset.
    for (int i = 0; i < people.size(); ++i)
        *targets[i] = people[i];

    // The preset lookup below needs the opened installation, so the login comes first.
    if (!openInstallation(inv) || !logInForChange(inv.s, user, 10, 11))
        return 1;

    // Without --preset the books start with an empty chart, as with "( 不选择 )".
    s.preset = 0;
    if (hasPreset) {
        bool ok = false;
        const int code = presetText.trimmed().toInt(&ok);
        // Zero, a negative or non-numeric code is refused with the same message as an unknown
        // preset.
        const auto preset = ok && code > 0 ? FindPreset(inv.s, code) : std::nullopt;
        if (!preset) {
            printError(QStringLiteral("no preset with the code ") + presetText + QStringLiteral(" (see korvel-cli presets)"));
            return 1;
        }
        // A preset's codes follow its structure.
        if (hasKjgs && kjgs.trimmed() != preset->kjgs) {
            printError(QStringLiteral("the preset's code structure is ") + preset->kjgs + QStringLiteral("; leave --kjgs out"));
            return 1;
        }
        // The preset's own zdbh and kjgs are stored, so the code structure always comes from the
        // preset when one is chosen.
        s.preset = preset->zdbh;
        s.kjgs = preset->kjgs;
    } else if (hasKjgs) {
        // Without a preset, the given --kjgs is stored as typed; with neither option,
        // NewAccountSet's own kjgs stays.
        s.kjgs = kjgs;
    }

    // The current year is passed so the start period can be judged against it. The validation
    // prints its own refusal.
    if (ValidateNewAccountSet(inv.s, s, QDate::currentDate().year()) != NewAccountSetField::None)
        return 1;  // the refusal has been said
    const auto made = CreateAccountSet(inv.s, s);
    if (!made)
        return 1;
    // start is rebuilt with a two-digit month, so "--start 2024-3" reports "2024-03".
    inv.out.fields({{QStringLiteral("id"), made->id},
                    {QStringLiteral("name"), made->name},
                    {QStringLiteral("file"), made->dbname},
                    {QStringLiteral("report_definition"), made->bbXls},
                    {QStringLiteral("report_definition_copied"), made->workbookCopied},
                    {QStringLiteral("preset"), s.preset},
                    {QStringLiteral("kjgs"), s.kjgs},
                    {QStringLiteral("start"), QStringLiteral("%1-%2").arg(s.beginYear).arg(s.beginMonth, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("accounts"), made->accounts},
                    {QStringLiteral("aux_accounts"), made->auxAccounts},
                    {QStringLiteral("definitions"), made->definitions},
                    {QStringLiteral("definition_lines"), made->definitionLines}});
    return 0;
}

} // namespace korvel::cli
