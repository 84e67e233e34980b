// The rules of a voucher's lines without a database: completeness of a side, validation with its
// messages and rewritten cells, Space in an amount cell, typed account codes.
#include "vouchers/VoucherRules.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;

namespace {

// A row on an account: code, property, category, direction; amounts and extra cells as given.
VoucherLineCells row(const QString& code, double jf, double df, int sx = 0, int lb = 0, int fx = 0,
                     const QString& name = QStringLiteral("科目"))
{
    // Sx and the stored property cell get the same value, so the row's property looks unchanged
    // since loading; the modifying test later sets them apart to get a refusal.
    VoucherLineCells r;
    r[kColKjdm] = code;
    r[kColKjmc] = name;
    r[kColSx] = r[kColKjsxStored] = QString::number(sx);
    r[kColLb] = QString::number(lb);
    r[kColFx] = QString::number(fx);
    // Amounts go in through CellNumber, so a value such as 150.004 reaches validation as a cell
    // string, and validation rewrites it.
    r[kColJfje] = CellNumber(jf);
    r[kColDfje] = CellNumber(df);
    return r;
}

// Builds a line on 1405 with property 4 and auxiliary code 3. Quantity and price go only on the
// side chosen by debitSide, so the other side's quantity and price cells stay as row left them.
VoucherLineCells goods(double jf, double df, double q, double u, bool debitSide = true)
{
    VoucherLineCells r = row(QStringLiteral("1405"), jf, df, 4);
    r[kColFzdm1] = QStringLiteral("3");
    r[kColFzmc] = QStringLiteral("甲商品");
    r[debitSide ? kColJfsl : kColDfsl] = CellNumber(q);
    r[debitSide ? kColJfdj : kColDfdj] = CellNumber(u);
    return r;
}

// Holds the result of one ValidateVoucher run: whether it passed, every message the scripted
// prompt recorded in order, the cell it pointed at, and the grid as validation left it after any
// rewrites.
struct Validation {
    bool ok;
    QStringList said;
    CellRef at;
    VoucherGrid grid;
};

// The grid is taken by value, so the rewritten copy comes back in Validation and the caller's grid
// is untouched. Each call gets its own temporary data root and prompt. The answers are fed to
// yes/no questions in turn, and with none queued the expense question below ends in a refusal.
Validation validate(VoucherGrid grid, EditState state = EditState::Adding, std::deque<bool> answers = {})
{
    TempDataRoot root;
    PromptGuard p;
    p->yesNoAnswers = answers;
    CellRef at;
    // at is only as meaningful as the case makes it: the unbalanced case expects row and column
    // -1, since no single cell is at fault.
    const bool ok = ValidateVoucher(*p, root.ini(), grid, state, at);
    return {ok, p->messages, at, grid};
}

} // namespace

