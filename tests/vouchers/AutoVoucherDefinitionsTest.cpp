// The definitions of the automatic period-end vouchers: the save's refusals in their order, each
// leaving both tables as they were; adding and changing; and every write all or nothing.
#include "vouchers/AutoVoucherDefinitions.h"

#include "frame/Rights.h"
#include "support/Book.h"
#include "support/TestSession.h"

#include <functional>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Accounts are given as code, name, then lb, fx, sx and the last-level flag. 1405 and 6001 carry
// property 4, 6603 carries 6, and 2221 is marked as having children.
struct Fixture {
    Book b;
    qint64 goods = 0, office = 0;
    qint64 carryId = 0, depreciationId = 0;

    Fixture()
    {
        b.account({"1001", "库存现金"});
        b.account({"1405", "库存商品", 0, 0, 4});
        b.account({"2221", "应交税费", 1, 1, 0, false});
        b.account({"222101", "应交增值税", 1, 1});
        b.account({"3103", "本年利润", 2, 1});
        b.account({"6001", "主营业务收入", 3, 1, 4});
        b.account({"6051", "其他业务收入", 3, 1});
        b.account({"6401", "主营业务成本", 4, 0});
        b.account({"6602", "管理费用", 5, 0});
        b.account({"6603", "财务费用", 5, 0, 6});
        // Both return fzkmGL ids: goods is auxiliary number 3 with property 4, and office is
        // number 6 with property 0.
        goods = b.aux(3, "甲商品", 4);
        office = b.aux(6, "行政部");
        // The two existing definitions are a carry-forward with bh 4 and xh 1, whose single
        // from-account 6051 sits in pzAutoDyGL2 under bh 4, and a depreciation with bh 7, xh 2 and
        // bz '0'.
        b.db().exec("insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhen, toKjdm, toKjfx, toUseYe) values (1, 4, '2', '结转收入', 0, '3103', 1, 0)");
        carryId = b.db().lastInsertId();
        b.db().exec("insert into pzAutoDyGL2 (bh, fromKjdm) values (4, '6051')");
        b.db().exec("insert into pzAutoMcGL2 (xh, bh, LB, zy0, iWhen, bz) values (2, 7, '3', '计提折旧', 0, '0')");
        depreciationId = b.db().lastInsertId();
    }

    // Snapshots every cell of both tables in id order, so any inserted, deleted or changed row
    // alters the list.
    QStringList tables()
    {
        QStringList out;
        for (const char* sql : {"select * from pzAutoMcGL2 order by id", "select * from pzAutoDyGL2 order by id"}) {
            Statement st(b.db(), QString::fromLatin1(sql));
            while (st.step()) {
                QStringList cells;
                for (int i = 0; i < st.columnCount(); ++i)
                    cells << st.value(i).toString();
                out << cells.join('|');
            }
        }
        return out;
    }
};

AutoVoucherDefinition userDefined()
{
    AutoVoucherDefinition d;
    d.type = kAutoUserDefined;
    d.zy0 = "计提税金";
    // Each line is summary, account, auxiliary id, debit, credit. The first debits a formula, the
    // second credits the balancing amount, and two trailing empty lines follow.
    d.lines = {{"", "6602", 0, "?JE(\"6001\",\"本月\")*0.05", ""}, {"计提", "222101", 0, "", "平衡数"}, {}, {}};
    return d;
}

AutoVoucherDefinition costOfSales()
{
    AutoVoucherDefinition d;
    d.type = kAutoCostOfSales;
    d.zy0 = "结转成本";
    d.kmSp = "1405";
    d.kmSr = "6001";
    d.kmCb = "6401";
    return d;
}

AutoVoucherDefinition carryForward()
{
    AutoVoucherDefinition d;
    d.type = kAutoCarryForward;
    d.zy0 = "结转费用";
    d.fromKjdm = {"6602", "6401"};
    d.toKjdm = "3103";
    d.toKjfx = 0;
    d.toUseYe = 0;
    return d;
}

// Only the last message is checked, against the expected part passed through displayText.
bool said(const ScriptedPrompt& p, const QString& part)
{
    return !p.messages.isEmpty() && p.messages.back().contains(displayText(part));
}

} // namespace

