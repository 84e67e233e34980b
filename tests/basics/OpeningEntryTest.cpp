// Opening balances: the entry's checks and save, the replace of a pair's rows, the full check and
// the list's cells and totals.
#include "basics/OpeningEntry.h"
#include "basics/OpeningList.h"
#include "database/Dataset.h"
#include "frame/Rights.h"
#include "support/Book.h"
#include "support/ScriptedPrompt.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::OpeningRow;
using korvel::test::PromptGuard;
using korvel::test::session;
using korvel::test::testContext;

namespace {

// The one prompt expected whenever a save is refused by a rule; the reason itself goes to the
// explanation lines, not to the prompt.
const QString kNotSaved = QStringLiteral("没有保存！\n\n原因请见界面上的说明。");
// The prompt expected after a save with non-zero figures; a save of all zeros shows only its first
// line, as checked further down.
const QString kSaved = QStringLiteral("保存成功！\n\n注：\n\n全部完成后，应点击下方的[全面检测]，\n并显示“正确”字样才算通过。");

// A small chart: cash (debit), payables (credit), goods kept with quantities (property 4, kind 3),
// receivables per unit (property 5, kind 5).
struct Opening {
    Book book;
    // Ids returned by book.aux for kinds 3 and 5; they vary with each fresh database, so tests
    // read them here to build fzdm1 values and expected row texts.
    qint64 goodsA = 0, unitA = 0;
    // Kept so set() can report the same start month the book was opened with.
    int month;
    explicit Opening(int startMonth)
        : book(QStringLiteral("4222"), 2024, startMonth)
        , month(startMonth)
    {
        book.account(AccountRow{QStringLiteral("1001"), QStringLiteral("库存现金")});
        book.account(AccountRow{QStringLiteral("2202"), QStringLiteral("应付账款"), 1, 1});
        book.account(AccountRow{QStringLiteral("1405"), QStringLiteral("库存商品"), 0, 0, 4});
        book.account(AccountRow{QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 5});
        // goodsA is the auxiliary account of the kind the goods account uses, unitA the one the
        // receivables account uses.
        goodsA = book.aux(3, QStringLiteral("甲商品"));
        unitA = book.aux(5, QStringLiteral("甲单位"));
    }
    // Builds the context an OpeningBook needs from this book's file, with the year fixed at 2024
    // to match the constructor.
    AccountSetContext set() const
    {
        AccountSetContext c;
        c.dbname = book.file();
        c.beginYear = 2024;
        c.beginMonth = month;
        return c;
    }
};

// Argument order is year opening, debit accumulation, credit accumulation, month opening, matching
// the first four fields printed by rowsOf; all quantities stay 0.
OpeningFigures amounts(double nc, double jf = 0, double df = 0, double je = 0)
{
    OpeningFigures f;
    f.ncJE = nc, f.jfjeLJ = jf, f.dfjeLJ = df, f.JE = je;
    return f;
}

// Throws instead of returning null, so a missing account ends the test with an exception rather
// than a dereference of nothing.
const OpeningAccount& accountOf(const OpeningBook& b, const QString& code)
{
    for (const OpeningAccount& a : b.accounts())
        if (a.code == code)
            return a;
    throw std::runtime_error("no account");
}

// Returns a pointer into the caller's list, or nullptr when no entry's text matches; callers pass
// it straight on as the chosen auxiliary account.
const OpeningAux* auxNamed(const std::vector<OpeningAux>& list, const QString& text)
{
    for (const OpeningAux& x : list)
        if (x.text() == text)
            return &x;
    return nullptr;
}

// Renders every yeGL row as "code/aux/property:" and the eight figures, ordered by code, aux and
// id, so a whole table compares as one list, e.g.
// "1001/0/0:250.12,0.0,0.0,250.12,0.0,0.0,0.0,0.0".
QStringList rowsOf(Connection& db)
{
    QStringList out;
    Statement st(db, QStringLiteral("select kjdm||'/'||fzdm1||'/'||kjsx||':'||ncJE||','||jfjeLJ||','||dfjeLJ||','||JE||','||"
                                    "ncSL||','||jfslLJ||','||dfslLJ||','||SL from yeGL order by kjdm,fzdm1,id"));
    while (st.step())
        out << st.value(0).toString();
    return out;
}

// Denies one right for the scope.
struct DeniedRight {
    // Every position starts as '1'; RightPosition is one-based, hence the minus one when setting
    // the denied position to '0'.
    explicit DeniedRight(int code)
    {
        QString r(kRightsLength, QLatin1Char('1'));
        r[RightPosition(code) - 1] = QLatin1Char('0');
        testContext().userRights = r;
    }
    // Clears the rights string rather than restoring an earlier value.
    ~DeniedRight() { testContext().userRights.clear(); }
};

} // namespace

