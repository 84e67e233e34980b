/*
 * Turns the rows of one of three stored queries into the texts of a 14-column opening-balance
 * grid. LoadOpeningList copies the query's field names and records into OpeningListData once. The
 * cell, width and sum functions then read it by column name, case-insensitively, so a name the
 * view lacks reads as an empty value. The account views and the auxiliary view name the same
 * figure differently, and sourceOf maps each figure column to both names. OpeningListSum gathers
 * the column totals that OpeningListTotalText formats for a clicked column.
 */
#include "basics/OpeningList.h"

#include "database/Dataset.h"
#include "foundation/Rounding.h"

namespace korvel {

namespace {

// The query column behind each figure column, in the account views and in the auxiliary view;
// empty when the view has none.
struct Source {
    // Empty for the quantity columns: the account views carry no quantities, so those cells stay
    // blank there.
    const char* accounts;
    const char* aux;
    bool quantity;
};
const Source& sourceOf(int column)
{
    static const Source none{"", "", false};
    static const Source figures[] = {
        {"ncje1", "ncJE", false},   {"", "ncSL", true},   {"jfjelj1", "jfjeLJ", false}, {"dfjelj1", "dfjeLJ", false},
        {"je1", "JE", false},       {"", "jfslLJ", true}, {"", "dfslLJ", true},         {"", "SL", true},
    };
    // Figure columns OlNcJE..OlSL index the table in enum order: OlJE, for instance, is entry 4,
    // which is je1 in the account views and JE in the auxiliary view. Any other column gets the
    // empty entry, so it has no source and is not a quantity.
    return column >= OlNcJE && column <= OlSL ? figures[column - OlNcJE] : none;
}

// Linear, case-insensitive search of the query's field names; -1 when absent.
int columnIndex(const OpeningListData& data, const QString& name)
{
    for (int i = 0; i < data.columns.size(); ++i)
        if (data.columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant field(const OpeningListData& data, int row, const QString& name)
{
    const int i = columnIndex(data, name);
    return i < 0 ? QVariant() : data.rows[size_t(row)].value(i);
}

// A figure by its account-view and auxiliary-view names; each query gives one of them.
double figure(const OpeningListData& data, int row, const char* accounts, const char* aux)
{
    // Tries the account-view name first and falls back to the auxiliary-view name.
    const int i = columnIndex(data, QString::fromLatin1(accounts));
    return (i >= 0 ? data.rows[size_t(row)].value(i) : field(data, row, QString::fromLatin1(aux))).toDouble();
}

// Totals are kept as whole cents and turned back into a decimal only for the text.
QString total(long long cents) { return ShortestNumberText(cents / 100.0); }

} // namespace

QStringList OpeningListViewNames()
{
    return {QStringLiteral("总帐科目"), QStringLiteral("明细科目"), QStringLiteral("辅助科目")};
}

QString OpeningListQuery(OpeningListView view)
{
    switch (view) {
    case OpeningListView::General: return QStringLiteral("YE_NC_kmzz1");
    case OpeningListView::Detail: return QStringLiteral("YE_NC_kmmx1");
    default: return QStringLiteral("YE_NC_kmfz1");
    }
}

OpeningListData LoadOpeningList(const QString& file, OpeningListView view, int year)
{
    // The stored query takes three parameters: the fixed "0" and "z", then the year.
    const Dataset ds(file, QStringLiteral("select * from ") + OpeningListQuery(view),
                     Params{QStringLiteral("0"), QStringLiteral("z"), year});
    OpeningListData data;
    data.columns = ds.fieldNames();
    for (int r = 0; r < ds.recordCount(); ++r)
        data.rows.push_back(ds.row(r));
    return data;
}

QStringList OpeningListHeaders()
{
    return {QStringLiteral("行号"),         QStringLiteral("年"),           QStringLiteral("会计科目代码"),
            QStringLiteral("会计科目名称"), QStringLiteral("辅助科目名称"), QStringLiteral("方向"),
            QStringLiteral("年初余额"),     QStringLiteral("年初数量余额"), QStringLiteral("月初借方累计"),
            QStringLiteral("月初贷方累计"), QStringLiteral("月初余额"),     QStringLiteral("月初借方数量累计"),
            QStringLiteral("月初贷方数量累计"), QStringLiteral("月初数量余额")};
}

bool OpeningListColumnIsQuantity(int column) { return sourceOf(column).quantity; }

int OpeningListColumnWidth(int column, OpeningListView view, bool showMonthColumns)
{
    const bool auxView = view == OpeningListView::Aux;
    // Account views carry no auxiliary name and no quantities, so those columns are hidden there;
    // the auxiliary view shows all of them.
    if (!auxView && (column == OlAuxName || OpeningListColumnIsQuantity(column)))
        return 0;
    // Without the month columns, everything from 月初借方累计 on is hidden, including 月初余额 and the month
    // quantity columns; 年初余额 and 年初数量余额 stay visible.
    if (!showMonthColumns && column >= OlJfjeLJ)
        return 0;
    static const int widths[] = {28, 40, 80, 160, 120, 40};
    // Columns 0 to 5 have fixed widths (row number 28, year 40, code 80, name 160, auxiliary name
    // 120, direction 40); every figure column is 100.
    return column < OlNcJE ? widths[column] : 100;
}

bool OpeningListColumnLeftAligned(int column) { return column >= OlYear && column <= OlAuxName; }

QString OpeningListCell(const OpeningListData& data, OpeningListView view, int row, int column)
{
    const bool auxView = view == OpeningListView::Aux;
    switch (column) {
    // The row number is the record's position in the list, counted from 1.
    case OlRowNo: return QString::number(row + 1);
    case OlYear: return field(data, row, QStringLiteral("year")).toString();
    case OlCode: return field(data, row, auxView ? QStringLiteral("kjdm") : QStringLiteral("dm")).toString();
    case OlName: return field(data, row, auxView ? QStringLiteral("kjkmmc") : QStringLiteral("mc")).toString();
    case OlAuxName: return auxView ? field(data, row, QStringLiteral("fzkmmc")).toString() : QString();
    case OlDirection:
        // Any kjfx other than 0 counts as credit; a missing kjfx reads as 0, which is debit.
        return field(data, row, QStringLiteral("kjfx")).toInt() == 0 ? QStringLiteral("借方") : QStringLiteral("贷方");
    default: break;
    }
    const Source& src = sourceOf(column);
    const QString name = QString::fromLatin1(auxView ? src.aux : src.accounts);
    // Quantity columns in the account views have no source name and stay blank.
    if (name.isEmpty())
        return QString();
    const double v = field(data, row, name).toDouble();
    // Zero is judged on the rounded value, so a residue such as 0.004 in an amount column shows as
    // an empty cell rather than 0.00.
    const bool zero = src.quantity ? QuantityUnits(v) == 0 : AmountCents(v) == 0;
    return zero ? QString() : FormatGrouped(v, src.quantity ? 4 : 2, src.quantity ? 14 : 12);
}

OpeningListTotals OpeningListSum(const OpeningListData& data)
{
    long long nc[2] = {}, je[2] = {}, jf = 0, df = 0;
    for (int r = 0; r < int(data.rows.size()); ++r) {
        // The direction splits year-opening and month-opening balances into debit and credit
        // totals; the accumulations are summed over all rows whatever their direction.
        const int side = field(data, r, QStringLiteral("kjfx")).toInt() == 0 ? 0 : 1;
        // Each row is rounded to cents before it is added, so a total equals the sum of the shown
        // cells, without floating-point drift.
        nc[side] += AmountCents(figure(data, r, "ncje1", "ncJE"));
        je[side] += AmountCents(figure(data, r, "je1", "JE"));
        jf += AmountCents(figure(data, r, "jfjelj1", "jfjeLJ"));
        df += AmountCents(figure(data, r, "dfjelj1", "dfjeLJ"));
    }
    return {nc[0] / 100.0, nc[1] / 100.0, je[0] / 100.0, je[1] / 100.0, jf / 100.0, df / 100.0};
}

QString OpeningListTotalText(const OpeningListTotals& t, int column)
{
    // The totals are rounded to cents once more before formatting, since the stored doubles came
    // from a division of cents.
    auto both = [](double debit, double credit) {
        return QStringLiteral("本列借方合计=") + total(AmountCents(debit)) + QStringLiteral("\n本列贷方合计=")
            + total(AmountCents(credit));
    };
    switch (column) {
    case OlNcJE: return both(t.ncDebit, t.ncCredit);
    case OlJE: return both(t.jeDebit, t.jeCredit);
    case OlJfjeLJ: return QStringLiteral("本列合计=") + total(AmountCents(t.jfLJ));
    case OlDfjeLJ: return QStringLiteral("本列合计=") + total(AmountCents(t.dfLJ));
    // Quantity columns and non-figure columns have no total.
    default: return QString();
    }
}

} // namespace korvel
