// The voucher entry window on a small account set: what choosing the set shows and the
// navigation's limits, a voucher typed with the keyboard alone, inserting before an existing
// number, changing a voucher (ids kept, rows reordered), and the refusals for automatic vouchers
// and another maker's voucher.
#include "vouchers/ui/MyPzSr.h"
#include "vouchers/ui/MyPzSr2.h"
#include "vouchers/ui/MyPzSrModiZD.h"
#include "basics/ui/MySelect2.h"
#include "vouchers/ui/VoucherGridModel.h"

#include "database/Database.h"
#include "foundation/Settings.h"
#include "frame/Rights.h"
#include "support/Book.h"
#include "support/TestSession.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

void fill(Book& b)
{
    // 6602 gets py glfy, so typing glfy into the account column finds it.
    b.account({QStringLiteral("1001"), QStringLiteral("库存现金")});
    b.account({QStringLiteral("1002"), QStringLiteral("银行存款")});
    b.account({QStringLiteral("6602"), QStringLiteral("管理费用"), 5, 0, 0});
    b.db().exec(QStringLiteral("UPDATE kjkmGL SET py = 'glfy' WHERE dm = '6602'"));
    // The tips of the first use are taken as seen.
    const QString ini = b.root().ini();
    WriteSetting(ini, QStringLiteral("RunParams"), QStringLiteral("IME_chn"), QStringLiteral("0"));
    for (const char* key : {"First_select_kj", "First_select_fz", "First_pz_Add_kj", "First_pz_Add_fz", "First_pz_Add_je", "First_pz_use_calc", "First_pz_Modi_zy",
                            "First_pz_Modi_kj", "First_pz_Modi_fz", "First_pz_Modi_je"})
        WriteSetting(ini, QStringLiteral("First"), QString::fromLatin1(key), QStringLiteral("1"));
}

// Voucher pzh of January 2024: cash debit against bank credit.
void voucher(Book& b, int pzh, const QString& zy, double amount = 100, bool isAuto = false)
{
    // Fields are positional: the summary and the isAuto flag come last, and both lines fall on day
    // 5.
    b.line({2024, 1, 5, pzh, QStringLiteral("1001"), amount, 0, 0, 0, 0, 0, 0, zy, 0, isAuto});
    b.line({2024, 1, 5, pzh, QStringLiteral("1002"), 0, amount, 0, 0, 0, 0, 0, zy, 0, isAuto});
}

// Each result row becomes its columns joined with commas. Values go through toString, so an amount
// of 100 reads "100".
QStringList rows(Book& b, const QString& sql)
{
    QStringList out;
    Statement st(b.db(), sql);
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << st.value(i).toString();
        out << cells.join(QLatin1Char(','));
    }
    return out;
}

void open(TfrmPzSr& w)
{
    w.show();
    // key() and type() send to the focus widget, so the window must be active before any keys are
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmbZT->setCurrentIndex(0);
    w.chooseAccountSet(0);
}

void key(Qt::Key k)
{
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Sends to whatever has focus, which is how each test follows where Enter moved it.
    QTest::keyClick(QApplication::focusWidget(), k);
}

void type(const QString& text)
{
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // One character at a time, as a user would type.
    for (const QChar c : text)
        typeText(QApplication::focusWidget(), QString(c));
}

QString cell(TfrmPzSr& w, int row, int column)
{
    return w.StringGrid1->model()->index(row, column).data().toString();
}

// Writes straight into the model, bypassing the cell editors and their key handling.
void setCell(TfrmPzSr& w, int row, int column, const QString& text)
{
    w.StringGrid1->model()->setData(w.StringGrid1->model()->index(row, column), text);
}

} // namespace

