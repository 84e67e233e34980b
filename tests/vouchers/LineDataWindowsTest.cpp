// The line-data dialog and the balance window on a small book: a goods account kept by quantity
// with two goods, a bank account with a foreign-currency holder, lines in January 2024 and in
// December 2023.
#include "vouchers/ui/MyDspYE.h"
#include "vouchers/ui/MyPzSr2.h"
#include "desk/ui/MyCalc.h"

#include "basics/ui/MySelect2.h"

#include "database/Dataset.h"
#include "foundation/Rounding.h"
#include "support/Book.h"
#include "support/TestSession.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QCheckBox>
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

// Holds a book with a bank account and a goods account, the ids of its auxiliary accounts and the
// id of the steel sale line. It builds dialog inputs for either account.
struct LineDataBook {
    Book b;
    qint64 steel = 0, copper = 0, usd = 0, sale = 0, buyer = 0;
    LineDataBook()
    {
        b.account({QStringLiteral("1002"), QStringLiteral("银行存款"), 0, 0, 2});
        b.account({QStringLiteral("1405"), QStringLiteral("库存商品"), 0, 0, 4});
        steel = b.aux(3, QStringLiteral("钢材"));
        copper = b.aux(3, QStringLiteral("铜材"));
        usd = b.aux(1, QStringLiteral("美元户"), 1);
        b.aux(7, QStringLiteral("甲公司"));
        buyer = b.aux(7, QStringLiteral("乙公司"));
        // The positional fields end with account, debit amount, credit amount, auxiliary account,
        // debit quantity and price, then credit quantity and price. The December 2023 steel line
        // of 200 for 10 stays out of 2024's balances and serves only as last month's price.
        b.line({2023, 12, 1, 1, QStringLiteral("1405"), 200, 0, steel, 10, 20});
        b.line({2024, 1, 1, 1, QStringLiteral("1405"), 300, 0, steel, 10, 30});
        // The steel sale of 4 at 30 is the only credit line. Its id is kept so that a test can
        // edit it.
        b.line({2024, 1, 2, 2, QStringLiteral("1405"), 0, 120, steel, 0, 0, 4, 30});
        sale = b.db().lastInsertId();
        b.line({2024, 1, 3, 3, QStringLiteral("1405"), 50, 0, copper, 5, 10});
        b.line({2024, 1, 3, 4, QStringLiteral("1002"), 710, 0, usd, 100, 7.1});
    }
    // Builds a goods input for January 2024 on steel. Property 4 matches the goods account row's
    // last figure, and side 0 or 1 gives the debit or credit labels, as the panels test shows.
    LineDataInput goods(int side = 0) const
    {
        LineDataInput d;
        d.database = b.file();
        d.property = 4;
        d.year = 2024;
        d.month = 1;
        d.code = QStringLiteral("1405");
        d.auxId = steel;
        d.side = side;
        return d;
    }
    // Starts from the goods input and swaps the account, the property and the auxiliary account.
    // Only the foreign variant names the foreign-currency holder.
    LineDataInput bank(bool foreign) const
    {
        LineDataInput d = goods();
        d.property = 2;
        d.foreign = foreign;
        d.code = QStringLiteral("1002");
        d.auxId = foreign ? usd : 0;
        return d;
    }
};

// The members come before w because w is built with references to them, and members are
// initialised in declaration order.
struct Dialog {
    PickerState pickers;
    LastPrices prices;
    std::unique_ptr<TfrmCalc> calculator;
    TfrmPzSr2 w{session(), pickers, prices, calculator};
    // Waits for the window to become active so that key clicks and focus checks reach it.
    void open(const LineDataInput& d)
    {
        w.load(d);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Returns the fields in the order quantity, price, amount, matching the cases' lists.
    QStringList fields() const { return {w.edtSL->text(), w.edtDJ->text(), w.edtJE->text()}; }
};

} // namespace

