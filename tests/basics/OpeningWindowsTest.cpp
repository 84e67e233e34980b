// The opening-balance windows on a small account set starting in April: choosing the set, an
// account and an auxiliary account, typing the four amounts with Enter, saving, the refusal of
// figures that do not add up, and the list of the year with its totals.
#include "basics/ui/MyJcYe2.h"
#include "basics/ui/MyScNcYe2.h"

#include "support/Book.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

void type(TfrmJcYe2& w, const QStringList& amounts)
{
    for (int i = 0; i < 8; ++i)
        w.fields[i]->setText(i < amounts.size() ? amounts[i] : QString());
}

int rowOf(QListView* list, const QString& text)
{
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (list->model()->index(r, 0).data().toString() == text)
            return r;
    return -1;
}

} // namespace

TEST(OpeningWindows, EntryWindowSavesWhatAddsUpAndExplainsWhatDoesNot)
{
    Book b(QStringLiteral("4222"), 2024, 4);
    b.account({QStringLiteral("1001"), QStringLiteral("库存现金")});
    b.account({QStringLiteral("1122"), QStringLiteral("应收账款"), 0, 0, 7});
    b.account({QStringLiteral("2202"), QStringLiteral("应付账款"), 1, 1});
    const qint64 unit = b.aux(7, QStringLiteral("甲公司"));
    PromptGuard p;
    TfrmJcYe2 w(session());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmbZT->setCurrentIndex(0);
    w.chooseAccountSet(0);
    EXPECT_EQ(w.lblPeriod->text(), QStringLiteral("该账套启用时间为：2024年4月，"));
    EXPECT_EQ(w.lblMonthStart->text(), QStringLiteral("以下“月初”均指2024年4月初"));
    EXPECT_EQ(w.rowLabels[0]->text(), QStringLiteral("2024年初余额"));
    EXPECT_TRUE(w.fields[3]->isVisible());

    // Enter walks the amounts down, then the second column.
    w.chooseAccount(rowOf(w.lstAccounts, QStringLiteral("1001_库存现金")));
    w.fields[0]->setFocus();
    QTest::keyClick(w.fields[0], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.fields[1]);
    QTest::keyClick(w.fields[3], Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.fields[4]);

    type(w, {"100", "30", "20", "100"});
    w.save();
    EXPECT_EQ(p->messages.value(0), QStringLiteral("没有保存！\n\n原因请见界面上的说明。"));
    EXPECT_TRUE(w.explanation().contains(QStringLiteral("●非法(09)")));
    EXPECT_EQ(b.db().scalar(QStringLiteral("select count(*) from yeGL")).toInt(), 0);

    p->messages.clear();
    type(w, {"100", "30", "20", "110"});
    w.save();
    EXPECT_TRUE(p->messages.value(0).startsWith(QStringLiteral("保存成功！"))) << p->messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(b.db().scalar(QStringLiteral("select ncJE || '/' || jfjeLJ || '/' || dfjeLJ || '/' || JE from yeGL where kjdm = '1001'"))
                  .toString(),
              QStringLiteral("100.0/30.0/20.0/110.0"));

    // An account kept by unit: its units are listed, and the figures go on the unit.
    w.chooseAccount(rowOf(w.lstAccounts, QStringLiteral("1122_应收账款")));
    EXPECT_EQ(w.lstAux->model()->rowCount(), 1);
    w.chooseAux(0);
    EXPECT_EQ(w.lblAux->text(), QStringLiteral("当前辅助科目：甲公司"));
    type(w, {"50", "", "", "50"});
    p->messages.clear();
    w.save();
    EXPECT_TRUE(p->messages.value(0).startsWith(QStringLiteral("保存成功！")));
    EXPECT_EQ(b.db().scalar(QStringLiteral("select fzdm1 from yeGL where kjdm = '1122'")).toLongLong(), unit);

    // The list of the year, per account and auxiliary account, with the column totals.
    TfrmScNcYe2 list(session());
    list.restrictTo(QStringLiteral("测试账套"), 2024);
    list.lstZt->setCurrentRow(0);
    ASSERT_EQ(list.grid->model()->rowCount(), 2);
    list.clickCell(OlNcJE);
    EXPECT_TRUE(list.lblTotals->text().startsWith(QStringLiteral("本列借方合计=150")))
        << list.lblTotals->text().toStdString();
}