TEST(AutoVoucherDefinitions, EachRefusalIsSaidInItsOrderAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<AutoVoucherDefinition()> definition;
        QString message;
        int row = 0;
    };
    // Returns a factory rather than a definition, so every case starts from a freshly built one.
    const auto with = [](AutoVoucherDefinition (*base)(), std::function<void(AutoVoucherDefinition&)> change) {
        return [base, change] {
            AutoVoucherDefinition d = base();
            change(d);
            return d;
        };
    };
    // Each case breaks one rule and expects one message. row is the line number the outcome
    // reports, 0 when the refusal is not about a line. " 结转收入" collides with the bh 4 summary
    // despite its leading space. 6602 has property 0 yet is given an auxiliary id. 6603 has
    // property 6 but no auxiliary. The fixture already holds a depreciation definition.
    const Case cases[] = {
        {"no type", with(userDefined, [](auto& d) { d.type = -1; }), "请选择一个类别！"},
        {"empty summary", with(userDefined, [](auto& d) { d.zy0 = "  "; }), "凭证摘要不能为空！"},
        {"summary of another", with(userDefined, [](auto& d) { d.zy0 = " 结转收入"; }), "凭证摘要不能与别的自动凭证的摘要重复！"},
        {"one row", with(userDefined, [](auto& d) { d.lines.resize(1); }), "符合要求的行数只有：1行！至少应该有两行有合法数据！"},
        {"gap", with(userDefined, [](auto& d) { d.lines.insert(d.lines.begin() + 1, {"只有摘要", "", 0, "", ""}); }),
         "中间不能有空行！\r\n第 2 行是空行！", 2},
        {"account with children", with(userDefined, [](auto& d) { d.lines[1].kjdm = "2221"; }), "第 2 行的会计科目：2221", 2},
        {"missing account", with(userDefined, [](auto& d) { d.lines[0].kjdm = "9999"; }), "不存在或不是最末级科目", 1},
        {"auxiliary without property", with(userDefined, [](auto& d) { d.lines[0].fzdm1 = 2; }), "没有属性，但辅助科目列却有内容！", 1},
        {"goods account, department", with(userDefined, [](auto& d) { d.lines[1] = {"", "1405", 2, "", "平衡数"}; }),
         "属性为实物或实物数量，但辅助科目列的内容却不是实物！", 2},
        {"department account, none", with(userDefined, [](auto& d) { d.lines[0].kjdm = "6603"; }),
         "属性为部门、项目或单位，但辅助科目列的内容却不是！", 1},
        {"two balancing", with(userDefined, [](auto& d) { d.lines[0].jfje = "平衡数"; }), "一份凭证里面最多只能有一个[平衡数]！"},
        {"cost account missing", with(costOfSales, [](auto& d) { d.kmCb.clear(); }), "三类科目都必须选择！"},
        {"inventory without quantities", with(costOfSales, [](auto& d) { d.kmSp = "1001"; }),
         "记录商品库存的科目必须是设置了[实物加数量]属性！"},
        {"revenue without quantities", with(costOfSales, [](auto& d) { d.kmSr = "6051"; }),
         "记录销售收入的科目必须是设置了[实物加数量]属性！"},
        {"cost by department", with(costOfSales, [](auto& d) { d.kmCb = "6603"; }), "记录销售成本的科目，其属性必须是以下之一："},
        {"no side", with(carryForward, [](auto& d) { d.toKjfx = -1; d.toKjdm.clear(); }), "转入方向没有选择！"},
        {"no receiver", with(carryForward, [](auto& d) { d.toKjdm.clear(); d.toUseYe = -1; }), "转入方没有选择！"},
        {"no amount", with(carryForward, [](auto& d) { d.toUseYe = -1; d.fromKjdm.clear(); }), "转出数额没有选择！"},
        {"no from-account", with(carryForward, [](auto& d) { d.fromKjdm.clear(); }), "转出方科目必须要勾选至少一个！"},
        {"receiver with children", with(carryForward, [](auto& d) { d.toKjdm = "2221"; }), "会计科目：2221"},
        {"income with expenses", with(carryForward, [](auto& d) { d.fromKjdm << "6051"; }), "不能同时勾选：收入科目和费用（或成本）科目！"},
        {"receiver's property", with(carryForward, [](auto& d) { d.toKjdm = "1405"; }), "转入方的会计科目：1405 库存商品"},
        {"second depreciation", [] { AutoVoucherDefinition d; d.type = kAutoDepreciation; d.zy0 = "折旧"; return d; },
         "已经存在一个自动计提折旧的设置了！"},
    };
    // One fixture serves all cases, so each refusal must leave the tables exactly as the snapshot
    // for the next case to start from the same state.
    Fixture f;
    const QStringList before = f.tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh guard per case is what lets exactly one message be expected.
        PromptGuard p;
        AutoVoucherDefinition d = c.definition();
        const AutoVoucherSaveOutcome out = SaveAutoVoucherDefinition(session(), f.b.file(), d);
        EXPECT_FALSE(out.saved);
        EXPECT_EQ(out.row, c.row);
        ASSERT_EQ(p->messages.size(), 1);
        EXPECT_TRUE(said(*p, c.message)) << qPrintable(p->messages.back());
        EXPECT_EQ(f.tables(), before);
    }

    // Without the right nothing is checked or written.
    QString denied(kRightsLength, QChar('1'));
    // RightPosition is 1-based, hence the -1, and only that one right is withheld.
    denied[RightPosition(41) - 1] = QChar('0');
    testContext().userRights = denied;
    PromptGuard p;
    AutoVoucherDefinition d = userDefined();
    EXPECT_FALSE(SaveAutoVoucherDefinition(session(), f.b.file(), d).saved);
    // The context is process-wide, so the rights are cleared right after the call before anything
    // else is checked.
    testContext().userRights.clear();
    EXPECT_TRUE(said(*p, "对不起！你没有【"));
    EXPECT_EQ(f.tables(), before);
}