TEST(OpeningEntry, FiguresTextsCodesAndRelation)
{
    // "-", "" and "." all give zero fields, which print back as empty texts; the fifth text lands
    // in the first quantity field.
    const OpeningFigures f = OpeningFiguresFromTexts({QStringLiteral("100.5"), QStringLiteral("-"), QStringLiteral(""),
                                                      QStringLiteral("."), QStringLiteral("0.00001")});
    EXPECT_EQ(OpeningFiguresAsTexts(f), (QStringList{QStringLiteral("100.5"), "", "", "", QStringLiteral("0.00001"), "", "", ""}));
    EXPECT_EQ(OpeningDataCode(f), 2);  // the quantity rounds to 0 at four places
    // Data codes seen here: 0 for nothing, 1 for a quantity only, 2 for amounts only, 3 for both.
    OpeningFigures q;
    q.SL = 2;
    EXPECT_EQ(OpeningDataCode(q), 1);
    q.JE = 0.005;  // half to even: no cent
    EXPECT_EQ(OpeningDataCode(q), 1);
    q.JE = 0.015;
    // 0.015 rounds to 0.02, so an amount now sits beside the quantity and the code becomes 3.
    EXPECT_EQ(OpeningDataCode(q), 3);
    EXPECT_EQ(OpeningDataCode(OpeningFigures{}), 0);

    // fx is the balance direction, 0 for a debit account and 1 for a credit one, as the credit
    // payables account is used with 1 elsewhere.
    struct Case {
        OpeningFigures f;
        int fx;
        bool january;
        int result;
    };
    // Debit relation holds for amounts, 100 + 30 - 20 = 110, and for quantities, 5 + 1 - 2 = 4.
    OpeningFigures both = amounts(100, 30, 20, 110);
    both.ncSL = 5, both.jfslLJ = 1, both.dfslLJ = 2, both.SL = 4;
    // Results read as bits, 1 for quantities holding and 2 for amounts: all-zero quantities hold,
    // so broken amounts give 1; as credit, 100 - 30 + 20 = 90 ≠ 110 and 5 - 1 + 2 = 6 ≠ 4 give 0;
    // January skips the accumulations and gives 3.
    const std::vector<Case> cases{
        {amounts(100, 30, 20, 110), 0, false, 3}, {amounts(100, 30, 20, 100), 0, false, 1},
        {amounts(100, 30, 20, 90), 1, false, 3},  {amounts(100, 30, 20, 100), 0, true, 3},
        {both, 0, false, 3},                      {both, 1, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpeningRelationTest(c.f, c.fx, c.january), c.result) << c.f.JE << " fx " << c.fx;
}

TEST(OpeningEntry, JanuaryStartKeepsOnlyTheYearOpening)
{
    // Start month 1 is what makes januaryStart true below.
    Book book(QStringLiteral("4222"), 2024, 1);
    book.account(AccountRow{QStringLiteral("1001"), QStringLiteral("库存现金")});
    AccountSetContext set;
    set.dbname = book.file(), set.beginYear = 2024, set.beginMonth = 1;
    OpeningBook ob(set);
    ASSERT_TRUE(ob.januaryStart());
    const OpeningAccount& cash = accountOf(ob, QStringLiteral("1001"));
    PromptGuard p;
    QStringList lines;
    // Accumulations typed in the hidden rows never count: no rule 09 and they are written as 0.
    ASSERT_TRUE(SaveOpeningEntry(session(), ob, &cash, {}, nullptr, amounts(250.125, 30, 20, 7), &lines));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(p->messages, QStringList{kSaved});
    // 250.125 is stored as 250.12, and the month opening is written as the year opening, not the
    // typed 7.
    EXPECT_EQ(rowsOf(book.db()), QStringList{QStringLiteral("1001/0/0:250.12,0.0,0.0,250.12,0.0,0.0,0.0,0.0")});
    EXPECT_EQ(int(Dataset(book.file(), QStringLiteral("select month from yeGL")).integer(QStringLiteral("month"))), 1);
}

TEST(OpeningEntry, SaveRulesForAMidYearStart)
{
    // A start in month 4 makes the accumulations count, so the relation rule applies.
    Opening o(4);
    OpeningBook ob(o.set());
    const OpeningAccount& cash = accountOf(ob, QStringLiteral("1001"));
    const OpeningAccount& goods = accountOf(ob, QStringLiteral("1405"));
    const OpeningAccount& receivables = accountOf(ob, QStringLiteral("1122"));
    // Only goodsA is offered for the goods account.
    const std::vector<OpeningAux> goodsAux = ob.auxFor(goods);
    ASSERT_EQ(goodsAux.size(), 1u);
    OpeningFigures quantityOnly;
    // Quantities alone, 3 + 1 - 0 = 4, with no amounts: this passes the goods rule.
    quantityOnly.ncSL = 3, quantityOnly.jfslLJ = 1, quantityOnly.SL = 4;
    // Amounts hold for a debit account, but cash has no property that allows quantities.
    OpeningFigures cashQuantity = amounts(100, 30, 20, 110);
    cashQuantity.ncSL = 1, cashQuantity.SL = 1;

    struct Case {
        const char* what;
        const OpeningAccount* account;
        std::vector<OpeningAux> list;
        const OpeningAux* aux;
        OpeningFigures f;
        int rule;
        QString line;  // one line the explanation must hold
    };
    // Rules named here: 0 passes, 9 broken relation, 6 property without auxiliary, 7 goods with
    // amounts but no quantity, 8 quantity on an account without property.
    const std::vector<Case> cases{
        {"relation holds", &cash, {}, nullptr, amounts(100, 30, 20, 110), 0, {}},
        {"relation broken", &cash, {}, nullptr, amounts(100, 30, 20, 100), 9, QStringLiteral("  数据不满足借贷余关系！")},
        {"property without aux", &receivables, ob.auxFor(receivables), nullptr, amounts(5, 0, 0, 5), 6,
         QStringLiteral("  选择会计科目，还要选择辅助科目，然后再输入数据；")},
        {"goods with amounts only", &goods, goodsAux, &goodsAux[0], amounts(5, 0, 0, 5), 7,
         QStringLiteral("  将上面的数量或外币数据补充完整再保存。")},
        {"goods with a quantity only", &goods, goodsAux, &goodsAux[0], quantityOnly, 0, {}},
        {"quantity without property", &cash, {}, nullptr, cashQuantity, 8, QStringLiteral("  该会计科目不能有数量或外币数据。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines;
        // Validation runs first in save mode, then the save must agree with it: same outcome, same
        // explanation lines.
        EXPECT_EQ(ValidateOpeningEntry(c.account, c.list, c.aux, c.f, false, OpeningMode::Save, &lines), c.rule);
        // A fresh guard per case so the messages hold only this save's prompt.
        PromptGuard p;
        QStringList saveLines;
        const bool saved = SaveOpeningEntry(session(), ob, c.account, c.list, c.aux, c.f, &saveLines);
        EXPECT_EQ(saved, c.rule == 0);
        EXPECT_EQ(p->messages, QStringList{c.rule == 0 ? kSaved : kNotSaved});
        EXPECT_EQ(saveLines, lines);
        if (c.rule != 0) {
            // The rule is written after a literal 0, e.g. rule 9 gives "●非法(09)".
            EXPECT_EQ(lines.value(1), QStringLiteral("●非法(0%1)").arg(c.rule));
            EXPECT_TRUE(lines.contains(c.line));
            EXPECT_EQ(lines.last(), QString());
        }
    }
    // Save-mode (06) has no cause, selection mode has one.
    QStringList selection;
    // The same input as the rule 06 case, now in selection mode, adds a cause section to the
    // explanation.
    ValidateOpeningEntry(&receivables, ob.auxFor(receivables), nullptr, amounts(5, 0, 0, 5), false, OpeningMode::Selection,
                         &selection);
    EXPECT_TRUE(selection.contains(QStringLiteral("●产生原因")));
    // Only the two passing cases wrote rows: cash with its amounts, and goods with quantities
    // under property 4 and goodsA; refused saves wrote nothing.
    EXPECT_EQ(rowsOf(o.book.db()), (QStringList{QStringLiteral("1001/0/0:100.0,30.0,20.0,110.0,0.0,0.0,0.0,0.0"),
                                               QStringLiteral("1405/%1/4:0.0,0.0,0.0,0.0,3.0,1.0,0.0,4.0").arg(o.goodsA)}));
    EXPECT_EQ(ob.load(QStringLiteral("1001"), 0).JE, 110);  // the book re-read its rows after the save

    // All zeros skip the checks and delete the row.
    PromptGuard p;
    // Cash cleared with zeros, so only the goods row is left.
    EXPECT_TRUE(SaveOpeningEntry(session(), ob, &cash, {}, nullptr, OpeningFigures{}, nullptr));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(rowsOf(o.book.db()).size(), 1);

    // Without right 39 nothing is checked or written beyond the refusal.
    DeniedRight denied(39);
    PromptGuard refused;
    // These figures would pass every rule; the refusal alone keeps the table at one row.
    EXPECT_FALSE(SaveOpeningEntry(session(), ob, &cash, {}, nullptr, amounts(1, 0, 0, 1), nullptr));
    EXPECT_EQ(refused->messages.size(), 1);
    EXPECT_TRUE(refused->messages.value(0).startsWith(QStringLiteral("对不起！")));
    EXPECT_EQ(rowsOf(o.book.db()).size(), 1);
}

TEST(OpeningEntry, ListsMarkRowsThatNoLongerFit)
{
    Opening o(1);
    // Given an opening row below and then deleted, so that row points at an id that no longer
    // exists.
    const qint64 goneAux = o.book.aux(5, QStringLiteral("乙单位"));
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("1122"), o.unitA, 10});
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("1122"), o.goodsA, 3});  // another kind: rule 04
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("1122"), goneAux, 4});
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("1002"), 0, 7});  // no such account: rule 01
    o.book.db().exec(QStringLiteral("delete from fzkmGL where id=?1"), Params{goneAux});
    // Built after the rows are written, so it reads them into its account and auxiliary lists.
    OpeningBook ob(o.set());
    QStringList texts;
    for (const OpeningAccount& a : ob.accounts())
        texts << a.text();
    // 1002 appears only because a row refers to it and is marked illegal in its text; the list is
    // ordered by code.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("1001_库存现金"), QStringLiteral("1002_( 非法：非末级科目 )"),
                                  QStringLiteral("1122_应收账款"), QStringLiteral("1405_库存商品"), QStringLiteral("2202_应付账款")}));
    const OpeningAccount& receivables = accountOf(ob, QStringLiteral("1122"));
    const std::vector<OpeningAux> list = ob.auxFor(receivables);
    QStringList auxTexts;
    for (const OpeningAux& x : list)
        auxTexts << x.text();
    const QString gone = QStringLiteral("(非法)已删除的辅助科目[id=%1]").arg(goneAux);
    // Besides the valid auxiliary account, each row whose auxiliary account no longer fits the
    // account gets an entry marked "(非法)".
    EXPECT_EQ(auxTexts, (QStringList{QStringLiteral("(非法)甲商品"), gone, QStringLiteral("甲单位")}));
    QStringList lines;
    // The row on the deleted auxiliary account is reported as rule 04.
    EXPECT_EQ(ValidateOpeningEntry(&receivables, list, auxNamed(list, gone), ob.load(QStringLiteral("1122"), goneAux), true,
                                   OpeningMode::Selection, &lines),
              4);
    // The row on the account that does not exist is reported as rule 01.
    EXPECT_EQ(ValidateOpeningEntry(&accountOf(ob, QStringLiteral("1002")), {}, nullptr, ob.load(QStringLiteral("1002"), 0), true,
                                   OpeningMode::Selection, &lines),
              1);
    // Cleared with zeros, the row on the deleted auxiliary account goes.
    PromptGuard p;
    EXPECT_TRUE(SaveOpeningEntry(session(), ob, &receivables, list, auxNamed(list, gone), OpeningFigures{}, nullptr));
    // The zero save removed the row, so the deleted auxiliary account drops out of the list and
    // two entries remain.
    EXPECT_EQ(ob.auxFor(receivables).size(), 2u);
}

