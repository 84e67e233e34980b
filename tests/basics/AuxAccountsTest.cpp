// Auxiliary accounts: saving with its checks, deleting, dedication and the import from another
// account set.
#include "basics/AuxAccounts.h"
#include "basics/AuxDedication.h"
#include "basics/AuxImport.h"
#include "support/Book.h"
#include "support/ScriptedPrompt.h"
#include "support/TestSession.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;
using korvel::test::PromptGuard;
using korvel::test::session;

namespace {

// These are entry indexes of the kind choices. The saved rows below show entry 4 stored with bh 7
// and entry 2 with bh 5.
const int kUnit = 4, kProject = 2, kHolder = 0, kGoods = 1;

// Fields for a new account with only the entry and name set; everything else keeps the defaults of
// AuxAccountFields.
AuxAccountFields fields(int entry, const QString& name)
{
    AuxAccountFields f;
    f.entry = entry;
    f.mc = name;
    return f;
}

// Runs a query on a book and returns the first column of every row as text, in the query's order.
QStringList names(Connection& db, const QString& sql, const Params& p = {})
{
    QStringList out;
    Statement st(db, sql, p);
    while (st.step())
        out << st.value(0).toString();
    return out;
}

} // namespace

// The cases run in order on one book, so the duplicate refusal relies on the first case having
// saved. A name is unique within a kind but may repeat across kinds.
TEST(AuxAccounts, SaveChecksNamesPerKind)
{
    Book book;
    struct Case {
        AuxAccountFields f;
        bool saved;
        QString message;
    };
    AuxAccountFields dollarHolder = fields(kHolder, QStringLiteral("中行美元户"));
    dollarHolder.foreign = true;
    // This is the refusal for names holding * or %; the full-width ％ in a later case is accepted.
    const QString percentText = QStringLiteral("名称里不要包含　*　%\n否则今后在运行一些地方时可能出错！\n\n( 注：名称中需要 % 时，可用 ％ 替代即可，\n      ％为汉字全角状态下输入的 % )");
    const std::vector<Case> cases{
        {fields(kUnit, QStringLiteral(" 上海公司 ")), true, QStringLiteral("保存成功！")},
        {fields(kUnit, QStringLiteral("上海公司")), false, QStringLiteral("上海公司\n\n该辅助科目已经有了，不能再增加！")},
        {fields(kProject, QStringLiteral("上海公司")), true, QStringLiteral("保存成功！")},
        {fields(-1, QStringLiteral("无类别")), false, QStringLiteral("请选择一个辅助科目类别。")},
        {fields(kUnit, QStringLiteral("  ")), false, QStringLiteral("名称不能为空！")},
        {fields(kUnit, QStringLiteral("提成10%")), false, percentText},
        {fields(kUnit, QStringLiteral("甲*乙")), false, percentText},
        {fields(kUnit, QStringLiteral("提成10％")), true, QStringLiteral("保存成功！")},
        {dollarHolder, false, QStringLiteral("选择了外币，就必须输入外币名称！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f.mc.toStdString());
        PromptGuard p;
        // An id of 0 saves a new account. The last argument receives the new id when it is not
        // null, as the later save with &id shows.
        EXPECT_EQ(SaveAuxAccount(session(), book.file(), 0, c.f, nullptr), c.saved);
        // Each attempt shows exactly one message, whether it saved or was refused.
        EXPECT_EQ(p->messages, QStringList{c.message});
    }
    // Only the two successful saves wrote rows. The padded name was stored trimmed, with py filled
    // in.
    EXPECT_EQ(names(book.db(), QStringLiteral("select bh || ':' || mc || ':' || py from fzkmGL order by id limit 2")),
              (QStringList{QStringLiteral("7:上海公司:shgs"), QStringLiteral("5:上海公司:shgs")}));

    // With its currency name the holder is saved; 否 clears a name typed before.
    PromptGuard p;
    // The padded currency name is stored trimmed, as the read-back below checks.
    dollarHolder.wbMC = QStringLiteral(" 美元 ");
    qint64 id = 0;
    ASSERT_TRUE(SaveAuxAccount(session(), book.file(), 0, dollarHolder, &id));
    AuxAccountFields stored;
    ASSERT_TRUE(ReadAuxAccount(book.file(), id, stored));
    EXPECT_TRUE(stored.foreign);
    EXPECT_EQ(stored.wbMC, QStringLiteral("美元"));
    // Clearing the flag on an existing row stores sx 0 and an empty wbMC, although the row read
    // back still carries the currency name.
    stored.foreign = false;
    ASSERT_TRUE(SaveAuxAccount(session(), book.file(), id, stored, nullptr));
    EXPECT_EQ(names(book.db(), QStringLiteral("select sx || ':' || wbMC from fzkmGL where id = ?1"), {id}), QStringList{QStringLiteral("0:")});
}

// Renaming an account that journal lines use asks first. A no aborts the save. A yes still refuses
// a name taken within the kind, and otherwise renames the account in place.
TEST(AuxAccounts, RenameOfAUsedAccountAsksAndKeepsHiddenFields)
{
    Book book;
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    const qint64 id = book.aux(7, QStringLiteral("甲公司"));
    const qint64 other = book.aux(7, QStringLiteral("乙公司"));
    book.line({2024, 1, 5, 1, QStringLiteral("1122"), 100, 0, id});
    book.line({2024, 2, 5, 1, QStringLiteral("1122"), 0, 100, id});
    // Written by an older version: a 户头-only field on a 单位 stays as it is.
    book.db().exec(QStringLiteral("update fzkmGL set dwmc = '台' where id = ?1"), {id});

    AuxAccountFields f;
    ASSERT_TRUE(ReadAuxAccount(book.file(), id, f));
    EXPECT_EQ(f.entry, kUnit);
    f.mc = QStringLiteral("甲公司(新)");
    f.tel = QStringLiteral("021-1234");
    // The question quotes the old and new names. It appears because lines reference this id.
    const QString question = QStringLiteral("将【甲公司】改为【甲公司(新)】\n\n以前用过的这个旧名称也将全部变成改后的名称，确定吗？");
    {
        PromptGuard p;
        // PromptGuard answers no by default, so the save returns false with only the question
        // shown.
        EXPECT_FALSE(SaveAuxAccount(session(), book.file(), id, f, nullptr));
        EXPECT_EQ(p->messages, QStringList{question});
    }
    {
        PromptGuard p;
        p->yesNoAnswers = {true};
        AuxAccountFields clash = f;
        clash.mc = QStringLiteral("乙公司");
        // Even after a yes, the rename is refused when another account of the same kind already
        // has the new name.
        EXPECT_FALSE(SaveAuxAccount(session(), book.file(), id, clash, nullptr));
        EXPECT_EQ(p->messages.last(), QStringLiteral("乙公司\n\n修改后的这个辅助科目已经有了，不能重名了！"));
    }
    PromptGuard p;
    p->yesNoAnswers = {true};
    EXPECT_TRUE(SaveAuxAccount(session(), book.file(), id, f, nullptr));
    EXPECT_EQ(p->messages, (QStringList{question, QStringLiteral("保存成功！")}));
    // Both lines join the renamed row through fzdm1, so both now read the new name.
    EXPECT_EQ(names(book.db(), QStringLiteral("select f.mc from pzGL p join fzkmGL f on f.id = p.fzdm1 order by p.id")),
              (QStringList{QStringLiteral("甲公司(新)"), QStringLiteral("甲公司(新)")}));
    // bh stays 7, the dwmc written directly stays, and the new tel is stored.
    EXPECT_EQ(names(book.db(), QStringLiteral("select bh || dwmc || tel from fzkmGL where id = ?1"), {id}),
              QStringList{QStringLiteral("7台021-1234")});

    // An unused account is renamed without a question.
    PromptGuard q;
    AuxAccountFields g;
    ASSERT_TRUE(ReadAuxAccount(book.file(), other, g));
    g.mc = QStringLiteral("丙公司");
    // No line uses the second account, so the only message is the save message.
    EXPECT_TRUE(SaveAuxAccount(session(), book.file(), other, g, nullptr));
    EXPECT_EQ(q->messages, QStringList{QStringLiteral("保存成功！")});
}

// Deletion is refused for an account with an opening balance, for one referenced by a journal
// line, and for one named in another row's f_fzdm1. Each refusal comes after a yes to the
// confirmation.
TEST(AuxAccounts, DeleteRefusesEveryUse)
{
    Book book;
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    book.account({QStringLiteral("6602"), QStringLiteral("管理费用"), 4, 0, 6});
    const qint64 opening = book.aux(7, QStringLiteral("期初单位"));
    const qint64 counterpart = book.aux(7, QStringLiteral("对方单位"));
    const qint64 depreciation = book.aux(6, QStringLiteral("办公室"));
    const qint64 asset = book.aux(13, QStringLiteral("电脑"));
    const qint64 unused = book.aux(7, QStringLiteral("未用单位"));
    book.opening({2024, 1, QStringLiteral("1122"), opening, 50, 0, 50});
    book.line({2024, 1, 5, 1, QStringLiteral("6602"), 10, 0, 0, 0, 0, 0, 0, QStringLiteral("x"), counterpart});
    // The asset row points f_kjdm and f_fzdm1 at the department, which makes the department count
    // as used.
    book.db().exec(QStringLiteral("update fzkmGL set f_kjdm = '6602', f_fzdm1 = ?1 where id = ?2"), {depreciation, asset});

    const QString refusal = QStringLiteral("非法：该辅助科目已经使用过，不能删除！");
    for (qint64 id : {opening, counterpart, depreciation}) {
        PromptGuard p;
        p->yesNoAnswers = {true};
        EXPECT_FALSE(DeleteAuxAccount(session(), book.file(), id));
        // There are two messages: the confirmation question, then a text starting with the
        // refusal.
        ASSERT_EQ(p->messages.size(), 2);
        EXPECT_TRUE(p->messages[1].startsWith(refusal)) << p->messages[1].toStdString();
    }
    {
        PromptGuard p;  // answered no
        EXPECT_FALSE(DeleteAuxAccount(session(), book.file(), unused));
        EXPECT_EQ(p->messages, QStringList{QStringLiteral("未用单位\n\n确实要删除该辅助科目吗？")});
    }
    PromptGuard p;
    p->yesNoAnswers = {true};
    EXPECT_TRUE(DeleteAuxAccount(session(), book.file(), unused));
    EXPECT_EQ(p->messages.last(), QStringLiteral("删除成功！"));
    // Five accounts were added and one was deleted, leaving four.
    EXPECT_EQ(book.db().scalar(QStringLiteral("select count(*) from fzkmGL")).toInt(), 4);
}

// Dedication ties accounts of one kind to an account code through flMC. Ids of another kind are
// ignored, and unticked rows dedicated elsewhere are left alone. The whole save succeeds or fails
// together.
TEST(AuxAccounts, DedicationMovesByIdWithinTheKind)
{
    Book book;
    book.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    book.account({QStringLiteral("2202"), QStringLiteral("应付账款"), 1, 1, 7});
    const qint64 unit = book.aux(7, QStringLiteral("张三"));
    const qint64 project = book.aux(5, QStringLiteral("张三"));
    const qint64 other = book.aux(7, QStringLiteral("李四"), 0, QStringLiteral("2202"));
    // Reads one row's flMC; a null column reads as an empty QString.
    auto flMC = [&](qint64 id) { return book.db().scalar(QStringLiteral("select flMC from fzkmGL where id = ?1"), {id}).toString(); };
    // Names of the rows that ReadDedicationList marks ticked for the code, in the list's order.
    auto ticked = [&](const QString& code) {
        std::vector<DedicationEntry> list;
        EXPECT_TRUE(ReadDedicationList(book.file(), code, 7, list));
        QStringList out;
        for (const DedicationEntry& e : list)
            if (e.ticked)
                out << e.mc;
        return out;
    };

    PromptGuard p;
    // The project's id is handed too: it is of another kind and stays free.
    ASSERT_TRUE(SaveDedication(session(), book.file(), QStringLiteral("1122"), 7, {{unit, true}, {project, true}, {other, false}}));
    EXPECT_EQ(flMC(unit), QStringLiteral("1122"));
    EXPECT_EQ(flMC(project), QString());
    EXPECT_EQ(flMC(other), QStringLiteral("2202"));  // unticked but dedicated elsewhere: untouched
    // Ticking unit for 2202 moves it off 1122, since a row holds only one flMC.
    ASSERT_TRUE(SaveDedication(session(), book.file(), QStringLiteral("2202"), 7, {{unit, true}, {other, true}}));
    EXPECT_EQ(ticked(QStringLiteral("1122")), QStringList{});
    EXPECT_EQ(ticked(QStringLiteral("2202")), (QStringList{QStringLiteral("李四"), QStringLiteral("张三")}));
    // Unticking a row dedicated to this code clears its flMC.
    ASSERT_TRUE(SaveDedication(session(), book.file(), QStringLiteral("2202"), 7, {{unit, false}, {other, true}}));
    EXPECT_EQ(flMC(unit), QString());
    // Successful saves show no message.
    EXPECT_TRUE(p->messages.isEmpty());

    // A failure on the last row leaves the first one as it was.
    book.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE UPDATE ON fzkmGL WHEN new.id = %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'injected'); END").arg(other));
    // The trigger aborts the update of other. Unit's change, made earlier in the same save, is
    // rolled back as well, and one failure message is shown.
    EXPECT_FALSE(SaveDedication(session(), book.file(), QStringLiteral("1122"), 7, {{unit, true}, {other, true}}));
    EXPECT_EQ(flMC(unit), QString());
    EXPECT_EQ(flMC(other), QStringLiteral("2202"));
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("更新失败！原因如下：\n\n")));
    // The account text pads the code with spaces before the name.
    EXPECT_EQ(DedicationAccountText(QStringLiteral("1122"), QStringLiteral("应收账款")), QStringLiteral("1122                应收账款"));
}