TEST(VoucherEntryWindow, ChoosingTheSetShowsTheMonthsLastVoucherAndNavigationStopsAtTheEnds)
{
    Book b;
    fill(b);
    // Seven vouchers with amounts 10, 20 … 70 and summaries that number them.
    for (int n = 1; n <= 7; ++n)
        voucher(b, n, QStringLiteral("第%1笔").arg(n), 10.0 * n);
    testContext().userName = QStringLiteral("管理员");
    PromptGuard p;
    PickerState pickers;
    TfrmPzSr w(session(), pickers);
    // Adding is unavailable until a set has been chosen.
    EXPECT_FALSE(w.btnAdd1->isEnabled());
    open(w);
    EXPECT_EQ(w.lblJzYM->text(), QStringLiteral("[启用年月:2024.1;记账年月:2024.1]"));
    EXPECT_EQ(w.edtY->value(), 2024);
    EXPECT_EQ(w.edtM->value(), 1);
    // Opening a set shows the month's last voucher, 7, with its 70.00.
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("7"));
    EXPECT_EQ(w.edtD->text(), QStringLiteral("5"));
    ASSERT_EQ(w.StringGrid1->model()->rowCount(), 2);
    EXPECT_EQ(cell(w, 0, kColKjmc), QStringLiteral("库存现金"));
    EXPECT_EQ(cell(w, 0, kColJfje), QStringLiteral("70.00"));
    EXPECT_EQ(cell(w, 1, kColDfje), QStringLiteral("70.00"));
    EXPECT_EQ(w.lblDebitTotal->text().trimmed(), QStringLiteral("70.00"));
    EXPECT_EQ(w.lblZD->text(), QStringLiteral("制单：管理员"));
    // In browse mode the day and save controls are disabled, and only modifying is open.
    EXPECT_FALSE(w.edtD->isEnabled());
    EXPECT_FALSE(w.btnSave->isEnabled());
    EXPECT_TRUE(w.btnModi->isEnabled());

    w.btnNext->click();
    w.btnLast->click();
    // At the last voucher both Next and Last are refused with the same message.
    EXPECT_EQ(p->messages, (QStringList{"7# 已经是2024年1月的最大凭证号！", "7# 已经是2024年1月的最大凭证号！"}));
    w.btnPre->click();
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("6"));
    EXPECT_EQ(cell(w, 0, kColZy), QStringLiteral("第6笔"));
    w.btnFirst->click();
    // Pre on the first voucher stays at 1.
    w.btnPre->click();
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("1"));
    w.btnNext->click();
    EXPECT_EQ(cell(w, 0, kColZy), QStringLiteral("第2笔"));

    // Typing another month's number into the field and leaving it shows that voucher.
    w.edtM->setValue(2);
    EXPECT_FALSE(w.loaded().exists());
    // A month with no vouchers shows a single empty row.
    EXPECT_EQ(w.StringGrid1->model()->rowCount(), 1);
    w.btnLast->click();
    EXPECT_EQ(p->messages.last(), QStringLiteral("2024年2月没有凭证！"));
}

TEST(VoucherEntryWindow, ATwoLineVoucherIsTypedWithTheKeyboardAlone)
{
    Book b;
    fill(b);
    testContext().userName = QStringLiteral("管理员");
    PromptGuard p;
    PickerState pickers;
    TfrmPzSr w(session(), pickers);
    open(w);
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("1"));
    w.btnAdd1->click();
    EXPECT_EQ(w.state(), EditState::Adding);
    EXPECT_EQ(QApplication::focusWidget(), w.edtY);
    // Return walks from the year box through month, day, pzh and fjs, then into the grid at the
    // summary column.
    for (QWidget* next : {static_cast<QWidget*>(w.edtM), static_cast<QWidget*>(w.edtD), static_cast<QWidget*>(w.edtPzh),
                          static_cast<QWidget*>(w.edtFjs)}) {
        key(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    key(Qt::Key_Return);
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColZy);

    type(QStringLiteral("付办公费"));
    key(Qt::Key_Return);
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColKjmc);
    type(QStringLiteral("glfy"));
    // glfy is resolved through the py set in fill, filling in both the name and the code.
    key(Qt::Key_Return);
    EXPECT_EQ(cell(w, 0, kColKjmc), QStringLiteral("管理费用"));
    EXPECT_EQ(cell(w, 0, kColKjdm), QStringLiteral("6602"));
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColFzmc);
    // Return goes past the auxiliary column, which 6602 does not use, into the debit cell.
    key(Qt::Key_Return);
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColDfje);
    EXPECT_TRUE(w.lblDifference->text().startsWith(QStringLiteral("借贷差＝")));
    // The last row does not balance: Enter appends one that carries the summary.
    key(Qt::Key_Return);
    ASSERT_EQ(w.StringGrid1->model()->rowCount(), 2);
    EXPECT_EQ(w.StringGrid1->currentIndex().row(), 1);
    EXPECT_EQ(cell(w, 1, kColZy), QStringLiteral("付办公费"));
    // On the appended row, Return moves from the summary to the account column.
    key(Qt::Key_Return);
    type(QStringLiteral("1002"));
    key(Qt::Key_Return);
    EXPECT_EQ(cell(w, 1, kColKjmc), QStringLiteral("银行存款"));
    // Two Returns take the 1002 line past its auxiliary column and its empty debit.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColDfje);
    // Space in the credit cell fills in the 100.00 that balances the voucher, so the difference
    // label clears.
    key(Qt::Key_Space);
    EXPECT_EQ(cell(w, 1, kColDfje), QStringLiteral("100.00"));
    EXPECT_TRUE(w.lblDifference->text().isEmpty());
    EXPECT_TRUE(w.dirty());
    ASSERT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();

    w.btnSave->click();
    EXPECT_EQ(p->messages, QStringList{"保存成功！"});
    // The lines are saved with XhInPzh 1 and 2 in grid order, and zdRen is the session's user.
    EXPECT_EQ(rows(b, QStringLiteral("select pzh, day, XhInPzh, zy, kjdm, jfje, dfje, zdRen from pzGL order by XhInPzh")),
              (QStringList{"1,1,1,付办公费,6602,100,0,管理员", "1,1,2,付办公费,1002,0,100,管理员"}));
    EXPECT_EQ(w.state(), EditState::Browsing);
    EXPECT_FALSE(w.dirty());
    EXPECT_EQ(w.loaded().grid.size(), 2u);
    // After the save, the grid's id cell matches the reloaded snapshot, so the new lines have ids.
    EXPECT_EQ(cell(w, 0, kColId), w.loaded().grid[0][kColId]);
    EXPECT_FALSE(cell(w, 0, kColId).isEmpty());
}