TEST(OpeningEntry, APairsRowsLoadAsTheirSumAndASaveReplacesThemAllOrNothing)
{
    Opening o(4);
    o.book.opening(OpeningRow{2024, 4, QStringLiteral("2202"), 0, 100.1, 0, 90.1, 0, 30, 20});
    o.book.opening(OpeningRow{2024, 4, QStringLiteral("2202"), 0, 50.2, 0, 50.2});
    OpeningBook ob(o.set());
    // Both rows of the pair add up: 100.1 + 50.2 = 150.3 at year opening and 90.1 + 50.2 = 140.3
    // at month opening.
    const OpeningFigures sum = ob.load(QStringLiteral("2202"), 0);
    EXPECT_EQ(OpeningFiguresAsTexts(sum), (QStringList{QStringLiteral("150.3"), QStringLiteral("30"), QStringLiteral("20"),
                                                       QStringLiteral("140.3"), "", "", "", ""}));
    const OpeningAccount& payables = accountOf(ob, QStringLiteral("2202"));
    OpeningFigures changed = sum;
    // Credit relation for the new figures: 160.3 - 30 + 20 = 150.3.
    changed.ncJE = 160.3;
    changed.JE = 150.3;

    // Aborts every insert into yeGL, so the write of the replacing row fails.
    o.book.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON yeGL BEGIN SELECT RAISE(ABORT,'injected'); END"));
    {
        PromptGuard p;
        EXPECT_FALSE(SaveOpeningEntry(session(), ob, &payables, {}, nullptr, changed, nullptr));
        EXPECT_EQ(p->messages, QStringList{QStringLiteral("保存失败！")});
        // Both original rows survive: removing the old rows and inserting the new one succeed or
        // fail together.
        EXPECT_EQ(rowsOf(o.book.db()).size(), 2);
        QString error;
        // The database error text comes back through error.
        EXPECT_FALSE(WriteOpeningRow(o.book.file(), 2024, 4, payables, nullptr, changed, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("injected")));
    }
    o.book.db().exec(QStringLiteral("DROP TRIGGER boom"));
    PromptGuard p;
    EXPECT_TRUE(SaveOpeningEntry(session(), ob, &payables, {}, nullptr, changed, nullptr));
    // With the trigger gone, the pair's two rows are replaced by a single row.
    EXPECT_EQ(rowsOf(o.book.db()), QStringList{QStringLiteral("2202/0/0:160.3,30.0,20.0,150.3,0.0,0.0,0.0,0.0")});
}