TEST(VoucherLines, SideCompletenessByKindOfLine)
{
    // A line on 1002 with property 2 and one auxiliary account. The cases below show it stays
    // incomplete until a second auxiliary code (Fzdm2) is added.
    VoucherLineCells journal = row(QStringLiteral("1002"), 100, 0, 2);
    journal[kColFzdm1] = QStringLiteral("5");
    journal[kColFzmc] = QStringLiteral("工行");
    VoucherLineCells journalWithUnit = journal;
    journalWithUnit[kColFzdm2] = QStringLiteral("9");
    // A goods credit with no quantity is normally incomplete, but Bz = 1 makes this one count as
    // complete.
    VoucherLineCells adjustment = goods(0, 500, 0, 0, false);
    adjustment[kColBz] = QStringLiteral("1");
    // Property 5 with no auxiliary code is incomplete, and the check is made at the auxiliary name
    // column.
    VoucherLineCells noAux = row(QStringLiteral("1122"), 10, 0, 5);
    // An empty code with the default name "科目" is incomplete at the name column.
    VoucherLineCells named = row(QString(), 10, 0);

    struct Case {
        const char* what;
        VoucherLineCells r;
        int column;
        bool complete;
    } cases[] = {
        {"plain line", row(QStringLiteral("1001"), 10, 0), kColJfje, true},
        {"name without code", named, kColKjmc, false},
        {"property without auxiliary account", noAux, kColFzmc, false},
        {"goods debit with quantity", goods(100, 0, 3, 33.33), kColJfje, true},
        {"goods debit without quantity", goods(100, 0, 0, 0), kColJfje, false},
        {"goods credit without quantity", goods(0, 100, 0, 0, false), kColDfje, false},
        {"goods credit adjustment", adjustment, kColDfje, true},
        {"goods side without amount", goods(0, 100, 0, 0), kColJfje, true},
        {"journal without counterpart", journal, kColJfje, false},
        {"journal with counterpart", journalWithUnit, kColJfje, true},
    };
    // Each case checks only the side named by its column. "goods side without amount" checks the
    // empty debit side of a credit goods line and is complete, because a side with no amount needs
    // no quantity.
    for (const auto& c : cases)
        EXPECT_EQ(LineSideComplete(c.r, c.column), c.complete) << c.what;
    // Line data is needed for the journal line (property 2) and for a property-1 row whose Fzsx is
    // 1, but not for a plain property-0 line.
    EXPECT_TRUE(NeedsLineData(journal));
    VoucherLineCells foreign = row(QStringLiteral("1002"), 1, 0, 1);
    foreign[kColFzsx] = QStringLiteral("1");
    EXPECT_TRUE(NeedsLineData(foreign));
    EXPECT_FALSE(NeedsLineData(row(QStringLiteral("1001"), 1, 0)));
}

TEST(ValidateVoucher, AcceptsAndRewritesCells)
{
    // One row carrying both sides passes.
    EXPECT_TRUE(validate({row("1001", 100, 100)}).ok);

    // A credit of 150.004 is written back as 150 and balances 100 + 50.
    auto v = validate({row("1001", 100, 0), row("1002", 50, 0), row("2202", 0, 150.004)});
    // On failure, the joined messages show which check refused.
    ASSERT_TRUE(v.ok) << v.said.join("|").toStdString();
    // The credit cell becomes "150", and that is the value balanced against 100 + 50.
    EXPECT_EQ(v.grid[2][kColDfje], "150");

    // A side without amount loses its quantity and price.
    VoucherLineCells g = goods(100, 0, 3, 33.33);
    // A stray credit quantity of 5 on a line whose credit amount is 0 is cleared to "0", along
    // with the credit price.
    g[kColDfsl] = QStringLiteral("5");
    v = validate({g, row("2202", 0, 100)});
    ASSERT_TRUE(v.ok);
    EXPECT_EQ(v.grid[0][kColDfsl], "0");
    EXPECT_EQ(v.grid[0][kColDfdj], "0");
}

