/*
 * Drives the quick-pick layer, from the text-match rule up to the two pick windows.
 * PickTextMatches is checked on its own. TfrmSelectKm2 reads a chart built by smallChart, filters
 * it as keys are typed and hands the picked row back through dataset(); TfrmSelect2 does the same
 * for any query described by a PickRequest. Both windows share one PickerState, which carries the
 * remembered filter, cursor, kind, reload flag and chart-editor hook from one showing to the next,
 * so each test resets it first. PickFilter is run alone over 5000 rows to cross-check the window.
 */
#include "frame/Navigation.h"
#include "foundation/Settings.h"
#include "database/MyDBUtils.h"
#include "basics/ui/MySelect2.h"
#include "basics/ui/MySelectKm2.h"
#include "basics/QuickCodes.h"
#include "basics/QuickPick.h"
#include "support/TestSession.h"
#include "support/Book.h"
#include "support/ScriptedPrompt.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::PromptGuard;

namespace {

// A function-local static, so every window built in this file reads and writes the same memory, as
// successive showings do.
PickerState& pickers()
{
    static PickerState state;
    return state;
}

// Assigning a fresh PickerState drops the filters, cursors, flags and hooks left by an earlier
// test.
void resetPickMemory() { pickers() = PickerState{}; }

void codeAccounts(Book& b)
{
    // Every account is read before any is written, so no update runs while the select is still
    // being stepped; each account then gets the account pinyin and wubi codes of its name.
    Statement st(b.db(), QStringLiteral("select dm, mc from kjkmGL"));
    std::vector<std::pair<QString, QString>> rows;
    while (st.step())
        rows.emplace_back(st.value(0).toString(), st.value(1).toString());
    for (const auto& [dm, mc] : rows)
        b.db().exec(QStringLiteral("update kjkmGL set py = ?1, wb = ?2 where dm = ?3"),
                    {AccountPinyinCode(mc), AccountWubiCode(mc), dm});
}

qint64 codedAux(Book& b, int bh, const QString& mc)
{
    // Adds an auxiliary account of kind bh, stores the aux codes of its name for the filters to
    // search, and returns its id.
    const qint64 id = b.aux(bh, mc);
    b.db().exec(QStringLiteral("update fzkmGL set py = ?1, wb = ?2 where id = ?3"), {AuxPinyinCode(mc), AuxWubiCode(mc), id});
    return id;
}

// A small chart: leaf accounts with codes, names holding "%" and "_", and one name holding a code.
void smallChart(Book& b)
{
    const std::pair<const char*, const char*> accounts[] = {
        {"1001", "库存现金"},   {"1002", "银行存款"},   {"100201", "工商银行"}, {"100202", "建设银行"},
        {"1122", "应收账款"},   {"2202", "应付账款"},   {"220201", "供应商1001"}, {"6602", "管理费用"},
        {"6603", "折扣50%"},    {"6604", "A_B合作"},
    };
    // The last field is false only for 1002 and 2202, which have sub-accounts; the picker lists
    // the other eight, as the leaves list below shows.
    for (const auto& [dm, mc] : accounts)
        b.account(AccountRow{QString::fromUtf8(dm), QString::fromUtf8(mc), 0, 0, 0,
                             QString::fromUtf8(dm) != QLatin1String("1002") && QString::fromUtf8(dm) != QLatin1String("2202")});
    codeAccounts(b);
}

QStringList shownCodes(const PickDialog& dlg, const QString& field = QStringLiteral("dm"))
{
    // Maps each visible row through datasetRow, so the result is what remains after filtering, in
    // shown order, read from the given field.
    QStringList out;
    const int f = dlg.dataset()->fieldIndex(field);
    auto* model = static_cast<PickListModel*>(dlg.grid->model());
    for (int r = 0; r < model->rowCount(); ++r)
        out << dlg.dataset()->valueAt(model->datasetRow(r), f).toString();
    return out;
}

PickRequest auxRequest(const Book& b, const QString& kind)
{
    // contextKey and the kind in param1 decide which remembered filter applies, so the tests vary
    // these two.
    PickRequest r;
    r.database = b.file();
    r.query = QStringLiteral("SELECT * FROM fzkmGL_sx_1bh1kj");
    r.param1 = kind;
    r.param2 = QStringLiteral("1122");
    r.kindColumn = QStringLiteral("bh1");
    r.contextKey = QStringLiteral("pzsr_fz");
    return r;
}

} // namespace

