// The automatic period-end voucher settings on an account set with a preset's chart and
// definitions: the list in generation order, and a carry-forward added through the editor.
#include "vouchers/ui/MyJcAutoPz.h"
#include "vouchers/ui/MyJcAutoPzSet.h"

#include "database/Database.h"
#include "support/Book.h"
#include "support/TestSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// The small-enterprise preset's chart and period-end definitions, as a new account set gets them.
void loadPreset(Book& b, int zdbh)
{
    // Chart rows come from the kjkmGL0 table of cwFrm.mdb under the book's root, filtered by the
    // zdbh given; ordering by dm puts a parent code such as 1002 ahead of its longer children.
    Connection frm(b.root().file(QStringLiteral("cwFrm.mdb")));
    Statement chart(frm, QStringLiteral("select dm, mc, lb, fx, sx, mj, hb from kjkmGL0 where zdbh = ?1 order by dm"), {zdbh});
    while (chart.step())
        b.account(AccountRow{chart.value(0).toString(), chart.value(1).toString(), chart.value(2).toInt(), chart.value(3).toInt(),
                             chart.value(4).toInt(), chart.value(5).toInt() != 0, chart.value(6).toInt() != 0});
    // The ten selected columns are bound, in the same order, to the ten placeholders of the insert
    // below, so adding a column means changing both lists and the loop count.
    Statement heads(frm, QStringLiteral("select xh, bh, LB, zy0, fjs, iWhen, toKjdm, toKjfx, toUseYe, bz from pzAutoMcGL2_0 where zdbh = ?1"),
                    {zdbh});
    while (heads.step()) {
        Params values;
        for (int i = 0; i < 10; ++i)
            values << heads.value(i);
        b.db().exec(QStringLiteral("insert into pzAutoMcGL2 (xh, bh, LB, zy0, fjs, iWhen, toKjdm, toKjfx, toUseYe, bz)"
                                   " values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
                    values);
    }
    // Only bh and fromKjdm are copied, so each preset line stays tied to its head through bh.
    Statement lines(frm, QStringLiteral("select bh, fromKjdm from pzAutoDyGL2_0 where zdbh = ?1"), {zdbh});
    while (lines.step())
        b.db().exec(QStringLiteral("insert into pzAutoDyGL2 (bh, fromKjdm) values (?1, ?2)"), {lines.value(0), lines.value(1)});
}

// Ticks every item whose Qt::UserRole data equals code, including duplicates. It never unticks
// anything, and a code with no matching item changes nothing.
void check(QListWidget* list, const QString& code)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(Qt::UserRole).toString() == code)
            list->item(i)->setCheckState(Qt::Checked);
}

} // namespace