// Focus is put on the field first and the texts are set afterwards. The key press then leaves that
// field with all three values in place, and the recalculation on leaving uses them. The cases
// follow ReconcileLineData's table.
TEST(LineDataDialog, LeavingAFieldKeepsAmountQuantityAndPriceConsistent)
{
    LineDataBook book;
    PromptGuard p;
    struct Case {
        const char* what;
        bool foreign, adjustment;
        QStringList typed;  // quantity, price, amount
        char left;          // 'Q', 'U' or 'A'
        QStringList expected;
    };
    const Case cases[] = {
        {"amount from quantity and price", false, false, {"4", "2.5", ""}, 'U', {"4", "2.5", "10"}},
        {"price from amount and quantity", false, false, {"3", "", "100"}, 'Q', {"3", "33.3333", "100"}},
        {"quantity from a changed price", false, false, {"3", "33.30", "100"}, 'U', {"3.003", "33.3", "100"}},
        {"a price within a hundredth keeps the quantity", false, false, {"3", "33.33", "100"}, 'U', {"3", "33.33", "100"}},
        {"foreign amount to the cent", true, false, {"0", "7.1", "700"}, 'U', {"98.59", "7.1", "700"}},
        {"adjustment keeps what was typed", false, true, {"0", "", "500"}, 'A', {"0", "0", "500"}},
    };
    for (const Case& c : cases) {
        Dialog d;
        LineDataInput in = c.foreign ? book.bank(true) : book.goods();
        in.adjustment = c.adjustment;
        d.open(in);
        // The letter picks which field is left.
        QLineEdit* field = c.left == 'Q' ? d.w.edtSL : c.left == 'U' ? d.w.edtDJ : d.w.edtJE;
        field->setFocus();
        d.w.edtSL->setText(c.typed[0]);
        d.w.edtDJ->setText(c.typed[1]);
        d.w.edtJE->setText(c.typed[2]);
        // Up leaves the amount field and Return leaves the others. Focus must have moved before
        // the values are checked.
        QTest::keyClick(field, c.left == 'A' ? Qt::Key_Up : Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), field) << c.what;
        EXPECT_EQ(d.fields(), c.expected) << c.what;
    }
}

// Typing 1.23456 one character at a time shows that a field stops taking digits past its places
// instead of rounding. It reads 1.2345, not 1.2346.
TEST(LineDataDialog, QuantityTakesFourPlacesOnGoodsAndTwoOnForeignAmounts)
{
    LineDataBook book;
    PromptGuard p;
    struct Case {
        bool foreign;
        // A pointer to member lets one table pick the field on each new dialog.
        QLineEdit* TfrmPzSr2::*field;
        QString kept;
    };
    const Case cases[] = {
        {false, &TfrmPzSr2::edtSL, "1.2345"},
        {true, &TfrmPzSr2::edtSL, "1.23"},
        {false, &TfrmPzSr2::edtDJ, "1.2345"},
        {false, &TfrmPzSr2::edtJE, "1.23"},
    };
    for (const Case& c : cases) {
        Dialog d;
        d.open(c.foreign ? book.bank(true) : book.goods());
        QLineEdit* field = d.w.*c.field;
        // Clearing first makes the typed text the field's whole content.
        field->clear();
        typeText(field, QStringLiteral("1.23456"));
        EXPECT_EQ(field->text(), c.kept);
    }
}

// The F5 key click returns only once the picker closes. The picker is therefore driven from a
// zero-delay timer that fires while it is open. The typed character is held by only the second
// unit's name, so it selects that unit.
TEST(LineDataDialog, F5InTheCounterpartFieldPicksAUnit)
{
    LineDataBook book;
    PromptGuard p;
    Dialog d;
    d.open(book.bank(false));
    QTimer::singleShot(0, &d.w, [&] {
        auto* picker = d.w.findChild<TfrmSelect2*>();
        ASSERT_TRUE(picker);
        typeText(picker->edtInput, QStringLiteral("乙"));
        QTest::keyClick(picker->edtInput, Qt::Key_Return);
    });
    QTest::keyClick(d.w.edtFzmc2, Qt::Key_F5);
    // The pick fills the field as well as the result's id and name.
    EXPECT_EQ(d.w.edtFzmc2->text(), QStringLiteral("乙公司"));
    EXPECT_EQ(d.w.result().counterpartId, book.buyer);
    EXPECT_EQ(d.w.result().counterpartName, QStringLiteral("乙公司"));
}