namespace {

// The source of the imports: units 甲 (balance 100 in March) and 乙 (balance back to 0), a
// department 办公室, a fixed asset charging its depreciation to 办公室 and dedicated to an
// account the target lacks, and a bank holder 工行 the target has as a legacy 日记账 holder.
struct ImportBooks {
    // Two separate book files: source holds the accounts to import, and target receives them.
    Book source, target;
    qint64 office = 0;
    ImportBooks()
    {
        source.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
        const qint64 a = source.aux(7, QStringLiteral("甲公司"), 0, QStringLiteral("1122"));
        const qint64 b = source.aux(7, QStringLiteral("乙公司"));
        const qint64 asset = source.aux(13, QStringLiteral("电脑"), 0, QStringLiteral("1601"));
        office = source.aux(6, QStringLiteral("办公室"));
        // This kind-1 holder, with its trailing space, is matched to the target's kind-2 工行 and is
        // never imported.
        source.aux(1, QStringLiteral("工行 "));
        source.db().exec(QStringLiteral("update fzkmGL set f_fzdm1 = ?1, f_per_per = 12.5 where id = ?2"), {office, asset});
        source.opening({2024, 1, QStringLiteral("1122"), a, 100, 0, 100});
        source.line({2024, 2, 1, 1, QStringLiteral("1122"), 80, 0, b});
        source.line({2024, 3, 1, 1, QStringLiteral("1122"), 0, 80, b});

        target.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
        target.aux(2, QStringLiteral("工行"));
        target.aux(5, QStringLiteral("先有项目"));
    }
    // One line per target row in id order: bh, name, flMC, the name of the row f_fzdm1 points at
    // (or the raw value when none matches), and f_per_per.
    QStringList targetRows()
    {
        return names(target.db(), QStringLiteral("select f.bh || ':' || f.mc || ':' || coalesce(f.flMC, '') || ':' || "
                                                 "coalesce((select g.mc from fzkmGL g where g.id = f.f_fzdm1), f.f_fzdm1) || ':' || f.f_per_per "
                                                 "from fzkmGL f order by f.id"));
    }
};

} // namespace

