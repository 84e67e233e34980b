// Writing vouchers: the save sequence's refusals and questions, what a saved line holds, inserting
// before a number, modifying by line id, deletion and number moves — each all or nothing.
#include "vouchers/VoucherStore.h"
#include "books/TotalsCheck.h"
#include "frame/Rights.h"
#include "database/Database.h"
#include "support/Book.h"
#include "support/ScriptedPrompt.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::PromptGuard;
using korvel::test::session;
using korvel::test::testContext;

namespace {

// Each test gets a fresh book with six accounts and one goods auxiliary item. The session user
// name is swapped to 张三 for the test, and the destructor restores it even when an assertion fails.
struct Books {
    Book book;
    qint64 goods = 0;
    QString previousUser;
    Books()
    {
        book.account(AccountRow{"1001", "库存现金"});
        book.account(AccountRow{"1002", "银行存款"});
        // The 4 given to 1405 comes back as the stored property of a saved line on it.
        book.account(AccountRow{"1405", "库存商品", 0, 0, 4});
        book.account(AccountRow{"2202", "应付账款", 1, 1});
        // 6602 has the child 660201, and CompleteRowsFromCodes refuses 6602 itself as not a leaf
        // account.
        book.account(AccountRow{"6602", "管理费用", 5, 0, 0, false});
        book.account(AccountRow{"660201", "工资", 5, 0});
        // The id returned for the goods item is what lines put into Fzdm1.
        goods = book.aux(3, "甲商品");
        previousUser = testContext().userName;
        testContext().userName = QStringLiteral("张三");
    }
    ~Books() { testContext().userName = previousUser; }
    AccountSetContext set() const
    {
        AccountSetContext c;
        c.dbname = book.file();
        // The set starts in 2024/1 and books in 2024/3. These dates drive the header tests:
        // 2023/12 is before the start, and any other month asks first.
        c.beginYear = 2024, c.beginMonth = 1, c.jzYear = 2024, c.jzMonth = 3;
        c.dwzg = "王主管", c.dwjz = "李记账", c.dwsh = "赵审核";
        return c;
    }
    // A manual voucher of two lines written through the save.
    int save(int month, int pzh, double amount = 100, const QString& debit = "1001")
    {
        // The outcome's result is not checked; only the number it was saved under is returned, and
        // that is 0 when the number 0 is given.
        VoucherDraft d = draft(month, pzh, {line(debit, amount, 0), line("2202", 0, amount)});
        PromptGuard p;
        return SaveVoucher(session(), set(), d).pzh;
    }
    // (pzh, kjdm, jfje) of the month's lines by pzh and line number.
    std::vector<std::tuple<int, QString, double>> month(int m)
    {
        std::vector<std::tuple<int, QString, double>> out;
        // A line carries an amount on one side only, so jfje + dfje is its amount. Rows are
        // ordered by voucher number, then by position within the voucher.
        Statement q(book.db(), "select pzh, kjdm, jfje + dfje from pzGL where year = 2024 and month = ?1 order by pzh, XhInPzh", {m});
        while (q.step())
            out.emplace_back(q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble());
        return out;
    }
    // Only code, amounts and summary are set; CompleteRowsFromCodes in draft fills in the rest of
    // the account cells.
    VoucherLineCells line(const QString& code, double jf, double df)
    {
        VoucherLineCells r;
        r[kColKjdm] = code;
        r[kColJfje] = CellNumber(jf);
        r[kColDfje] = CellNumber(df);
        r[kColZy] = QStringLiteral("摘要");
        return r;
    }
    VoucherDraft draft(int month, int pzh, VoucherGrid grid)
    {
        // An empty string means every row was completed. EXPECT rather than ASSERT lets a failure
        // still build the draft.
        EXPECT_EQ(CompleteRowsFromCodes(book.file(), grid), QString());
        VoucherDraft d;
        // Day 5 and the given number; the loaded header in the first test compares equal to these
        // fields.
        d.header = {2024, month, 5, pzh, 1};
        d.grid = grid;
        d.dirty = true;
        return d;
    }
    LoadedVoucher load(int month, int pzh) { return LoadVoucher(book.file(), 2024, month, pzh, true); }
};

} // namespace

