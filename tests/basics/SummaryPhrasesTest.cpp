/*
 * Exercises the summary-phrase library in kPhrasesDb: adding a phrase, filling missing codes, the
 * maintenance window TfrmQtZy, and row edits through UpdateSummaryPhrase, DeleteSummaryPhrase and
 * SaveNewSummaryPhrase. Each test gets its own TempDataRoot and empties zyGL first. phrases()
 * reads the table back in a fixed order, so the stored state can be compared as one list. Messages
 * shown to the user are captured by PromptGuard.
 */
#include "database/MyDBUtils.h"
#include "basics/ui/MyQtZy.h"
#include "basics/ui/MySelect2.h"
#include "basics/QuickPick.h"
#include "basics/SummaryPhrases.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;

namespace {

// Picker memory for the quick pick in this file, held in a function-local static and never reset
// here.
PickerState& pickers()
{
    static PickerState state;
    return state;
}

// Rows of zyGL as "mc|py|wb", ordered by mc.
QStringList phrases()
{
    // coalesce shows null and empty codes alike as empty, and the gbk collation gives name order,
    // e.g. 报销 before 北京 before 工资.
    QStringList out;
    DatasetVar ds;
    OpenQuery(ds, kPhrasesDb, QStringLiteral("select mc, coalesce(py, '') as py, coalesce(wb, '') as wb from zyGL order by mc collate gbk"));
    for (ds->first(); !ds->eof(); ds->next())
        out << ds->text("mc") + QLatin1Char('|') + ds->text("py") + QLatin1Char('|') + ds->text("wb");
    return out;
}

} // namespace

TEST(SummaryPhrases, AddingTwiceSaysItIsThere)
{
    TempDataRoot root;
    PromptGuard p;
    ExecuteSql(kPhrasesDb, QStringLiteral("delete from zyGL"));
    // The apostrophe is kept in both codes, which stop at six characters with Latin letters
    // lowercased: fo'bri and wo'bri. The second add is trimmed and found; the blank one fails
    // without a message, so only two messages appear.
    const QString text = QStringLiteral("付O'Brien差旅费");
    EXPECT_EQ(AddSummaryPhrase(session(), text), AddPhraseResult::Added);
    EXPECT_EQ(AddSummaryPhrase(session(), QStringLiteral(" ") + text + QStringLiteral(" ")), AddPhraseResult::AlreadyThere);
    EXPECT_EQ(AddSummaryPhrase(session(), QStringLiteral("  ")), AddPhraseResult::Failed);
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("摘要保存完毕！"), QStringLiteral("摘要库中已经有此摘要：[") + text + QLatin1Char(']')}));
    EXPECT_EQ(phrases(), QStringList{text + QStringLiteral("|fo'bri|wo'bri")});

    // The quick pick finds it by its code.
    TfrmSelect2 dlg(session(), pickers());
    dlg.request.database = kPhrasesDb;
    dlg.request.query = kPhrasesForPick;
    dlg.request.contextKey = QStringLiteral("pzsr_zy");
    dlg.show();
    // Typed in capitals, FO'B still finds the phrase through its pinyin code.
    QTest::keyClicks(dlg.edtInput, QStringLiteral("FO'B"));
    QTest::keyClick(dlg.edtInput, Qt::Key_Return);
    ASSERT_TRUE(dlg.picked);
    EXPECT_EQ(dlg.dataset()->text(QStringLiteral("mc")), text);
}