TEST(AuxImport, TakesWhatTheTargetLacksOnce)
{
    ImportBooks b;
    PromptGuard p;
    std::vector<int> steps;
    AuxImportResult r;
    // With no period, every account the target lacks is taken. The callback records done and total
    // as done*10+total.
    ASSERT_TRUE(ImportAuxAccounts(session(), b.target.file(), b.source.file(), std::nullopt,
                                  [&](int done, int total) { steps.push_back(done * 10 + total); }, &r));
    EXPECT_EQ(r.imported, 4);
    // There are five progress calls, one per source row including the skipped 工行. For example, 15
    // is 1 of 5 and 55 is 5 of 5.
    EXPECT_EQ(steps, (std::vector<int>{15, 25, 35, 45, 55}));
    // The asset's f_fzdm1 now names the target's 办公室, so the reference was mapped to the new row
    // even though that row is inserted later. flMC 1122 is kept because the target has that
    // account, while 1601 is dropped.
    EXPECT_EQ(b.targetRows(), (QStringList{QStringLiteral("2:工行::0:0.0"), QStringLiteral("5:先有项目::0:0.0"),
                                           QStringLiteral("7:甲公司:1122:0:0.0"), QStringLiteral("7:乙公司::0:0.0"),
                                           QStringLiteral("13:电脑::办公室:12.5"), QStringLiteral("6:办公室::0:0.0")}));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("导入完毕！ 共导入 [ 4 ] 个辅助科目")});

    // A second run finds nothing lacking: zero are imported and there are still six rows.
    ASSERT_TRUE(ImportAuxAccounts(session(), b.target.file(), b.source.file(), std::nullopt, {}, &r));
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(p->messages.last(), QStringLiteral("导入完毕！ 共导入 [ 0 ] 个辅助科目"));
    EXPECT_EQ(b.targetRows().size(), 6);
}