TEST(AutoVoucherWindows, ACarryForwardAddedInTheEditorShowsInTheList)
{
    // PromptGuard gathers the messages the windows show into p->messages, so each test checks
    // prompts as strings rather than answering dialogs.
    Book b(QStringLiteral("4333"));
    loadPreset(b, 1);
    PromptGuard p;
    PickerState pickers;
    TfrmJcAutoPz w(session(), pickers);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // With no account set chosen, Add gives only the prompt asking for one and opens no editor.
    w.btnAdd->click();
    EXPECT_EQ(p->messages, QStringList{"请先选择一个账套！"});

    w.cmbZT->setCurrentIndex(0);
    w.chooseAccountSet(0);
    // rows() reflects the chosen set's five preset definitions in generation order; column 1 shows
    // the type name and column 5 shows the target as "code 的贷方".
    const auto before = w.rows();
    ASSERT_EQ(before.size(), 5u);
    EXPECT_EQ(before[0].zy0, "计提折旧");
    EXPECT_EQ(w.grid->model()->index(1, 5).data().toString(), "3103 的贷方");
    EXPECT_EQ(w.grid->model()->index(1, 1).data().toString(), "通用结转类");

    QStringList income;
    // Two leaf accounts (mj nonzero) with lb 3, in code order, become the accounts ticked in the
    // editor and are later compared with the stored lines.
    Statement leaves(b.db(), "select dm from kjkmGL where mj <> 0 and lb = 3 order by dm limit 2");
    while (leaves.step())
        income << leaves.value(0).toString();
    ASSERT_EQ(income.size(), 2);
    bool edited = false;
    // The editor is modal, so btnAdd->click() below blocks inside its event loop. The zero-delay
    // timer fires once that loop is running, fills in the dialog and saves. If saving leaves the
    // dialog open, reject() closes it so the test cannot hang, and edited stays false.
    QTimer::singleShot(0, &w, [&] {
        auto* e = qobject_cast<TfrmJcAutoPz_set*>(QApplication::activeModalWidget());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->windowTitle(), "期末自动生成凭证的设置【增加】");
        // kAutoCarryForward is used as the button-group id of the type choice; the preview text
        // below depends on it and on the target chosen.
        e->rdoLB->button(kAutoCarryForward)->click();
        e->edtZy0->setText("结转投资收益");
        check(e->chkLstFrom, income[0]);
        check(e->chkLstFrom, income[1]);
        e->cmbTo->setCurrentIndex(e->cmbTo->findData("3103"));
        e->rdoToFx->button(1)->click();
        e->rdoUseYe->button(0)->click();
        EXPECT_TRUE(e->memoPreview->toPlainText().contains("　借：(左侧打勾的转出方科目)　　贷：3103 本年利润"))
            << qPrintable(e->memoPreview->toPlainText());
        // Save is pressed with the Space key while it has focus, rather than through click().
        e->btnSave->setFocus();
        QTest::keyClick(e->btnSave, Qt::Key_Space);
        // Only a successful save closes the dialog, so invisibility is the success signal checked
        // after Add returns.
        edited = !e->isVisible();
        if (!edited)
            e->reject();
    });
    w.btnAdd->click();
    ASSERT_TRUE(edited);
    EXPECT_EQ(p->messages.back(), "保存成功！");

    const auto after = w.rows();
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[0].zy0, "结转投资收益");  // new definitions come first until the list is re-sorted
    EXPECT_EQ(after[0].typeName, "通用结转类");
    EXPECT_EQ(after[0].amountName, "余额");
    EXPECT_EQ(after[0].target, "3103 的贷方");
    // After the save, the grid's current row moves to the added definition at the top.
    EXPECT_EQ(w.grid->currentIndex().row(), 0);
    // The new head was stored as bh 6, after the five preset ones; its from-lines, sorted and
    // joined with commas, must equal the two ticked codes.
    EXPECT_EQ(b.db().scalar("select group_concat(fromKjdm) from (select fromKjdm from pzAutoDyGL2 where bh = 6 order by fromKjdm)").toString(),
              income.join(','));
}

TEST(AutoVoucherWindows, SortingByKeyboardSavesTheNewOrder)
{
    Book b(QStringLiteral("4333"));
    loadPreset(b, 1);
    PromptGuard p;
    PickerState pickers;
    TfrmJcAutoPz w(session(), pickers);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cmbZT->setCurrentIndex(0);
    w.chooseAccountSet(0);
    // Sorting mode must be active before Ctrl+Down moves rows; btnSaveSort then ends it.
    w.btnSort->click();
    ASSERT_TRUE(w.sorting());
    w.grid->setCurrentIndex(w.grid->model()->index(0, 0));
    // Ctrl+Down moves the current row, the first one, down by one place.
    QTest::keyClick(w.grid, Qt::Key_Down, Qt::ControlModifier);
    w.btnSaveSort->click();
    EXPECT_EQ(p->messages.back(), "新的排序已生效。");
    EXPECT_FALSE(w.sorting());
    // The first two definitions have swapped places, and xh is renumbered to match, so the moved
    // one now has xh 2.
    EXPECT_EQ(w.rows()[0].zy0, "结转本月收入");
    EXPECT_EQ(w.rows()[1].zy0, "计提折旧");
    EXPECT_EQ(w.rows()[1].xh, 2);
}
