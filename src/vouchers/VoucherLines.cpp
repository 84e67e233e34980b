/*
 * Reads and edits the cells of voucher rows. It gives a text view and a number view of a cell, and
 * rules for whether the account, auxiliary and amount sides of a row are complete. It also totals
 * a grid in whole cents and looks up a typed account among the posting accounts. Further helpers
 * fill, reset, move or balance a row's cells, and each edit marks the row modified.
 * FindTypedAccount returns a pointer into the vector that ReadPostingAccounts built, so that
 * vector must outlive the pointer.
 */
#include "vouchers/VoucherLines.h"

#include "database/Database.h"
#include "foundation/Gbk.h"
#include "foundation/Rounding.h"

namespace korvel {

namespace {

// These are the columns whose blank cell reads as "0" through text(), so comparisons with "0"
// treat an empty cell as zero.
bool numericColumn(int c)
{
    switch (c) {
    case kColJfje: case kColDfje: case kColSx: case kColFzdm1: case kColFzsx: case kColFzdm2:
    case kColJfsl: case kColJfdj: case kColDfsl: case kColDfdj:
        return true;
    default:
        return false;
    }
}

bool isZero(const VoucherLineCells& row, int c) { return row.number(c) == 0; }

// When line data is needed, an amount and its quantity must both be zero or both be nonzero. An
// amount without a quantity passes only when bz trims to "1". For example, amount 100 with
// quantity 0 and an empty bz gives false.
bool sideComplete(const VoucherLineCells& row, int amount, int quantity)
{
    if (!NeedsLineData(row))
        return true;
    // A row with sx "2", fzsx "0" and a nonzero fzdm2 passes whatever its amounts and quantities
    // hold.
    if (row.text(kColSx) == QLatin1String("2") && row.text(kColFzsx) == QLatin1String("0")
        && row.text(kColFzdm2) != QLatin1String("0"))
        return true;
    const bool hasAmount = !isZero(row, amount);
    const bool hasQuantity = !isZero(row, quantity);
    return (!hasAmount && !hasQuantity) || (hasAmount && hasQuantity)
        || (hasAmount && row[kColBz].trimmed() == QLatin1String("1"));
}

// Both ends of the column range are cleared.
void clearExtra(VoucherLineCells& row, int from, int to)
{
    for (int c = from; c <= to; ++c)
        row[c].clear();
}

} // namespace

QString VoucherLineCells::text(int column) const
{
    const QString t = cells[size_t(column)].trimmed();
    return t.isEmpty() && numericColumn(column) ? QStringLiteral("0") : t;
}

double VoucherLineCells::number(int column) const
{
    bool ok = false;
    // Commas are removed first, so "1,234.50" gives 1234.5. Unparsable, infinite or NaN text gives
    // 0.
    const double v = cells[size_t(column)].trimmed().remove(QLatin1Char(',')).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

bool NeedsLineData(const VoucherLineCells& row)
{
    const QString sx = row.text(kColSx);
    return sx == QLatin1String("14") || sx == QLatin1String("4") || sx == QLatin1String("2")
        || row.text(kColFzsx) == QLatin1String("1");
}

bool LineSideComplete(const VoucherLineCells& row, int column)
{
    switch (column) {
    case kColKjmc:
        return !row[kColKjmc].trimmed().isEmpty() && !row[kColKjdm].trimmed().isEmpty();
    case kColFzmc:
        // An sx of "0" or a blank sx needs no auxiliary account. Any other sx needs a nonzero
        // fzdm1 and a nonblank name.
        return row.text(kColSx) == QLatin1String("0")
            || (row.text(kColFzdm1) != QLatin1String("0") && !row[kColFzmc].trimmed().isEmpty());
    case kColJfje:
        return sideComplete(row, kColJfje, kColJfsl);
    case kColDfje:
        // The same rule as the debit side: a credit amount of a goods or foreign line needs its
        // quantity, unless the line is an adjustment.
        return sideComplete(row, kColDfje, kColDfsl);
    default:
        return true;
    }
}

VoucherTotals SumVoucher(const VoucherGrid& grid)
{
    VoucherTotals t;
    for (const auto& row : grid) {
        // Each row is rounded to cents before adding, so the totals are integers and compare
        // exactly.
        t.debitCents += AmountCents(row.number(kColJfje));
        t.creditCents += AmountCents(row.number(kColDfje));
    }
    return t;
}

std::vector<PostingAccount> ReadPostingAccounts(const QString& file)
{
    Connection c(file);
    // Only accounts whose mj is nonzero are read, ordered by dm, so the first match in
    // FindTypedAccount is the lowest dm.
    Statement q(c, QStringLiteral("select dm, py, wb, mc, lb, fx, sx from kjkmGL where mj <> 0 order by dm"));
    std::vector<PostingAccount> out;
    while (q.step())
        out.push_back(PostingAccount{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                     q.value(3).toString(), q.value(4).toInt(), q.value(5).toInt(), q.value(6).toInt()});
    return out;
}

const PostingAccount* FindTypedAccount(const std::vector<PostingAccount>& accounts, const QString& typed)
{
    // Text that starts with a non-ASCII character is not looked up. The match is case-insensitive
    // against dm, py or wb.
    const QString text = GbkLeft(typed, 20).trimmed().toLower();
    if (text.isEmpty() || text.front().unicode() >= 0x80)
        return nullptr;
    for (const auto& a : accounts) {
        if (a.dm.compare(text, Qt::CaseInsensitive) == 0 || a.py.compare(text, Qt::CaseInsensitive) == 0
            || a.wb.compare(text, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

void PutAccount(VoucherLineCells& row, const PostingAccount& account)
{
    // Clearing these ranges before filling keeps cells from the previous account from surviving a
    // change of account.
    clearExtra(row, kColKjmc, kColBz);
    clearExtra(row, kColFzmc2, kColFx);
    row[kColKjdm] = account.dm;
    row[kColSx] = row[kColKjsxStored] = QString::number(account.sx);
    row[kColLb] = QString::number(account.lb);
    row[kColFx] = QString::number(account.fx);
    row[kColKjmc] = account.mc;
    row.markModified();
}

void PutAuxiliaryAccount(VoucherLineCells& row, qint64 id, const QString& name, int sx)
{
    row[kColFzdm1] = QString::number(id);
    row[kColFzsx] = row[kColFzsxStored] = QString::number(sx);
    row[kColFzmc] = name;
    // A new auxiliary account drops fzdm2 through bz and fzmc2, which belonged to the old one.
    clearExtra(row, kColFzdm2, kColBz);
    row[kColFzmc2].clear();
    row.markModified();
}

void ResetAuxiliaryData(VoucherLineCells& row)
{
    row[kColFzdm1] = row[kColFzsx] = QStringLiteral("0");
    row[kColFzmc].clear();
    row[kColBz].clear();
    // Every quantity and price column from Jfsl through Dfdj is set to "0", not blanked.
    for (int c = kColJfsl; c <= kColDfdj; ++c)
        row[c] = QStringLiteral("0");
}

std::optional<int> SpaceInAmount(VoucherLineCells& row, int column, const VoucherTotals& totals)
{
    // The result falls into three cases. With an amount here and none on the other side, the
    // amount, its quantity and the column after the quantity move across. With both sides zero,
    // the cell takes the difference that balances the voucher. With both sides set, nothing
    // changes and nullopt is returned.
    const int other = column == kColJfje ? kColDfje : kColJfje;
    const int qty = column == kColJfje ? kColJfsl : kColDfsl;
    const int otherQty = column == kColJfje ? kColDfsl : kColJfsl;
    const double here = row.number(column);
    const double there = row.number(other);
    if (here != 0 && there == 0) {
        row[other] = row[column];
        row[otherQty] = row[qty];
        row[otherQty + 1] = row[qty + 1];
        row[column] = QStringLiteral("0");
        row[qty] = row[qty + 1] = QStringLiteral("0");
        row.markModified();
        return other;
    }
    if (here == 0 && there == 0) {
        // The totals already include this row, which is zero on both sides. Debit 50000 cents
        // against credit 30000 puts 200 into a credit cell, or -200 into a debit cell.
        const long long cents = column == kColJfje ? totals.creditCents - totals.debitCents
                                                   : totals.debitCents - totals.creditCents;
        row[column] = CellNumber(double(cents) / 100.0);
        row.markModified();
        return column;
    }
    return std::nullopt;
}

std::optional<RowProblem> CheckRowsBeforeAppend(const VoucherGrid& grid)
{
    // Only the first faulty row is reported, numbered from 1. A row with a code but no name
    // passes.
    for (int r = 0; r < int(grid.size()); ++r) {
        const auto& row = grid[size_t(r)];
        const bool hasName = !row[kColKjmc].trimmed().isEmpty();
        const bool hasCode = !row[kColKjdm].trimmed().isEmpty();
        const QString head = QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行非法！\n\n");
        if (hasName && !hasCode)
            return RowProblem{r, head + QStringLiteral("输入会计科目代码(或拼音码/五笔码)后请回车，\n\n这样会计科目名称才能出现！")};
        if (!hasName && !hasCode)
            return RowProblem{r, head + QStringLiteral("该行的会计科目为空！\n\n如果不需要，请删除该空行；否则请完整输入。")};
    }
    return std::nullopt;
}

int AppendVoucherRow(VoucherGrid& grid, int current)
{
    VoucherLineCells row;
    // The new row copies the Zy cell of the current row only when that index is in range.
    if (current >= 0 && current < int(grid.size()))
        row[kColZy] = grid[size_t(current)][kColZy];
    row.markModified();
    grid.push_back(row);
    NumberVoucherRows(grid);
    return int(grid.size()) - 1;
}

void NumberVoucherRows(VoucherGrid& grid)
{
    // Row numbers are 1-based and rewritten for every row.
    for (size_t r = 0; r < grid.size(); ++r)
        grid[r][kColRowNo] = QString::number(r + 1);
}

QString CellNumber(double value) { return ShortestNumberText(value); }

} // namespace korvel