// A credit on steel while the sale line is being edited. The prior balance counts the 10 in and
// leaves out the 4 being changed, so 10.00 shows. A quantity of 8 fits, while 12 would take the
// balance below zero and turns the hint red.
TEST(LineDataDialog, QuantityHintLeavesOutTheLineBeingChangedAndTurnsRedBelowZero)
{
    LineDataBook book;
    PromptGuard p;
    Dialog d;
    LineDataInput in = book.goods(1);
    in.lineId = book.sale;  // steel: 10 in, 4 out in January; the 4 are being changed
    d.open(in);
    d.w.edtSL->setText(QStringLiteral("8"));
    QTest::keyClick(d.w.edtSL, Qt::Key_Return);
    EXPECT_EQ(d.w.lblBYSLYE->text(), QStringLiteral("【此前数量余额为：10.00】"));
    EXPECT_FALSE(d.w.lblBYSLYE->styleSheet().contains(QStringLiteral("red")));
    // Focus goes back because the previous Return moved it on.
    d.w.edtSL->setFocus();
    d.w.edtSL->setText(QStringLiteral("12"));
    QTest::keyClick(d.w.edtSL, Qt::Key_Return);
    EXPECT_TRUE(d.w.lblBYSLYE->styleSheet().contains(QStringLiteral("red")));

    // On the foreign bank line the hint shows the foreign balance instead: 100 from the January
    // deposit.
    Dialog f;
    f.open(book.bank(true));
    QTest::keyClick(f.w.edtSL, Qt::Key_Return);
    EXPECT_EQ(f.w.lblBYSLYE->text(), QStringLiteral("【此前外币余额为：100.00】"));
}

// F5, F6 and F7 each replace the price with a figure from the book or from LastPrices, without any
// prompt.
TEST(LineDataDialog, PriceKeysFetchLastMonthsMovingAndLastSavedPrice)
{
    LineDataBook book;
    PromptGuard p;
    Dialog d;
    // The remembered price is set before the dialog opens, so F7 can find it.
    d.prices.unitPrice = 12.5;
    d.open(book.goods());
    d.w.edtDJ->setFocus();
    const std::pair<Qt::Key, QString> keys[] = {
        {Qt::Key_F5, "20"},    // December 2023: 200 for 10
        {Qt::Key_F6, "30"},    // January 2024: 180 for 6
        {Qt::Key_F7, "12.5"},  // remembered
    };
    for (const auto& [key, price] : keys) {
        QTest::keyClick(d.w.edtDJ, key);
        EXPECT_EQ(d.w.edtDJ->text(), price);
    }
    EXPECT_TRUE(p->messages.isEmpty());
}

