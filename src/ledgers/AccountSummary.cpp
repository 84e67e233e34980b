/*
 * Loads the account summary from one of three stored queries and serves it to the grid, the
 * drill-down and the workbook writer. LoadAccountSummary picks the query by category, binds the
 * code range, year and months, and finds columns by name regardless of case. It reads each row
 * straight from the sqlite3 statement, converting amounts to cents and quantities to 1/10000
 * units; the auxiliary-only columns are required and read only in the Aux category. It then adds
 * the voucher and attachment counts of the same months. The remaining functions turn a loaded
 * summary into headers, widths, cell texts, totals and drill-down targets without touching the
 * database.
 */
#include "ledgers/AccountSummary.h"

#include "database/Dataset.h"
#include "database/StoredQueries.h"
#include "foundation/Rounding.h"

#include <cstring>
#include <sqlite3.h>

namespace korvel {

namespace {

// A text column as a string, decoded again only when its bytes change: the rows come sorted by
// account, so codes and names repeat, and a year of a large book has hundreds of thousands.
class TextColumn {
public:
    // A NULL column reads as zero bytes, so it matches an empty cache and yields an empty QString.
    // The returned reference is valid only until the next read on the same object, which is why
    // each row field copies it at once.
    const QString& read(sqlite3_stmt* q, int column)
    {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(q, column));
        const int n = p ? sqlite3_column_bytes(q, column) : 0;
        // Example: codes 'A', 'A', 'B' decode only twice, because the second 'A' matches the
        // cached bytes.
        if (bytes_.size() != n || std::memcmp(bytes_.constData(), p ? p : "", size_t(n)) != 0) {
            bytes_ = QByteArray(p ? p : "", n);
            text_ = QString::fromUtf8(bytes_);
        }
        return text_;
    }

private:
    QByteArray bytes_;
    QString text_;
};

} // namespace

