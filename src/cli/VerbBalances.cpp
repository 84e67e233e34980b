// balances list|summary: the balance list of a month and the account summary of a range of months,
// as their windows show them.
#include "cli/Verbs.h"

#include "ledgers/AccountSummary.h"
#include "ledgers/BalanceList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvel::cli {

namespace {

const QString kUsage = QStringLiteral(
    "usage: korvel-cli balances list (--set NAME | --db FILE) --year Y --month M [--category general|detail|aux]\n"
    "         [--quantities] [--sort-by-aux] [--accounts C,...]\n"
    "       korvel-cli balances summary (--set NAME | --db FILE) --year Y --from-month A --to-month B\n"
    "         [--category general|detail|aux] [--quantities]");

// With no --category, the index is 2 (aux). The position in names is cast straight to
// BalanceCategory, so the list must follow the enum's order: "detail" gives 1.
bool takeCategory(QStringList& args, BalanceCategory& category)
{
    const QString text = takeOption(args, QStringLiteral("--category"));
    const QStringList names{QStringLiteral("general"), QStringLiteral("detail"), QStringLiteral("aux")};
    const int i = text.isEmpty() ? 2 : int(names.indexOf(text));
    if (i < 0) {
        printError(kUsage);
        return false;
    }
    category = BalanceCategory(i);
    return true;
}

// Every occurrence of the flag is removed, and giving it once is enough.
bool takeFlag(QStringList& args, const QString& name) { return args.removeAll(name) > 0; }

// Both ends of the range are inclusive. The summary checks the start month and the end month
// separately.
bool validPeriod(int year, int month)
{
    if (year >= 1972 && year <= 3000 && month >= 1 && month <= 12)
        return true;
    printError(QStringLiteral("the month runs from 1 to 12, the year from 1972 to 3000\n") + kUsage);
    return false;
}

// The grid as shown: its visible columns, cell texts without padding, and the totals a click on
// each column shows.
struct Shown {
    QStringList columns;
    std::vector<QVariantList> rows;
    QList<QPair<QString, QString>> totals;
    QString heading;
};

// JSON holds every cell as its shown text, with the totals keyed by column heading. A heading is
// included only when there is one.
void print(const Output& out, const Shown& shown)
{
    if (out.json) {
        QJsonArray rows;
        for (const QVariantList& r : shown.rows) {
            QJsonObject o;
            for (int i = 0; i < shown.columns.size(); ++i)
                o.insert(shown.columns[i], r.value(i).toString());
            rows.append(o);
        }
        QJsonObject totals;
        for (const auto& [column, text] : shown.totals)
            totals.insert(column, text);
        QJsonObject all{{QStringLiteral("rows"), rows}, {QStringLiteral("totals"), totals}};
        if (!shown.heading.isEmpty())
            all.insert(QStringLiteral("heading"), shown.heading);
        printLine(QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented)).trimmed());
        return;
    }
    if (!shown.heading.isEmpty())
        printLine(shown.heading);
    out.table(shown.columns, shown.rows);
    for (const auto& [column, text] : shown.totals)
        printLine(column + QLatin1Char('\t') + QString(text).replace(QLatin1Char('\n'), QStringLiteral("；")));
}

// A column is shown only when its width is above 0. Cells are trimmed of the grid's padding, and a
// total is listed only for a shown column whose text is not empty.
template <typename CellFn, typename WidthFn, typename TotalFn>
Shown collect(int rowCount, int columnCount, const QStringList& heads, CellFn cell, WidthFn width, TotalFn total)
{
    Shown shown;
    QList<int> visible;
    for (int c = 0; c < columnCount; ++c)
        if (width(c) > 0) {
            visible << c;
            shown.columns << heads[c];
        }
    for (int r = 0; r < rowCount; ++r) {
        QVariantList row;
        for (const int c : visible)
            row << cell(r, c).trimmed();
        shown.rows.push_back(row);
    }
    for (const int c : visible)
        if (const QString t = total(c); !t.isEmpty())
            shown.totals.append({heads[c], t});
    return shown;
}

int list(const Invocation& inv, QStringList args)
{
    int year = 0, month = 0;
    // category gets its value only when takeCategory succeeds, and nothing reads it before that.
    BalanceCategory category;
    if (!takeIntOption(args, QStringLiteral("--year"), year, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--month"), month, true, kUsage) || !takeCategory(args, category)
        || !validPeriod(year, month))
        return 1;
    const bool quantities = takeFlag(args, QStringLiteral("--quantities"));
    const bool sortByAux = takeFlag(args, QStringLiteral("--sort-by-aux"));
    const QString accounts = takeOption(args, QStringLiteral("--accounts"));
    // --set and --db stay in args for takeAccountSet; the copy only checks for unknown arguments.
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    if (!noUnknownArguments(left, kUsage) || !openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    BalanceList bl = LoadBalanceList(set.dbname, category, year, month, sortByAux);
    // The account filter is refused when BalanceFilterAllowed rejects the list, and again when
    // ApplyBalanceFilter rejects the code list. Each case fails with its own message.
    if (!accounts.isEmpty()) {
        if (!BalanceFilterAllowed(bl)) {
            printError(kFilterTooFewRows);
            return 1;
        }
        if (!ApplyBalanceFilter(bl, accounts.split(QLatin1Char(','), Qt::SkipEmptyParts))) {
            printError(kFilterTooLong);
            return 1;
        }
    }
    // The totals are taken after filtering, from the same list whose rows are printed.
    const BalanceTotals totals = BalanceListSum(bl);
    print(inv.out, collect(
                       int(bl.shown.size()), kBalanceColumns, BalanceListHeaders(),
                       [&](int r, int c) { return BalanceListCell(bl, r, c); },
                       [&](int c) { return BalanceListColumnWidth(c, category, quantities); },
                       [&](int c) { return BalanceTotalText(totals, c); }));
    return 0;
}

int summary(const Invocation& inv, QStringList args)
{
    int year = 0, from = 0, to = 0;
    BalanceCategory category;
    if (!takeIntOption(args, QStringLiteral("--year"), year, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--from-month"), from, true, kUsage)
        || !takeIntOption(args, QStringLiteral("--to-month"), to, true, kUsage) || !takeCategory(args, category)
        || !validPeriod(year, from) || !validPeriod(year, to))
        return 1;
    const bool quantities = takeFlag(args, QStringLiteral("--quantities"));
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    if (!noUnknownArguments(left, kUsage) || !openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    const AccountSummary sm = LoadAccountSummary(set.dbname, category, year, from, to);
    const SummaryTotals totals = AccountSummarySum(sm);
    Shown shown = collect(
        int(sm.rows.size()), kSummaryColumns, AccountSummaryHeaders(),
        [&](int r, int c) { return AccountSummaryCell(sm, r, c); },
        [&](int c) { return AccountSummaryColumnWidth(c, category, quantities); },
        [&](int c) { return SummaryTotalText(totals, c); });
    // The heading is built from the set's name, its beginning period and the loaded summary. The
    // list has no heading.
    shown.heading = AccountSummaryHeading(set.mc, set.beginYear, set.beginMonth, sm);
    print(inv.out, shown);
    return 0;
}

} // namespace

int verbBalances(const Invocation& inv)
{
    QStringList args = inv.args;
    // The first argument chooses between list and summary; anything else prints the usage text and
    // fails.
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    if (action == QLatin1String("list"))
        return list(inv, args);
    if (action == QLatin1String("summary"))
        return summary(inv, args);
    printError(kUsage);
    return 1;
}

} // namespace korvel::cli
