// The batch entry window of fixed-asset cards driven by the keyboard: what each column takes,
// where Enter goes, Delete in the account columns, and saving through the window.
#include "basics/ui/MyJcFz2SSetZj.h"
#include "database/Dataset.h"
#include "support/Book.h"
#include "support/TestSession.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::PromptGuard;
using korvel::test::session;

namespace {

// Grid columns: 资产名称, 计量单位, 开始折旧年, 每计量单位每月折旧额, the two account columns, 预计残值.
constexpr int kName = 7, kUnit = 8, kFirstYear = 10, kPerUnitMonth = 14, kAccount = 15, kAux = 16, kResidual = 23;

void type(QDialog& dlg, const char* keys)
{
    for (const char* k = keys; *k; ++k)
        QTest::keyClick(dlg.focusWidget(), *k);
}
void press(QDialog& dlg, Qt::Key key) { QTest::keyClick(dlg.focusWidget(), key); }
void goTo(TfrmJcFz2S_set_zj& dlg, int row, int column)
{
    dlg.grid->setCurrentIndex(dlg.grid->model()->index(row, column));
    dlg.grid->setFocus();
}

} // namespace

TEST(FixedAssetEntry, KeysEditTheCardsAndSaveThem)
{
    PromptGuard prompt;
    Book b;
    b.account({.dm = "6602", .mc = "管理费用", .lb = 5, .sx = 6});
    const qint64 dept = b.aux(6, QStringLiteral("行政部"));
    const qint64 pc = b.aux(13, QStringLiteral("电脑"));
    b.aux(14, QStringLiteral("打印机"));
    b.db().exec(QStringLiteral("update fzkmGL set f_kjdm = '6602', f_fzdm1 = ?1 where id = ?2"), {dept, pc});

    PickerState pickers;
    TfrmJcFz2S_set_zj dlg(session(), pickers, QStringLiteral("测试账套"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_EQ(dlg.rows().size(), 2u);
    EXPECT_EQ(dlg.rows()[0].accountText, QStringLiteral("6602  管理费用"));
    EXPECT_EQ(dlg.rows()[0].auxName, QStringLiteral("行政部"));
    EXPECT_EQ(dlg.grid->currentIndex(), dlg.grid->model()->index(0, kUnit));

    type(dlg, "pc");
    press(dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.rows()[0].unit, QStringLiteral("pc"));
    EXPECT_TRUE(dlg.rows()[0].changed);
    EXPECT_EQ(dlg.grid->currentIndex().column(), kUnit + 1);

    goTo(dlg, 0, kFirstYear);
    type(dlg, "20x24");
    press(dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.rows()[0].firstYear, QStringLiteral("2024"));

    goTo(dlg, 0, kPerUnitMonth);
    type(dlg, "-12.345");
    press(dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.rows()[0].perUnitMonth, QStringLiteral("-12.34"));
    EXPECT_EQ(dlg.grid->currentIndex().column(), kAccount);

    // The account columns take no typing; Enter on a filled one goes down the column.
    type(dlg, "9");
    EXPECT_EQ(dlg.rows()[0].accountCode, QStringLiteral("6602"));
    press(dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.grid->currentIndex(), dlg.grid->model()->index(1, kAccount));

    // Enter in the last column goes to 计量单位 of the next row.
    goTo(dlg, 0, kResidual);
    press(dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.grid->currentIndex(), dlg.grid->model()->index(1, kUnit));

    // Delete in the auxiliary column leaves an account with a property but no auxiliary account.
    goTo(dlg, 0, kAux);
    press(dlg, Qt::Key_Delete);
    EXPECT_EQ(dlg.rows()[0].auxId, 0);
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    ASSERT_EQ(prompt->messages.size(), 1);
    EXPECT_TRUE(prompt->messages[0].contains(QStringLiteral("有属性，但辅助科目列却没有内容！"))) << qPrintable(prompt->messages[0]);
    EXPECT_FALSE(dlg.saved());

    goTo(dlg, 0, kAccount);
    press(dlg, Qt::Key_Delete);
    EXPECT_EQ(dlg.rows()[0].accountCode, QString());
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    EXPECT_EQ(prompt->messages.last(), QStringLiteral("保存完毕！"));
    EXPECT_TRUE(dlg.saved());
    Dataset ds(b.file(), QStringLiteral("select dwmc, f_y1, f_per_per, f_kjdm, f_fzdm1 from fzkmGL where id = ?1"), {pc});
    EXPECT_EQ(ds.row(0), (QVariantList{QStringLiteral("pc"), 2024, -12.34, QString(), 0}));

    // The name column stays in the frozen part while locked.
    EXPECT_FALSE(dlg.frozenGrid->isColumnHidden(kName));
    EXPECT_TRUE(dlg.grid->isColumnHidden(kName));
    dlg.chkLock->setChecked(false);
    EXPECT_TRUE(dlg.frozenGrid->isColumnHidden(kName));
    EXPECT_FALSE(dlg.grid->isColumnHidden(kName));
}