AccountSummary LoadAccountSummary(const QString& file, BalanceCategory category, int year, int fromMonth, int toMonth)
{
    AccountSummary summary;
    summary.category = category;
    summary.year = year;
    summary.fromMonth = fromMonth;
    summary.toMonth = toMonth;
    // The Aux flag decides both the sort order and which extra columns must exist.
    const bool aux = category == BalanceCategory::Aux;
    QString sql = QStringLiteral("select * from ");
    sql += category == BalanceCategory::General ? QStringLiteral("JD_YM_kmzz")
           : category == BalanceCategory::Detail ? QStringLiteral("JD_YM_kmmx1")
                                                 : QStringLiteral("JD_YM_kmfz1");
    // Parameters bind by position: ?1 '0', ?2 'z', ?3 year, ?4 fromMonth, ?5 toMonth. This filter
    // uses only ?4 and ?5.
    sql += QStringLiteral(" where ( month >= ?4 and month <= ?5) order by ");
    sql += aux ? QStringLiteral(" kjdm,fzkmmc,year,month ") : QStringLiteral(" kjdm,year,month ");
    // Only General rows can be flagged hasChildren; the other categories get an empty set.
    const QSet<QString> parents = category == BalanceCategory::General ? LevelOneParents(file) : QSet<QString>();
    const Connection conn(file);
    Statement st(conn, ExpandStoredQueries(conn, sql), Params{QStringLiteral("0"), QStringLiteral("z"), year, fromMonth, toMonth});
    sqlite3_stmt* q = st.handle();
    // The lookup is linear and ignores case. A missing column throws DbError instead of reading a
    // wrong index.
    const auto col = [&st](const char* name) {
        for (int i = 0; i < st.columnCount(); ++i)
            if (st.columnName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        throw DbError(std::string("the account summary lacks the column ") + name);
    };
    // All columns are looked up before stepping, so a missing column fails before any row is read.
    const int cYear = col("year"), cMonth = col("month"), cCode = col("kjdm"), cName = col(aux ? "kjkmmc" : "mc");
    const int cAux = aux ? col("fzkmmc") : -1, cAuxId = aux ? col("fzdm1") : -1;
    const int cDebit = col("jfjeHJ"), cCredit = col("dfjeHJ");
    // An index of -1 marks a column unused outside Aux; such columns are read only inside the aux
    // branch.
    const int cDebitQty = aux ? col("jfslHJ") : -1, cCreditQty = aux ? col("dfslHJ") : -1;
    // There is one cache per text column, because each compares against its own previous value.
    TextColumn codes, names, auxNames;
    while (st.step()) {
        SummaryRow row;
        row.year = sqlite3_column_int(q, cYear);
        row.month = sqlite3_column_int(q, cMonth);
        row.code = codes.read(q, cCode);
        row.name = names.read(q, cName);
        // Stored doubles become integer cents, so the later sums are exact integer additions.
        row.debit = AmountCents(sqlite3_column_double(q, cDebit));
        row.credit = AmountCents(sqlite3_column_double(q, cCredit));
        if (aux) {
            row.auxName = auxNames.read(q, cAux);
            row.auxId = sqlite3_column_int64(q, cAuxId);
            row.debitQty = QuantityUnits(sqlite3_column_double(q, cDebitQty));
            row.creditQty = QuantityUnits(sqlite3_column_double(q, cCreditQty));
        }
        row.hasChildren = parents.contains(row.code);
        summary.rows.push_back(std::move(row));
    }
    // The counts cover the same year and month range and do not depend on category or account.
    const VoucherCounts counts = CountVouchersOfMonths(file, year, fromMonth, toMonth);
    summary.vouchers = counts.vouchers;
    summary.attachments = counts.attachments;
    return summary;
}

VoucherCounts CountVouchersOfMonths(const QString& file, int year, int fromMonth, int toMonth)
{
    // One row per voucher (year, month, number), however many lines and attachment counts it has.
    const Dataset ds(file,
                     QStringLiteral("SELECT count(*), coalesce(sum(fjs), 0) FROM (SELECT max(coalesce(fjs, 0)) AS fjs FROM pzGL "
                                    "WHERE year = ?1 AND month >= ?2 AND month <= ?3 GROUP BY month, pzh)"),
                     Params{year, fromMonth, toMonth});
    // The outer aggregate always returns exactly one row. With no vouchers the count is 0, and
    // coalesce makes the attachment sum 0 instead of NULL.
    return {ds.valueAt(0, 0).toLongLong(), ds.valueAt(0, 1).toLongLong()};
}

QStringList AccountSummaryHeaders()
{
    return {QStringLiteral("行号"),     QStringLiteral("年"),       QStringLiteral("月"),          QStringLiteral("科目代码"),
            QStringLiteral("科目名称"), QStringLiteral("辅助科目"), QStringLiteral("借方合计"),    QStringLiteral("贷方合计"),
            QStringLiteral("☆ 借方合计"), QStringLiteral("☆ 贷方合计")};
}

int AccountSummaryColumnWidth(int column, BalanceCategory category, bool quantities)
{
    const bool aux = category == BalanceCategory::Aux;
    // Indexed by SummaryColumn. Hidden columns return 0 instead of their width.
    static const int widths[] = {28, 40, 30, 80, 180, 120, 100, 100, 100, 100};
    if (column == SmAux)
        return aux ? widths[column] : 0;
    // SmQtyDebit and SmQtyCredit are the last two columns, so >= covers both. They show only for
    // Aux with quantities on; for example, Detail with SmQtyCredit gives 0.
    if (column >= SmQtyDebit)
        return aux && quantities ? widths[column] : 0;
    return widths[column];
}

// Month, code and name are left aligned. All other columns, including the auxiliary name, are not.
bool AccountSummaryColumnLeftAligned(int column) { return column >= SmMonth && column <= SmName; }

QString AccountSummaryCell(const AccountSummary& summary, int r, int column)
{
    // r is not range-checked here; the caller must pass 0 <= r < rows.size().
    const SummaryRow& row = summary.rows[size_t(r)];
    // Example: 123456 cents is passed as 1234.56 with 2 decimals in width 12, and 0 gives an empty
    // cell. Quantities divide by 10000 in the same way.
    const auto amount = [](qint64 cents) { return cents == 0 ? QString() : FormatGrouped(double(cents) / 100.0, 2, 12); };
    const auto quantity = [](qint64 units) { return units == 0 ? QString() : FormatGrouped(double(units) / 10000.0, 4, 14); };
    switch (column) {
    // Row numbers are 1-based for display.
    case SmRowNo: return QString::number(r + 1);
    case SmYear: return QString::number(row.year);
    case SmMonth: return QString::number(row.month);
    case SmCode: return row.code;
    case SmName: return row.name;
    case SmAux: return row.auxName;
    case SmDebit: return amount(row.debit);
    case SmCredit: return amount(row.credit);
    case SmQtyDebit: return quantity(row.debitQty);
    case SmQtyCredit: return quantity(row.creditQty);
    default: return QString();
    }
}

QString AccountSummaryHeading(const QString& setName, int beginYear, int beginMonth, const AccountSummary& summary)
{
    return QStringLiteral("%1(启用年月：%2.%3；凭证数：%4；附件数：%5)")
        .arg(setName)
        .arg(beginYear)
        .arg(beginMonth)
        .arg(summary.vouchers)
        .arg(summary.attachments);
}

SummaryTotals AccountSummarySum(const AccountSummary& summary)
{
    SummaryTotals t;
    // Debit and credit of every row are summed as integer cents, so no floating error accumulates.
    for (const SummaryRow& row : summary.rows) {
        t.debit += row.debit;
        t.credit += row.credit;
    }
    return t;
}

QString SummaryTotalText(const SummaryTotals& t, int column)
{
    if (column != SmDebit && column != SmCredit)
        return QString();
    // The conversion from cents happens only at the end; for example, 150 cents is passed as 1.5.
    return QStringLiteral("本列合计=") + ShortestNumberText(double(column == SmDebit ? t.debit : t.credit) / 100.0);
}

std::optional<LedgerDrillDown> SummaryDrillDown(const AccountSummary& summary, int r, int column)
{
    // A row out of range, or one with no code, gives no drill-down.
    if (r < 0 || r >= int(summary.rows.size()) || summary.rows[size_t(r)].code.isEmpty())
        return std::nullopt;
    const SummaryRow& row = summary.rows[size_t(r)];
    LedgerDrillDown d;
    d.code = row.code;
    d.name = row.name;
    // The row's own year and month are used, since rows of a summary can span several months.
    d.year = row.year;
    d.month = row.month;
    d.rolledUp = row.hasChildren;
    // Only a click on the aux column of an Aux summary narrows to the auxiliary account; otherwise
    // auxId and auxName keep their defaults.
    if (summary.category == BalanceCategory::Aux && column == SmAux) {
        d.auxId = row.auxId;
        d.auxName = row.auxName;
    }
    return d;
}

} // namespace korvel