TEST(QuickPick, TextMatchesAnywhereWithoutRegardToCase)
{
    // Typed text passes when it is empty or blank. Otherwise it is trimmed, compared without
    // regard to case, and may match anywhere inside any one text. % and _ are plain characters,
    // not wildcards, and a match cannot span two texts, as jsyh against gsyh and 建设 shows; a null
    // text in the list is allowed.
    const struct {
        const char* typed;
        QStringList texts;
        bool passes;
    } cases[] = {
        {"", {QStringLiteral("x")}, true},
        {"   ", {}, true},
        {"1001", {QStringLiteral("100101")}, true},
        {"0101", {QStringLiteral("100101")}, true},
        {"GSYH", {QString(), QStringLiteral("gsyh")}, true},
        {" bj ", {QStringLiteral("北京"), QStringLiteral("bj")}, true},
        {"银行", {QStringLiteral("工商银行")}, true},
        {"%", {QStringLiteral("abc")}, false},
        {"%", {QStringLiteral("折扣50%")}, true},
        {"a_b", {QStringLiteral("axb")}, false},
        {"a_b", {QStringLiteral("xA_By")}, true},
        {"1%", {QStringLiteral("100")}, false},
        {"jsyh", {QStringLiteral("gsyh"), QStringLiteral("建设")}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickTextMatches(QString::fromUtf8(c.typed), c.texts), c.passes) << c.typed;
}

TEST(QuickPick, AccountPickerFiltersByCodePinyinWubiAndName)
{
    resetPickMemory();
    Book b;
    smallChart(b);
    TfrmSelectKm2 dlg(session(), pickers());
    dlg.database = b.file();
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("科目选择"));
    EXPECT_EQ(dlg.lblInput->text(), QStringLiteral("←在此输入拼音码、或五笔码、或代码、或名称之一部分；回车确认，ESC 取消"));
    const QStringList leaves = {"1001", "100201", "100202", "1122", "220201", "6602", "6603", "6604"};
    EXPECT_EQ(shownCodes(dlg), leaves);
    const struct {
        const char* typed;
        QStringList codes;
    } cases[] = {
        {"1001", {"1001", "220201"}},      // code, and a name holding it
        {"0201", {"100201", "220201"}},    // inside codes
        {"yx", {"100201", "100202"}},      // pinyin (the bank rule is for names beginning with 银行)
        {"GSYX", {"100201"}},
        {"tgxe", {"6602"}},                // wubi
        {"qt", {"100201", "100202"}},
        {"账款", {"1122"}},                // name (2202 is no leaf)
        {"%", {"6603"}},
        {"_", {"6604"}},
        {"a_b", {"6604"}},
        {"无此", {}},
        {"", leaves},
    };
    for (const auto& c : cases) {
        // Each setText replaces the whole filter, and the list is filtered again at once.
        dlg.edtInput->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownCodes(dlg), c.codes) << c.typed << " py " << shownCodes(dlg, "py").join(",").toStdString();
    }
}

