/*
 * Checks a voucher grid before it is stored, and rewrites cells on the way. ValidateVoucher works
 * in passes. The first pass goes row by row: it rounds amounts, resets quantity and price on an
 * empty side, sums cents, and asks or refuses for each row. After that, the totals must balance,
 * the many-debit-many-credit reminder may show, each row must be complete, and each side's
 * quantity times price must match its amount. The first failure stores its cell in `at` through
 * fail and stops; cells rewritten before it stay rewritten.
 */
#include "vouchers/VoucherRules.h"

#include "foundation/Gbk.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "foundation/Settings.h"

namespace korvel {

namespace {

// r is 0-based, so row 0 is shown as row 1.
QString rowReminder(int r) { return QStringLiteral("对[第 ") + QString::number(r + 1) + QStringLiteral(" 行]的提醒：\n\n"); }

const QString kDirectionQuestion = QStringLiteral(
    "对于收支类科目，要求： \n\n除了期末结转凭证外，   \n其他的凭证所记入的方向必须与正常余额方向一致，\n"
    "方能保证损益表/利润表的正确性！\n(不一致时可以以负数记入另一方向以使一致)\n\n仍然要保存吗？");

const QString kMultiDebitCredit = QStringLiteral(
    "提示：该凭证为多借多贷！\n\n为了计算现金流量表的需要，应尽量少用多借多贷。\n没有多借多贷的凭证，会使得计算结果更加准确。\n\n"
    "注：同一明细会计科目在同一方向的只算一个，\n    同一会计科目下有多个辅助科目的也只算一个。\n\n"
    "★★★ 若不需要该提示的，可在[其他功能]-[运行参数设置]中去掉 ★★★");

// Lets each rule end ValidateVoucher with a single return of false.
bool fail(Prompt& prompt, const QString& text, CellRef& at, int row, int column)
{
    at = CellRef{row, column};
    prompt.message(text);
    return false;
}

// Income, cost and expense accounts are posted on their normal side; production and overhead
// cost accounts carry balances both ways.
bool directionDiffers(const VoucherLineCells& row)
{
    // Only the name's first 8 GBK bytes are compared, so longer names starting with these two
    // accounts are excused as well.
    const QString head = GbkLeft(row[kColKjmc], 8);
    if (head == u"生产成本" || head == u"制造费用")
        return false;
    // A category text that compares below "3" is never questioned. From there on, direction "1"
    // with a debit amount, or "0" with a credit amount, counts as the wrong side.
    if (row.text(kColLb).compare(QLatin1String("3")) < 0)
        return false;
    const QString fx = row.text(kColFx);
    return (fx == QLatin1String("1") && row.number(kColJfje) != 0) || (fx == QLatin1String("0") && row.number(kColDfje) != 0);
}

// Accounts on one side, counting a code once while it repeats on consecutive rows of that side.
int accountsOnSide(const VoucherGrid& grid, int amountColumn)
{
    // Example: debit rows with codes A, A, B, A give 3, because A counts again after B. Rows with
    // no amount on this side are skipped and do not break a run.
    int count = 0;
    QString previous;
    bool first = true;
    for (const auto& row : grid) {
        if (row.number(amountColumn) == 0)
            continue;
        const QString code = row[kColKjdm].trimmed();
        if (first || code != previous)
            ++count;
        first = false;
        previous = code;
    }
    return count;
}

QString completenessReason(const VoucherLineCells& row, int column)
{
    // A filled name cell means a code was typed without Enter; an empty one means no account was
    // chosen. Columns 4 and 5 share the line-data hint.
    switch (column) {
    case kColKjmc:
        if (!row[kColKjmc].trimmed().isEmpty())
            return QStringLiteral("输入会计科目代码(或拼音码/五笔码)后请回车，\n这样会计科目名称才能出现！");
        return QStringLiteral("[会计科目]栏不能为空，\n请在该行的[会计科目]栏处按 F5 或回车，\n以便选择一个会计科目！");
    case kColFzmc:
        return QStringLiteral("该行的会计科目已设置了辅助核算，\n所以，请在该行的[辅助科目]栏处按 F5 或回车，\n以便选择一个具体的辅助科目！");
    default:
        return QStringLiteral("该行的会计科目需要额外的辅助账数据，\n所以，请在该行的借方或贷方金额栏处按 F5 回车，\n以便输入相应的辅助账数据！");
    }
}

} // namespace

bool ValidateVoucher(Prompt& prompt, const QString& settingsFile, VoucherGrid& grid, EditState state, CellRef& at)
{
    // Sums are kept in cents of the rounded amounts, so the balance test is an exact integer
    // comparison.
    long long debit = 0, credit = 0;
    for (int r = 0; r < int(grid.size()); ++r) {
        auto& row = grid[size_t(r)];
        const double jf = RoundAmount(row.number(kColJfje));
        const double df = RoundAmount(row.number(kColDfje));
        row[kColJfje] = CellNumber(jf);
        row[kColDfje] = CellNumber(df);
        // qty + 1 is that side's price column (13→14, 15→16).
        for (const auto& [amount, qty] : {std::pair{jf, kColJfsl}, std::pair{df, kColDfsl}}) {
            if (amount == 0 && (row.text(qty) != QLatin1String("0") || row.text(qty + 1) != QLatin1String("0")))
                row[qty] = row[qty + 1] = QStringLiteral("0");
        }
        debit += AmountCents(jf);
        credit += AmountCents(df);
        if (jf == 0 && df == 0)
            return fail(prompt, rowReminder(r) + QStringLiteral("不允许借贷方都为 0 ！"), at, r, kColJfje);
        // Declining puts the cursor on whichever side holds the amount.
        if (directionDiffers(row) && !prompt.askYesNo(rowReminder(r) + kDirectionQuestion)) {
            at = CellRef{r, jf != 0 ? kColJfje : kColDfje};
            return false;
        }
        // Only for an edited voucher: the account's current property must equal the one stored
        // with the line, and a currency flag now 0 must not replace a stored non-zero one.
        if (state == EditState::Modifying) {
            const QString head = QStringLiteral("[第(") + QString::number(r + 1) + QStringLiteral(")行]\n");
            if (row.text(kColSx) != row.text(kColKjsxStored))
                return fail(prompt, head + QStringLiteral("原来对该会计科目设置了核算属性，并且已经使用，后来又改变了设置，\n导致非法！\n请在会计科目栏按F5重新选择，以让系统纠正！"),
                            at, r, kColKjmc);
            const QString stored = row[kColFzsxStored].trimmed();
            if (row.text(kColFzsx) == QLatin1String("0") && !stored.isEmpty() && stored != QLatin1String("0"))
                return fail(prompt, head + QStringLiteral("原来对该辅助科目设置了币种属性，并且已经使用，后来又改变了设置，\n导致非法！\n请在辅助科目栏按F5重新选择，以让系统纠正！"),
                            at, r, kColFzmc);
        }
    }
    // Balance has no cell to point at, so `at` becomes -1, -1.
    if (debit != credit)
        return fail(prompt, QStringLiteral("借贷方不平衡 ！"), at, -1, -1);

    // A message only; validation goes on.
    if (RunParamOn(settingsFile, QStringLiteral("ShowMultiJD")) && accountsOnSide(grid, kColJfje) > 1
        && accountsOnSide(grid, kColDfje) > 1)
        prompt.message(kMultiDebitCredit);

    for (int r = 0; r < int(grid.size()); ++r) {
        // Column order 2, 3, 4, 5 reports a missing account before its auxiliary account or line
        // data.
        for (int c : {kColKjmc, kColFzmc, kColJfje, kColDfje}) {
            if (!LineSideComplete(grid[size_t(r)], c))
                return fail(prompt, QStringLiteral("第") + QString::number(r + 1) + QStringLiteral("行非法！\n\n") + completenessReason(grid[size_t(r)], c),
                            at, r, c);
        }
    }

    for (int r = 0; r < int(grid.size()); ++r) {
        const auto& row = grid[size_t(r)];
        for (const bool debitSide : {true, false}) {
            const int amountCol = debitSide ? kColJfje : kColDfje;
            const int qtyCol = debitSide ? kColJfsl : kColDfsl;
            const double a = RoundAmount(row.number(amountCol));
            const double q = RoundQuantity(row.number(qtyCol));
            const double u = RoundQuantity(row.number(qtyCol + 1));
            // A side with quantity 0 is exempt, which also keeps UnitPriceAgrees from dividing by
            // zero.
            if (q == 0 || UnitPriceAgrees(a, q, u))
                continue;
            const QString head = debitSide ? QStringLiteral("借方金额 ≠借方数量(或外币) ×借方单价(或汇率)\n")
                                           : QStringLiteral("贷方金额 ≠贷方数量(或外币) ×贷方单价(或汇率)\n");
            return fail(prompt, head + CellNumber(a) + QStringLiteral("≠") + CellNumber(q) + QStringLiteral("×") + CellNumber(u)
                                    + QStringLiteral("\n请按 F5 重新输入辅助账数据！"),
                        at, r, amountCol);
        }
    }
    return true;
}

bool UnitPriceAgrees(double amount, double quantity, double price)
{
    // Example: amount 100, quantity 3, price 33.33. 100 ÷ 3 is 333333 units of 0.0001 against
    // 333300; the gap of 33 is within 100, so they agree. A price of 33.20 leaves a gap of 133 and
    // does not.
    const long long i = QuantityUnits(amount / quantity);
    const long long v = QuantityUnits(price);
    return i >= v - 100 && i <= v + 100;
}

} // namespace korvel
