// The chart of accounts: code-structure rules, adding under a used account and
// deleting back, property and direction changes with their data rewrites, and all-or-nothing
// writes when the last statement of a change fails.
#include "basics/ChartEditing.h"
#include "books/TotalsCheck.h"
#include "database/Dataset.h"
#include "support/Book.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;
using korvel::test::PromptGuard;

namespace {

// Builds a ChartAccount from code, name and the four settings in the order the refusal cases use
// them, with the third field empty; -1 in the fourth, fifth, sixth or seventh slot draws the
// category, direction, property or monetary message respectively.
ChartAccount acc(const QString& dm, const QString& mc, int lb, int fx, int sx, int hb = 0)
{
    return ChartAccount{dm, mc, QString(), lb, fx, sx, hb};
}

// Every row of the tables a chart change may touch, as text.
QString snapshot(Connection& c)
{
    QString out;
    // Rows are ordered by their first column so that two snapshots of unchanged tables compare
    // equal whatever order the rows are stored in.
    for (const char* t : {"kjkmGL", "pzGL", "yeGL", "fzkmGL", "pzSum", "pzYear"}) {
        // The table name is put into the text with arg() because a table name cannot be bound as a
        // parameter.
        Statement st(c, QStringLiteral("select * from %1 order by 1").arg(QString::fromLatin1(t)));
        while (st.step()) {
            // Every cell of every row is joined with '|' and each row ends with a newline, so a
            // change to any single cell changes the whole string.
            for (int i = 0; i < st.columnCount(); ++i)
                out += st.value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

QString balances(const QString& file)
{
    // Runs the JDY_YM_kmzz2 query with one fixed parameter list, so two calls on the same file can
    // be compared before and after data moves between a parent and its child.
    Dataset d(file, QStringLiteral("select * from JDY_YM_kmzz2"), {QStringLiteral("0"), QStringLiteral("z"), 2024, 3});
    QString out;
    for (int r = 0; r < d.recordCount(); ++r) {
        for (const QVariant& v : d.row(r))
            out += v.toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

// One book on code rule 4222 with eight accounts, 2202 over two children, four auxiliary accounts,
// four opening rows and three months of balanced postings; each test that uses it builds a fresh
// one.
struct ChartBook {
    Book book{QStringLiteral("4222"), 2024, 1};
    // Carries the book's file and code rule into SaveAccount and DeleteAccount.
    AccountSetContext set;
    // Ids of the auxiliary accounts the constructor creates, used later to check where their
    // fields point.
    qint64 projA = 0, projB = 0, unit = 0, steel = 0;

    ChartBook()
    {
        set.dbname = book.file();
        set.kjgs = QStringLiteral("4222");
        for (const AccountRow& a : std::vector<AccountRow>{
                 {"1001", "库存现金", 0, 0, 0},
                 {"1002", "银行存款", 0, 0, 0},
                 {"1122", "应收账款", 0, 0, 5},
                 {"1123", "预付账款", 0, 0, 0},
                 {"1405", "库存商品", 0, 0, 3},
                 {"2202", "应付账款", 1, 1, 0, false},
                 {"220201", "货款", 1, 1, 0},
                 {"220202", "工资", 1, 1, 0},
             })
            book.account(a);
        // Two kind-5 accounts, one kind-7 and one kind-3; tests later count by these kind numbers,
        // for example bh = 7.
        projA = book.aux(5, QStringLiteral("甲项目"));
        projB = book.aux(5, QStringLiteral("乙项目"));
        unit = book.aux(7, QStringLiteral("丙公司"));
        steel = book.aux(3, QStringLiteral("钢材"));
        // Only 1405 and 1122 open with an auxiliary account, so they are the accounts whose
        // property changes must carry auxiliary data along.
        book.opening({2024, 1, "1002", 0, 5000, 0, 5000});
        book.opening({2024, 1, "1001", 0, 300, 0, 300});
        book.opening({2024, 1, "1405", steel, 50, 0, 50});
        book.opening({2024, 1, "1122", projA, 80, 0, 80});
        // pzh goes up only on the second line of each pair, so both lines of a voucher share a
        // number: vouchers 1 to 4 in month 1, 5 to 8 in month 2, 9 to 12 in month 3.
        int pzh = 1;
        for (int m = 1; m <= 3; ++m) {
            // Each pair puts the same amount on the debit of one line and the credit of the other,
            // so every voucher balances and CheckTotals finds nothing.
            book.line({2024, m, 5, pzh, "1002", 1000, 0});
            book.line({2024, m, 5, pzh++, "220201", 0, 1000});
            // 1002 appears here and in the line above's pair, twice a month, which gives the 6
            // lines the move tests expect.
            book.line({2024, m, 6, pzh, "1001", 200, 0});
            book.line({2024, m, 6, pzh++, "1002", 0, 200});
            book.line({2024, m, 7, pzh, "1405", 100, 0, steel});
            book.line({2024, m, 7, pzh++, "1123", 0, 100});
            book.line({2024, m, 8, pzh, "1122", 40, 0, projA});
            book.line({2024, m, 8, pzh++, "1001", 0, 40});
        }
    }
    Connection& db() { return book.db(); }
    // Reads the first column of the first row as an int; besides counts it also reads single int
    // fields such as mj and bh.
    int count(const QString& sql, const Params& p = {}) { return db().scalar(sql, p).toInt(); }
    int mj(const QString& dm) { return count(QStringLiteral("select mj from kjkmGL where dm = ?1"), {dm}); }
    bool save(ChartDialogMode mode, const ChartAccount& old, const ChartAccount& edited, const ChartQuestions& q = {},
              ChartChangeReport* r = nullptr)
    {
        QString saved;
        // The saved output is received here and not looked at by any test.
        return SaveAccount(test::session(), set, mode, old, edited, q, r, &saved);
    }
    bool add(const ChartAccount& a, bool confirmMove = true, ChartChangeReport* r = nullptr)
    {
        ChartQuestions q;
        // Answers the question about moving the parent's data to its new child; false makes the
        // add stop with 没有修改.
        q.confirmMoveToChild = [confirmMove](const QString&) { return confirmMove; };
        return save(ChartDialogMode::Add, {}, a, q, r);
    }
    // Reads the stored row so that Modify gets the exact old values the dialog would hold.
    ChartAccount stored(const QString& dm) { return *ReadAccount(db(), dm); }
};

// Returns an empty string when nothing has been said yet, so comparisons never index an empty
// list.
QString lastMessage() { return test::testPrompt().messages.isEmpty() ? QString() : test::testPrompt().messages.last(); }

} // namespace

TEST(ChartEditingTest, CodeStructureRulesAndMessages)
{
    PromptGuard p;
    ChartBook b;
    Connection& c = b.db();
    // Empties the chart so the three adds below start from nothing; with rule 4222 the levels end
    // at 4, 6, 8 and 10 digits.
    c.exec(QStringLiteral("delete from kjkmGL"));
    EXPECT_TRUE(b.add(acc("1001", "库存现金", 0, 0, 0)));
    EXPECT_EQ(lastMessage(), QStringLiteral("增加成功！"));
    EXPECT_TRUE(b.add(acc("100101", "人民币", 0, 0, 0)));
    EXPECT_TRUE(b.add(acc("10010101", "零用", 0, 0, 0)));
    // Adding a child sets its parent's mj to 0, so only the 8-digit account keeps mj 1.
    EXPECT_EQ(b.mj("1001"), 0);
    EXPECT_EQ(b.mj("100101"), 0);
    EXPECT_EQ(b.mj("10010101"), 1);
    // The 8-digit code sits at level 3.
    EXPECT_EQ(b.count(QStringLiteral("select jc from kjkmGL where dm='10010101'")), 3);

    struct Case {
        ChartAccount a;
        QString message;
    };
    // Each case breaks one rule and must draw exactly that one message: 10011 has 5 digits, which
    // is no level length, and the 11-digit code passes the 10-digit maximum.
    const std::vector<Case> refused = {
        {acc("10011", "x", 0, 0, 0), QStringLiteral("代码 [10011] 不符合编码规则！")},
        {acc("10010101011", "x", 0, 0, 0), QStringLiteral("代码 [10010101011] 太长！")},
        {acc("100201", "x", 0, 0, 0), QStringLiteral("非法：该代码的上级不存在，不能增加！")},
        {acc("1001", "x", 0, 0, 0), QStringLiteral("非法：该代码已经存在，不能增加！")},
        {acc("", "x", 0, 0, 0), QStringLiteral("代码不能为空！")},
        {acc("2001", "", 0, 0, 0), QStringLiteral("名称不能为空！")},
        {acc("2001", "x", -1, 0, 0), QStringLiteral("科目类别必须确定！")},
        {acc("2001", "x", 1, -1, 0), QStringLiteral("科目方向必须确定！")},
        {acc("2001", "x", 1, 1, 0, -1), QStringLiteral("必须确定是否货币科目！")},
        {acc("2001", "x", 1, 1, -1), QStringLiteral("科目属性必须确定！")},
        {acc("2001", "x", 1, 1, kFixedAssetUnsettled), QStringLiteral("对固定资产属性，还必须选择是[折旧]还是[原值]！")},
        {acc("2001", "x", 1, 0, 0),
         QStringLiteral("负债、权益、收入类科目正常余额方向应为贷方，\n\n成本、费用　　　类科目正常余额方向应为借方。")},
        {acc("100102", "x", 1, 1, 0),
         QStringLiteral("所有明细科目，其[科目类别]必须与一级科目一致！\n\n该科目的一级科目的[科目类别]为：资产")},
        {acc("100102", "x", 0, 1, 0),
         QStringLiteral("所有明细科目，其[余额方向]必须与一级科目一致！\n\n该科目的一级科目的[余额方向]为：借方")},
        {acc("100102", "x", 0, 0, 0, 1),
         QStringLiteral("所有明细科目，其[货币科目]必须与一级科目一致！\n\n该科目的一级科目：不是货币科目")},
    };
    for (const Case& k : refused) {
        // Cleared for each case so that the whole message list can be compared to the single
        // expected text.
        test::testPrompt().messages.clear();
        EXPECT_FALSE(b.add(k.a)) << k.a.dm.toStdString();
        EXPECT_EQ(test::testPrompt().messages, QStringList{k.message}) << k.a.dm.toStdString();
    }
    // None of the refused cases wrote a row, so only the three accounts added above remain.
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from kjkmGL")), 3);
    // TopCode returns the level-1 prefix of a deeper code and a level-1 code unchanged.
    EXPECT_EQ(TopCode(QStringLiteral("4222"), QStringLiteral("10010101")), QStringLiteral("1001"));
    EXPECT_EQ(TopCode(QStringLiteral("4222"), QStringLiteral("1001")), QStringLiteral("1001"));
}

TEST(ChartEditingTest, FirstChildTakesTheDataAndGivesItBackOnDelete)
{
    PromptGuard p;
    ChartBook b;
    const QString before = balances(b.book.file());
    const int lines = b.count(QStringLiteral("select count(*) from pzGL where kjdm='1002'"));
    // The fixture posts 1002 twice a month for three months.
    ASSERT_EQ(lines, 6);
    // What names the account for its postings follows them there and back.
    const qint64 holder = b.book.aux(1, QStringLiteral("基本户"), 0, QStringLiteral("1002"));
    b.db().exec(QStringLiteral("update fzkmGL set f_kjdm = '1002' where id = ?1"), {b.steel});
    auto follows = [&](const char* code) {
        return b.count(QStringLiteral("select count(*) from fzkmGL where (id = ?1 and flMC = ?3) or (id = ?2 and f_kjdm = ?3)"),
                       {holder, b.steel, QString::fromLatin1(code)});
    };
    // 100201 is not in the chart yet; both calls still answer true, with and without the code
    // rule.
    EXPECT_TRUE(IsAccountUsed(b.db(), QStringLiteral("100201"), 1, b.set.kjgs));
    EXPECT_TRUE(IsAccountUsed(b.db(), QStringLiteral("100201"), 1));  // parent found in the chart

    EXPECT_FALSE(b.add(acc("100201", "工行", 0, 0, 0), false));
    EXPECT_EQ(lastMessage(), QStringLiteral("没有修改！"));
    // Property 7 differs from the parent's 0, so the add is refused and two messages follow; only
    // the last two are compared.
    EXPECT_FALSE(b.add(acc("100201", "工行", 0, 0, 7)));
    EXPECT_EQ(test::testPrompt().messages.mid(test::testPrompt().messages.size() - 2),
              (QStringList{QStringLiteral("要增加的那个代码的核算属性一定要与其上级保持一致！"), QStringLiteral("没有修改！")}));

    ChartChangeReport r;
    ASSERT_TRUE(b.add(acc("100201", "工行", 0, 0, 0), true, &r));
    // All 6 postings and the one opening row of 1002 move to the new child, and 1002's mj becomes
    // 0.
    EXPECT_EQ(r.movedPzGL, lines);
    EXPECT_EQ(r.movedYeGL, 1);
    EXPECT_EQ(r.leafFlagsChanged, QStringList{QStringLiteral("1002 mj=0")});
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from pzGL where kjdm='1002'")), 0);
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from yeGL where kjdm='1002'")), 0);
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from pzGL where kjdm='100201'")), lines);
    EXPECT_EQ(b.mj("1002"), 0);
    EXPECT_EQ(b.mj("100201"), 1);
    EXPECT_EQ(follows("100201"), 2);
    // The balance query gives the same rows after the move as before it.
    EXPECT_EQ(balances(b.book.file()), before);
    EXPECT_TRUE(CheckTotals(b.db()).isEmpty());

    ChartChangeReport r2;
    ASSERT_TRUE(b.add(acc("100202", "建行", 0, 0, 0), true, &r2));
    // The second child finds nothing left on 1002 and moves no rows.
    EXPECT_EQ(r2.movedPzGL + r2.movedYeGL, 0);

    // A used child with a sibling cannot go; the only one gives its rows back.
    test::testPrompt().yesNoAnswers = {true};
    EXPECT_FALSE(DeleteAccount(test::session(), b.set, QStringLiteral("100201"), nullptr));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("非法：该代码或其下级已经使用过，不能删除！")));
    // The unused 100202 is deleted after two yes answers.
    test::testPrompt().yesNoAnswers = {true, true};
    ASSERT_TRUE(DeleteAccount(test::session(), b.set, QStringLiteral("100202"), nullptr));
    ChartChangeReport r3;
    // Now the only child, 100201 gives its 6 postings and one opening row back to 1002, which gets
    // mj 1 again.
    ASSERT_TRUE(DeleteAccount(test::session(), b.set, QStringLiteral("100201"), &r3));
    EXPECT_EQ(lastMessage(), QStringLiteral("删除成功！"));
    EXPECT_EQ(r3.movedPzGL, lines);
    EXPECT_EQ(r3.movedYeGL, 1);
    EXPECT_EQ(r3.deletedAccounts, 1);
    EXPECT_EQ(r3.leafFlagsChanged, QStringList{QStringLiteral("1002 mj=1")});
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from pzGL where kjdm='1002'")), lines);
    EXPECT_EQ(follows("1002"), 2);
    EXPECT_EQ(balances(b.book.file()), before);
    EXPECT_TRUE(CheckTotals(b.db()).isEmpty());

    // A used level-1 account is never deleted.
    test::testPrompt().yesNoAnswers = {true};
    EXPECT_FALSE(DeleteAccount(test::session(), b.set, QStringLiteral("1002"), nullptr));
    // The row of 1002 is still in the chart after the refused delete.
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from kjkmGL where dm='1002'")), 1);
}

TEST(ChartEditingTest, AFailingLastStatementLeavesEverythingAsItWas)
{
    // One change to run: a trigger that aborts its last write, setup on the fresh book, and the
    // call expected to fail.
    struct Change {
        const char* name;
        QString trigger;                    // fires on the last write of the change
        std::function<void(ChartBook&)> setup;
        std::function<bool(ChartBook&)> run;
    };
    // Builds a trigger named injected on the given event that aborts with the text 'injected'; the
    // name can repeat because each change gets a fresh book.
    const auto fail = [](const char* on) {
        return QStringLiteral("create trigger injected %1 begin select raise(abort, 'injected'); end").arg(QString::fromUtf8(on));
    };
    const auto nothing = [](ChartBook&) {};
    const std::vector<Change> changes = {
        {"add under a used account", fail("before update of mj on kjkmGL"), nothing,
         [](ChartBook& b) { return b.add(acc("100201", "工行", 0, 0, 0)); }},
        {"delete a used only child", fail("before update of flMC on fzkmGL"),
         [](ChartBook& b) {
             // Moves 1002's data to a new child by hand, so the delete below has rows to give
             // back.
             b.db().exec(QStringLiteral("insert into kjkmGL (dm, mc, jc, mj) values ('100201', '工行', 2, 1)"));
             b.db().exec(QStringLiteral("update kjkmGL set mj = 0 where dm = '1002'"));
             b.db().exec(QStringLiteral("update pzGL set kjdm = '100201' where kjdm = '1002'"));
             b.db().exec(QStringLiteral("update yeGL set kjdm = '100201' where kjdm = '1002'"));
             b.db().exec(QStringLiteral("update fzkmGL set flMC = '100201' where id = 1"));
         },
         [](ChartBook& b) {
             test::testPrompt().yesNoAnswers = {true};
             return DeleteAccount(test::session(), b.set, QStringLiteral("100201"), nullptr);
         }},
        {"code change", fail("before update of flMC on fzkmGL"),
         [](ChartBook& b) { b.db().exec(QStringLiteral("update fzkmGL set flMC = '220202' where id = 1")); },
         [](ChartBook& b) {
             test::testPrompt().yesNoAnswers = {true};
             // Renaming 220202 to 220203 also clears the dedication set up above, and that flMC
             // update is the write that fails.
             return b.save(ChartDialogMode::Modify, b.stored("220202"), acc("220203", "工资", 1, 1, 0));
         }},
        {"property change 5 to 7", fail("before update of sx on kjkmGL"), nothing,
         [](ChartBook& b) {
             test::testPrompt().yesNoAnswers = {true};
             return b.save(ChartDialogMode::Modify, b.stored("1122"), acc("1122", "应收账款", 0, 0, 7));
         }},
        {"property change 0 to 7 with the chosen unit", fail("before update of sx on kjkmGL"), nothing,
         [](ChartBook& b) {
             ChartQuestions q;
             // Captures b by reference, so it returns the unit created for this book.
             q.chooseAuxAccount = [&](const QString&, const Dataset&) -> std::optional<qint64> { return b.unit; };
             return b.save(ChartDialogMode::Modify, b.stored("1123"), acc("1123", "预付账款", 0, 0, 7), q);
         }},
        {"quantity defaults 3 to 4", fail("before update of sx on kjkmGL"), nothing,
         [](ChartBook& b) {
             test::testPrompt().yesNoAnswers = {true};
             return b.save(ChartDialogMode::Modify, b.stored("1405"), acc("1405", "库存商品", 0, 0, 4));
         }},
        {"direction change of a level-1 account", fail("before update on kjkmGL when old.dm = '220202'"), nothing,
         [](ChartBook& b) { return b.save(ChartDialogMode::Modify, b.stored("2202"), acc("2202", "应付账款", 0, 0, 0)); }},
    };
    for (const Change& ch : changes) {
        // A fresh guard and book per change keep messages, queued answers and triggers from
        // carrying over.
        PromptGuard p;
        ChartBook b;
        // Setup runs before the trigger exists, so its own writes are not aborted; the snapshot is
        // taken after both.
        ch.setup(b);
        b.db().exec(ch.trigger);
        const QString before = snapshot(b.db());
        EXPECT_FALSE(ch.run(b)) << ch.name;
        // All six tables read as before, so the writes made before the failing one were rolled
        // back too.
        EXPECT_EQ(snapshot(b.db()), before) << ch.name;
        for (const QString& m : test::testPrompt().messages)
            EXPECT_FALSE(m.contains(QStringLiteral("成功"))) << ch.name << " " << m.toStdString();
        const QString said = test::testPrompt().messages.join(QLatin1Char('\n'));
        // The failure must be reported with its prefix and SQLite's abort text.
        EXPECT_TRUE(said.contains(QStringLiteral("更新失败！原因如下：\n\n")) && said.contains(QStringLiteral("injected")))
            << ch.name << " " << said.toStdString();
        EXPECT_EQ(b.db().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
    }
}

TEST(ChartEditingTest, QuantityDefaultsWhenGoodsGetQuantities)
{
    PromptGuard p;
    ChartBook b;
    test::testPrompt().yesNoAnswers = {true};
    // Turning 1405 from 3 to 4 asks once, and the question names the current property 实物.
    ASSERT_TRUE(b.save(ChartDialogMode::Modify, b.stored("1405"), acc("1405", "库存商品", 0, 0, 4)));
    EXPECT_TRUE(test::testPrompt().messages.first().contains(QStringLiteral("目前的属性是：    实物")));
    EXPECT_EQ(lastMessage(), QStringLiteral("修改成功！"));
    // Every 1405 posting gets jfsl 1 and jfdj equal to jfje: the 100 debit of each month gets jfsl
    // 1 and jfdj 100.
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from pzGL where kjdm='1405' and (jfsl <> 1 or jfdj <> jfje or kjsx <> 4)")), 0);
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from yeGL where kjdm='1405' and (SL <> 1 or ncSL <> 1)")), 0);
    // Steel keeps kind 3.
    EXPECT_EQ(b.count(QStringLiteral("select bh from fzkmGL where id=?1"), {b.steel}), 3);
    EXPECT_TRUE(CheckTotals(b.db()).isEmpty());
    // Back to 3: the quantities stay.
    test::testPrompt().yesNoAnswers = {true};
    ASSERT_TRUE(b.save(ChartDialogMode::Modify, b.stored("1405"), acc("1405", "库存商品", 0, 0, 3)));
    // Going back to 3 keeps jfsl 1 on the three monthly 1405 lines.
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from pzGL where kjdm='1405' and jfsl = 1 and kjsx = 3")), 3);
}

TEST(ChartEditingTest, ProjectsBecomeUnits)
{
    {  // No other account has 项目: the whole list moves.
        PromptGuard p;
        ChartBook b;
        test::testPrompt().yesNoAnswers = {true};
        // With no other kind-5 account in use, both projects move: bh 7 then counts the unit plus
        // projA and projB.
        ASSERT_TRUE(b.save(ChartDialogMode::Modify, b.stored("1122"), acc("1122", "应收账款", 0, 0, 7)));
        EXPECT_EQ(b.count(QStringLiteral("select count(*) from fzkmGL where bh = 7")), 3);
        EXPECT_EQ(b.count(QStringLiteral("select count(*) from fzkmGL where bh = 5")), 0);
        EXPECT_EQ(b.count(QStringLiteral("select count(*) from pzGL where kjdm='1122' and kjsx <> 7")), 0);
    }
    {  // Another 项目 account that uses other projects: only this account's projects move.
        PromptGuard p;
        ChartBook b;
        b.book.account({"1221", "其他应收款", 0, 0, 5});
        // 1221 posts projB, so projB stays kind 5 and only projA, used by 1122, becomes kind 7.
        b.book.line({2024, 3, 9, 99, "1221", 10, 0, b.projB});
        test::testPrompt().yesNoAnswers = {true};
        ASSERT_TRUE(b.save(ChartDialogMode::Modify, b.stored("1122"), acc("1122", "应收账款", 0, 0, 7)));
        EXPECT_EQ(b.count(QStringLiteral("select bh from fzkmGL where id=?1"), {b.projA}), 7);
        EXPECT_EQ(b.count(QStringLiteral("select bh from fzkmGL where id=?1"), {b.projB}), 5);
    }
    {  // … and refuses when they share one.
        PromptGuard p;
        ChartBook b;
        b.book.account({"1221", "其他应收款", 0, 0, 5});
        // Both accounts now use projA, so the change is refused and no table changes.
        b.book.line({2024, 3, 9, 99, "1221", 10, 0, b.projA});
        const QString before = snapshot(b.db());
        test::testPrompt().yesNoAnswers = {true};
        EXPECT_FALSE(b.save(ChartDialogMode::Modify, b.stored("1122"), acc("1122", "应收账款", 0, 0, 7)));
        EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("●会计科目：1221 也占用了辅助科目──→　甲项目\n")));
        EXPECT_EQ(snapshot(b.db()), before);
    }
}

TEST(ChartEditingTest, UsedAccountWithoutAuxiliaryDataGetsTheChosenOne)
{
    PromptGuard p;
    ChartBook b;
    const QString before = snapshot(b.db());
    ChartQuestions none;
    // A chooser that picks nothing ends the change with 没有修改 and no writes.
    none.chooseAuxAccount = [](const QString&, const Dataset&) { return std::nullopt; };
    EXPECT_FALSE(b.save(ChartDialogMode::Modify, b.stored("1123"), acc("1123", "预付账款", 0, 0, 7), none));
    EXPECT_EQ(lastMessage(), QStringLiteral("没有修改！"));
    EXPECT_EQ(snapshot(b.db()), before);

    ChartQuestions q;
    QString asked;
    int offered = 0;
    // Records the title and the number of choices offered, then picks the fixture's unit.
    q.chooseAuxAccount = [&](const QString& title, const Dataset& choices) -> std::optional<qint64> {
        asked = title;
        offered = choices.recordCount();
        return b.unit;
    };
    ASSERT_TRUE(b.save(ChartDialogMode::Modify, b.stored("1123"), acc("1123", "预付账款", 0, 0, 7), q));
    EXPECT_EQ(asked, QStringLiteral("要对已使用的科目( 1123 预付账款 )设置属性"));
    // The fixture has only one kind-7 auxiliary account to offer.
    EXPECT_EQ(offered, 1);
    // Each of the three 1123 lines now carries the chosen unit in fzdm1 and kjsx 7.
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from pzGL where kjdm='1123' and (fzdm1 <> ?1 or kjsx <> 7)"), {b.unit}), 0);
    EXPECT_EQ(lastMessage(), QStringLiteral("修改成功！\n\n你设置了 [单位] 属性，\n现在可去右侧的 【辅助科目】 处点击 [增加]，\n\n"
                                            "然后在 [单位] 类别里增加实际的名称，以便今后使用。"));
    EXPECT_TRUE(CheckTotals(b.db()).isEmpty());
}

TEST(ChartEditingTest, LevelOneGovernsItsSubtree)
{
    PromptGuard p;
    ChartBook b;
    // A child with direction 0 is refused under a category-1 level-1 account.
    EXPECT_FALSE(b.add(acc("220203", "其他", 1, 0, 0)));
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("负债、权益、收入类科目正常余额方向应为贷方")));
    // Changing 2202 to 0 and 0 rewrites the whole subtree: 2202, 220201 and 220202 all end with lb
    // 0 and fx 0.
    ASSERT_TRUE(b.save(ChartDialogMode::Modify, b.stored("2202"), acc("2202", "应付账款", 0, 0, 0)));
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from kjkmGL where dm like '2202%' and (lb <> 0 or fx <> 0)")), 0);
    test::testPrompt().messages.clear();
    // Saving the stored row unchanged is refused with its own message.
    EXPECT_FALSE(b.save(ChartDialogMode::Modify, b.stored("2202"), b.stored("2202")));
    EXPECT_EQ(lastMessage(), QStringLiteral("未做任何修改！"));
}

