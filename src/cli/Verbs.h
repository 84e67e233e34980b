#pragma once
// The verbs of korvel-cli. Each returns the exit status: 0 success, 1 failure (message on stderr).
#include "cli/CliOutput.h"
#include "foundation/AppContext.h"
#include "foundation/Prompt.h"
#include "frame/Startup.h"

#include <QStringList>

namespace korvel::cli {

// Keeps what the logic says, for the verb's result; a question is kept too and answered no, or yes
// when built with answerYes (a verb's --yes).
class CollectingPrompt final : public Prompt {
public:
    explicit CollectingPrompt(bool answerYes = false)
        : yes_(answerYes)
    {
    }
    QStringList said;
    void message(const QString& text) override { said << text; }
    bool askYesNo(const QString& text) override
    {
        said << text;
        return yes_;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> askPassword(const QString&, const QString&) override { return std::nullopt; }

private:
    bool yes_;
};

struct Invocation {
    Session s;         // the process's working context and its console prompt
    QString root;      // installation folder (cw.ini is read there)
    QStringList args;  // what follows the verb
    Output out;
};

// Opens the installation the way the program starts: false when it cannot be used. Verbs that
// only read open it ReadOnly, so that no file changes.
bool openInstallation(const Invocation& inv, StartupMode mode = StartupMode::Writing);
// True when nothing is left of args once the verb has taken what it knows; otherwise says the
// first unknown argument and the verb's usage.
bool noUnknownArguments(const QStringList& left, const QString& usage);
// The arguments that look like options ("--…"), for verbs whose other arguments are free texts.
QStringList optionsAmong(QStringList args);
// Takes "--NAME VALUE" out of args; empty when absent.
QString takeOption(QStringList& args, const QString& name);
// Takes "--NAME N" as a whole number into value (left as it is when absent). False, said with the
// usage, when it is absent but required or is not a whole number.
bool takeIntOption(QStringList& args, const QString& name, int& value, bool required, const QString& usage);
// Logs the operator in for a verb that changes data: his password is read from stdin when he
// has one, and the verb needs the rights (parent, entry) as the window would. False with the
// reason on stderr.
bool logInForChange(const Session& s, const QString& user, int parentRight, int entryRight);
// The database file named by --set NAME (registry name) or --db FILE; empty (with the reason on
// stderr) when neither names a usable account set.
QString takeAccountSetFile(const Session& s, QStringList& args);

// The registry row of the account set named by --set NAME or --db FILE, bound as the module
// windows bind it (periods, people, database). False (said on stderr) when none is usable.
bool takeAccountSet(const Session& s, QStringList& args, AccountSetContext& set);

// The account sets of a verb that works on several: "--set NAME" (repeatable) or "--all".
struct AccountSetChoice {
    QStringList names;
    bool all = false;
};
// Takes the choice out of args; false, said with the usage, when neither or both are given.
bool takeAccountSetChoice(QStringList& args, const QString& usage, AccountSetChoice& choice);
// The ids of the chosen sets among those the multi-set windows offer (active ones, in their
// order). False, said on stderr, when a name is not offered; `doing` says what cannot be done to it.
bool chosenAccountSetIds(const Session& s, const AccountSetChoice& choice, const QString& doing, QList<qint64>& ids);

int verbCheck(const Invocation& inv);
int verbAccountSets(const Invocation& inv);
// query NAME [VALUES…] (--set NAME | --db FILE): a stored query's rows.
int verbQuery(const Invocation& inv);
// gen-book: writes a synthetic account set for trials and benchmarks.
int verbGenBook(const Invocation& inv);
// presets [--all]: the preset charts of accounts a new account set can start from.
int verbPresets(const Invocation& inv);
// create-account-set --name --unit --start YYYY-MM [--preset CODE] [--persons …] --user CODE.
int verbCreateAccountSet(const Invocation& inv);
// codes TEXT…: the pinyin and wubi codes of names, whole and as accounts and auxiliary accounts store them.
int verbCodes(const Invocation& inv);
// verify-totals (--set NAME | --db FILE) [--repair --user CODE]: the line totals against the lines.
int verbVerifyTotals(const Invocation& inv);
// aux list|add|modify|delete|dedicate|import: the auxiliary accounts of an account set.
int verbAux(const Invocation& inv);
// chart list|add|modify|delete: the chart of accounts of an account set.
int verbChart(const Invocation& inv);
// opening list|set|check: the opening balances of an account set's start year.
int verbOpening(const Invocation& inv);
// voucher save|show|list|delete|next|balance|check: the vouchers of an account set.
int verbVoucher(const Invocation& inv);
// voucher check (--set NAME… | --all) --year Y --from-month A --to-month B [--no-basic] [--renumber] --user CODE.
int verbVoucherCheck(const Invocation& inv, QStringList args);
// functions: the report functions a formula can call, as the function list shows them.
int verbFunctions(const Invocation& inv);
// eval --set NAME --year Y --month M FORMULA…: report formulas evaluated for an account set and month.
int verbEval(const Invocation& inv);
// report generate|lint|list|import: the report workbooks of an account set.
int verbReport(const Invocation& inv);
// calc [--to amount|qty] EXPR…: the calculator's row values and the total it sends.
int verbCalc(const Invocation& inv);
// report list --set NAME [--oldest-first]: the account set's generated report workbooks, newest first.
int verbReportList(const Invocation& inv, QStringList args);
// report import --set NAME (--preset N | --from-set NAME2) --user CODE: replaces its report definition.
int verbReportImport(const Invocation& inv, QStringList args);
// auto-vouchers (--set NAME | --db FILE) [--year Y --month M --dry-run]: period-end definitions and a trial generation.
int verbAutoVouchers(const Invocation& inv);
// period-end (--set NAME… | --all) --year Y --month M [--renumber] --user CODE: closes a month.
int verbPeriodEnd(const Invocation& inv);
// balances list|summary (--set NAME | --db FILE) …: the balance list of a month, the account summary of months.
int verbBalances(const Invocation& inv);
// ledger general|detail|journal --code C --year Y …: a ledger as its window shows it.
int verbLedger(const Invocation& inv);

} // namespace korvel::cli