TEST(ValidateVoucher, RefusesWithMessageAndCell)
{
    // Only the last message is compared, together with the cell it points to. In the last case, 3
    // × 33.33 = 99.99 falls 0.11 short of 100.10, so it is refused; the message prints the amount
    // as 100.1.
    struct Case {
        const char* what;
        VoucherGrid grid;
        QString message;
        CellRef at;
    } cases[] = {
        {"both sides 0", {row("1001", 100, 0), row("2202", 0, 0)}, "对[第 2 行]的提醒：\n\n不允许借贷方都为 0 ！", {1, kColJfje}},
        {"unbalanced", {row("1001", 100, 0), row("2202", 0, 99.99)}, "借贷方不平衡 ！", {-1, -1}},
        {"no account", {row("", 100, 0, 0, 0, 0, ""), row("2202", 0, 100)},
         "第1行非法！\n\n[会计科目]栏不能为空，\n请在该行的[会计科目]栏处按 F5 或回车，\n以便选择一个会计科目！", {0, kColKjmc}},
        {"goods credit without quantity", {row("1001", 100, 0), goods(0, 100, 0, 0, false)},
         "第2行非法！\n\n该行的会计科目需要额外的辅助账数据，\n所以，请在该行的借方或贷方金额栏处按 F5 回车，\n以便输入相应的辅助账数据！", {1, kColDfje}},
        {"quantity times price", {goods(100.10, 0, 3, 33.33), row("2202", 0, 100.10)},
         "借方金额 ≠借方数量(或外币) ×借方单价(或汇率)\n100.1≠3×33.33\n请按 F5 重新输入辅助账数据！", {0, kColJfje}},
    };
    for (const auto& c : cases) {
        const auto v = validate(c.grid);
        EXPECT_FALSE(v.ok) << c.what;
        ASSERT_FALSE(v.said.isEmpty()) << c.what;
        EXPECT_EQ(v.said.back(), c.message) << c.what;
        // Rows are zero-based here while messages count from 1: row 0 is reported as 第1行.
        EXPECT_EQ(v.at.row, c.at.row) << c.what;
        EXPECT_EQ(v.at.column, c.at.column) << c.what;
    }
    // 100.00 at 3 × 33.33 lies within a hundredth of the price.
    EXPECT_TRUE(validate({goods(100, 0, 3, 33.33), row("2202", 0, 100)}).ok);
}

TEST(ValidateVoucher, RemindersAndQuestions)
{
    // Debit accounts A, B, A and credit C, D count 3 and 2: the reminder, and the save goes on.
    auto v = validate({row("A", 10, 0), row("B", 10, 0), row("A", 10, 0), row("C", 0, 15), row("D", 0, 15)});
    // This reminder is the only message, and validation still passes.
    EXPECT_TRUE(v.ok);
    ASSERT_EQ(v.said.size(), 1);
    EXPECT_TRUE(v.said[0].startsWith("提示：该凭证为多借多贷！"));
    // The debits repeat only A, so the distinct counts are 1 and 2 and no reminder is given. The
    // debits 10 + 10 balance the credits 15 + 5.
    v = validate({row("A", 10, 0), row("A", 10, 0), row("C", 0, 15), row("D", 0, 5)});
    EXPECT_TRUE(v.ok);
    EXPECT_TRUE(v.said.isEmpty());

    // An expense account (category 5, debit-normal) on the credit side asks; No refuses.
    const VoucherGrid expense{row("1001", 10, 0), row("5602", 0, 10, 0, 5, 0, "管理费用")};
    // With no answer queued, the question itself is the only message and validation fails.
    v = validate(expense);
    EXPECT_FALSE(v.ok);
    ASSERT_EQ(v.said.size(), 1);
    EXPECT_TRUE(v.said[0].startsWith("对[第 2 行]的提醒：\n\n对于收支类科目，要求："));
    // The same grid with Yes answered passes.
    EXPECT_TRUE(validate(expense, EditState::Adding, {true}).ok);
    // Account 5101, also category 5 and debit-normal, on the credit side gives no message at all.
    EXPECT_EQ(validate({row("1001", 10, 0), row("5101", 0, 10, 0, 5, 0, "制造费用－工资")}).said, QStringList());
}

TEST(ValidateVoucher, ModifyingRefusesChangedProperties)
{
    // Property 5 with stored property 0 and an auxiliary code: adding accepts it, but modifying
    // refuses it and points at the account name column.
    VoucherLineCells changed = row("1122", 10, 0, 5);
    changed[kColKjsxStored] = QStringLiteral("0");
    changed[kColFzdm1] = QStringLiteral("4");
    changed[kColFzmc] = QStringLiteral("甲");
    const VoucherGrid grid{changed, row("2202", 0, 10)};
    EXPECT_TRUE(validate(grid, EditState::Adding).ok);
    const auto v = validate(grid, EditState::Modifying);
    EXPECT_FALSE(v.ok);
    EXPECT_TRUE(v.said.back().startsWith("[第(1)行]\n原来对该会计科目设置了核算属性"));
    EXPECT_EQ(v.at.column, kColKjmc);
}

