/*
 * Defines the ledger grid's columns and what each cell holds. LedgerGridColumns lists columns in
 * LedgerColumn order by form: the journal form adds three journal columns, and all forms except
 * general add six extra columns. A column that options switch off is kept with width 0, not
 * removed. LedgerCellValue reads a row through a LedgerView and returns numbers in yuan or units,
 * or null for a blank. LedgerCellText formats those values, grouping amount columns with 2 or 4
 * decimals.
 */
#include "ledgers/LedgerGrid.h"

#include "foundation/Rounding.h"

namespace korvel {

std::vector<LedgerGridColumn> LedgerGridColumns(const LedgerGridOptions& o)
{
    const bool journal = o.form == LedgerForm::Journal;
    std::vector<LedgerGridColumn> out{
        {LedgerColumn::RowNo, QStringLiteral("行号"), 56},  // six digits: the busiest ledgers run past 100 000 rows
        {LedgerColumn::Year, QStringLiteral("年"), 40},
        {LedgerColumn::Month, QStringLiteral("月"), 30},
        {LedgerColumn::Day, QStringLiteral("日"), o.lockToSummary ? 0 : 30},
        {LedgerColumn::Pzh, QStringLiteral("凭证号"), 40},
        {LedgerColumn::Fjs, QStringLiteral("附件数"), o.lockToSummary ? 0 : 40},
        {LedgerColumn::Zy, QStringLiteral("摘要"), o.form == LedgerForm::Detail ? 185 : 200},
    };
    if (journal) {
        // The three journal columns are always in the journal form's list and are only sized to 0
        // when not wanted.
        const int w = o.journalColumns ? 1 : 0;
        out.push_back({LedgerColumn::Counterpart, QStringLiteral("对方单位"), 150 * w});
        out.push_back({LedgerColumn::BillType, QStringLiteral("票据类型"), 60 * w});
        out.push_back({LedgerColumn::BillNumber, QStringLiteral("票据号码"), 60 * w});
    }
    out.push_back({LedgerColumn::Debit, QStringLiteral("借方"), 100});
    out.push_back({LedgerColumn::Credit, QStringLiteral("贷方"), 100});
    out.push_back({LedgerColumn::Balance, QStringLiteral("余额"), 100});
    // The general ledger stops at 余额 and has no extra columns.
    if (o.form == LedgerForm::General)
        return out;
    const bool foreign = o.extras == LedgerExtras::Foreign;
    // The six extras are present in the detail and journal forms but have width 0 unless an extras
    // kind is set and the check box is on.
    const int w = o.extras != LedgerExtras::None && o.showExtras ? 100 : 0;
    const QString qty = foreign ? QStringLiteral("外币") : QStringLiteral("数量");
    const QString unit = foreign ? QStringLiteral("汇率") : QStringLiteral("单价");
    out.push_back({LedgerColumn::DebitQty, QStringLiteral("借方") + qty, w});
    out.push_back({LedgerColumn::DebitPrice, QStringLiteral("借方") + unit, w});
    out.push_back({LedgerColumn::CreditQty, QStringLiteral("贷方") + qty, w});
    out.push_back({LedgerColumn::CreditPrice, QStringLiteral("贷方") + unit, w});
    out.push_back({LedgerColumn::BalanceQty, QStringLiteral("余额") + qty, w});
    out.push_back({LedgerColumn::BalancePrice, QStringLiteral("余额") + unit, w});
    return out;
}

// 7 counts the columns 行号 through 摘要 in the order LedgerGridColumns lists them; changing that
// order must change this count.
int DetailLedgerFrozenColumns(bool lockToSummary) { return lockToSummary ? 7 : 1; }

bool IsAmountColumn(LedgerColumn c)
{
    // Relies on the enum order: DebitQty and every column after it are extra columns.
    return c == LedgerColumn::Debit || c == LedgerColumn::Credit || c == LedgerColumn::Balance || c >= LedgerColumn::DebitQty;
}

QVariant LedgerCellValue(const LedgerView& view, int i, LedgerColumn column)
{
    const LedgerRow& l = view.row(i);
    const bool voucher = l.flag == kFlagVoucher;
    auto opt = [](const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); };
    // A zero amount shows blank; 12345 cents gives 123.45.
    auto cents = [](qint64 v) { return v != 0 ? QVariant(v / 100.0) : QVariant(); };
    // Quantities are not blanked at 0 here. Their columns are gated on the amount instead, and
    // 20000 gives 2.0.
    auto units = [](qint64 v) { return QVariant(v / 10000.0); };
    const std::optional<qint64> balance = view.shownBalance(i);
    switch (column) {
    // The row number is the position in the view plus one, so it changes in the totals-only view.
    case LedgerColumn::RowNo: return i + 1;
    case LedgerColumn::Year: return l.year;
    case LedgerColumn::Month: return l.month;
    case LedgerColumn::Day: return voucher ? opt(l.day) : QVariant();
    case LedgerColumn::Pzh: return voucher ? opt(l.pzh) : QVariant();
    case LedgerColumn::Fjs: return voucher ? opt(l.fjs) : QVariant();
    case LedgerColumn::Zy: return l.zy;
    case LedgerColumn::Counterpart: return voucher ? QVariant(l.counterpart) : QVariant();
    case LedgerColumn::BillType: return voucher ? QVariant(l.billType) : QVariant();
    case LedgerColumn::BillNumber: return voucher ? QVariant(l.billNumber) : QVariant();
    case LedgerColumn::Debit: return cents(l.jf);
    case LedgerColumn::Credit: return cents(l.df);
    case LedgerColumn::Balance: return balance ? QVariant(*balance / 100.0) : QVariant();
    case LedgerColumn::DebitQty: return l.jf != 0 ? units(l.jq) : QVariant();
    case LedgerColumn::DebitPrice: return l.jf != 0 ? QVariant(l.jfdj) : QVariant();
    case LedgerColumn::CreditQty: return l.df != 0 ? units(l.dq) : QVariant();
    case LedgerColumn::CreditPrice: return l.df != 0 ? QVariant(l.dfdj) : QVariant();
    // The balance-quantity and balance-price cells need the row's own balance, so a month total
    // showing a borrowed closing leaves them blank.
    case LedgerColumn::BalanceQty: return balance && l.hasBalance() ? units(l.quantityBalance) : QVariant();
    case LedgerColumn::BalancePrice: return balance && l.hasBalance() ? QVariant(l.yedj) : QVariant();
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString LedgerCellText(const LedgerView& view, int i, LedgerColumn column)
{
    const QVariant v = LedgerCellValue(view, i, column);
    if (v.isNull())
        return {};
    if (!IsAmountColumn(column))
        return v.toString();
    // Extra columns format with 4 decimals at width 14, amounts with 2 at width 12, and the result
    // is trimmed of surrounding blanks.
    const bool extra = column >= LedgerColumn::DebitQty;
    return FormatGrouped(v.toDouble(), extra ? 4 : 2, extra ? 14 : 12).trimmed();
}

} // namespace korvel