// Which panels show, the quantity and price labels, where focus starts and where Return moves next
// all depend on the account's property, the side and the foreign flag.
TEST(LineDataDialog, PanelsLabelsAndFocusFollowTheLineKind)
{
    LineDataBook book;
    PromptGuard p;
    struct Case {
        const char* what;
        LineDataInput in;
        bool quantities, journal;
        QString quantityLabel, priceLabel;
    };
    // The goods input with property 14 on the credit side.
    LineDataInput fixedAssets = book.goods(1);
    fixedAssets.property = 14;
    const Case cases[] = {
        {"goods, debit", book.goods(0), true, false, "借方数量", "借方单价"},
        {"fixed-asset cost, credit", fixedAssets, true, false, "贷方数量", "贷方单价"},
        {"journal", book.bank(false), false, true, "", ""},
        {"journal with a foreign-currency holder", book.bank(true), true, true, "借方外币", "借方汇率"},
    };
    for (const Case& c : cases) {
        Dialog d;
        d.open(c.in);
        EXPECT_EQ(d.w.panel1->isVisible(), c.quantities) << c.what;
        EXPECT_EQ(d.w.panel2->isVisible(), c.journal) << c.what;
        // With no quantity panel, focus starts at the counterpart field.
        EXPECT_EQ(QApplication::focusWidget(), c.quantities ? d.w.edtSL : d.w.edtFzmc2) << c.what;
        if (c.quantities) {
            EXPECT_EQ(d.w.lblSL->text(), c.quantityLabel) << c.what;
            EXPECT_EQ(d.w.lblDJ->text(), c.priceLabel) << c.what;
            // Enter walks quantity, price, amount, then the journal fields or the save button.
            QTest::keyClick(d.w.edtSL, Qt::Key_Return);
            QTest::keyClick(d.w.edtDJ, Qt::Key_Return);
            QTest::keyClick(d.w.edtJE, Qt::Key_Return);
            // With no journal panel, Return on the amount goes straight to the save button.
            EXPECT_EQ(QApplication::focusWidget(), c.journal ? static_cast<QWidget*>(d.w.edtFzmc2) : d.w.btnSave) << c.what;
        }
        if (c.journal) {
            // The bill-type combo is filled with choices that include this one.
            EXPECT_EQ(d.w.cmbQtxx1->findText(QStringLiteral("转账支票")) >= 0, true) << c.what;
            d.w.edtFzmc2->setFocus();
            QTest::keyClick(d.w.edtFzmc2, Qt::Key_Return);
            // Return on whichever field the counterpart's Return focused must land on the bill
            // number field.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), d.w.edtQtxx2) << c.what;
            QTest::keyClick(d.w.edtQtxx2, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), d.w.btnSave) << c.what;
        }
    }
}

// edit runs the dialog until it closes. Each round is therefore driven from a zero-delay timer
// that fills the fields and clicks a button while the dialog is open.
TEST(LineDataDialog, SaveWritesRoundedFiguresAndRemembersThePriceCancelChangesNothing)
{
    LineDataBook book;
    PromptGuard p;
    PickerState pickers;
    LastPrices prices;
    std::unique_ptr<TfrmCalc> calculator;
    TfrmPzSr2 w(session(), pickers, prices, calculator);

    LineDataInput data = book.bank(true);
    data.amount = 1;
    QTimer::singleShot(0, &w, [&] {
        w.edtJE->setText(QStringLiteral("700.125"));
        w.btnCancel->click();
    });
    // Cancel returns false and leaves the input untouched, even though an amount was typed.
    EXPECT_FALSE(w.edit(data));
    EXPECT_EQ(data.amount, 1);

    QTimer::singleShot(0, &w, [&] {
        // The texts are set directly rather than typed, with extra places. This checks that saving
        // rounds them: 98.59004 to 98.59, 7.10005 to 7.1 and 700.125 to 700.12.
        w.edtSL->setText(QStringLiteral("98.59004"));
        w.edtDJ->setText(QStringLiteral("7.10005"));
        w.edtJE->setText(QStringLiteral("700.125"));
        // The check box becomes the adjustment flag on save.
        w.chkQmth->setChecked(true);
        w.cmbQtxx1->setEditText(QStringLiteral("电汇"));
        w.edtQtxx2->setText(QStringLiteral("A123"));
        w.btnSave->click();
    });
    ASSERT_TRUE(w.edit(data));
    EXPECT_EQ(data.quantity, 98.59);
    EXPECT_EQ(data.price, 7.1);  // half to even
    EXPECT_EQ(data.amount, 700.12);
    EXPECT_TRUE(data.adjustment);
    EXPECT_EQ(data.billType, QStringLiteral("电汇"));
    EXPECT_EQ(data.billNumber, QStringLiteral("A123"));
    // On a foreign line the price is remembered as the rate, and the unit price stays at 0.
    EXPECT_EQ(prices.rate, 7.1);
    EXPECT_EQ(prices.unitPrice, 0);
    EXPECT_EQ(w.result().amount, data.amount);
}