TEST(VoucherEntryWindow, ANewVoucherInsertedBeforeNumberThreeMovesTheLaterOnesWhenSaved)
{
    Book b;
    fill(b);
    for (int n = 1; n <= 5; ++n)
        voucher(b, n, QStringLiteral("v%1").arg(n));
    testContext().userName = QStringLiteral("管理员");
    PromptGuard p;
    PickerState pickers;
    TfrmPzSr w(session(), pickers);
    open(w);
    w.edtPzh->setText(QStringLiteral("3"));
    w.loadAndShow();
    // The queued yes answers the insert question, so the new voucher takes number 3.
    p->yesNoAnswers = {true};
    w.btnAdd1->click();
    EXPECT_TRUE(p->messages.value(0).startsWith(QStringLiteral("选择 Yes，则：在当前号：3号前插入新凭证，")));
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("3"));
    // Nothing moves before the save.
    EXPECT_EQ(rows(b, QStringLiteral("select distinct pzh from pzGL order by pzh")), (QStringList{"1", "2", "3", "4", "5"}));

    setCell(w, 0, kColZy, QStringLiteral("新"));
    setCell(w, 0, kColKjmc, QStringLiteral("1001"));
    w.StringGrid1->setCurrentIndex(w.StringGrid1->model()->index(0, kColKjmc));
    w.StringGrid1->setFocus();
    // Return is sent on the account column after 1001 is set in the model, as in the keyboard
    // test.
    key(Qt::Key_Return);
    setCell(w, 0, kColJfje, QStringLiteral("50"));
    setCell(w, 0, kColDfje, QStringLiteral("50"));
    p->messages.clear();
    w.save();
    EXPECT_EQ(p->messages, QStringList{"保存成功！"});
    // Old vouchers 3 to 5 move to 4 to 6 only at save time.
    EXPECT_EQ(rows(b, QStringLiteral("select pzh, min(zy) from pzGL group by pzh order by pzh")),
              (QStringList{"1,v1", "2,v2", "3,新", "4,v3", "5,v4", "6,v5"}));
    EXPECT_EQ(cell(w, 0, kColZy), QStringLiteral("新"));
}