TEST(SaveVoucher, WritesLinesHeaderAndPeople)
{
    Books b;
    VoucherLineCells first = b.line("1405", 100, 0);
    first[kColFzdm1] = QString::number(b.goods);
    first[kColJfsl] = "3";
    first[kColJfdj] = "33.33333";
    first[kColZy] = QString(30, QChar(0x6C34));  // 30 Chinese characters: cut to 24
    VoucherDraft d = b.draft(3, 0, {first, b.line("2202", 0, 100.004)});
    // With nextFreeNumber set, the requested number 0 becomes 1 in the empty month.
    d.nextFreeNumber = true;
    PromptGuard p;
    const SaveOutcome o = SaveVoucher(session(), b.set(), d);
    ASSERT_EQ(o.result, SaveResult::Saved) << p->messages.join("|").toStdString();
    EXPECT_EQ(o.pzh, 1);
    ASSERT_EQ(o.ids.size(), 2u);

    const LoadedVoucher v = b.load(3, 1);
    ASSERT_EQ(v.grid.size(), 2u);
    EXPECT_EQ(v.header, (VoucherHeader{2024, 3, 5, 1, 1}));
    EXPECT_EQ(v.people.zd, "张三");
    EXPECT_EQ(v.people.zg, "王主管");
    EXPECT_EQ(v.grid[0][kColZy], QString(24, QChar(0x6C34)));
    // The price 33.33333 is stored with four decimals.
    EXPECT_EQ(v.grid[0][kColJfdj], "33.3333");
    EXPECT_EQ(v.grid[0][kColFzmc], "甲商品");
    EXPECT_EQ(v.grid[0][kColKjsxStored], "4");
    // The credit 100.004 is stored as 100, matching the debit.
    EXPECT_EQ(v.grid[1][kColDfje], "100");
    // ids are returned in grid order, and each loaded line carries its own in the Id cell.
    EXPECT_EQ(v.grid[1][kColId], QString::number(o.ids[1]));
    EXPECT_TRUE(CheckTotals(b.book.db()).isEmpty());
    EXPECT_EQ(b.save(3, 0), 0);  // a number 0 is no number
}

TEST(SaveVoucher, HeaderRefusalsChangeNothing)
{
    Books b;
    // Voucher 1 in March exists so that the "number taken" case has something to collide with.
    b.save(3, 1);
    struct Case {
        const char* what;
        VoucherHeader h;
        QString message;
    } cases[] = {
        {"day 0", {2024, 2, 0, 1, 0}, "日 大于该月份的最大日期，非法！请修改！"},
        {"30 February", {2024, 2, 30, 1, 0}, "日 大于该月份的最大日期，非法！请修改！"},
        {"before the start", {2023, 12, 1, 1, 0}, "年月小于账套的启用年月，非法！请修改！"},
        {"number 0", {2024, 3, 1, 0, 0}, "非法凭证号，请更换！"},
        {"number taken", {2024, 3, 1, 1, 0}, "该凭证号已经存在，请更换！"},
    };
    for (const auto& c : cases) {
        VoucherDraft d = b.draft(3, 1, {b.line("1001", 10, 0), b.line("2202", 0, 10)});
        d.header = c.h;
        PromptGuard p;
        // Two Yes answers keep questions about the date from stopping a case before its refusal;
        // the last message must be the expected one.
        p->yesNoAnswers = {true, true};
        const SaveOutcome o = SaveVoucher(session(), b.set(), d);
        EXPECT_EQ(o.result, SaveResult::Refused) << c.what;
        EXPECT_EQ(p->messages.value(p->messages.size() - 1), c.message) << c.what;
    }
    // After all the refusals, March still has only the two lines of voucher 1 and February has
    // none.
    EXPECT_EQ(b.month(3).size(), 2u);
    EXPECT_EQ(b.month(2).size(), 0u);

    // 29 February 2024 exists; a month after the bookkeeping period asks first.
    VoucherDraft d = b.draft(4, 1, {b.line("1001", 10, 0), b.line("2202", 0, 10)});
    // April is not the bookkeeping month, so it asks; with no answer queued, the save is refused.
    d.header = {2024, 4, 29, 1, 0};
    PromptGuard p;
    EXPECT_EQ(SaveVoucher(session(), b.set(), d).result, SaveResult::Refused);
    EXPECT_TRUE(p->messages.back().startsWith("你所输入的日期不是记账年月"));
    p->yesNoAnswers = {true};
    // 2024 is a leap year, so 29 February is valid; February still asks, and the queued Yes saves
    // it.
    d.header = {2024, 2, 29, 1, 0};
    EXPECT_EQ(SaveVoucher(session(), b.set(), d).result, SaveResult::Saved);
}