TEST(AutoVoucherDefinitions, AddingNumbersOnAndKeepsTheRowsUpToTheLastFilledOne)
{
    Fixture f;
    PromptGuard p;
    AutoVoucherDefinition d = userDefined();
    // A fifth line after the two empty ones: it has no formula, so it and the empty lines before
    // it are dropped and two lines are stored.
    d.lines.push_back({"", "1405", f.goods, "", ""});  // an account without formula: not kept
    ASSERT_TRUE(SaveAutoVoucherDefinition(session(), f.b.file(), d).saved);
    EXPECT_EQ(p->messages, QStringList{"保存成功！"});
    // The new definition gets bh 8, after the fixture's highest, 7.
    EXPECT_EQ(d.bh, 8);
    const auto stored = ReadAutoVoucherDefinition(f.b.file(), 8);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, d.id);
    EXPECT_EQ(stored->type, kAutoUserDefined);
    // The empty line summary takes the voucher's.
    EXPECT_EQ(stored->lines, (std::vector<AutoVoucherLine>{{"计提税金", "6602", 0, "?JE(\"6001\",\"本月\")*0.05", ""},
                                                           {"计提", "222101", 0, "", "平衡数"}}));
    // A new definition gets xh 0, which is why it lists ahead of xh 1 and 2.
    EXPECT_EQ(f.b.db().scalar("select xh from pzAutoMcGL2 where bh = 8").toInt(), 0);

    const auto list = ReadAutoVoucherList(f.b.file());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].zy0, "计提税金");  // xh 0 comes first
    EXPECT_EQ(list[0].typeName, "自定义类");
    EXPECT_EQ(list[0].target, "");
    EXPECT_EQ(list[1].typeName, "通用结转类");
    EXPECT_EQ(list[1].whenName, "每月末");
    EXPECT_EQ(list[1].amountName, "余额");
    // toKjfx 1 is shown as the credit side, and toUseYe 0 as the balance.
    EXPECT_EQ(list[1].target, "3103 的贷方");
    EXPECT_EQ(list[2].typeName, "计提折旧类");
}

TEST(AutoVoucherDefinitions, ChangingRewritesTheHeadAndReplacesTheLines)
{
    Fixture f;
    PromptGuard p;
    auto d = ReadAutoVoucherDefinition(f.b.file(), 4);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fromKjdm, QStringList{"6051"});
    d->fromKjdm = {"6001", "6051"};
    d->toUseYe = 1;
    d->iWhen = 2;
    d->zy0 = "结转收入";  // its own summary is no repeat
    ASSERT_TRUE(SaveAutoVoucherDefinition(session(), f.b.file(), *d).saved);
    const auto again = ReadAutoVoucherDefinition(f.b.file(), 4);
    EXPECT_EQ(again->fromKjdm, (QStringList{"6001", "6051"}));
    EXPECT_EQ(again->toUseYe, 1);
    EXPECT_EQ(again->iWhen, 2);
    // The head keeps its xh and the row count stays 2, so a change rewrites the existing row
    // rather than adding one.
    EXPECT_EQ(f.b.db().scalar("select xh from pzAutoMcGL2 where bh = 4").toInt(), 1);
    EXPECT_EQ(f.b.db().scalar("select count(*) from pzAutoMcGL2").toInt(), 2);

    // The depreciation definition itself may be saved again.
    auto dep = ReadAutoVoucherDefinition(f.b.file(), 7);
    dep->assetsOfLastMonth = false;
    ASSERT_TRUE(SaveAutoVoucherDefinition(session(), f.b.file(), *dep).saved);
    // assetsOfLastMonth false is expected to be stored as bz "1", where the fixture had "0".
    EXPECT_EQ(f.b.db().scalar("select bz from pzAutoMcGL2 where bh = 7").toString(), "1");
}