TEST(VoucherEntryWindow, ChangingAVoucherKeepsTheIdsOfItsLinesAndTheDraggedOrder)
{
    Book b;
    fill(b);
    b.line({2024, 1, 5, 1, QStringLiteral("6602"), 100, 0, 0, 0, 0, 0, 0, QStringLiteral("a")});
    b.line({2024, 1, 5, 1, QStringLiteral("1001"), 0, 60, 0, 0, 0, 0, 0, QStringLiteral("b")});
    b.line({2024, 1, 5, 1, QStringLiteral("1002"), 0, 40, 0, 0, 0, 0, 0, QStringLiteral("c")});
    // ids in XhInPzh order: 6602, then 1001, then 1002.
    const QStringList ids = rows(b, QStringLiteral("select id from pzGL order by XhInPzh"));
    testContext().userName = QStringLiteral("管理员");
    PromptGuard p;
    PickerState pickers;
    TfrmPzSr w(session(), pickers);
    open(w);
    w.btnModi->click();
    ASSERT_EQ(w.state(), EditState::Modifying);
    EXPECT_TRUE(w.edtD->isEnabled());
    EXPECT_FALSE(w.btnAdd1->isEnabled());
    w.StringGrid1->setCurrentIndex(w.StringGrid1->model()->index(2, kColZy));
    // Deletes the third row, the 1002 line, and the remaining credit line is raised to 100 so the
    // voucher still balances.
    w.btnDel2->click();
    setCell(w, 1, kColDfje, QStringLiteral("100"));
    w.btnSave->click();
    EXPECT_EQ(p->messages, QStringList{"保存成功！"});
    // The kept lines keep their ids, and XhInPzh is renumbered 1 and 2.
    EXPECT_EQ(rows(b, QStringLiteral("select id, XhInPzh, kjdm, dfje from pzGL order by XhInPzh")),
              (QStringList{ids[0] + ",1,6602,0", ids[1] + ",2,1001,100"}));

    // The bank line dragged to the top: the order saved is the grid's.
    w.btnModi->click();
    // moveSection only moves the header visually, yet the grid's rows and row-number column follow
    // it.
    w.StringGrid1->verticalHeader()->moveSection(1, 0);
    EXPECT_EQ(cell(w, 0, kColKjdm), QStringLiteral("1001"));
    EXPECT_EQ(cell(w, 0, kColRowNo), QStringLiteral("1"));
    w.btnSave->click();
    EXPECT_EQ(rows(b, QStringLiteral("select id, XhInPzh, kjdm from pzGL order by XhInPzh")),
              (QStringList{ids[1] + ",1,1001", ids[0] + ",2,6602"}));

    // The maker dialog with its second box unticked keeps the maker of the voucher.
    b.db().exec(QStringLiteral("UPDATE pzGL SET zdRen = '李四'"));
    w.loadAndShow();
    p->messages.clear();
    w.openMakerDialog();
    // In browse mode the maker dialog is refused with a message telling the user to modify first.
    EXPECT_EQ(p->messages, QStringList{"先点击『修改本笔』，再点击『←修改本行』，才能修改制单人等信息！"});
    w.btnModi->click();
    // The dialog is modal, so a zero-delay timer answers it once it is open. Unticking chkMaker
    // keeps the voucher's own maker.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TfrmPzSr_modiZD*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->chkMaker->setChecked(false);
        d->accept();
    });
    w.openMakerDialog();
    // Accepting the dialog marks the voucher changed even though the maker stays.
    EXPECT_TRUE(w.dirty());
    w.btnSave->click();
    EXPECT_EQ(rows(b, QStringLiteral("select distinct zdRen from pzGL")), QStringList{"李四"});

    // 放弃 brings the stored voucher back.
    w.btnModi->click();
    setCell(w, 0, kColZy, QStringLiteral("改了"));
    p->yesNoAnswers = {true};
    w.btnCancel->click();
    EXPECT_EQ(w.state(), EditState::Browsing);
    // After the drag, row 0 is the 1001 line, whose stored summary is "b".
    EXPECT_EQ(cell(w, 0, kColZy), QStringLiteral("b"));
}

