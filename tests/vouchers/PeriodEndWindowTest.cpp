/*
 * Drives the period-end window on a book with one account set. It checks what the first show
 * displays and that a start with nothing ticked is refused. It then tries the tick-all and
 * untick-all buttons and the keyboard focus chain from the year box to the start button. Last, it
 * runs a close of 2024.1 and expects the window to show 2024.2 as the set's new period. Prompts
 * are read back from the guard's recorded messages.
 */
#include "vouchers/ui/MyPzQm.h"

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

TEST(PeriodEndWindow, ClosesTheTickedSetAndShowsItsNewPeriod)
{
    Book book;
    PromptGuard prompt;
    TfrmPzQm dlg(test::session());
    dlg.show();
    // Lets the freshly shown dialog handle its pending events before its title, lists and memo are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("期末处理"));
    EXPECT_EQ(dlg.grpZt->title(), QStringLiteral("选择账套( 共 1 个)"));
    ASSERT_EQ(dlg.lstZt->count(), 1);
    EXPECT_EQ(dlg.lstBegin->item(0)->text(), QStringLiteral("2024.1"));
    EXPECT_EQ(dlg.lstJz->item(0)->text(), QStringLiteral("2024.1"));
    EXPECT_TRUE(dlg.memo->toPlainText().startsWith(QStringLiteral("\n●在这里，系统将自动按顺序完成以下流程：\n\n")));

    // Nothing ticked: said, and the memo stays.
    dlg.btnStart->click();
    // A refused start is reported through a prompt, and the explanatory memo text must still be
    // there afterwards.
    EXPECT_EQ(prompt->messages.last(), QStringLiteral("请勾选账套，可以多选。"));
    EXPECT_TRUE(dlg.memo->toPlainText().contains(QStringLiteral("●说明：")));

    dlg.btnAll->click();
    EXPECT_EQ(dlg.lstZt->item(0)->checkState(), Qt::Checked);
    dlg.btnNone->click();
    EXPECT_EQ(dlg.lstZt->item(0)->checkState(), Qt::Unchecked);
    dlg.btnAll->click();

    // The keys walk year → month → 开始.
    dlg.edtYear->setFocus();
    QTest::keyClick(dlg.edtYear, Qt::Key_Return);
    EXPECT_TRUE(dlg.edtMonth->hasFocus());
    QTest::keyClick(dlg.edtMonth, Qt::Key_Up);
    EXPECT_TRUE(dlg.edtYear->hasFocus());
    // Return on the month box after this Down is what the test expects to land focus on the start
    // button.
    QTest::keyClick(dlg.edtYear, Qt::Key_Down);
    QTest::keyClick(dlg.edtMonth, Qt::Key_Return);
    EXPECT_TRUE(dlg.btnStart->hasFocus());

    dlg.edtYear->setValue(2024);
    dlg.edtMonth->setValue(1);
    dlg.btnStart->click();
    EXPECT_EQ(prompt->messages.last(), QStringLiteral("期末处理已经完成，请看界面上的说明。"));
    EXPECT_TRUE(dlg.memo->toPlainText().contains(QStringLiteral("●账套之：测试账套")));
    EXPECT_TRUE(dlg.memo->toPlainText().contains(QStringLiteral("---------- 本次处理共耗时：")));
    // The run moves the set's period on by one month, and the list is refreshed without losing the
    // tick on the set.
    EXPECT_EQ(dlg.lstJz->item(0)->text(), QStringLiteral("2024.2"));
    EXPECT_EQ(dlg.lstZt->item(0)->checkState(), Qt::Checked);
    // A full progress bar shows the run reached its last step.
    EXPECT_EQ(dlg.barTotal->value(), dlg.barTotal->maximum());
    EXPECT_EQ(dlg.edtM2->value(), 1);
}