TEST(OpeningEntry, FullCheck)
{
    {
        Opening o(1);
        PromptGuard p;
        // No opening rows at all: the check fails with the empty-table note, shown once.
        const OpeningCheck c = FullOpeningCheck(session(), o.book.file(), 2024);
        EXPECT_FALSE(c.passed);
        EXPECT_EQ(c.message, QStringLiteral("余额表为空！\r\r注：\r如果所有科目均无余额，则可以都不输入，\r即：本步【账套初始数据录入】可以不做。"));
        EXPECT_EQ(p->messages.size(), 1);
    }
    Opening o(1);
    // Debit year openings total 400 + 20 = 420 against 415 on the credit side, a gap of 5.
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("1001"), 0, 400, 0, 400});
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("1405"), o.goodsA, 20, 2, 20, 2});
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("2202"), 0, 415, 0, 415});
    {
        PromptGuard p;
        const OpeningCheck c = FullOpeningCheck(session(), o.book.file(), 2024);
        EXPECT_FALSE(c.passed);
        EXPECT_TRUE(c.message.startsWith(QStringLiteral("一、正常余额方向为借方的科目：\n　　年初余    额 =420\n")));
        EXPECT_TRUE(c.message.contains(QStringLiteral("　　满足[ 年初余额 - 月初借方累计 + 月初贷方累计 = 月初余额 ]")));
        EXPECT_TRUE(c.message.contains(QStringLiteral(
            "【★★★ 错误 ★★★】！信息如下：\n\n    借方科目年初余额 － 贷方科目年初余额 ＝ 5\n    借方科目月初余额 － 贷方科目月初余额 ＝ 5\n\n注：")));
        // totals[0] carries the debit side's 420 and totals[4] the payables' 415.
        EXPECT_EQ(c.totals[0], 420);
        EXPECT_EQ(c.totals[4], 415);
        EXPECT_EQ(p->messages, QStringList{c.message});
    }
    // Payables raised to 420 so the two sides balance.
    o.book.db().exec(QStringLiteral("update yeGL set ncJE=420, JE=420 where kjdm='2202'"));
    // A row written while the goods account had property 3: rewritten to 4 only with the right.
    o.book.db().exec(QStringLiteral("update yeGL set kjsx=3 where kjdm='1405'"));
    const QString stale = QStringLiteral("非法(b)：\n\n1405_库存商品\n\n已经输入了初始余额，又更改了其核算属性！\n\n请点击左列该科目查看说明。");
    {
        DeniedRight denied(39);
        PromptGuard p;
        // With right 39 denied, the stale property is reported but not rewritten: kjsx stays 3 and
        // repaired stays empty.
        const OpeningCheck c = FullOpeningCheck(session(), o.book.file(), 2024);
        EXPECT_EQ(c.message, stale);
        EXPECT_TRUE(c.repaired.isEmpty());
        EXPECT_EQ(c.invalid, QStringList{QStringLiteral("1405_库存商品")});
        EXPECT_EQ(o.book.db().scalar(QStringLiteral("select kjsx from yeGL where kjdm='1405'")).toInt(), 3);
    }
    {
        PromptGuard p;
        // With the right, the check rewrites kjsx to 4, lists the account in repaired and prompts
        // twice: first a notice naming the account, then the result.
        const OpeningCheck c = FullOpeningCheck(session(), o.book.file(), 2024);
        EXPECT_TRUE(c.passed);
        EXPECT_TRUE(c.message.contains(QStringLiteral("【★★★ 正确 ★★★】")));
        EXPECT_EQ(c.repaired.size(), 1);
        EXPECT_EQ(p->messages.size(), 2);
        EXPECT_TRUE(p->messages.value(0).contains(QStringLiteral("1405_库存商品")));
        EXPECT_EQ(o.book.db().scalar(QStringLiteral("select kjsx from yeGL where kjdm='1405'")).toInt(), 4);
    }
    struct Case {
        const char* what;
        QString sql;
        QString message;
    };
    // Created and deleted at once, so its id exists in no table.
    const qint64 goneAux = o.book.aux(3, QStringLiteral("乙商品"));
    o.book.db().exec(QStringLiteral("delete from fzkmGL where id=?1"), Params{goneAux});
    // Each case breaks one thing on a balanced table; a property of another kind and a missing
    // auxiliary account both give the same (b) text.
    const std::vector<Case> cases{
        {"property of another kind", QStringLiteral("update yeGL set kjsx=5 where kjdm='1405'"),
         stale},
        {"deleted auxiliary account", QStringLiteral("update yeGL set fzdm1=%1 where kjdm='1405'").arg(goneAux),
         QStringLiteral("非法(g)：\n\n1405_库存商品\n\n辅助科目[id=%1]已被删除，却还有初始余额！\n\n请点击左列该科目、辅助科目查看说明。")
             .arg(goneAux)},
        {"property account without aux", QStringLiteral("update yeGL set fzdm1=0 where kjdm='1405'"), stale},
        {"quantity on cash", QStringLiteral("update yeGL set ncSL=1 where kjdm='1001'"),
         QStringLiteral("非法(d)：\n\n1001_库存现金\n\n\n\n没有要求数量或外币核算，却有相关数据！\n\n请点击左列该科目、辅助科目查看说明。")},
        {"credit relation", QStringLiteral("update yeGL set JE=1 where kjdm='2202'"),
         QStringLiteral("非法(f)：\n\n2202_应付账款\n\n\n\n金额数据不满足借贷余关系！\n\n请点击左列该科目、辅助科目查看说明。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        o.book.db().exec(c.sql);
        const OpeningCheck r = RunOpeningCheck(o.book.file(), 2024, true);
        EXPECT_FALSE(r.passed);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.invalid.size(), 1);
        // Undo every case's change, so the next case starts from the passing state that the final
        // check confirms.
        o.book.db().exec(QStringLiteral("update yeGL set kjsx=4, fzdm1=?1, ncSL=2 where kjdm='1405'"), Params{o.goodsA});
        o.book.db().exec(QStringLiteral("update yeGL set ncSL=0 where kjdm='1001'"));
        o.book.db().exec(QStringLiteral("update yeGL set JE=420 where kjdm='2202'"));
    }
    EXPECT_TRUE(RunOpeningCheck(o.book.file(), 2024, false).passed);
}