TEST(VoucherEntryWindow, AnAutomaticVoucherIsNotChangedAndAnotherMakersNeedsRight54ToGo)
{
    Book b;
    fill(b);
    voucher(b, 1, QStringLiteral("结转"), 100, true);
    voucher(b, 2, QStringLiteral("别人的"));
    b.db().exec(QStringLiteral("UPDATE pzGL SET zdRen = '李四' WHERE pzh = 2"));
    testContext().userName = QStringLiteral("管理员");
    QString rights(kRightsLength, QLatin1Char('1'));
    // Every right is granted except right 54.
    rights[RightPosition(54) - 1] = QLatin1Char('0');
    testContext().userRights = rights;
    PromptGuard p;
    PickerState pickers;
    TfrmPzSr w(session(), pickers);
    open(w);
    // The set opens on the last voucher, 2, which was made by another user.
    EXPECT_EQ(w.edtPzh->text(), QStringLiteral("2"));
    w.btnDel1->click();
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].contains(QStringLiteral("删除别人输入的凭证"))) << p->messages[0].toStdString();
    // The refused delete leaves both lines of pzh 2 in place.
    EXPECT_EQ(rows(b, QStringLiteral("select count(*) from pzGL where pzh = 2")), QStringList{"2"});

    p->messages.clear();
    w.btnFirst->click();
    // The automatic voucher shows lblIsAuto, and modifying it is refused with kAutoNotChangeable.
    EXPECT_FALSE(w.lblIsAuto->isHidden());
    w.btnModi->click();
    EXPECT_EQ(p->messages, QStringList{kAutoNotChangeable});
    EXPECT_EQ(w.state(), EditState::Browsing);
    // Cleared so later tests in the same process do not inherit the missing right.
    testContext().userRights.clear();
}

TEST(VoucherEntryWindow, EnterOnAGoodsLineAsksForItsAuxiliaryAccountAndItsQuantity)
{
    Book b;
    fill(b);
    b.account({QStringLiteral("1405"), QStringLiteral("库存商品"), 0, 0, 4});
    b.aux(3, QStringLiteral("甲商品"));
    testContext().userName = QStringLiteral("管理员");
    PromptGuard p;
    PickerState pickers;
    TfrmPzSr w(session(), pickers);
    open(w);
    w.btnAdd1->click();
    w.StringGrid1->setCurrentIndex(w.StringGrid1->model()->index(0, kColKjmc));
    w.StringGrid1->setFocus();
    type(QStringLiteral("1405"));
    key(Qt::Key_Return);
    EXPECT_EQ(w.Panel6->text(), QStringLiteral("按回车 或 F5 调出辅助科目选择界面(回车仅新增时有效)"));

    // The pickers and the line-data dialog are modal: answered as they come up.
    QTimer answer;
    QStringList seen;
    // Polls every 20 ms for whichever modal dialog is up. The picker gets "甲" and Return; the
    // line-data dialog gets quantity 5 and price 20. Each records what it was given.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* pick = qobject_cast<TfrmSelect2*>(modal)) {
            seen << pick->request.param1;
            pick->edtInput->setText(QStringLiteral("甲"));
            QTest::keyClick(pick->edtInput, Qt::Key_Return);
        } else if (auto* data = qobject_cast<TfrmPzSr2*>(modal)) {
            seen << data->edtJE->text();
            data->edtSL->setText(QStringLiteral("5"));
            data->edtDJ->setText(QStringLiteral("20"));
            data->btnSave->click();
        }
    });
    answer.start(20);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(w, 0, kColFzmc), QStringLiteral("甲商品"));
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColJfje);
    QTest::qWait(50);  // the window is active again once the picker is gone
    // Focus is back on the grid once the picker has closed.
    EXPECT_EQ(QApplication::focusWidget(), w.StringGrid1);
    type(QStringLiteral("100"));
    key(Qt::Key_Return);
    answer.stop();
    EXPECT_EQ(seen, (QStringList{"3", "100"}));  // goods accounts pick from kind 3
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColDfje);
    // 5 × 20 = 100, which matches the typed amount.
    EXPECT_TRUE(w.lblLineInfo->text().contains(QStringLiteral("借方数量：5\n借方单价：20"))) << w.lblLineInfo->text().toStdString();
    QTest::qWait(50);
    w.StringGrid1->setCurrentIndex(w.StringGrid1->model()->index(0, kColJfje));
    key(Qt::Key_Space);  // the amount, quantity and price move to the credit side
    EXPECT_EQ(w.StringGrid1->currentIndex().column(), kColDfje);
    EXPECT_EQ(cell(w, 0, kColDfje), QStringLiteral("100.00"));
    EXPECT_TRUE(w.lblLineInfo->text().contains(QStringLiteral("贷方数量：5\n贷方单价：20"))) << w.lblLineInfo->text().toStdString();
    // No prompt was raised along the whole path.
    EXPECT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();
}
