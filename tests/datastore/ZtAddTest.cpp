/*
 * Drives the four-page wizard TfrmZtAdd that creates a new account set, using its widgets and
 * simulated keys. The tests cover page-by-page navigation with the hint for each field, the preset
 * choice with its chart preview and code structure, the checks run when a field is left, and
 * confirmation. Confirmation re-checks the pages in order and then registers the set and fills its
 * database. Each test creates a TempDataRoot and then a PromptGuard, so prompts are captured
 * rather than shown. The helpers read list text, flush pending events and count registry rows by
 * name.
 */
#include "datastore/ui/MyZtAdd.h"

#include "shell/myMain.h"
#include "database/Database.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"
#include "support/TypeText.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;
using korvel::test::typeText;

namespace {

// Collects item texts in row order, so the result can be compared with a whole expected list.
QStringList listEntries(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// Runs one pass of pending events, so that checks and prompts queued by a key or focus change have
// happened before the assertions.
void settle() { QCoreApplication::processEvents(); }

// Counts the ztGL rows in cwSys.mdb whose name is exactly name; the tests expect 0 before creation
// and 1 after.
int registered(const QString& name)
{
    const Connection sys(QStringLiteral("cwSys.mdb"));
    return sys.scalar(QStringLiteral("select count(*) from ztGL where mc = ?1"), {name}).toInt();
}

} // namespace

TEST(ZtAdd, OpensOnTheFirstPageAndWalksWithoutChecks)
{
    TempDataRoot root;
    PromptGuard p;
    PickerState pickers;
    // The wizard must be reachable from navigation under the class name TfrmZtAdd.
    EXPECT_TRUE(NavigationModules(pickers).has(QStringLiteral("TfrmZtAdd")));
    TfrmZtAdd dlg(session());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(dlg.page(), 0);
    EXPECT_EQ(dlg.lblStep->text(), QStringLiteral("第一步"));
    EXPECT_EQ(dlg.lblTitle->text(), QStringLiteral("设定账套名称与启用年月"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtName);
    EXPECT_EQ(dlg.lblHint->text(), QStringLiteral("账套名称用来区分不同的账套；如：用单位的简称作为账套名称；不超过10个汉字；本项必须填写"));
    // The start year and month default to today's date, and the code structure defaults to 4333.
    EXPECT_EQ(dlg.edtYear->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(dlg.edtMonth->text(), QString::number(QDate::currentDate().month()));
    EXPECT_EQ(dlg.edtKjgs->text(), QStringLiteral("4333"));
    // The list matches the presets loaded with the flag false, which leaves out discontinued ones;
    // nothing is selected at first.
    EXPECT_EQ(listEntries(dlg.lstPreset), PresetListEntries(*LoadPresets(session(), false)));
    EXPECT_EQ(dlg.lstPreset->currentRow(), -1);
    EXPECT_EQ(dlg.memoExplain->toPlainText(), DefaultPresetExplanation());
    // On the first page there is no 上一步 to go back with, and no 确定 until the last page.
    EXPECT_FALSE(dlg.btnPrior->isVisible());
    EXPECT_FALSE(dlg.btnOk->isVisible());

    // Widths count GBK bytes; the period fields take digits only.
    typeText(dlg.edtName, QStringLiteral("一二三四五六七八九十一"));
    // Each of these characters takes two GBK bytes, so ten fit and the eleventh is refused,
    // matching the hint's limit of 10 characters.
    EXPECT_EQ(dlg.edtName->text(), QStringLiteral("一二三四五六七八九十"));
    QTest::keyClick(dlg.edtName, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.edtYear);
    EXPECT_EQ(dlg.lblHint->text(), QStringLiteral("启用年月指可以开始填制凭证、登记账簿、制作报表的那个月份。本项必须填写"));
    dlg.edtYear->clear();
    // The letter is refused and only the digits are kept, giving 2025.
    QTest::keyClicks(dlg.edtYear, QStringLiteral("20a25"));
    EXPECT_EQ(dlg.edtYear->text(), QStringLiteral("2025"));
    // Down moves to the next field and Up to the previous one, as an alternative to Return.
    QTest::keyClick(dlg.edtYear, Qt::Key_Down);
    EXPECT_EQ(dlg.focusWidget(), dlg.edtMonth);
    QTest::keyClick(dlg.edtMonth, Qt::Key_Up);
    EXPECT_EQ(dlg.focusWidget(), dlg.edtYear);
    QTest::keyClick(dlg.edtYear, Qt::Key_Return);
    QTest::keyClick(dlg.edtMonth, Qt::Key_Return);  // the page's last field: on to 下一步
    EXPECT_EQ(dlg.focusWidget(), dlg.btnNext);
    // Return on the focused 下一步 advances the page, just as a click does.
    QTest::keyClick(dlg.btnNext, Qt::Key_Return);

    EXPECT_EQ(dlg.page(), 1);
    EXPECT_EQ(dlg.lblStep->text(), QStringLiteral("第二步"));
    EXPECT_EQ(dlg.lblTitle->text(), QStringLiteral("输入单位信息"));
    EXPECT_EQ(dlg.focusWidget(), dlg.edtUnit);
    // The fields after the unit name, listed in the order Return visits them, each with the hint
    // it must show.
    const struct {
        QLineEdit* edit;
        const char* hint;
    } hints[] = {
        {dlg.edtHead, "该项不能超过四个汉字；在制作报表时，你可能需要该信息；本项可以不填"},
        {dlg.edtChief, "该项不能超过四个汉字；在制作报表时，你可能需要该信息；本项可以不填"},
        {dlg.edtAuditor, "[ 审核人 ] 将被作为凭证的审核人自动写入凭证；不能超过四个汉字；本项可以不填"},
        {dlg.edtBookkeeper, "该项不能超过四个汉字；本项可以不填"},
    };
    // Each Return moves the focus to the next field and swaps in that field's hint.
    for (const auto& h : hints) {
        QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
        EXPECT_EQ(dlg.focusWidget(), h.edit);
        EXPECT_EQ(dlg.lblHint->text(), QString::fromUtf8(h.hint));
    }
    typeText(dlg.edtBookkeeper, QStringLiteral("欧阳记账人"));
    // "欧阳记账人" is five characters and only four are kept: the person fields hold at most four
    // two-byte characters.
    EXPECT_EQ(dlg.edtBookkeeper->text(), QStringLiteral("欧阳记账"));

    dlg.btnNext->click();
    EXPECT_EQ(dlg.lblTitle->text(), QStringLiteral("选择一套会计科目体系"));
    // Page 3 is passed with no preset chosen; plain navigation checks nothing, and the choice is
    // enforced only at confirmation.
    dlg.btnNext->click();
    EXPECT_EQ(dlg.page(), 3);
    EXPECT_EQ(dlg.lblStep->text(), QStringLiteral("第四步"));
    EXPECT_EQ(dlg.lblTitle->text(), QStringLiteral("确认或放弃？"));
    // The last page swaps 下一步 for 确定.
    EXPECT_TRUE(dlg.btnOk->isVisible());
    EXPECT_FALSE(dlg.btnNext->isVisible());
    EXPECT_TRUE(dlg.memoFinal->toPlainText().startsWith(QStringLiteral("●创建后，会计科目、会计报表等都将自动被创建。\n")));
    dlg.btnPrior->click();
    dlg.btnPrior->click();
    // Three clicks on 上一步 lead back from page 3 to page 0.
    dlg.btnPrior->click();
    EXPECT_EQ(dlg.page(), 0);
    // Walking the pages this way raises no prompt; on failure the collected messages are printed
    // joined with "|".
    EXPECT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();
    dlg.btnCancel->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(ZtAdd, PresetChoiceShowsItsChartAndFixesTheCodeStructure)
{
    TempDataRoot root;
    PromptGuard p;
    // Adds preset 9, marked 停用 and with code structure 422, which appears only when discontinued
    // presets are shown.
    Connection(QStringLiteral("cwFrm.mdb")).exec(QStringLiteral("insert into zdGL0 (zdbh, mc, xh, kjgs, memo) values (9, '旧制度', '999', '422', '停用')"));
    TfrmZtAdd dlg(session());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.showPage(2);
    // Row 0 is the no-preset entry, followed by the three active presets.
    ASSERT_EQ(dlg.lstPreset->count(), 4);

    dlg.lstPreset->setCurrentRow(1);
    const Preset first = *FindPreset(session(), 1);
    EXPECT_EQ(dlg.grpExplain->title(), QStringLiteral("1    小企业会计准则(2013)"));
    EXPECT_EQ(dlg.memoExplain->toPlainText(), PresetExplanation(first));
    // Choosing a preset imposes its code structure and locks the field.
    EXPECT_EQ(dlg.edtKjgs->text(), QStringLiteral("4333"));
    EXPECT_TRUE(dlg.edtKjgs->isReadOnly());
    // The preview has one row per account of the chosen chart: 183 for preset 1, the same count
    // the created database holds later.
    ASSERT_EQ(dlg.grdPreview->rowCount(), 183);
    EXPECT_EQ(dlg.grdPreview->item(0, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.grdPreview->item(0, 1)->text(), QStringLiteral("1001"));
    EXPECT_EQ(dlg.grdPreview->item(0, 2)->text(), QStringLiteral("库存现金"));
    const auto found = dlg.grdPreview->findItems(QStringLiteral("2221001"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    // A second-level account is indented by four spaces in the name column.
    EXPECT_EQ(dlg.grdPreview->item(found[0]->row(), 2)->text(), QStringLiteral("    应交增值税"));

    // While the code structure has the focus the box explains it.
    dlg.edtKjgs->setFocus();
    EXPECT_EQ(dlg.memoExplain->toPlainText(), CodeStructureHint());
    dlg.lstPreset->setFocus();
    EXPECT_EQ(dlg.memoExplain->toPlainText(), PresetExplanation(first));

    // Choosing the no-preset entry empties the preview and lets the code structure be typed
    // freely.
    dlg.lstPreset->setCurrentRow(0);
    EXPECT_EQ(dlg.grpExplain->title(), kNoPresetEntry);
    EXPECT_EQ(dlg.memoExplain->toPlainText(), NoPresetExplanation());
    EXPECT_EQ(dlg.grdPreview->rowCount(), 0);
    EXPECT_FALSE(dlg.edtKjgs->isReadOnly());
    dlg.edtKjgs->setText(QStringLiteral("422"));
    // Clicking an entry again starts from the default structure.
    dlg.lstPreset->itemClicked(dlg.lstPreset->item(0));
    // Even re-clicking the entry already chosen resets the structure to 4333.
    EXPECT_EQ(dlg.edtKjgs->text(), QStringLiteral("4333"));

    // Discontinued presets join the list while the box is ticked; nothing is chosen afterwards.
    dlg.lstPreset->setCurrentRow(2);
    EXPECT_TRUE(dlg.edtKjgs->isReadOnly());
    // Ticking the box reloads the list, which drops the selection and unlocks the structure field.
    dlg.chkShowStopped->setChecked(true);
    EXPECT_EQ(dlg.lstPreset->count(), 5);
    EXPECT_EQ(dlg.lstPreset->item(4)->text(), QStringLiteral("9    旧制度"));
    EXPECT_EQ(dlg.lstPreset->currentRow(), -1);
    EXPECT_FALSE(dlg.edtKjgs->isReadOnly());
    dlg.lstPreset->setCurrentRow(4);
    // The discontinued preset imposes its own structure, 422, as inserted above.
    EXPECT_EQ(dlg.edtKjgs->text(), QStringLiteral("422"));
    dlg.chkShowStopped->setChecked(false);
    // Unticking hides preset 9 again.
    EXPECT_EQ(dlg.lstPreset->count(), 4);
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(ZtAdd, LeavingAFieldChecksItAndKeepsTheFocus)
{
    TempDataRoot root;
    PromptGuard p;
    TfrmZtAdd dlg(session());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // The year range is today's year ±100, e.g. 1925..2125 in 2025, so 1900 is out of range.
    const int year = QDate::currentDate().year();
    const struct {
        int page;
        QLineEdit* edit;
        const char* text;
        QString message;
        const char* valid;
    } cases[] = {
        {0, dlg.edtYear, "1900", QStringLiteral("[启用年]越界，应在：[%1]与[%2]之间！").arg(year - 100).arg(year + 100), "2025"},
        {0, dlg.edtMonth, "13", QStringLiteral("[启用月]越界，应在：[1]与[12]之间！"), "12"},
        {0, dlg.edtMonth, "", QStringLiteral("启用月为非法数值,请检查!"), "1"},
        {2, dlg.edtKjgs, "4303", QStringLiteral("编码规则中不能包含 0"), "4333"},
        {2, dlg.edtKjgs, "4", QStringLiteral("编码长度应为 2 至 8 位！"), "4333"},
        {2, dlg.edtKjgs, "55555", QStringLiteral("编码中各位总和不能超过 20 ！"), "4333"},
    };
    // For each bad value, pressing Return gives exactly one message and keeps both the focus and
    // the page. A valid value is written back before the next case, so that case starts from a
    // field that passes its check.
    for (const auto& c : cases) {
        p->messages.clear();
        dlg.showPage(c.page);
        c.edit->setFocus();
        c.edit->setText(QString::fromUtf8(c.text));
        QTest::keyClick(c.edit, Qt::Key_Return);
        settle();
        EXPECT_EQ(p->messages, QStringList{c.message}) << c.text;
        EXPECT_EQ(dlg.focusWidget(), c.edit) << c.text;
        EXPECT_EQ(dlg.page(), c.page);
        c.edit->setText(QString::fromUtf8(c.valid));
    }
    // Acceptable values pass; 放弃 needs none.
    p->messages.clear();
    // The digit sum is 4·5 = 20, the highest accepted; 55555 sums to 25 and is refused. The
    // leading blank is trimmed away.
    dlg.edtKjgs->setText(QStringLiteral(" 44444"));
    QTest::keyClick(dlg.edtKjgs, Qt::Key_Return);
    EXPECT_EQ(dlg.edtKjgs->text(), QStringLiteral("44444"));
    EXPECT_EQ(dlg.focusWidget(), dlg.btnNext);
    dlg.showPage(0);
    dlg.edtYear->setFocus();
    dlg.edtYear->setText(QStringLiteral("1"));
    // Moving the focus to 放弃 does not check the field that was left, so the out-of-range year "1"
    // raises nothing.
    dlg.btnCancel->setFocus();
    settle();
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(ZtAdd, ConfirmingChecksThenCreates)
{
    TempDataRoot root;
    PromptGuard p;
    // This row takes the name the wizard will first try, and it is registered before the new set.
    Connection(QStringLiteral("cwSys.mdb")).exec(QStringLiteral("insert into ztGL (mc, dbname) values ('已有账套', 'cw9.mdb')"));
    TfrmZtAdd dlg(session());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // The blanks around the name are trimmed, so it clashes with '已有账套'.
    dlg.edtName->setText(QStringLiteral("  已有账套 "));
    dlg.edtUnit->setText(QStringLiteral("三个字"));
    const auto confirm = [&] {
        p->messages.clear();
        dlg.showPage(3);
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
        settle();
    };
    // The checks run in this order: name, unit name, preset. Each row fixes the previous refusal,
    // which lets the next check speak. Every refusal jumps back to the offending page and field
    // and leaves the dialog open.
    const struct {
        std::function<void()> change;
        QString message;
        int page;
        QWidget* field;
    } refusals[] = {
        {[] {}, QStringLiteral("系统中已存在同名账套！\n\n请另起一个账套名称。"), 0, dlg.edtName},
        {[&] { dlg.edtName->setText(QStringLiteral("Vardel财务自演示账套")); }, QStringLiteral("单位名称太短,请检查!"), 1, dlg.edtUnit},
        {[&] { dlg.edtUnit->setText(QStringLiteral("鹭江商贸有限公司")); }, QStringLiteral("请选择一个会计科目体系！"), 2, dlg.lstPreset},
    };
    for (const auto& r : refusals) {
        r.change();
        confirm();
        EXPECT_EQ(p->messages, QStringList{r.message});
        EXPECT_EQ(dlg.page(), r.page);
        EXPECT_EQ(dlg.focusWidget(), r.field);
        EXPECT_TRUE(dlg.isVisible());
    }
    EXPECT_EQ(dlg.edtName->text(), QStringLiteral("Vardel财务自演示账套"));

    dlg.edtHead->setText(QStringLiteral("赵主管"));
    dlg.edtChief->setText(QStringLiteral("钱会计"));
    dlg.edtAuditor->setText(QStringLiteral("孙审核"));
    dlg.edtBookkeeper->setText(QStringLiteral("李记账"));
    dlg.lstPreset->setCurrentRow(1);
    confirm();
    // After success the dialog is accepted and the progress bar stands at 100.
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("创建完成！请按照系统的说明进行后续的建账工作。")});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.PrgBar->value(), 100);
    EXPECT_EQ(registered(QStringLiteral("Vardel财务自演示账套")), 1);
    const Connection sys(QStringLiteral("cwSys.mdb"));
    // eMail stores "ZD=" followed by the chosen list entry's text. The database name follows the
    // new row's number: with one row already registered it is cw2.mdb here, and cw1.mdb in the
    // next test, where none was.
    EXPECT_EQ(sys.scalar(QStringLiteral("select dwsh || '/' || eMail || '/' || dbname from ztGL where mc = 'Vardel财务自演示账套'")).toString(),
              QStringLiteral("孙审核/ZD=1    小企业会计准则(2013)/cw2.mdb"));
    // The new database receives the whole chart of the preset, the 183 accounts the preview
    // showed.
    EXPECT_EQ(Connection(QStringLiteral("cw2.mdb")).scalar(QStringLiteral("select count(*) from kjkmGL")).toInt(), 183);
}

TEST(ZtAdd, EnterThroughThePagesConfirmsAndNeverSkipsThePresetChoice)
{
    TempDataRoot root;
    PromptGuard p;
    TfrmZtAdd dlg(session());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Sends Return to whichever widget has the focus, the given number of times, then flushes
    // events, imitating a user who only presses Enter.
    const auto enter = [&](int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    };
    dlg.edtName->setText(QStringLiteral("回车账套"));
    enter(4);  // name, year, month, 下一步
    ASSERT_EQ(dlg.page(), 1);
    dlg.edtUnit->setText(QStringLiteral("鹭江商贸有限公司"));
    enter(6);  // unit, four persons, 下一步
    ASSERT_EQ(dlg.page(), 2);
    EXPECT_EQ(dlg.focusWidget(), dlg.lstPreset);
    EXPECT_TRUE(dlg.lstPreset->selectedItems().isEmpty());
    // Return on the list, then on the code structure, then on 下一步 reaches page 3, even though no
    // preset is selected.
    enter(3);  // list, code structure, 下一步
    ASSERT_EQ(dlg.page(), 3);
    EXPECT_EQ(dlg.focusWidget(), dlg.btnOk);

    // Nothing chosen on page 3: said, and back there; nothing is made.
    enter(1);
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("请选择一个会计科目体系！")});
    EXPECT_EQ(dlg.page(), 2);
    EXPECT_EQ(dlg.focusWidget(), dlg.lstPreset);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(registered(QStringLiteral("回车账套")), 0);

    // Down selects the first preset.
    QTest::keyClick(dlg.lstPreset, Qt::Key_Down);
    ASSERT_EQ(dlg.lstPreset->selectedItems().size(), 1);
    EXPECT_EQ(dlg.lstPreset->selectedItems().first()->text(), QStringLiteral("1    小企业会计准则(2013)"));
    p->messages.clear();
    // Four Returns now get through confirmation; the set is registered and cw1.mdb holds 183
    // accounts.
    enter(4);  // list, code structure, 下一步, 确定
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("创建完成！请按照系统的说明进行后续的建账工作。")});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(registered(QStringLiteral("回车账套")), 1);
    EXPECT_EQ(Connection(QStringLiteral("cw1.mdb")).scalar(QStringLiteral("select count(*) from kjkmGL")).toInt(), 183);
}