TEST(OpeningEntry, MidYearOpeningsReachTheBalanceListsToTheCent)
{
    Opening o(4);
    OpeningBook ob(o.set());
    PromptGuard p;
    // Rounds to cents: 1000.00, 200.02 and 100.02, so the debit relation holds, 1000 + 200.02 -
    // 100.02 = 1100.
    ASSERT_TRUE(SaveOpeningEntry(session(), ob, &accountOf(ob, QStringLiteral("1001")), {}, nullptr,
                                 amounts(1000.005, 200.015, 100.025, 1100.00), nullptr));
    // Credit relation: 1000 - 200.01 + 300.01 = 1100.
    ASSERT_TRUE(SaveOpeningEntry(session(), ob, &accountOf(ob, QStringLiteral("2202")), {}, nullptr,
                                 amounts(1000, 200.01, 300.01, 1100), nullptr));
    // Two records come back for the month-4 period, one per account.
    const Dataset mx(o.book.file(), QStringLiteral("select * from JDY_YM_kmmx2"), Params{QStringLiteral("0"), QStringLiteral("z"), 2024, 4});
    ASSERT_EQ(mx.recordCount(), 2);
    EXPECT_EQ(mx.text(QStringLiteral("科目代码")), QStringLiteral("1001"));
    EXPECT_EQ(mx.number(QStringLiteral("年初余额")), 1000.00);
    EXPECT_EQ(mx.number(QStringLiteral("借方累计")), 200.02);
    EXPECT_EQ(mx.number(QStringLiteral("贷方累计")), 100.02);
    EXPECT_EQ(mx.number(QStringLiteral("余额")), 1100.00);

    const OpeningListData general = LoadOpeningList(o.book.file(), OpeningListView::General, 2024);
    ASSERT_EQ(general.rows.size(), 2u);
    // Amount cells are padded with spaces on the left and use thousands separators.
    EXPECT_EQ(OpeningListCell(general, OpeningListView::General, 0, OlNcJE), QStringLiteral("    1,000.00"));
    EXPECT_EQ(OpeningListCell(general, OpeningListView::General, 0, OlJfjeLJ), QStringLiteral("      200.02"));
    const OpeningListTotals t = OpeningListSum(general);
    // Opening and month balance columns total each direction apart; the accumulation columns give
    // a single sum, 200.02 + 200.01 = 400.03 and 100.02 + 300.01 = 400.03.
    EXPECT_EQ(OpeningListTotalText(t, OlNcJE), QStringLiteral("本列借方合计=1000\n本列贷方合计=1000"));
    EXPECT_EQ(OpeningListTotalText(t, OlJfjeLJ), QStringLiteral("本列合计=400.03"));
    EXPECT_EQ(OpeningListTotalText(t, OlDfjeLJ), QStringLiteral("本列合计=400.03"));
    EXPECT_EQ(OpeningListTotalText(t, OlJE), QStringLiteral("本列借方合计=1100\n本列贷方合计=1100"));
    // The name column has no total.
    EXPECT_EQ(OpeningListTotalText(t, OlName), QString());
}