// The window's six amount labels and six quantity labels must match sums over the month's balance
// rows. The rows are filtered to the auxiliary account when one is given and taken in full when it
// is 0.
TEST(BalanceWindow, FiguresAreTheMonthsBalanceRowsOfTheAccount)
{
    LineDataBook book;
    PromptGuard p;
    const Dataset rows(book.b.file(), QStringLiteral("select * from JDY_YM_Kmfz5"),
                       {QStringLiteral("1405"), QStringLiteral("1405"), 2024, 1});
    // The column order, as the figures in LineDataTest bear out: opening, month debit, month
    // credit, year-to-date debit, year-to-date credit, balance.
    const char* amountFields[6] = {"ncJE", "jfjeYJ", "dfjeYJ", "jfjeLJ", "dfjeLJ", "jeYE"};
    const char* quantityFields[6] = {"ncSL", "jfslYJ", "dfslYJ", "jfslLJ", "dfslLJ", "slYE"};
    for (const qint64 aux : {book.steel, qint64(0)}) {
        TfrmDspYE w(session());
        ASSERT_TRUE(w.fill(book.b.file(), 2024, 1, QStringLiteral("1405"), QStringLiteral("库存商品"), aux,
                           QStringLiteral("钢材"), 4, false));
        EXPECT_EQ(w.lblPeriod->text(), QStringLiteral("至2024年1月"));
        EXPECT_EQ(w.lblAccount->text(), QStringLiteral("会计科目：1405 库存商品"));
        EXPECT_EQ(w.lblAux->text(), QStringLiteral("辅助科目：钢材"));
        // With no auxiliary account, the auxiliary line and the quantity column are hidden.
        EXPECT_EQ(!w.lblAux->isHidden(), aux != 0);
        EXPECT_EQ(w.lblQuantityTitle->text(), QStringLiteral("数量"));
        EXPECT_EQ(!w.lblQuantityTitle->isHidden(), aux != 0);
        for (int i = 0; i < 6; ++i) {
            double amount = 0, quantity = 0;
            for (int r = 0; r < rows.recordCount(); ++r) {
                if (aux != 0 && rows.valueAt(r, rows.fieldIndex(QStringLiteral("fzdm1"))).toLongLong() != aux)
                    continue;
                amount += rows.valueAt(r, rows.fieldIndex(QLatin1String(amountFields[i]))).toDouble();
                quantity += rows.valueAt(r, rows.fieldIndex(QLatin1String(quantityFields[i]))).toDouble();
            }
            // Both labels are compared as FormatGrouped text, which is why the balance check below
            // trims the label before comparing.
            EXPECT_EQ(w.amounts[i]->text(), FormatGrouped(amount, 2, 12)) << aux << " " << i;
            EXPECT_EQ(w.quantities[i]->text(), FormatGrouped(quantity, 2, 12)) << aux << " " << i;
            EXPECT_EQ(!w.quantities[i]->isHidden(), aux != 0);
        }
        // The month-end balance: steel 180 for 6, with copper 230.
        EXPECT_EQ(w.amounts[5]->text().trimmed(), aux ? QStringLiteral("180.00") : QStringLiteral("230.00"));
    }

    // The last argument marks the foreign view. It retitles the quantity column and shows the
    // holder's foreign balance of 100.
    TfrmDspYE fx(session());
    ASSERT_TRUE(fx.fill(book.b.file(), 2024, 1, QStringLiteral("1002"), QStringLiteral("银行存款"), book.usd,
                        QStringLiteral("美元户"), 2, true));
    EXPECT_EQ(fx.lblQuantityTitle->text(), QStringLiteral("外币"));
    EXPECT_EQ(fx.quantities[5]->text().trimmed(), QStringLiteral("100.00"));
}