TEST(AuxImport, BalanceBoxTakesOnlyAccountsWithABalance)
{
    ImportBooks b;
    PromptGuard p;
    AuxImportResult r;
    // With a period, only accounts with a non-zero balance in that month are taken. In March 甲
    // still has its opening 100, while 乙's 80 has been cleared.
    ASSERT_TRUE(ImportAuxAccounts(session(), b.target.file(), b.source.file(), std::pair{2024, 3}, {}, &r));
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(b.targetRows().last(), QStringLiteral("7:甲公司:1122:0:0.0"));
    // In February 乙 still owes 80.
    ASSERT_TRUE(ImportAuxAccounts(session(), b.target.file(), b.source.file(), std::pair{2024, 2}, {}, &r));
    EXPECT_EQ(r.imported, 1);
    EXPECT_EQ(b.targetRows().last(), QStringLiteral("7:乙公司::0:0.0"));
}

TEST(AuxImport, AFailureOnTheLastInsertChangesNothing)
{
    ImportBooks b;
    // The trigger fails the insert of 办公室, the last row the import inserts, so the earlier inserts
    // of the same run must be undone.
    b.target.db().exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON fzkmGL WHEN new.mc = '办公室' "
                                      "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    const QStringList before = b.targetRows();
    PromptGuard p;
    AuxImportResult r;
    // r.imported reports zero, not the rows written before the failure.
    EXPECT_FALSE(ImportAuxAccounts(session(), b.target.file(), b.source.file(), std::nullopt, {}, &r));
    EXPECT_EQ(r.imported, 0);
    EXPECT_EQ(b.targetRows(), before);
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("更新失败！原因如下：\n\n"))) << p->messages[0].toStdString();
    EXPECT_TRUE(p->messages[0].contains(QStringLiteral("injected")));
    // The rolled-back import leaves the database file consistent.
    EXPECT_EQ(b.target.db().scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
}

// For every entry, the entry and kind mappings invert each other, and each entry's name maps back
// to its entry.
TEST(AuxAccounts, KindEntries)
{
    for (int e = 0; e < kAuxEntryCount; ++e) {
        EXPECT_EQ(AuxEntryOfKind(AuxKindOfEntry(e)), e);
        EXPECT_EQ(AuxEntryOfText(AuxEntryName(e)), e);
    }
    EXPECT_EQ(AuxEntryOfKind(14), 5);
    EXPECT_EQ(AuxEntryOfKind(2), kHolder);
    EXPECT_EQ(AuxEntryOfKind(4), kGoods);
    // A kind with no entry maps to -1.
    EXPECT_EQ(AuxEntryOfKind(0), -1);
    DatasetVar none;
    Book book;
    book.aux(0, QStringLiteral("无类"));
    // Reading with entry -1 yields an empty dataset, even though a kind-0 row exists.
    ASSERT_TRUE(ReadAuxAccounts(none, book.file(), -1));
    EXPECT_TRUE(none->isEmpty());
}
