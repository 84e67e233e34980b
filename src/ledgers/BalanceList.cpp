/*
 * Loads the balance list (opening, month and year figures and closing balance per account) from
 * one of three stored queries and answers the grid's questions about it. rows keeps the load
 * order, while shown holds the indices of the rows currently visible. Cell texts, totals and
 * drill-down all go through shown, and ApplyBalanceFilter rebuilds it from a set of codes. Amounts
 * are held as integer cents and auxiliary quantities as 1/10000 units, converted to decimals only
 * for display. Only the Aux category fills auxiliary names, ids and quantities; the other two
 * leave them at their defaults.
 */
#include "ledgers/BalanceList.h"

#include "database/Dataset.h"
#include "foundation/Rounding.h"

#include <algorithm>
#include <map>

namespace korvel {

namespace {

// Upper bound on the estimated length of the filter text built from the chosen codes.
constexpr int kFilterLimit = 800;

// The query columns of the figures, in BalanceFigure order.
const char* const kAccountFigures[] = {"年初余额", "借方月计", "贷方月计", "借方累计", "贷方累计", "余额"};
// The same six figures for the Aux query, with amounts here and quantities below. Both must follow
// BalanceFigure order, because one index f walks all three arrays.
const char* const kAuxAmounts[] = {"ncJE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE"};
const char* const kAuxQuantities[] = {"ncSL", "jfslYJ", "dfslYJ", "jfslLJ", "dfslLJ", "slYE"};

QString amountText(qint64 cents) { return ShortestNumberText(double(cents) / 100.0); }

// Every column from BlQtyOpening onward is a quantity column.
bool isQuantityColumn(int column) { return column >= BlQtyOpening; }

} // namespace

QStringList BalanceCategoryNames()
{
    return {QStringLiteral("总帐科目"), QStringLiteral("明细科目"), QStringLiteral("辅助科目")};
}

BalanceList LoadBalanceList(const QString& file, BalanceCategory category, int year, int month, bool sortByAux)
{
    BalanceList list;
    list.category = category;
    list.year = year;
    list.month = month;
    const bool aux = category == BalanceCategory::Aux;
    // Sorting by auxiliary name applies only in the Aux category; otherwise the query's own order
    // is kept.
    list.sortByAux = aux && sortByAux;
    QString sql = QStringLiteral("select * from ");
    sql += category == BalanceCategory::General ? QStringLiteral("JDY_YM_kmzz2")
           : category == BalanceCategory::Detail ? QStringLiteral("JDY_YM_kmmx2")
                                                 : QStringLiteral("JDY_YM_Kmfz6");
    if (list.sortByAux)
        sql += QStringLiteral(" order by fzkmmc,kjdm");
    // The positional parameters are the same for every category: ?1 '0', ?2 'z', ?3 year, ?4
    // month.
    Dataset ds(file, sql, Params{QStringLiteral("0"), QStringLiteral("z"), year, month});

    const QSet<QString> parents = category == BalanceCategory::General ? LevelOneParents(file) : QSet<QString>();
    // Columns are found by name through the dataset. General and Detail use the account field
    // names, and Aux uses the short ones.
    const auto columnOf = [&ds](const char* name) { return ds.fieldIndex(QString::fromUtf8(name)); };
    const int code = columnOf(aux ? "kjdm" : "科目代码");
    const int name = columnOf(aux ? "kjkmmc" : "科目名称");
    const int direction = columnOf(aux ? "kjfx" : "余额方向");
    const int auxName = aux ? columnOf("fzkmmc") : -1;
    const int auxId = aux ? columnOf("fzdm1") : -1;
    int amounts[kBalanceFigures], quantities[kBalanceFigures];
    for (int f = 0; f < kBalanceFigures; ++f) {
        amounts[f] = columnOf(aux ? kAuxAmounts[f] : kAccountFigures[f]);
        quantities[f] = aux ? columnOf(kAuxQuantities[f]) : -1;
    }
    list.rows.reserve(size_t(ds.recordCount()));
    for (int r = 0; r < ds.recordCount(); ++r) {
        BalanceRow row;
        row.code = ds.valueAt(r, code).toString();
        row.name = ds.valueAt(r, name).toString();
        // Zero is debit (0); any nonzero value counts as credit (1).
        row.direction = ds.valueAt(r, direction).toInt() == 0 ? 0 : 1;
        if (aux) {
            row.auxName = ds.valueAt(r, auxName).toString();
            row.auxId = ds.valueAt(r, auxId).toLongLong();
        }
        row.hasChildren = parents.contains(row.code);
        for (int f = 0; f < kBalanceFigures; ++f) {
            // Amounts are rounded into cents once at load, so every later total is an exact
            // integer sum.
            row.cents[f] = AmountCents(ds.valueAt(r, amounts[f]).toDouble());
            if (aux)
                row.units[f] = QuantityUnits(ds.valueAt(r, quantities[f]).toDouble());
        }
        list.rows.push_back(std::move(row));
    }
    // Initially every row is shown in load order: shown is 0, 1, 2, …
    list.shown.resize(list.rows.size());
    for (size_t i = 0; i < list.shown.size(); ++i)
        list.shown[i] = int(i);
    return list;
}

QSet<QString> LevelOneParents(const QString& file)
{
    // Collects the codes of chart rows with jc = 1 and mj = 0. A General row whose code is in this
    // set gets hasChildren.
    const Dataset chart(file, QStringLiteral("select dm from kjkmGL where jc = 1 and mj = 0"));
    QSet<QString> parents;
    for (int r = 0; r < chart.recordCount(); ++r)
        parents.insert(chart.valueAt(r, 0).toString());
    return parents;
}

QStringList BalanceListHeaders()
{
    return {QStringLiteral("行号"),        QStringLiteral("科目代码"),    QStringLiteral("科目名称"),
            QStringLiteral("辅助科目"),    QStringLiteral("方向"),        QStringLiteral("年初余额"),
            QStringLiteral("借方月计"),    QStringLiteral("贷方月计"),    QStringLiteral("借方累计"),
            QStringLiteral("贷方累计"),    QStringLiteral("月末余额"),    QStringLiteral("☆ 年初余额"),
            QStringLiteral("☆ 借方月计"), QStringLiteral("☆ 贷方月计"), QStringLiteral("☆ 借方累计"),
            QStringLiteral("☆ 贷方累计"), QStringLiteral("☆ 月末余额")};
}

int BalanceListColumnWidth(int column, BalanceCategory category, bool quantities)
{
    const bool aux = category == BalanceCategory::Aux;
    // Widths of the five text columns; every amount column gets 100.
    static const int widths[] = {28, 80, 160, 120, 40};
    if (column == BlAux)
        return aux ? widths[column] : 0;
    // Quantity columns show only for Aux with quantities ticked and otherwise get width 0, just as
    // the aux column is hidden outside Aux.
    if (isQuantityColumn(column))
        return aux && quantities ? 100 : 0;
    return column < BlOpening ? widths[column] : 100;
}

bool BalanceListColumnLeftAligned(int column) { return column >= BlCode && column <= BlAux; }

// Example: with lockAccounts, Aux freezes row number, code, name and aux name (4 columns), and
// General or Detail freezes the first 3. Without it, only the row number is frozen.
int BalanceListFrozenColumns(BalanceCategory category, bool lockAccounts)
{
    if (!lockAccounts)
        return 1;
    return category == BalanceCategory::Aux ? 4 : 3;
}

// r indexes the visible rows; shown maps it to the loaded row. It is not range-checked here.
const BalanceRow& BalanceShownRow(const BalanceList& list, int r) { return list.rows[size_t(list.shown[size_t(r)])]; }

QString BalanceListCell(const BalanceList& list, int r, int column)
{
    const BalanceRow& row = BalanceShownRow(list, r);
    switch (column) {
    // r + 1 counts visible rows, so the numbers stay consecutive after filtering.
    case BlRowNo: return QString::number(r + 1);
    case BlCode: return row.code;
    case BlName: return row.name;
    case BlAux: return row.auxName;
    case BlDirection: return row.direction == 0 ? QStringLiteral("借") : QStringLiteral("贷");
    default: break;
    }
    if (isQuantityColumn(column)) {
        const qint64 units = row.units[size_t(column - BlQtyOpening)];
        return units == 0 ? QString() : FormatGrouped(double(units) / 10000.0, 4, 14);
    }
    // Amount columns from BlOpening map to cents[0..] in BalanceFigure order. For example, 123400
    // cents in BlClosing is passed as 1234.00, and 0 gives an empty cell.
    const qint64 cents = row.cents[size_t(column - BlOpening)];
    return cents == 0 ? QString() : FormatGrouped(double(cents) / 100.0, 2, 12);
}

BalanceTotals BalanceListSum(const BalanceList& list)
{
    BalanceTotals t;
    // Only shown rows count, so a filter changes the totals. Opening and closing balances go to
    // the debit or credit total by each row's direction, so opposite balances never cancel; month
    // and year movements are plain sums.
    for (const int i : list.shown) {
        const BalanceRow& row = list.rows[size_t(i)];
        (row.direction == 0 ? t.openingDebit : t.openingCredit) += row.cents[BfOpening];
        (row.direction == 0 ? t.closingDebit : t.closingCredit) += row.cents[BfClosing];
        t.debitMonth += row.cents[BfDebitMonth];
        t.creditMonth += row.cents[BfCreditMonth];
        t.debitYear += row.cents[BfDebitYear];
        t.creditYear += row.cents[BfCreditYear];
    }
    return t;
}

// Opening and closing columns show a debit and a credit total on two lines, the four movement
// columns show one total each, and any other column gives empty text.
QString BalanceTotalText(const BalanceTotals& t, int column)
{
    const auto both = [](qint64 debit, qint64 credit) {
        return QStringLiteral("本列借方合计=") + amountText(debit) + QStringLiteral("\n本列贷方合计=") + amountText(credit);
    };
    const auto one = [](qint64 sum) { return QStringLiteral("本列合计=") + amountText(sum); };
    switch (column) {
    case BlOpening: return both(t.openingDebit, t.openingCredit);
    case BlClosing: return both(t.closingDebit, t.closingCredit);
    case BlDebitMonth: return one(t.debitMonth);
    case BlCreditMonth: return one(t.creditMonth);
    case BlDebitYear: return one(t.debitYear);
    case BlCreditYear: return one(t.creditYear);
    default: return QString();
    }
}

// Filtering is offered only while more than two rows are visible.
bool BalanceFilterAllowed(const BalanceList& list) { return list.shown.size() > 2; }

std::vector<BalanceFilterChoice> BalanceFilterChoices(const BalanceList& list)
{
    // std::map keys by code, so a code seen on several rows appears once with the first name seen,
    // and the choices come out sorted by code.
    std::map<QString, QString> accounts;
    for (const BalanceRow& row : list.rows)
        accounts.emplace(row.code, row.name);
    std::vector<BalanceFilterChoice> out;
    out.reserve(accounts.size());
    for (const auto& [code, name] : accounts)
        out.push_back({code, code.leftJustified(20, QLatin1Char(' ')) + name});
    return out;
}

bool ApplyBalanceFilter(BalanceList& list, const QStringList& codes)
{
    if (!codes.isEmpty()) {
        // The length the filter text of these codes has, which the list was designed to bound.
        const QString field = list.category == BalanceCategory::Aux ? QStringLiteral("kjdm") : QStringLiteral("科目代码");
        // Example for Detail (field 科目代码, 4 characters) with codes '1001' and '1002': the first
        // adds 4+4+7 = 15 and the second 4+4+7+4 = 19, for 34 in total.
        qsizetype length = 0;
        for (const QString& c : codes)
            length += field.size() + c.size() + 7 + (length > 0 ? 4 : 0); // "(" " = '" "')" and " or "
        // A filter that is too long leaves shown untouched and returns false.
        if (length >= kFilterLimit)
            return false;
    }
    // An empty code list shows every row again.
    const QSet<QString> wanted(codes.begin(), codes.end());
    list.shown.clear();
    for (size_t i = 0; i < list.rows.size(); ++i)
        if (wanted.isEmpty() || wanted.contains(list.rows[i].code))
            list.shown.push_back(int(i));
    return true;
}

std::optional<LedgerDrillDown> BalanceDrillDown(const BalanceList& list, int r, int column)
{
    // r counts visible rows; an r out of range gives nothing.
    if (r < 0 || r >= int(list.shown.size()))
        return std::nullopt;
    const BalanceRow& row = BalanceShownRow(list, r);
    if (row.code.isEmpty())
        return std::nullopt;
    LedgerDrillDown d;
    d.code = row.code;
    d.name = row.name;
    // The year and month come from the list, because every row of a balance list shares them.
    d.year = list.year;
    d.month = list.month;
    d.rolledUp = row.hasChildren;
    // Only a click on the aux column of an Aux list opens the auxiliary account's ledger.
    if (list.category == BalanceCategory::Aux && column == BlAux) {
        d.auxId = row.auxId;
        d.auxName = row.auxName;
    }
    return d;
}

} // namespace korvel