TEST(AutoVoucherDefinitions, EveryWriteIsAllOrNothing)
{
    Fixture f;
    const QStringList before = f.tables();
    // Every insert into the line table aborts. A new carry-forward's head must be rolled back with
    // it, and d.id must stay 0.
    f.b.db().exec("CREATE TRIGGER boom BEFORE INSERT ON pzAutoDyGL2 BEGIN SELECT RAISE(ABORT,'injected'); END");
    {
        PromptGuard p;
        AutoVoucherDefinition d = carryForward();
        EXPECT_FALSE(SaveAutoVoucherDefinition(session(), f.b.file(), d).saved);
        EXPECT_EQ(p->messages, QStringList{"保存失败！"});
        EXPECT_EQ(d.id, 0);
        EXPECT_EQ(f.tables(), before);

        // Changing also rewrites the lines, so the same abort must undo the changed summary in the
        // head.
        auto m = ReadAutoVoucherDefinition(f.b.file(), 4);
        m->zy0 = "改了";
        m->fromKjdm = {"6001"};
        EXPECT_FALSE(SaveAutoVoucherDefinition(session(), f.b.file(), *m).saved);
        EXPECT_EQ(f.tables(), before);
    }
    f.b.db().exec("DROP TRIGGER boom");

    f.b.db().exec("CREATE TRIGGER boom BEFORE DELETE ON pzAutoDyGL2 BEGIN SELECT RAISE(ABORT,'injected'); END");
    {
        PromptGuard p;
        // Without this yes the delete would stop at the question and never reach the failing
        // write.
        p->yesNoAnswers = {true};
        EXPECT_FALSE(DeleteAutoVoucherDefinition(session(), f.b.file(), f.carryId, 4, "结转收入"));
        EXPECT_EQ(p->messages, (QStringList{displayText("确实要删除该项吗？\r\n\r\n【结转收入】"), "删除失败！"}));
        EXPECT_EQ(f.tables(), before);
    }
    f.b.db().exec("DROP TRIGGER boom");

    // Only the depreciation row's update aborts, so the earlier update of the carry-forward row
    // must be rolled back too.
    f.b.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE ON pzAutoMcGL2 WHEN new.id = %1 BEGIN SELECT RAISE(ABORT,'injected'); END")
                      .arg(f.depreciationId));
    {
        PromptGuard p;
        EXPECT_FALSE(SaveAutoVoucherOrder(session(), f.b.file(), {f.carryId, f.depreciationId}));
        EXPECT_EQ(f.tables(), before);
    }
    f.b.db().exec("DROP TRIGGER boom");
}

TEST(AutoVoucherDefinitions, DeletingAsksAndTakesTheLinesAlong)
{
    Fixture f;
    const QStringList before = f.tables();
    PromptGuard p;
    // The empty answer queue answers no, so nothing is deleted and no yes is consumed.
    EXPECT_FALSE(DeleteAutoVoucherDefinition(session(), f.b.file(), f.carryId, 4, "结转收入"));  // answered no
    EXPECT_EQ(f.tables(), before);
    p->yesNoAnswers = {true};
    EXPECT_TRUE(DeleteAutoVoucherDefinition(session(), f.b.file(), f.carryId, 4, "结转收入"));
    EXPECT_EQ(p->messages.back(), "删除成功！");
    EXPECT_EQ(f.b.db().scalar("select count(*) from pzAutoMcGL2 where bh = 4").toInt(), 0);
    EXPECT_EQ(f.b.db().scalar("select count(*) from pzAutoDyGL2").toInt(), 0);
}

TEST(AutoVoucherDefinitions, TheSavedOrderNumbersTheRowsFromOne)
{
    Fixture f;
    PromptGuard p;
    // Ids are given in the wanted order, and xh is numbered from 1 in that order.
    ASSERT_TRUE(SaveAutoVoucherOrder(session(), f.b.file(), {f.depreciationId, f.carryId}));
    EXPECT_EQ(p->messages, QStringList{"新的排序已生效。"});
    const auto list = ReadAutoVoucherList(f.b.file());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].zy0, "计提折旧");
    EXPECT_EQ(list[0].xh, 1);
    EXPECT_EQ(list[1].xh, 2);
}