TEST(SaveVoucher, InsertBeforeMovesLaterNumbersInTheSameWrite)
{
    Books b;
    // Vouchers 1 to 5, each with amount k, so a cash line's amount shows which voucher it came
    // from.
    for (int k = 1; k <= 5; ++k)
        b.save(3, k, k);
    VoucherDraft d = b.draft(3, 3, {b.line("1001", 9, 0), b.line("2202", 0, 8)});
    d.insertBefore = true;
    {
        PromptGuard p;
        EXPECT_EQ(SaveVoucher(session(), b.set(), d).result, SaveResult::Refused);  // unbalanced: no gap left
    }
    // The refused insert moved no numbers.
    EXPECT_EQ(HighestVoucherNumber(b.book.file(), 2024, 3), 5);
    d = b.draft(3, 3, {b.line("1001", 9, 0), b.line("2202", 0, 9)});
    d.insertBefore = true;
    PromptGuard p;
    ASSERT_EQ(SaveVoucher(session(), b.set(), d).result, SaveResult::Saved);
    std::vector<std::pair<int, double>> numbers;
    // Each voucher has exactly one 1001 line, so filtering on it gives one entry per voucher.
    for (const auto& [pzh, code, amount] : b.month(3))
        if (code == "1001")
            numbers.emplace_back(pzh, amount);
    // The new voucher takes number 3, and the old 3, 4 and 5 become 4, 5 and 6.
    EXPECT_EQ(numbers, (std::vector<std::pair<int, double>>{{1, 1}, {2, 2}, {3, 9}, {4, 3}, {5, 4}, {6, 5}}));
}

TEST(SaveVoucher, ModifyingKeepsIdsOfOtherLines)
{
    Books b;
    VoucherDraft d = b.draft(3, 1, {b.line("1001", 10, 0), b.line("1002", 20, 0), b.line("2202", 0, 30)});
    {
        PromptGuard p;
        ASSERT_EQ(SaveVoucher(session(), b.set(), d).result, SaveResult::Saved);
    }
    LoadedVoucher v = b.load(3, 1);
    // The cash and payables ids are kept to check that modifying preserves them.
    const QString cashId = v.grid[0][kColId], payId = v.grid[2][kColId];

    // Reordered (payables first), the bank line dropped, cash changed, a new line appended.
    VoucherDraft m;
    m.state = EditState::Modifying;
    m.loaded = v;
    m.header = v.header;
    // The third entry is a placeholder, replaced at once by a fresh 1002 line with no id.
    m.grid = {v.grid[2], v.grid[0], b.line("1405", 0, 0)};
    m.grid[0].markModified();
    m.grid[1][kColJfje] = "25";
    m.grid[1].markModified();
    m.grid[2] = b.line("1002", 5, 0);
    // Completion fills names and properties for the reordered rows and the new one.
    ASSERT_EQ(CompleteRowsFromCodes(b.book.file(), m.grid), QString());
    PromptGuard p;
    const SaveOutcome o = SaveVoucher(session(), b.set(), m);
    ASSERT_EQ(o.result, SaveResult::Saved) << p->messages.join("|").toStdString();
    v = b.load(3, 1);
    ASSERT_EQ(v.grid.size(), 3u);
    // ids follow their lines, not their positions: payables is now first and cash second.
    EXPECT_EQ(v.grid[0][kColId], payId);
    EXPECT_EQ(v.grid[1][kColId], cashId);
    EXPECT_EQ(v.grid[1][kColJfje], "25");
    // The new bank line is saved; the dropped bank line does not come back.
    EXPECT_EQ(v.grid[2][kColKjdm], "1002");
    EXPECT_TRUE(CheckTotals(b.book.db()).isEmpty());

    // A save of a voucher someone else changed since it was loaded is refused, nothing written.
    m.loaded = v;
    m.grid = v.grid;
    // 20 + 10 still balances the credit of 30, so only the outside change can cause the refusal.
    m.grid[1][kColJfje] = "20";
    m.grid[2][kColJfje] = "10";
    m.grid[1].markModified();
    m.grid[2].markModified();
    // Changes the stored summary without going through the draft, so the line no longer matches
    // what was loaded.
    b.book.db().exec("update pzGL set zy = '别处' where id = ?1", {payId.toLongLong()});
    EXPECT_EQ(SaveVoucher(session(), b.set(), m).result, SaveResult::Refused);
    EXPECT_TRUE(p->messages.back().startsWith("该凭证在调出后已被别处修改或删除"));
    // The refused save left cash at 25.
    EXPECT_EQ(b.load(3, 1).grid[1][kColJfje], "25");
}

