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

PickerState& pickers()
{
    static PickerState state;
    return state;
}

// Rows of zyGL as "mc|py|wb", ordered by mc.
QStringList phrases()
{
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