TEST(VoucherLines, SpaceMovesOrBalances)
{
    // Totals are debit 100 and credit 60; the third row is empty.
    VoucherGrid grid{row("1001", 100, 0), row("2202", 0, 60), row("1002", 0, 0)};
    const VoucherTotals totals = SumVoucher(grid);
    VoucherLineCells r = grid[2];
    // Space in the empty debit cell writes 60 − 100 = −40 there, and the cursor stays in the debit
    // column.
    EXPECT_EQ(SpaceInAmount(r, kColJfje, totals), kColJfje);
    EXPECT_EQ(r[kColJfje], "-40");
    r = grid[2];
    // Space in the empty credit cell writes 100 − 60 = 40 there instead.
    EXPECT_EQ(SpaceInAmount(r, kColDfje, totals), kColDfje);
    EXPECT_EQ(r[kColDfje], "40");

    // A goods debit of 100 with quantity 5 at 20. Space moves the amount, quantity and price to
    // the credit side, zeroes the debit cells, marks the row modified and returns the credit
    // column.
    VoucherLineCells g = goods(100, 0, 5, 20);
    EXPECT_EQ(SpaceInAmount(g, kColJfje, totals), kColDfje);
    EXPECT_EQ((std::vector<QString>{g[kColJfje], g[kColDfje], g[kColDfsl], g[kColDfdj], g[kColJfsl]}),
              (std::vector<QString>{"0", "100", "5", "20", "0"}));
    EXPECT_TRUE(g.modified());
    VoucherLineCells both = row("1001", 1, 1);
    // A row with an amount on both sides gets no Space action at all: the result is nullopt.
    EXPECT_EQ(SpaceInAmount(both, kColJfje, totals), std::nullopt);
}

TEST(VoucherLines, TypedCodesAndAppendedRows)
{
    // Each entry has a code, two letter codes, a name and three numbers. The last number, 2, is
    // what PutAccount writes as the property.
    const std::vector<PostingAccount> accounts{{"1001", "kcxj", "dwjf", "库存现金", 0, 0, 0},
                                               {"100201", "gsyx", "awgq", "工商银行", 0, 0, 2}};
    // Surrounding spaces are ignored, a letter code matches regardless of case, and a name or an
    // unknown code finds nothing.
    EXPECT_EQ(FindTypedAccount(accounts, " 100201 "), &accounts[1]);
    EXPECT_EQ(FindTypedAccount(accounts, "KCXJ"), &accounts[0]);
    EXPECT_EQ(FindTypedAccount(accounts, "库存现金"), nullptr);
    EXPECT_EQ(FindTypedAccount(accounts, "9999"), nullptr);

    VoucherLineCells r = row("9", 5, 0);
    r[kColFzdm1] = QStringLiteral("3");
    // PutAccount writes the account's code, name and property into both property cells, and clears
    // the debit amount and the auxiliary code that belonged to the old account.
    PutAccount(r, accounts[1]);
    EXPECT_EQ((std::vector<QString>{r[kColKjdm], r[kColKjmc], r[kColSx], r[kColKjsxStored], r[kColJfje], r[kColFzdm1]}),
              (std::vector<QString>{"100201", "工商银行", "2", "2", "", ""}));

    VoucherGrid grid{row("1001", 1, 0), row("", 0, 0, 0, 0, 0, "")};
    grid[0][kColZy] = QStringLiteral("提现");
    // The empty second row blocks an append and is reported by its zero-based index 1.
    const auto problem = CheckRowsBeforeAppend(grid);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->row, 1);
    grid.pop_back();
    EXPECT_FALSE(CheckRowsBeforeAppend(grid));
    // The new row goes after row 0 and its index 1 is returned. It copies row 0's summary and gets
    // the one-based row number "2".
    EXPECT_EQ(AppendVoucherRow(grid, 0), 1);
    EXPECT_EQ(grid[1][kColZy], "提现");
    EXPECT_EQ(grid[1][kColRowNo], "2");
}
