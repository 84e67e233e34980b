// The chart editor window on a small account set: the locked account set of a pick dialog,
// the chart grid, an account's click choosing the auxiliary kind it uses, the filters, the
// refusals without an account set, and the account dialog worked with the keyboard.
#include "basics/ui/MyJcKjFz.h"
#include "basics/ui/MyJcKm2S.h"

#include "support/Book.h"
#include "support/TestSession.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

QStringList column(QTableView* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

void fill(Book& b)
{
    b.account({QStringLiteral("1002"), QStringLiteral("银行存款"), 0, 0, 1, true, true});
    b.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    b.account({QStringLiteral("6602"), QStringLiteral("管理费用"), 5, 0, 0, false});
    b.account({QStringLiteral("660201"), QStringLiteral("工资"), 5, 0, 0});
    b.db().exec(QStringLiteral("UPDATE kjkmGL SET py = 'yhck' WHERE dm = '1002'"));
    b.aux(7, QStringLiteral("上海公司"));
    b.aux(7, QStringLiteral("北京公司"));
    b.aux(5, QStringLiteral("一号工程"));
}

} // namespace

TEST(ChartEditorWindow, LockedSetShowsItsChartAndTheKindOfTheClickedAccount)
{
    Book b;
    fill(b);
    PromptGuard p;
    PickerState pickers;
    pickers.selectKm.reload = false;
    TfrmJcKjFz w(session(), pickers, QStringLiteral("测试账套"), nullptr);
    EXPECT_FALSE(w.cbZt->isEnabled());
    EXPECT_EQ(w.cbZt->currentText(), QStringLiteral("测试账套"));
    EXPECT_EQ(w.lblRule->text(), QStringLiteral("( 编码规则：4222 )"));
    EXPECT_EQ(column(w.gridKm, 1), (QStringList{"1002", "1122", "6602", "660201"}));
    EXPECT_EQ(column(w.gridKm, 2).last(), QStringLiteral("    工资"));
    EXPECT_TRUE(pickers.selectKm.reload);  // the account picker reads the chart again

    w.selectAccountRow(1);  // 1122, 单位
    EXPECT_EQ(w.auxEntry(), 4);
    EXPECT_EQ(w.lblUse1->text(), QStringLiteral("△[1122 应收账款]的属性为：【单位】"));
    EXPECT_EQ(column(w.gridFz, 1), (QStringList{"北京公司", "上海公司"}));  // names in GBK order
    EXPECT_EQ(w.lblFzCount->text(), QStringLiteral(" 共 2 条记录"));
    EXPECT_FALSE(w.kinds->button(0)->isEnabled());

    w.gridKm->setCurrentIndex(w.gridKm->model()->index(2, 1));  // by keyboard: 6602 without a property
    EXPECT_EQ(w.auxEntry(), -1);
    EXPECT_EQ(w.gridFz->model()->rowCount(), 0);

    w.edKmFilter->setText(QStringLiteral(" YH "));
    w.filterChart();
    EXPECT_EQ(column(w.gridKm, 1), QStringList{"1002"});
    w.edKmFilter->clear();
    w.filterChart();
    EXPECT_EQ(w.gridKm->model()->rowCount(), 4);

    w.showAuxKind(4);
    w.edFzFilter->setText(QStringLiteral("北京"));
    w.filterAux();
    EXPECT_EQ(column(w.gridFz, 1), QStringList{"北京公司"});
    EXPECT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();
}

TEST(ChartEditorWindow, NothingHappensWithoutAnAccountSet)
{
    Book b;
    fill(b);
    PromptGuard p;
    PickerState pickers;
    {
        // A set the picker does not offer is not locked in: the user chooses another.
        TfrmJcKjFz gone(session(), pickers, QStringLiteral("已删除的账套"), nullptr);
        EXPECT_TRUE(gone.cbZt->isEnabled());
        EXPECT_EQ(p->messages, QStringList{"请先选择一个账套！"});
        p->messages.clear();
    }
    TfrmJcKjFz w(session(), pickers, QString(), nullptr);
    EXPECT_TRUE(w.cbZt->isEnabled());
    EXPECT_EQ(w.cbZt->currentIndex(), -1);
    EXPECT_EQ(w.gridKm->model()->rowCount(), 0);
    w.btnKmAdd->click();
    w.btnKmFilter->click();
    w.btnShortcuts->click();
    EXPECT_EQ(p->messages, (QStringList{"请先选择一个账套！", "请先选择一个有效账套！", "请先选择一个账套！"}));

    w.cbZt->setCurrentIndex(0);
    w.chooseAccountSet(0);
    EXPECT_EQ(w.gridKm->model()->rowCount(), 4);
}

TEST(ChartEditorWindow, AccountDialogIsFilledWithEnterAlone)
{
    Book b;
    fill(b);
    PromptGuard p;
    AccountSetContext set;
    set.dbname = b.file();
    set.kjgs = QStringLiteral("4222");
    TfrmJcKm2S dlg(session(), set, ChartDialogMode::Add, ChartAccount{}, nullptr);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("660202"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    typeText(QApplication::focusWidget(), QStringLiteral("差旅费"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // remark left empty
    // The category: arrows walk the choices, Enter takes one and moves on to the direction, the
    // monetary flag (否 already) and the property, and from there to 保存.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dlg.btnSave);
    QTest::keyClick(dlg.btnSave, Qt::Key_Space);
    EXPECT_TRUE(dlg.saved());
    EXPECT_EQ(p->messages.value(0), QStringLiteral("增加成功！"));
    EXPECT_EQ(b.db().scalar(QStringLiteral("select lb || fx || hb || sx || mj from kjkmGL where dm = '660202'")).toString(),
              QStringLiteral("50001"));
}