TEST(QuickPick, AccountPickerKeysConfirmAndRemember)
{
    resetPickMemory();
    PromptGuard p;
    Book b;
    smallChart(b);
    TfrmSelectKm2 dlg(session(), pickers());
    dlg.database = b.file();
    dlg.show();
    // Down from the input moves focus to the grid on the code column, and Left sends it back. The
    // second Up is pressed on the first row, which also returns focus to the input. Return on the
    // second row picks 100202, hides the window and stores row 1 in the memory.
    QTest::keyClicks(dlg.edtInput, QStringLiteral("yx"));
    QTest::keyClick(dlg.edtInput, Qt::Key_Down);
    EXPECT_EQ(dlg.focusWidget(), dlg.grid);
    EXPECT_EQ(dlg.grid->currentIndex().column(), 1);  // 代码
    QTest::keyClick(dlg.grid, Qt::Key_Left);
    EXPECT_EQ(dlg.focusWidget(), dlg.edtInput);
    QTest::keyClick(dlg.edtInput, Qt::Key_PageDown);
    QTest::keyClick(dlg.grid, Qt::Key_Down);
    QTest::keyClick(dlg.grid, Qt::Key_Up);
    QTest::keyClick(dlg.grid, Qt::Key_Up);  // on the first row: back to the input
    EXPECT_EQ(dlg.focusWidget(), dlg.edtInput);
    QTest::keyClick(dlg.edtInput, Qt::Key_Down);
    QTest::keyClick(dlg.grid, Qt::Key_Down);
    QTest::keyClick(dlg.grid, Qt::Key_Return);
    EXPECT_TRUE(dlg.picked);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.dataset()->text(QStringLiteral("dm")), QStringLiteral("100202"));
    EXPECT_EQ(dlg.dataset()->text(QStringLiteral("mc")), QStringLiteral("建设银行"));
    EXPECT_EQ(pickers().selectKm.currentRow, 1);

    // Shown again without a reload: the same filter and cursor.
    dlg.picked = false;
    dlg.show();
    EXPECT_EQ(dlg.edtInput->text(), QStringLiteral("yx"));
    EXPECT_EQ(dlg.currentRow(), 1);
    QTest::keyClick(dlg.edtInput, Qt::Key_Escape);
    EXPECT_FALSE(dlg.picked);
    EXPECT_FALSE(dlg.isVisible());

    // A reload reads the chart again and empties the filter; a vanished row falls back to row 1.
    b.db().exec(QStringLiteral("delete from kjkmGL where dm <> '1001'"));
    pickers().selectKm.reload = true;
    dlg.show();
    EXPECT_EQ(dlg.edtInput->text(), QString());
    EXPECT_EQ(shownCodes(dlg), QStringList{"1001"});
    EXPECT_EQ(dlg.currentRow(), 0);
    EXPECT_FALSE(pickers().selectKm.reload);
    // Nothing to pick: the flag stays cleared.
    QTest::keyClicks(dlg.edtInput, QStringLiteral("zzz"));
    dlg.btnOK->click();
    EXPECT_FALSE(dlg.picked);
}