TEST(SaveVoucher, RightsAutomaticVouchersAndAnInjectedFailure)
{
    Books b;
    // Lines inserted straight into the book with isAuto set make voucher 1 an automatic voucher.
    b.book.line(LineRow{.year = 2024, .month = 3, .pzh = 1, .kjdm = "1001", .jfje = 5, .isAuto = true});
    b.book.line(LineRow{.year = 2024, .month = 3, .pzh = 1, .kjdm = "2202", .dfje = 5, .isAuto = true});
    VoucherDraft m;
    m.state = EditState::Modifying;
    m.loaded = b.load(3, 1);
    m.header = m.loaded.header;
    m.grid = m.loaded.grid;
    PromptGuard p;
    EXPECT_EQ(SaveVoucher(session(), b.set(), m).result, SaveResult::Refused);
    EXPECT_TRUE(p->messages.back().startsWith("本号凭证为系统自动产生的，不能修改！"));

    // Another maker's voucher: deleting needs right 54.
    b.save(3, 2);
    // Voucher 2 now has a different maker from the session user.
    b.book.db().exec("update pzGL set zdRen = '李四' where pzh = 2");
    const QString rights = testContext().userRights;
    // All rights are granted except 54. RightPosition is one-based, hence the − 1.
    QString denied = QString(120, QChar('1'));
    denied[RightPosition(54) - 1] = QChar('0');
    testContext().userRights = denied;
    EXPECT_EQ(DeleteVoucher(session(), b.set(), b.load(3, 2)), DeleteResult::Refused);
    testContext().userRights = rights;
    // Voucher 1's two lines and voucher 2's two lines are still there.
    EXPECT_EQ(b.month(3).size(), 4u);

    // A failure in the middle of the write leaves the month as it was.
    b.book.db().exec("create trigger boom before insert on pzGL when new.kjdm = '2202' begin select raise(abort, 'injected'); end");
    VoucherDraft d = b.draft(3, 3, {b.line("1001", 7, 0), b.line("2202", 0, 7)});
    EXPECT_EQ(SaveVoucher(session(), b.set(), d).result, SaveResult::Refused);
    EXPECT_TRUE(p->messages.back().startsWith("保存失败："));
    EXPECT_EQ(b.month(3).size(), 4u);
    EXPECT_TRUE(CheckTotals(b.book.db()).isEmpty());
}

TEST(DeleteVoucher, AsLoadedThenNumberMoves)
{
    Books b;
    for (int k = 1; k <= 3; ++k)
        b.save(3, k, k);
    PromptGuard p;
    // No cancels the deletion; Yes then deletes.
    p->yesNoAnswers = {false};
    EXPECT_EQ(DeleteVoucher(session(), b.set(), b.load(3, 2)), DeleteResult::Cancelled);
    p->yesNoAnswers = {true};
    EXPECT_EQ(DeleteVoucher(session(), b.set(), b.load(3, 2)), DeleteResult::Deleted);
    EXPECT_EQ(p->messages.back(), "删除完毕！");
    EXPECT_FALSE(b.load(3, 2).exists());

    // Number 3 has lines: closing the gap there would merge it into 2.
    EXPECT_FALSE(ShiftVoucherNumbers(session(), b.book.file(), 2024, 3, 3, false));
    // Shifting from 2 moves voucher 3 down to 2 and closes the gap.
    EXPECT_TRUE(ShiftVoucherNumbers(session(), b.book.file(), 2024, 3, 2, false));
    EXPECT_EQ(p->messages.back(), "凭证号移动成功！");
    EXPECT_EQ(HighestVoucherNumber(b.book.file(), 2024, 3), 2);
    // Asked for 2, which is now taken, it offers 3. For 1 it returns 1, and for the empty April it
    // returns 1.
    EXPECT_EQ(OfferedVoucherNumber(b.book.file(), 2024, 3, 2), 3);
    EXPECT_EQ(OfferedVoucherNumber(b.book.file(), 2024, 3, 1), 1);
    EXPECT_EQ(OfferedVoucherNumber(b.book.file(), 2024, 4, 1), 1);

    const auto list = ListVouchers(b.book.file(), 2024, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].pzh, 2);
    // Former voucher 3 had debit 3, listed as 300 cents under maker 张三.
    EXPECT_EQ(list[1].debitCents, 300);
    EXPECT_EQ(list[1].maker, "张三");
}

TEST(CompleteRowsFromCodes, RefusesWhatTakesNoPostings)
{
    Books b;
    // An item in category 7, which 1405's goods lines do not use.
    const qint64 unit = b.book.aux(7, "乙单位");
    struct Case {
        QString code;
        qint64 aux;
        QString message;
    } cases[] = {
        {"6602", 0, "第1行：会计科目代码 6602 不是末级会计科目，或不在科目表中！"},
        {"9999", 0, "第1行：会计科目代码 9999 不是末级会计科目，或不在科目表中！"},
        {"1001", b.goods, "第1行：会计科目 1001 没有设置辅助核算，不能带辅助科目 " + QString::number(b.goods) + "！"},
        {"1405", unit, "第1行：辅助科目 " + QString::number(unit) + " 不存在，或不能用于会计科目 1405！"},
    };
    // Each case is a single debit line of 1 carrying the case's auxiliary code, and the exact
    // refusal message is compared.
    for (const auto& c : cases) {
        VoucherGrid grid{b.line(c.code, 1, 0)};
        grid[0][kColFzdm1] = QString::number(c.aux);
        EXPECT_EQ(CompleteRowsFromCodes(b.book.file(), grid), c.message);
    }
}