TEST(SummaryPhrases, RefreshFillsOnlyEmptyCodes)
{
    TempDataRoot root;
    PromptGuard p;
    ExecuteSql(kPhrasesDb, QStringLiteral("delete from zyGL"));
    ExecuteSql(kPhrasesDb, QStringLiteral("insert into zyGL (mc, py, wb) values "
                                          "('北京出差', '', ''), ('管理费用', 'keep', ' '), ('工资', null, 'x9'), ('固定资产', 'a', 'b')"));
    // Only codes that are null, empty or blank are filled, so three rows change: 工资 keeps x9, 管理费用
    // keeps keep, and 固定资产 is left as it was. A second run finds nothing to fill.
    EXPECT_EQ(RefreshPhraseCodes(session()), 3);
    EXPECT_EQ(phrases(), (QStringList{QStringLiteral("北京出差|bjcc|uybu"), QStringLiteral("工资|gz|x9"),
                                      QStringLiteral("固定资产|a|b"), QStringLiteral("管理费用|keep|tgxe")}));
    EXPECT_EQ(RefreshPhraseCodes(session()), 0);
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(SummaryPhrases, MaintenanceWindow)
{
    TempDataRoot root;
    PromptGuard p;
    ExecuteSql(kPhrasesDb, QStringLiteral("delete from zyGL"));
    ExecuteSql(kPhrasesDb, QStringLiteral("insert into zyGL (mc, py, wb) values ('工资', 'gz', 'aw'), ('北京出差', 'bjcc', 'uybu')"));
    TfrmQtZy w(session());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("摘要维护"));
    auto* m = w.grid->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("摘要短语"));
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(w.btnRefresh->toolTip(), QStringLiteral("只有拼音码或五笔码为空的行才会被更新"));
    // Browsing means add, delete and refresh are enabled, and save and cancel are not.
    auto browsing = [&] {
        return w.btnAdd->isEnabled() && w.btnDelete->isEnabled() && w.btnRefresh->isEnabled() && !w.btnSave->isEnabled()
            && !w.btnCancel->isEnabled();
    };
    EXPECT_TRUE(browsing());

    // 增加 then 放弃: nothing written.
    w.btnAdd->click();
    EXPECT_TRUE(w.inserting());
    EXPECT_FALSE(w.btnAdd->isEnabled());
    EXPECT_TRUE(w.btnSave->isEnabled() && w.btnCancel->isEnabled());
    EXPECT_EQ(m->rowCount(), 3);
    w.btnCancel->click();
    EXPECT_TRUE(browsing());
    EXPECT_EQ(m->rowCount(), 2);

    // 增加, type, 保存: stored with empty codes, in name order.
    w.grid->setCurrentIndex(m->index(1, 0));
    // The new row is inserted at the current row, 1; it is saved trimmed and with empty codes.
    w.btnAdd->click();
    const QModelIndex cell = w.grid->currentIndex();
    EXPECT_EQ(cell.row(), 1);
    ASSERT_TRUE(m->setData(cell, QStringLiteral("  报销办公费 "), Qt::EditRole));
    w.btnSave->click();
    EXPECT_TRUE(browsing());
    EXPECT_EQ(phrases(), (QStringList{QStringLiteral("报销办公费||"), QStringLiteral("北京出差|bjcc|uybu"), QStringLiteral("工资|gz|aw")}));
    EXPECT_EQ(m->data(w.grid->currentIndex()).toString(), QStringLiteral("报销办公费"));

    // Changing a phrase keeps its codes; emptying one and updating recomputes only that one.
    ASSERT_TRUE(m->setData(m->index(2, 0), QStringLiteral("工资发放"), Qt::EditRole));
    ASSERT_TRUE(m->setData(m->index(2, 2), QString(), Qt::EditRole));
    w.btnRefresh->click();
    EXPECT_EQ(phrases(), (QStringList{QStringLiteral("报销办公费|bxbgf|rqlwx"), QStringLiteral("北京出差|bjcc|uybu"),
                                      QStringLiteral("工资发放|gz|auvy")}));

    // 删除 at once, without a question.
    w.grid->setCurrentIndex(m->index(1, 0));
    w.btnDelete->click();
    EXPECT_EQ(phrases(), (QStringList{QStringLiteral("报销办公费|bxbgf|rqlwx"), QStringLiteral("工资发放|gz|auvy")}));
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(SummaryPhrases, EditingAPhraseSavesTheTrimmedTextOrSaysWhyNot)
{
    TempDataRoot root;
    PromptGuard p;
    ExecuteSql(kPhrasesDb, QStringLiteral("delete from zyGL"));
    ExecuteSql(kPhrasesDb, QStringLiteral("insert into zyGL (mc, py, wb) values ('工资', 'gz', 'aw'), ('北京出差', 'bjcc', 'uybu')"));
    DatasetVar ds;
    ASSERT_TRUE(ReadSummaryPhrases(ds));
    const int mc = ds->fieldIndex(QStringLiteral("mc"));
    const int py = ds->fieldIndex(QStringLiteral("py"));
    ASSERT_EQ(ds->valueAt(0, mc).toString(), QStringLiteral("北京出差"));

    // The text is trimmed before it goes into both the list and the library.
    EXPECT_TRUE(UpdateSummaryPhrase(session(), *ds, 0, QStringLiteral("mc"), QStringLiteral("  北京出差补助 ")));
    EXPECT_EQ(ds->valueAt(0, mc).toString(), QStringLiteral("北京出差补助"));
    const QStringList saved = {QStringLiteral("北京出差补助|bjcc|uybu"), QStringLiteral("工资|gz|aw")};
    EXPECT_EQ(phrases(), saved);
    EXPECT_TRUE(p->messages.isEmpty());

    // The library refuses every change: each is said and nothing changes, in the list or the library.
    for (const char* when : {"update", "insert", "delete"})
        ExecuteSql(kPhrasesDb, QStringLiteral("create trigger zyGL_no_%1 before %1 on zyGL begin select raise(abort, '只读'); end")
                                   .arg(QLatin1String(when)));
    // " gz" trims to the stored value, so nothing is written and no failure is reported.
    EXPECT_TRUE(UpdateSummaryPhrase(session(), *ds, 1, QStringLiteral("py"), QStringLiteral(" gz")));  // unchanged: not written
    EXPECT_TRUE(p->messages.isEmpty());
    // The refused write rolls the field back and leaves the dataset out of edit state.
    EXPECT_FALSE(UpdateSummaryPhrase(session(), *ds, 1, QStringLiteral("py"), QStringLiteral("gzff")));
    EXPECT_EQ(ds->valueAt(1, py).toString(), QStringLiteral("gz"));
    EXPECT_FALSE(ds->editing());
    EXPECT_FALSE(DeleteSummaryPhrase(session(), *ds, 0));
    EXPECT_EQ(ds->recordCount(), 2);
    ds->append();
    // Row -1 sets the field on the appended current row and returns true. The write is left to
    // SaveNewSummaryPhrase, which the trigger refuses.
    EXPECT_TRUE(UpdateSummaryPhrase(session(), *ds, -1, QStringLiteral("mc"), QStringLiteral("报销 ")));
    EXPECT_EQ(ds->value(QStringLiteral("mc")).toString(), QStringLiteral("报销"));
    EXPECT_FALSE(SaveNewSummaryPhrase(session(), *ds));
    ASSERT_EQ(p->messages.size(), 3);
    EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("保存失败：")) && p->messages[0].contains(QStringLiteral("只读")));
    EXPECT_TRUE(p->messages[1].startsWith(QStringLiteral("删除失败：")) && p->messages[1].contains(QStringLiteral("只读")));
    EXPECT_TRUE(p->messages[2].startsWith(QStringLiteral("保存失败：")) && p->messages[2].contains(QStringLiteral("只读")));
    EXPECT_EQ(phrases(), saved);
}