TEST(QuickPick, AnUnreadableChartIsSaidAndPicksNothing)
{
    resetPickMemory();
    PromptGuard p;
    QTemporaryDir dir;
    // A file of 4096 x bytes cannot be read as a chart, so ReadAccountsToPick fails and leaves
    // rows null.
    const QString broken = dir.filePath(QStringLiteral("cw9.mdb"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    DatasetVar rows;
    EXPECT_FALSE(ReadAccountsToPick(rows, broken));
    EXPECT_FALSE(rows);

    TfrmSelectKm2 dlg(session(), pickers());
    dlg.database = broken;
    dlg.show();
    // A single message names the file. The visibility check comes after processEvents, so a close
    // posted as an event has run by then. The reload flag stays set, so the next showing reads the
    // chart again.
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("无法读取科目表(cw9.mdb)！")});
    EXPECT_EQ(dlg.dataset(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.picked);
    EXPECT_TRUE(pickers().selectKm.reload);

    // The next showing tries again.
    Book b;
    smallChart(b);
    ASSERT_TRUE(ReadAccountsToPick(rows, b.file()));
    EXPECT_EQ(rows->recordCount(), 8);
    dlg.database = b.file();
    dlg.show();
    EXPECT_EQ(shownCodes(dlg).size(), 8);
    EXPECT_TRUE(dlg.isVisible());
    // The second showing succeeds without adding a message.
    EXPECT_EQ(p->messages.size(), 1);
}

TEST(QuickPick, FirstUseHintAndEditorHook)
{
    resetPickMemory();
    PromptGuard p;
    Book b;
    smallChart(b);
    {
        // The first window ever shown opens the help and records First_select_kj as 1 in the
        // settings file, so the next window starts without it. The help button toggles the help,
        // and the window grows while it shows.
        TfrmSelectKm2 first(session(), pickers());
        first.database = b.file();
        first.show();
        EXPECT_TRUE(first.helpShown());
        EXPECT_TRUE(first.lblHelp->text().startsWith(QStringLiteral(" ● 你可以在输入框中输入与[名称]栏对应的拼音码、五笔码、代码。")));
        EXPECT_EQ(ReadSetting(testContext().settingsFile(), QStringLiteral("First"), QStringLiteral("First_select_kj"), QString()),
                  QStringLiteral("1"));
    }
    TfrmSelectKm2 dlg(session(), pickers());
    dlg.database = b.file();
    dlg.show();
    EXPECT_FALSE(dlg.helpShown());
    const int shortHeight = dlg.height();
    dlg.btnHelp->click();
    EXPECT_TRUE(dlg.helpShown());
    EXPECT_GT(dlg.height(), shortHeight);
    dlg.btnHelp->click();
    EXPECT_FALSE(dlg.helpShown());

    // With no chart editor hooked in, 增加、设置 says so and changes nothing.
    QSignalSpy changed(&dlg, &TfrmSelectKm2::chartMayHaveChanged);
    dlg.btnAdd->click();
    EXPECT_EQ(p->messages, QStringList{kNotBuiltMessage});
    EXPECT_EQ(changed.count(), 0);

    // An editor that ran: the chart is read again and the caller told.
    const ChartEditorOpener saved = pickers().chartEditor;
    // The hook is saved and put back right after the click, so the lambda, which holds references
    // to locals, cannot outlive this test. It adds account 6605 and returns true, after which the
    // window has read the chart again and emitted chartMayHaveChanged once.
    QString openedFor;
    pickers().chartEditor = [&](const Session&, QWidget*, const QString& set) {
        openedFor = set;
        b.account(AccountRow{QStringLiteral("6605"), QStringLiteral("研发费用")});
        return true;
    };
    dlg.accountSetName = QStringLiteral("测试账套");
    dlg.btnAdd->click();
    pickers().chartEditor = saved;
    EXPECT_EQ(openedFor, QStringLiteral("测试账套"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(shownCodes(dlg).contains(QStringLiteral("6605")));
    EXPECT_TRUE(dlg.isVisible());
}

TEST(QuickPick, GenericPickerRemembersFilterPerContextAndKind)
{
    resetPickMemory();
    PromptGuard p;
    Book b;
    codedAux(b, 7, QStringLiteral("北京华联"));
    codedAux(b, 7, QStringLiteral("北京燕莎"));
    codedAux(b, 7, QStringLiteral("上海百货"));
    codedAux(b, 1, QStringLiteral("张三"));
    codedAux(b, 2, QStringLiteral("李四"));

    // Kind 7 lists its three units in this order. The grid has no code column, so Down from the
    // input lands on the pinyin column. The memory records the kind as 单位, not as 7.
    TfrmSelect2 dlg(session(), pickers());
    dlg.request = auxRequest(b, QStringLiteral("7"));
    dlg.show();
    EXPECT_TRUE(dlg.btnAdd->isVisible());
    EXPECT_EQ(shownCodes(dlg, QStringLiteral("mc")),
              (QStringList{QStringLiteral("北京华联"), QStringLiteral("北京燕莎"), QStringLiteral("上海百货")}));
    EXPECT_EQ(dlg.grid->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("类别"));
    QTest::keyClicks(dlg.edtInput, QStringLiteral("BJ"));
    QTest::keyClick(dlg.edtInput, Qt::Key_Down);
    EXPECT_EQ(dlg.grid->currentIndex().column(), 1);  // 拼音: there is no code column
    QTest::keyClick(dlg.grid, Qt::Key_Down);
    QTest::keyClick(dlg.grid, Qt::Key_Enter);
    ASSERT_TRUE(dlg.picked);
    EXPECT_EQ(dlg.dataset()->text(QStringLiteral("mc")), QStringLiteral("北京燕莎"));
    EXPECT_EQ(pickers().select2.kind, QStringLiteral("单位"));

    // Another line of an account of the same kind: the last filter and cursor.
    dlg.picked = false;
    // Same context and kind as before, so BJ still applies: two rows, with the cursor on the
    // second.
    dlg.show();
    EXPECT_EQ(dlg.edtInput->text(), QStringLiteral("BJ"));
    EXPECT_EQ(dlg.visibleRowCount(), 2);
    EXPECT_EQ(dlg.currentRow(), 1);
    dlg.hide();

    // Another context starts empty, and so does an account of another kind.
    dlg.request.contextKey = QStringLiteral("other");
    dlg.show();
    EXPECT_EQ(dlg.edtInput->text(), QString());
    EXPECT_EQ(dlg.visibleRowCount(), 3);
    dlg.hide();
    dlg.request = auxRequest(b, QStringLiteral("7"));
    dlg.show();
    // shbh leaves only 上海百货, and Return in the input picks it.
    QTest::keyClicks(dlg.edtInput, QStringLiteral("shbh"));
    QTest::keyClick(dlg.edtInput, Qt::Key_Return);
    ASSERT_TRUE(dlg.picked);
    // A kind with no remembered filter starts empty.
    dlg.request = auxRequest(b, QStringLiteral("2"));
    dlg.show();
    EXPECT_EQ(dlg.edtInput->text(), QString());
    EXPECT_EQ(shownCodes(dlg, QStringLiteral("mc")), (QStringList{QStringLiteral("李四"), QStringLiteral("张三")}));
    dlg.hide();

    // A list that cannot be read shows nothing and picks nothing; without fzkmGL no 增加.
    dlg.request.query = QStringLiteral("select py, wb, mc from noSuchTable");
    dlg.picked = false;
    dlg.show();
    EXPECT_FALSE(dlg.btnAdd->isVisible());
    EXPECT_EQ(dlg.visibleRowCount(), 0);
    QTest::keyClick(dlg.edtInput, Qt::Key_Return);
    EXPECT_FALSE(dlg.picked);
}

// How fast this runs is measured by korvel_bench_pick.
TEST(QuickPick, FiltersFiveThousandRows)
{
    resetPickMemory();
    Book b;
    // Each name joins two of the twelve words and the index; for i = 7 that is words[7] + words[1]
    // + 7, giving 上海存款7. Each code is 1001 followed by the index padded to six digits, so the
    // query 1 matches all 5000 rows. withManage counts the names holding 管理, which is the expected
    // match count.
    const QStringList words = {"银行", "存款", "管理", "费用", "应收", "账款", "北京", "上海", "工资", "固定", "资产", "材料"};
    int withManage = 0;
    // One transaction around all 5000 inserts.
    b.db().begin();
    for (int i = 0; i < 5000; ++i) {
        const QString mc = words[i % words.size()] + words[(i / 7) % words.size()] + QString::number(i);
        withManage += mc.contains(QStringLiteral("管理"));
        b.db().exec(QStringLiteral("insert into kjkmGL (dm, mc, py, wb, jc, mj) values (?1, ?2, ?3, ?4, 4, 1)"),
                    {QStringLiteral("1001%1").arg(i, 6, 10, QLatin1Char('0')), mc, AccountPinyinCode(mc), AccountWubiCode(mc)});
    }
    b.db().commit();
    DatasetVar ds;
    ASSERT_TRUE(OpenQuery(ds, b.file(), QStringLiteral("SELECT * FROM kjkmEndALL_sx")));
    ASSERT_EQ(ds->recordCount(), 5000);
    // The filter searches the four named fields; uppercase and lowercase queries must give the
    // same rows.
    const PickFilter filter(*ds, {"dm", "py", "wb", "mc"});
    EXPECT_EQ(filter.matching(QStringLiteral("1")).size(), 5000u);
    EXPECT_EQ(filter.matching(QStringLiteral("管理")).size(), size_t(withManage));
    EXPECT_EQ(filter.matching(QStringLiteral("GLFY")), filter.matching(QStringLiteral("glfy")));
    EXPECT_FALSE(filter.matching(QStringLiteral("glfy")).empty());
    EXPECT_TRUE(filter.matching(QStringLiteral("zzzz")).empty());

    // The window, typing one key at a time.
    TfrmSelectKm2 dlg(session(), pickers());
    dlg.database = b.file();
    dlg.show();
    ASSERT_EQ(dlg.visibleRowCount(), 5000);
    // Typed one key at a time, the window ends with as many rows as the filter gives for the whole
    // text.
    QTest::keyClicks(dlg.edtInput, QStringLiteral("glfy"));
    EXPECT_EQ(size_t(dlg.visibleRowCount()), filter.matching(QStringLiteral("glfy")).size());
}
