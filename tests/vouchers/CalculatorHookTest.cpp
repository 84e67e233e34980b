// "=" opens the calculator from an amount cell of the voucher grid and from the quantity field of
// the line-data dialog; what it sends lands in the field, rounded for it, and the totals follow.
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/MyPzSr2.h"
#include "vouchers/ui/VoucherGridModel.h"
#include "desk/ui/MyCalc.h"

#include "foundation/Settings.h"
#include "support/Book.h"
#include "support/TestSession.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Writes "0" for IME_chn and "1" for four keys under First in the book's ini; the debit test calls
// it before opening the window and then expects no prompts at all.
void seenTips(Book& b)
{
    const QString ini = b.root().ini();
    WriteSetting(ini, QStringLiteral("RunParams"), QStringLiteral("IME_chn"), QStringLiteral("0"));
    for (const char* key : {"First_pz_Add_kj", "First_pz_Add_fz", "First_pz_Add_je", "First_pz_use_calc"})
        WriteSetting(ini, QStringLiteral("First"), QString::fromLatin1(key), QStringLiteral("1"));
}

// Answers the calculator when it comes up: the rows typed, then Alt+S.
struct CalculatorAnswer {
    QStringList rows;
    int opened = 0;
    // The timer polls every 20 ms and acts only once a TfrmCalc is the active modal window. It
    // then stops, so opened counts 1 per answer.
    QTimer timer;
    explicit CalculatorAnswer(QStringList typed)
        : rows(std::move(typed))
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* calc = qobject_cast<TfrmCalc*>(QApplication::activeModalWidget());
            if (!calc || !calc->isActiveWindow())
                return;
            ++opened;
            timer.stop();
            for (const QString& row : rows) {
                // The typed text and Return keys go to whatever widget has focus inside the
                // calculator.
                typeText(QApplication::focusWidget(), row);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);  // clicks 送数&S a moment later
        });
        timer.start(20);
    }
};

} // namespace

TEST(CalculatorHook, EqualsInADebitCellSendsTheRoundedResultAndTheTotalsFollow)
{
    Book b;
    seenTips(b);
    b.account({QStringLiteral("1001"), QStringLiteral("库存现金")});
    testContext().userName = QStringLiteral("管理员");
    PromptGuard p;
    PickerState pickers;
    TfrmPzSr w(session(), pickers);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmbZT->setCurrentIndex(0);
    w.chooseAccountSet(0);
    w.btnAdd1->click();
    ASSERT_EQ(w.state(), EditState::Adding);
    w.StringGrid1->setCurrentIndex(w.StringGrid1->model()->index(0, kColJfje));
    w.StringGrid1->setFocus();
    ASSERT_FALSE(w.dirty());

    // The answer has to exist before "=" is typed, because the calculator's modal loop keeps
    // typeText from returning until it closes.
    CalculatorAnswer answer({QStringLiteral("10/3")});
    typeText(QApplication::focusWidget(), QStringLiteral("="));
    EXPECT_EQ(answer.opened, 1);
    // 10/3 = 3.333… is rounded to two decimals for an amount cell, and the change marks the row
    // and the window dirty and updates the debit total.
    EXPECT_EQ(w.grid()[0].text(kColJfje), QStringLiteral("3.33"));
    EXPECT_TRUE(w.grid()[0].modified());
    EXPECT_TRUE(w.dirty());
    EXPECT_EQ(w.lblDebitTotal->text().trimmed(), QStringLiteral("3.33"));
    EXPECT_TRUE(w.lblDifference->text().startsWith(QStringLiteral("借贷差＝")));
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColJfje);
    EXPECT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();
}

TEST(CalculatorHook, EqualsInTheQuantityFieldPutsFourDecimalsIntoIt)
{
    Book b;
    b.account({QStringLiteral("1405"), QStringLiteral("库存商品"), 0, 0, 4});
    PromptGuard p;
    PickerState pickers;
    LastPrices prices;
    std::unique_ptr<TfrmCalc> calculator;
    TfrmPzSr2 w(session(), pickers, prices, calculator);
    LineDataInput d;
    d.database = b.file();
    d.property = 4;
    d.code = QStringLiteral("1405");
    d.year = 2024;
    d.month = 1;
    d.price = 3;
    d.voucherNumber = 4;
    d.row = 1;
    w.load(d);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.edtSL);

    CalculatorAnswer answer({QStringLiteral("10/3")});
    typeText(w.edtSL, QStringLiteral("="));
    EXPECT_EQ(answer.opened, 1);
    // A quantity keeps four decimals, 3.3333; times the price of 3 this gives 9.9999, which the
    // amount field shows as "10".
    EXPECT_EQ(w.edtSL->text(), QStringLiteral("3.3333"));
    EXPECT_EQ(w.edtJE->text(), QStringLiteral("10"));  // quantity times price, as on leaving the field
    // The calculator is created into the unique_ptr passed to the window, so it is still there for
    // the test to inspect.
    ASSERT_NE(calculator, nullptr);  // the caller's calculator served
    EXPECT_EQ(calculator->opening(), (CalcOpening{1, 4, 1}));
    EXPECT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();
}
