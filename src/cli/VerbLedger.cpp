// ledger general|detail|journal: a ledger's columns and rows as its window shows them.
#include "cli/Verbs.h"

#include "database/MyDBUtils.h"
#include "ledgers/DetailLedger.h"
#include "ledgers/Ledger.h"
#include "ledgers/LedgerGrid.h"

namespace korvel::cli {

namespace {

// General refuses --aux and --quantities, and journal needs --aux and refuses --totals-only. These
// rules are enforced after parsing.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli ledger general --code C --year Y [--from-month A --to-month B] [--totals-only] (--set NAME | --db FILE)\n"
    "       korvel-cli ledger detail --code C [--aux ID] --year Y [--from-month A --to-month B] [--totals-only] [--quantities]\n"
    "                                (--set NAME | --db FILE)\n"
    "       korvel-cli ledger journal --code C --aux ID --year Y [--from-month A --to-month B] [--quantities]\n"
    "                                (--set NAME | --db FILE)");

} // namespace

int verbLedger(const Invocation& inv)
{
    QStringList args = inv.args;
    // The ledger kind must come first; a missing or unknown kind prints the usage.
    const QString kind = args.isEmpty() ? QString() : args.takeFirst();
    const QStringList kinds{QStringLiteral("general"), QStringLiteral("detail"), QStringLiteral("journal")};
    if (!kinds.contains(kind)) {
        printError(kUsage);
        return 1;
    }
    const bool totalsOnly = args.removeAll(QStringLiteral("--totals-only")) > 0;
    const bool quantities = args.removeAll(QStringLiteral("--quantities")) > 0;
    const QString code = takeOption(args, QStringLiteral("--code"));
    const QString auxText = takeOption(args, QStringLiteral("--aux"));
    // Months default to the whole year, 1 to 12; --year is required.
    int year = 0, from = 1, to = 12;
    if (!takeIntOption(args, QStringLiteral("--year"), year, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--from-month"), from, false, kUsage)
        || !takeIntOption(args, QStringLiteral("--to-month"), to, false, kUsage))
        return 1;
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    if (!noUnknownArguments(left, kUsage))
        return 1;
    bool idOk = true;
    // An absent --aux means no auxiliary account. A non-numeric --aux sets idOk false and is
    // refused below.
    const std::optional<qint64> aux = auxText.isEmpty() ? std::nullopt : std::optional<qint64>(auxText.toLongLong(&idOk));
    const bool general = kind == kinds[0], journal = kind == kinds[2];
    // One check covers every combination. For example, "--from-month 5 --to-month 3" or --year
    // 1900 prints the usage and ends with 1.
    if (code.isEmpty() || !idOk || (journal && !aux) || (general && (aux || quantities)) || (journal && totalsOnly)
        || from < 1 || to > 12 || from > to || year < 1972 || year > 3000) {
        printError(kUsage);
        return 1;
    }
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    // A database error while reading is caught and printed with the file's name, ending with 1.
    try {
        const std::optional<LedgerAccount> account = FindLedgerAccount(set.dbname, code);
        if (!account) {
            printError(QStringLiteral("no account ") + code);
            return 1;
        }
        std::optional<LedgerAuxAccount> auxAccount;
        // The auxiliary account is looked up only when --aux was given, so auxAccount is set
        // whenever aux is.
        if (aux && !(auxAccount = FindLedgerAuxAccount(set.dbname, *aux))) {
            printError(QStringLiteral("no auxiliary account ") + auxText);
            return 1;
        }
        // A detail ledger with --aux reads the auxiliary source. Without --aux it reads the plain
        // detail source.
        const LedgerSource source = general ? LedgerSource::General
            : journal                       ? LedgerSource::Journal
            : aux                           ? LedgerSource::Auxiliary
                                            : LedgerSource::Detail;
        // The third argument is true only without --aux.
        const LedgerView view(ReadLedger(source, {set.dbname, code, aux, year, from, to}), totalsOnly, !aux);
        LedgerGridOptions options{general ? LedgerForm::General : journal ? LedgerForm::Journal : LedgerForm::Detail};
        // Extra columns come from both accounts' sx when --aux is given, and are none otherwise.
        // --quantities decides whether they are shown.
        options.extras = aux ? DetailLedgerExtras(account->sx, auxAccount->sx) : LedgerExtras::None;
        options.showExtras = quantities;
        // Journal columns are used only for a journal whose account has sx 2.
        options.journalColumns = journal && account->sx == 2;
        // Columns with zero width are dropped, so the output has the same columns as the visible
        // grid.
        std::vector<LedgerGridColumn> shown;
        for (const LedgerGridColumn& c : LedgerGridColumns(options))
            if (c.width > 0)
                shown.push_back(c);
        QStringList columns;
        for (const LedgerGridColumn& c : shown)
            columns << c.caption;
        // The flag column is appended after the grid's columns and carries each row's flag.
        columns << QStringLiteral("flag");
        std::vector<QVariantList> rows;
        rows.reserve(view.size());
        for (int i = 0; i < view.size(); ++i) {
            QVariantList row;
            for (const LedgerGridColumn& c : shown)
                row << (inv.out.json ? LedgerCellValue(view, i, c.column) : QVariant(LedgerCellText(view, i, c.column)));
            row << view.row(i).flag;
            rows.push_back(std::move(row));
        }
        inv.out.table(columns, rows);
    } catch (const DbError& e) {
        printError(DbFailureText(set.dbname, e.kind));
        return 1;
    }
    return 0;
}

} // namespace korvel::cli
