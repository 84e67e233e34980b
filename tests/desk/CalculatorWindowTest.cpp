// The calculator window driven by keys: rows typed and appended, sending by Enter and Alt+S, the
// refusal of a wrong result, and when an opening keeps, empties or replaces the window.
#include "desk/ui/MyCalc.h"

#include "support/TestSession.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

using namespace korvel;
using namespace korvel::test;

namespace {

QWidget* focused()
{
    QWidget* w = QApplication::focusWidget();
    EXPECT_NE(w, nullptr);
    return w;
}

void type(const QString& text) { typeText(focused(), text); }
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(focused(), k, m); }
// Alt+S presses 送数&S, which clicks a moment later.
void altS()
{
    key(Qt::Key_S, Qt::AltModifier);
    QTest::qWait(250);
}

void show(TfrmCalc& w, const CalcOpening& at)
{
    w.prepare(at);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Opens through the callers' function; `act` runs on the shown window and should close it.
std::optional<double> openWith(std::unique_ptr<TfrmCalc>& holder, const CalcOpening& at, const std::function<void(TfrmCalc&)>& act)
{
    QTimer::singleShot(0, [&] {
        TfrmCalc* w = holder.get();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        act(*w);
        if (w->isVisible())
            w->reject();
    });
    return OpenCalculator(holder, nullptr, testPrompt(), at);
}

} // namespace

TEST(CalculatorWindow, RowsAreTypedEnterAppendsAndEnterOnTheEmptyLastRowSends)
{
    PromptGuard p;
    TfrmCalc w(testPrompt());
    show(w, {0, 1, 0});
    EXPECT_EQ(w.StringGrid1->currentColumn(), 1);
    EXPECT_NE(qobject_cast<QLineEdit*>(focused()), nullptr);  // the editor is open at once
    for (const char* row : {"5", "5+3", "-2"}) {
        type(QString::fromLatin1(row));
        key(Qt::Key_Return);
    }
    type(QStringLiteral("(600-10*2)x*0.01="));  // letters and "=" are not taken
    EXPECT_EQ(w.inputs(), (QStringList{"5", "5+3", "-2", "(600-10*2)*0.01"}));
    EXPECT_EQ(w.rowValues(), (QStringList{"5", "8", "-2", "5.8"}));
    EXPECT_EQ(w.edtJG->text(), QStringLiteral("16.8"));
    EXPECT_EQ(w.StringGrid1->item(3, 0)->text(), QStringLiteral("4"));

    key(Qt::Key_Up);
    key(Qt::Key_Return);  // not the last row: moves down
    EXPECT_EQ(w.StringGrid1->rowCount(), 4);
    EXPECT_EQ(w.StringGrid1->currentRow(), 3);
    key(Qt::Key_Down);  // the last row holds a figure: a row is added
    ASSERT_EQ(w.StringGrid1->rowCount(), 5);
    EXPECT_EQ(w.StringGrid1->item(4, 0)->text(), QStringLiteral("5"));
    EXPECT_TRUE(w.isVisible());
    key(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.sentValue(), 16.8);
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(CalculatorWindow, EnterOnTwoEmptyLastRowsDoesNothing)
{
    PromptGuard p;
    TfrmCalc w(testPrompt());
    show(w, {0, 1, 0});
    type(QStringLiteral("1"));
    key(Qt::Key_Return);
    key(Qt::Key_Up);
    key(Qt::Key_Backspace);
    key(Qt::Key_Down);
    ASSERT_EQ(w.StringGrid1->currentRow(), 1);
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.StringGrid1->rowCount(), 2);
    EXPECT_EQ(w.edtJG->text(), QString());
}

TEST(CalculatorWindow, AltSSendsAndAWrongResultIsRefused)
{
    PromptGuard p;
    TfrmCalc w(testPrompt());
    show(w, {1, 1, 0});
    type(QStringLiteral("(1+2"));
    altS();
    EXPECT_EQ(p->messages, QStringList{"输入区的输入有误，导致计算结果有误，无法送数，请检查！"});
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.sentValue());

    w.btnClear->click();
    EXPECT_EQ(w.inputs(), QStringList{""});
    EXPECT_EQ(w.edtJG->text(), QString());
    type(QStringLiteral("1&2"));
    w.btnSend->click();
    EXPECT_EQ(p->messages.size(), 2);
    EXPECT_TRUE(w.isVisible());

    w.btnClear->click();
    type(QStringLiteral("10/3"));
    altS();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.sentValue(), 3.3333);  // mode 1: a quantity
}

TEST(CalculatorWindow, AnOpeningKeepsTheRowsOnlyForTheSameCallerVoucherAndRow)
{
    PromptGuard p;
    std::unique_ptr<TfrmCalc> holder;
    EXPECT_FALSE(openWith(holder, {0, 5, 2}, [](TfrmCalc&) {
        type(QStringLiteral("7"));
        key(Qt::Key_Escape);
    }));
    QPointer<TfrmCalc> first = holder.get();
    EXPECT_EQ(openWith(holder, {0, 5, 2}, [](TfrmCalc& w) {
                  EXPECT_EQ(w.inputs(), QStringList{"7"});
                  EXPECT_EQ(w.edtJG->text(), QStringLiteral("7"));
                  altS();
              }),
              7.0);
    EXPECT_FALSE(openWith(holder, {0, 5, 3}, [](TfrmCalc& w) {
        EXPECT_EQ(w.inputs(), QStringList{""});  // another row
        type(QStringLiteral("4"));
    }));
    EXPECT_FALSE(openWith(holder, {1, 5, 3}, [](TfrmCalc& w) {
        EXPECT_EQ(w.inputs(), QStringList{""});  // the other caller
        type(QStringLiteral("4"));
    }));
    EXPECT_EQ(holder.get(), first.data());
    EXPECT_FALSE(openWith(holder, {1, 6, 3}, [](TfrmCalc& w) { EXPECT_EQ(w.inputs(), QStringList{""}); }));
    EXPECT_TRUE(first.isNull());  // another voucher: a new window
    EXPECT_TRUE(p->messages.isEmpty());
}