TEST(ChartEditingTest, CodeChangeAndDeleteClearDedications)
{
    PromptGuard p;
    ChartBook b;
    // Dedicates the unit to 220202 through flMC.
    b.db().exec(QStringLiteral("update fzkmGL set flMC = '220202' where id = ?1"), {b.unit});
    test::testPrompt().yesNoAnswers = {true};
    ChartChangeReport r;
    ASSERT_TRUE(b.save(ChartDialogMode::Modify, b.stored("220202"), acc("220203", "工资", 1, 1, 0), {}, &r));
    // The old code's row is removed under the new code, so one account counts as deleted and only
    // one of the two codes remains.
    EXPECT_EQ(r.deletedAccounts, 1);
    EXPECT_EQ(b.count(QStringLiteral("select count(*) from kjkmGL where dm in ('220202', '220203')")), 1);
    EXPECT_EQ(b.db().scalar(QStringLiteral("select flMC from fzkmGL where id=?1"), {b.unit}).toString(), QString());

    // A code of a used subtree cannot change; a child cannot take its parent's place.
    test::testPrompt().yesNoAnswers = {true};
    // 220201 has postings, so its code cannot change.
    EXPECT_FALSE(b.save(ChartDialogMode::Modify, b.stored("220201"), acc("220204", "货款", 1, 1, 0)));
    EXPECT_EQ(lastMessage(), QStringLiteral("220201 货款\n\n非法：该代码或其下级已经使用过，不能修改！"));
    // A level-1 code cannot become a code under itself.
    EXPECT_FALSE(b.save(ChartDialogMode::Modify, b.stored("2202"), acc("220205", "x", 1, 1, 0)));
    EXPECT_EQ(lastMessage(), QStringLiteral("不允许将上级直接变成下级！"));

    // Dedicates the unit again, now to the renamed code, so the delete must clear it too.
    b.db().exec(QStringLiteral("update fzkmGL set flMC = '220203' where id = ?1"), {b.unit});
    test::testPrompt().yesNoAnswers = {true};
    ASSERT_TRUE(DeleteAccount(test::session(), b.set, QStringLiteral("220203"), nullptr));
    EXPECT_EQ(b.db().scalar(QStringLiteral("select flMC from fzkmGL where id=?1"), {b.unit}).toString(), QString());
}

TEST(ChartEditingTest, ChartListAndFilter)
{
    ChartBook b;
    DatasetVar rows;
    // Eight accounts, ordered so that 1001 comes first.
    ASSERT_TRUE(ReadChart(rows, b.book.file()));
    ASSERT_EQ(rows->recordCount(), 8);
    EXPECT_EQ(rows->valueAt(0, rows->fieldIndex(QStringLiteral("dm"))).toString(), QStringLiteral("1001"));
    b.db().exec(QStringLiteral("update kjkmGL set py = 'gz' where dm = '220202'"));
    ASSERT_TRUE(ReadChart(rows, b.book.file()));
    // The filter trims the spaces around gz and matches the py column of 220202.
    const std::vector<int> hit = FilterChart(*rows, QStringLiteral(" gz "));
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(rows->valueAt(hit[0], rows->fieldIndex(QStringLiteral("dm"))).toString(), QStringLiteral("220202"));
    // An empty filter returns every row.
    EXPECT_EQ(FilterChart(*rows, QString()).size(), 8u);
}
