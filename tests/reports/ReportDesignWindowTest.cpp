// 报表设计 and its import form: the sets offered, the explanations on hover, the function list,
// the right and choice checks, and an import driven through the modal form.
#include "reports/ui/MyJcBBCopy.h"
#include "reports/ui/MyJcBb.h"

#include "ReportSets.h"
#include "frame/Rights.h"
#include "reports/ReportDesignTopics.h"
#include "reports/ui/MyFunsList.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Collects the item texts in index order, so a whole list can be compared in one expectation; an
// empty box gives an empty list.
QStringList items(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Sends the enter or leave event synchronously, so the widget's handlers have already run when the
// caller checks the memo and the style; the enter event uses one point as its local, scene and
// global position.
void hover(QWidget* w, bool enter)
{
    if (enter) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

} // namespace

// A fresh window offers the three sets from ReportSets with none selected (index -1), so designing
// or importing needs an explicit choice, and focus starts on that combo box.
TEST(ReportDesignWindow, OffersActiveSetsAndExplainsEachTopicOnHover)
{
    PromptGuard p;
    ReportSets sets;
    TfrmJcBb w(session());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("报表设计"));
    EXPECT_EQ(items(w.cmbZT), (QStringList{"甲公司", "乙公司", "丙公司"}));
    EXPECT_EQ(w.cmbZT->currentIndex(), -1);
    EXPECT_EQ(w.focusWidget(), w.cmbZT);
    QStringList buttons;
    for (QPushButton* b : {w.btnDesign, w.btnImport, w.btnFuns, w.btnClose})
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{"开始设计", "从别处导入", "财务公式一览表", "退出"}));
    EXPECT_TRUE(w.memo->isReadOnly());
    EXPECT_EQ(w.memo->toPlainText(), QStringLiteral("　←鼠标指向各个项目时，有具体说明。"));

    QStringList captions;
    for (QLabel* l : w.lblTopics)
        captions << l->text();
    EXPECT_EQ(captions, (QStringList{"　报表生成概述", "　报表生成步骤", "　公式使用举例(一)", "　公式使用举例(二)", "　公式使用举例(三)",
                                     "　公式使用举例(四)", "　公式使用举例(五)", "　公式测试、练习", "　几个概念的说明"}));
    // A fragment each topic must carry, as users have learnt it.
    const QStringList fragments{"当月的实际的财务数据", "[数据输出－会计报表]", "　? cw(1002,6)", "? 单位()",
                                "　6)? 移动月借方(1002,-5)", "　? 本年本月现金流入(112,6001,6051)", "　? 本年本月科目流动(4103,6001)",
                                "[开始设计]", "则：【本年本季度】表示：2007年7至8月"};
    // fragments is indexed by label, so its order and its nine entries must match lblTopics. Each
    // hover must put that topic's fragment in the memo, change the style sheet and raise the
    // frame; leaving must bring back exactly the style sheet captured before.
    for (int i = 0; i < w.lblTopics.size(); ++i) {
        QLabel* label = w.lblTopics[i];
        const QString plain = label->styleSheet();
        hover(label, true);
        EXPECT_TRUE(w.memo->toPlainText().contains(fragments[i])) << i;
        EXPECT_NE(label->styleSheet(), plain);
        EXPECT_EQ(label->frameShadow(), QFrame::Raised);
        hover(label, false);
        EXPECT_EQ(label->styleSheet(), plain);
    }
    // Leaving a label does not bring back the first hint: after the last leave the memo still
    // holds topic text, including this example marked as an error.
    EXPECT_TRUE(w.memo->toPlainText().contains(QStringLiteral("　　余额数：? cw(1002,6)　　←错误，无法取得财务数据")));
    EXPECT_TRUE(p->messages.isEmpty());
}

// Three actions give three prompts in order. Return on 开始设计 and a click on 从别处导入 with no set
// chosen warn in two different wordings; the import click after the right is withdrawn names 基础设置
// instead.
TEST(ReportDesignWindow, ButtonsCheckTheChoiceAndTheRight)
{
    PromptGuard p;
    ReportSets sets;
    TfrmJcBb w(session());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.btnDesign->setFocus();
    QTest::keyClick(w.btnDesign, Qt::Key_Return);
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    // userRights becomes '1' at every index before RightPosition(30) - 1 and '0' at that index, so
    // among the positions it covers only that right is denied. With still no set chosen, the third
    // prompt shows that the right is checked before the choice.
    testContext().userRights = QString(RightPosition(30) - 1, QLatin1Char('1')) + QLatin1Char('0');
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    ASSERT_EQ(p->messages.size(), 3);
    EXPECT_EQ(p->messages[0], QStringLiteral("请选择一个账套！"));
    EXPECT_EQ(p->messages[1], QStringLiteral("请先选择一个账套！"));
    EXPECT_TRUE(p->messages[2].contains(QStringLiteral("基础设置"))) << p->messages[2].toStdString();
}

// Closing the list keeps its object: the second click shows the same pointer again instead of
// making another window.
TEST(ReportDesignWindow, TheFunctionListIsOneWindow)
{
    PromptGuard p;
    ReportSets sets;
    TfrmJcBb w(session());
    w.show();
    EXPECT_EQ(w.functionList(), nullptr);
    QTest::mouseClick(w.btnFuns, Qt::LeftButton);
    TfrmFuns_List* first = w.functionList();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->close();
    QTest::mouseClick(w.btnFuns, Qt::LeftButton);
    EXPECT_EQ(w.functionList(), first);
    EXPECT_TRUE(first->isVisible());
}

