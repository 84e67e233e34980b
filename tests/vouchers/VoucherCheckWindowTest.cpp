/*
 * Drives the data-check window on a book holding pzh 2 and 3 in May 2024. It checks the first
 * show: title, set count, check boxes and memo text. It then checks that a start with nothing
 * ticked is refused, that rows stay in step across the lists, and that Enter moves focus from the
 * year box to the start button. A last run with chkSortPzh ticked must hint the gap from 0 to 2
 * and renumber the vouchers so the lowest pzh becomes 1.
 */
#include "vouchers/ui/MyPzJc.h"

#include "database/Database.h"
#include "support/Book.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::PromptGuard;

TEST(VoucherCheckWindow, ChecksTheTickedSetIntoTheMemo)
{
    Book book;
    book.account({.dm = "1001", .mc = "库存现金", .lb = 1, .fx = 0, .hb = true});
    book.account({.dm = "6001", .mc = "主营业务收入", .lb = 3, .fx = 1});
    for (int pzh : {2, 3}) {
        book.line({.year = 2024, .month = 5, .pzh = pzh, .kjdm = "1001", .jfje = 10});
        book.line({.year = 2024, .month = 5, .pzh = pzh, .kjdm = "6001", .dfje = 10});
    }
    PromptGuard prompt;
    TfrmPzJc dlg(test::session());
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("数据检查"));
    EXPECT_EQ(dlg.grpZt->title(), QStringLiteral("选择账套( 共 1 个)"));
    EXPECT_EQ(dlg.lstBegin->item(0)->text(), QStringLiteral("2024.1"));
    EXPECT_TRUE(dlg.chkJC->isChecked());
    EXPECT_FALSE(dlg.chkSortPzh->isChecked());
    EXPECT_TRUE(dlg.Memo1->toPlainText().startsWith(QStringLiteral("●本功能将检查并自动修复很多错误。\n\n")));

    dlg.btnStart->click();
    EXPECT_EQ(prompt->messages.last(), QStringLiteral("请勾选账套，可以多选。"));

    // Clicking a period selects the same row in the other lists.
    dlg.lstJz->setCurrentRow(0);
    EXPECT_EQ(dlg.chkLst->currentRow(), 0);
    EXPECT_EQ(dlg.lstBegin->currentRow(), 0);

    // Enter walks year → months → 开始.
    dlg.edtY->setFocus();
    QTest::keyClick(dlg.edtY, Qt::Key_Return);
    EXPECT_TRUE(dlg.edtM1->hasFocus());
    QTest::keyClick(dlg.edtM1, Qt::Key_Return);
    EXPECT_TRUE(dlg.edtM2->hasFocus());
    QTest::keyClick(dlg.edtM2, Qt::Key_Return);
    EXPECT_TRUE(dlg.btnStart->hasFocus());

    dlg.btnAll->click();
    dlg.edtY->setValue(2024);
    dlg.edtM1->setValue(5);
    dlg.edtM2->setValue(5);
    dlg.chkSortPzh->setChecked(true);
    dlg.btnStart->click();
    const QStringList memo = dlg.Memo1->toPlainText().split(QLatin1Char('\n'));
    // After a run, the memo's second line is a fixed hint.
    EXPECT_EQ(memo[1], QStringLiteral("△提示：在[其他功能--运行参数设置]中可以选择检查、或不检查某些项目"));
    EXPECT_TRUE(memo.contains(QStringLiteral("●账套之：测试账套")));
    EXPECT_TRUE(memo.contains(QStringLiteral("　△提示：中间断号的凭证号: 2024.5 凭证号: 0 跳到 2")));
    EXPECT_TRUE(memo.contains(QStringLiteral("　☆5月份的凭证号已经重排。")));
    EXPECT_TRUE(memo.last().startsWith(QStringLiteral("---------- 本次检查共耗时：")));
    EXPECT_EQ(dlg.barTotal->value(), dlg.barTotal->maximum());
    // 2 and 3 were renumbered to 1 and 2.
    EXPECT_EQ(book.db().scalar(QStringLiteral("select min(pzh) from pzGL")).toInt(), 1);
}
