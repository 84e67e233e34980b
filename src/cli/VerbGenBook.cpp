// gen-book: a synthetic account set in the data root, for trials and benchmarks.
#include "cli/Verbs.h"
#include "foundation/MyCheckInput.h"

#include "database/Database.h"
#include "devtools/SyntheticBook.h"

#include <QDate>
#include <QElapsedTimer>
#include <algorithm>

namespace korvel::cli {

namespace {

// Takes a whole-number option; false (with the reason on stderr) when it is there but not a number.
bool takeNumber(QStringList& args, const QString& name, qint64& value)
{
    // Presence is recorded before takeOption removes the option. An absent option leaves value as
    // the caller set it.
    const bool present = args.contains(name);
    const QString text = takeOption(args, name);
    if (!present)
        return true;
    bool ok = false;
    // Any whole number is accepted here, negative or huge; the range is judged later.
    const qint64 v = text.toLongLong(&ok);
    if (!ok) {
        printError(name + QStringLiteral(" needs a whole number"));
        return false;
    }
    value = v;
    return true;
}

} // namespace

int verbGenBook(const Invocation& inv)
{
    QStringList args = inv.args;
    const QString usage = QStringLiteral(
        "usage: korvel-cli gen-book --lines N [--accounts A] [--aux K] [--year Y] [--name NAME] [--seed S] --user CODE");
    // --lines is required, and its absence is reported before anything else is parsed.
    if (!args.contains(QStringLiteral("--lines"))) {
        printError(usage);
        return 1;
    }
    SyntheticBookOptions o;
    o.year = QDate::currentDate().year();
    // lines starts at -1. The other values start from SyntheticBookOptions' own defaults, with the
    // year set to the current one.
    qint64 lines = -1, accounts = o.accounts, aux = o.aux, year = o.year, seed = 1;
    if (!takeNumber(args, QStringLiteral("--lines"), lines) || !takeNumber(args, QStringLiteral("--accounts"), accounts)
        || !takeNumber(args, QStringLiteral("--aux"), aux) || !takeNumber(args, QStringLiteral("--year"), year)
        || !takeNumber(args, QStringLiteral("--seed"), seed))
        return 1;
    const QString name = takeOption(args, QStringLiteral("--name"));
    const QString user = takeOption(args, QStringLiteral("--user"));
    if (!args.isEmpty()) {
        printError(QStringLiteral("unknown argument: ") + args.first());
        printError(usage);
        return 1;
    }
    const QString none = QStringLiteral("-1");
    // The name is checked through the prompt with the label 账套名称, before any installation is
    // opened.
    if (!CheckText(inv.s.prompt, QStringLiteral("账套名称"), name, KeyKind::Any, -1, -1, none, none))
        return 1;
    o.lines = lines;
    // Clamping to -1 through 2^30 keeps the int casts in range. For example, --accounts 5000000000
    // becomes 1073741824, and -9 becomes -1. CheckSyntheticBookOptions then judges the clamped
    // values.
    o.accounts = static_cast<int>(std::clamp<qint64>(accounts, -1, 1 << 30));
    o.aux = static_cast<int>(std::clamp<qint64>(aux, -1, 1 << 30));
    o.year = static_cast<int>(std::clamp<qint64>(year, -1, 1 << 30));
    // The seed is reinterpreted as unsigned, so a negative seed becomes a large one.
    o.seed = static_cast<quint64>(seed);
    const QString refused = CheckSyntheticBookOptions(o);
    if (!refused.isEmpty()) {
        printError(refused);
        return 1;
    }
    // Writing an account set is creating one: the right of 创建新账套.
    if (!openInstallation(inv) || !logInForChange(inv.s, user, 10, 11))
        return 1;
    // The clock starts after the login, so the reported seconds cover creating the set and
    // printing its fields.
    QElapsedTimer clock;
    clock.start();
    // An exception from creating the set ends the command with its message and exit code 1.
    try {
        const SyntheticAccountSet set = CreateSyntheticAccountSet(inv.s.app.dataRoot, name, o);
        inv.out.fields({{QStringLiteral("name"), set.name},
                        {QStringLiteral("id"), set.id},
                        {QStringLiteral("file"), set.file},
                        {QStringLiteral("lines"), set.stats.lines},
                        {QStringLiteral("vouchers"), set.stats.vouchers},
                        {QStringLiteral("accounts"), set.stats.accounts},
                        {QStringLiteral("last_level_accounts"), set.stats.lastLevel},
                        {QStringLiteral("aux_accounts"), set.stats.aux},
                        {QStringLiteral("opening_rows"), set.stats.openingRows},
                        {QStringLiteral("year"), o.year},
                        {QStringLiteral("seconds"), clock.elapsed() / 1000.0}});
    } catch (const std::exception& e) {
        printError(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

} // namespace korvel::cli