// Sets 1 and 2 start with distinct definition bytes, so set 1's file ending up equal to set 2's
// proves the copy went from the chosen set to the current one.
TEST(ReportDesignWindow, ImportThroughTheModalFormReplacesTheDefinition)
{
    PromptGuard p;
    ReportSets sets;
    sets.writeFile(sets.definitionPath(1), "own design");
    sets.writeFile(sets.definitionPath(2), "design of 乙公司");
    // The password answered in the form differs from this one only in letter case, and the import
    // still ends in 导入成功！.
    sets.logInWithPassword(QStringLiteral("pw"));
    TfrmJcBb w(session());
    w.show();
    w.cmbZT->setCurrentIndex(0);
    ASSERT_EQ(w.accountSet().id, 1);

    struct Seen {
        QString title, target, previous;
        bool systemVisible = false, setVisible = true;
        QStringList systems, sets;
    } seen;
    // The form is modal, so the click on btnImport blocks in its event loop; this zero-delay timer
    // runs inside that loop to read and drive the form. If no TfrmJcBBCopy is the active modal
    // widget, the lambda returns, seen keeps its defaults and the expectations below fail.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfrmJcBBCopy*>(QApplication::activeModalWidget());
        if (!form || !QTest::qWaitForWindowActive(form))
            return;
        seen = {form->windowTitle(), form->lblTarget->text(), form->lblPrevious->text(), form->cmbSystem->isVisible(),
                form->cmbZT->isVisible(), items(form->cmbSystem), items(form->cmbZT)};
        QTest::mouseClick(form->btnOK, Qt::LeftButton);  // no system chosen
        form->rdoAccountSet->setChecked(true);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);  // no account set chosen
        form->cmbZT->setCurrentIndex(0);
        QTest::mouseClick(form->btnOK, Qt::LeftButton);  // itself
        form->cmbZT->setCurrentIndex(1);
        // The prompts raised by this OK consume these answers in order: yes to the overwrite
        // question, then the password text.
        testPrompt().yesNoAnswers = {true};
        testPrompt().textAnswers = {QStringLiteral("PW")};
        form->btnOK->setFocus();
        QTest::keyClick(form->btnOK, Qt::Key_Return);
        // Closing ends the modal loop, so the mouseClick on btnImport returns and the checks below
        // run.
        QTest::mouseClick(form->btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(w.btnImport, Qt::LeftButton);

    EXPECT_EQ(seen.title, QStringLiteral("导入报表设计[定义]表"));
    EXPECT_TRUE(seen.target.contains(QStringLiteral("甲公司")));
    EXPECT_TRUE(seen.target.contains(QStringLiteral("报表定义_帐套1.xlsx")));
    EXPECT_TRUE(seen.target.contains(QStringLiteral("4222")));
    EXPECT_EQ(seen.previous, QStringLiteral("【原来所用制度：1 小企业会计准则(2013)】"));
    EXPECT_TRUE(seen.systemVisible);
    EXPECT_FALSE(seen.setVisible);
    EXPECT_EQ(seen.systems, (QStringList{"1 小企业会计准则(2013)", "2 企业会计准则", "3 民间非营利组织会计制度"}));
    EXPECT_EQ(seen.sets, (QStringList{"甲公司", "乙公司", "丙公司"}));
    EXPECT_EQ(p->messages, (QStringList{"请先选择一个会计制度！", "请先选择一个账套！", "不能选择自身账套！", "确实要导入，并覆盖吗？",
                                        "请输入你的密码(即进入本软件时【操作员登录】界面的密码)  ", "导入成功！"}));
    EXPECT_EQ(sets.bytes(sets.definitionPath(1)), QByteArray("design of 乙公司"));
}

// The form is built directly rather than through the window, so no modal loop is involved; the
// system choice is checked by default.
TEST(ReportImportForm, OnlyTheChosenKindsListIsShown)
{
    PromptGuard p;
    ReportSets sets;
    TfrmJcBBCopy form(session(), sets.set(2), QStringLiteral("【原来所用制度：未知】"));
    form.show();
    EXPECT_TRUE(form.rdoSystem->isChecked());
    EXPECT_TRUE(form.cmbSystem->isVisible());
    EXPECT_FALSE(form.cmbZT->isVisible());
    QTest::mouseClick(form.rdoAccountSet, Qt::LeftButton);
    EXPECT_FALSE(form.cmbSystem->isVisible());
    EXPECT_TRUE(form.cmbZT->isVisible());
    EXPECT_TRUE(form.memo->isReadOnly());
    EXPECT_TRUE(form.memo->toPlainText().startsWith(QStringLiteral("●什么是[报表定义/设计表]？")));
    EXPECT_TRUE(form.memo->toPlainText().endsWith(QStringLiteral("　如果你对该账套作了自己的设计，也会被覆盖。")));
    // Enter walks from the choice to 确定.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.rdoAccountSet->setFocus();
    QTest::keyClick(form.rdoAccountSet, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.cmbZT);
    QTest::keyClick(form.cmbZT, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.btnOK);
    EXPECT_EQ(form.btnOK->text(), QStringLiteral("确定"));
    EXPECT_EQ(form.btnClose->text(), QStringLiteral("退出"));
}