TEST(OpeningList, ColumnsCellsPerView)
{
    Opening o(1);
    o.book.opening(OpeningRow{2024, 1, QStringLiteral("1405"), o.goodsA, 12345.5, 1234.56789, 12345.5, 1234.56789});
    const OpeningListData aux = LoadOpeningList(o.book.file(), OpeningListView::Aux, 2024);
    ASSERT_EQ(aux.rows.size(), 1u);
    QStringList cells;
    for (int c = 0; c < kOpeningListColumns; ++c)
        cells << OpeningListCell(aux, OpeningListView::Aux, 0, c);
    // Amounts show two decimals and quantities four, so 1234.56789 becomes 1,234.5679; empty
    // figures give empty cells.
    EXPECT_EQ(cells, (QStringList{"1", "2024", "1405", QStringLiteral("库存商品"), QStringLiteral("甲商品"), QStringLiteral("借方"),
                                  QStringLiteral("   12,345.50"), QStringLiteral("    1,234.5679"), "", "",
                                  QStringLiteral("   12,345.50"), "", "", QStringLiteral("    1,234.5679")}));
    EXPECT_EQ(OpeningListHeaders().size(), kOpeningListColumns);
    struct Case {
        OpeningListView view;
        bool month;
        std::vector<int> widths;
    };
    // A width of 0 hides a column: the auxiliary view without the month hides the last six, the
    // detail view hides the auxiliary name and the quantity columns, and the general view keeps
    // only the year-opening amount among the figures.
    const std::vector<Case> cases{
        {OpeningListView::Aux, true, {28, 40, 80, 160, 120, 40, 100, 100, 100, 100, 100, 100, 100, 100}},
        {OpeningListView::Aux, false, {28, 40, 80, 160, 120, 40, 100, 100, 0, 0, 0, 0, 0, 0}},
        {OpeningListView::Detail, true, {28, 40, 80, 160, 0, 40, 100, 0, 100, 100, 100, 0, 0, 0}},
        {OpeningListView::General, false, {28, 40, 80, 160, 0, 40, 100, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> widths;
        for (int col = 0; col < kOpeningListColumns; ++col)
            widths.push_back(OpeningListColumnWidth(col, c.view, c.month));
        EXPECT_EQ(widths, c.widths) << int(c.view) << c.month;
    }
    // The detail view reads from the query YE_NC_kmmx1.
    EXPECT_EQ(OpeningListQuery(OpeningListView::Detail), QStringLiteral("YE_NC_kmmx1"));
}
