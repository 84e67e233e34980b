/*
 * Tests the text that describes one registered account set and the window that lists the sets.
 * Each test first creates a TempDataRoot, so the registry writes and the file paths in the
 * expected lines fall under that root. It then adds rows to the ztGL table of cwSys.mdb through
 * registerSet. Some tests render a set's lines through statusOf and compare them with the expected
 * lines. Others build TfrmScZt and inspect its group title, list and memo. PromptGuard captures
 * what the session's prompt shows, so each test can assert the exact messages, or that there were
 * none.
 */
#include "datastore/AccountSetStatus.h"

#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"
#include "datastore/ui/MyScZt.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"

#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;

namespace {

// Writes a complete ztGL row in which only the name, pause flag, database name and eMail vary,
// then reads back the generated id by name. The caller needs that id because the report-definition
// file name embeds it.
qint64 registerSet(const QString& mc, bool paused, const QString& dbname, const QString& eMail)
{
    const QString cwSys = QStringLiteral("cwSys.mdb");
    // The fixed values here feed the expected lines of the first test: kjgs '4222', start 2024/3,
    // bookkeeping 2024/7 and bbMode 2.
    EXPECT_TRUE(ExecuteSql(cwSys,
                           QStringLiteral(
                               "insert into ztGL (mc, pause, dbname, eMail, kjgs, beginYear, beginMonth, jzYear, jzMonth, "
                               "bbMode, dwmc, dwzg, dwkj, dwsh, dwjz, address, post, tel, fax, bankDetail, bankNumber, bz) "
                               "values (?1, ?2, ?3, ?4, '4222', 2024, 3, 2024, 7, 2, '甲有限公司', '张主管', '李会计', '王审核', "
                               "'赵记账', '某路1号', '361000', '0592-1', '0592-2', '工行', '6222', '备')"),
                           {mc, paused, dbname, eMail}));
    DatasetVar d;
    EXPECT_TRUE(OpenQuery(d, cwSys, QStringLiteral("select id from ztGL where mc = ?1"), {mc}));
    return d->integer(QStringLiteral("id"));
}

// Loads the registry into a dataset, moves it to the row named mc, and only then renders the
// lines. The lines are built from the dataset as located, so that order matters. The checks use
// EXPECT, so a failed load or locate is reported without stopping the test.
QStringList statusOf(const QString& mc)
{
    DatasetVar registry;
    QStringList names;
    EXPECT_TRUE(LoadAccountSetPicker(registry, names, true, session().app.systemDb(), session().prompt));
    EXPECT_TRUE(LocateAccountSet(*registry, mc));
    return AccountSetStatusLines(session(), *registry);
}

} // namespace

TEST(AccountSetStatus, PausedSetWithMissingFilesSaysSo)
{
    TempDataRoot root;
    // "小企业会计准则" is 7 characters; with 60 more the name is 67 long, and the expected line keeps
    // only its first 50.
    const QString system = QStringLiteral("小企业会计准则") + QString(60, QLatin1Char('x'));
    // The eMail value carries a leading "  ZD=" and a trailing blank. The expected system line
    // contains neither, only the truncated name inside 【】.
    const qint64 id = registerSet(QStringLiteral("甲公司"), true, QStringLiteral("cw7.mdb"), QStringLiteral("  ZD=") + system + QStringLiteral(" "));
    PromptGuard p;
    const QStringList lines = statusOf(QStringLiteral("甲公司"));
    // The report-definition path is the data root, then 报表定义_帐套, then the registry id, then .xlsx,
    // e.g. 报表定义_帐套1.xlsx for id 1.
    const QString report = root.path() + QStringLiteral("报表定义_帐套") + QString::number(id) + QStringLiteral(".xlsx");
    // There are 26 lines in a fixed layout. The second test relies on these positions: index 4 is
    // the system, 6 the database-file state and 8 the set state.
    const QStringList expected = {
        QStringLiteral("账套名称：甲公司"),
        QStringLiteral("编码规则：4222"),
        QStringLiteral("启用年月：2024年3月"),
        QStringLiteral("记账年月：2024年7月"),
        QStringLiteral("所用制度：【") + system.left(50) + QStringLiteral("】"),
        QStringLiteral("数据库名：") + root.path() + QStringLiteral("cw7.mdb"),
        QStringLiteral("         ( 该文件不存在 )"),
        QStringLiteral("         ( ver：bbMode=2 )"),
        QStringLiteral("账套状态：暂停"),
        QString(),
        QStringLiteral("单位主管：张主管"),
        QStringLiteral("会计主管：李会计"),
        QStringLiteral("审核  人：王审核"),
        QStringLiteral("记账  人：赵记账"),
        QString(),
        QStringLiteral("单位名称：甲有限公司"),
        QStringLiteral("地    址：某路1号"),
        QStringLiteral("邮    编：361000"),
        QStringLiteral("电    话：0592-1"),
        QStringLiteral("传    真：0592-2"),
        QStringLiteral("开户  行：工行"),
        QStringLiteral("账    号：6222"),
        QStringLiteral("备    注：备"),
        QString(),
        QStringLiteral("报表定义：") + report,
        QStringLiteral("          ( 该文件不存在 )"),
    };
    EXPECT_EQ(lines, expected);
    // A missing database file also raises exactly one prompt message, in addition to the "( 该文件不存在
    // )" line.
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("账套所对应的数据库不存在!")});
}

TEST(AccountSetStatus, ActiveSetWithItsFilesPresent)
{
    TempDataRoot root;
    // An empty eMail is what yields 【未知】 at index 4.
    const qint64 id = registerSet(QStringLiteral("乙公司"), false, QStringLiteral("cw8.mdb"), QString());
    // The temporary QFile creates an empty file and closes it when destroyed, which is enough for
    // the existence checks.
    QFile(root.file(QStringLiteral("cw8.mdb"))).open(QIODevice::WriteOnly);
    QFile(root.file(QStringLiteral("报表定义_帐套") + QString::number(id) + QStringLiteral(".xlsx"))).open(QIODevice::WriteOnly);
    PromptGuard p;
    const QStringList lines = statusOf(QStringLiteral("乙公司"));
    EXPECT_EQ(lines[4], QStringLiteral("所用制度：【未知】"));
    EXPECT_EQ(lines[6], QStringLiteral("         ( 该文件存在 )"));
    EXPECT_EQ(lines[8], QStringLiteral("账套状态：有效"));
    EXPECT_EQ(lines.last(), QStringLiteral("          ( 该文件存在 )"));
    // With both files present no prompt is shown.
    EXPECT_TRUE(p->messages.isEmpty());
}

TEST(AccountSetStatus, WindowListsPausedSetsAndShowsTheClickedOne)
{
    TempDataRoot root;
    registerSet(QStringLiteral("甲公司"), true, QStringLiteral("cw7.mdb"), QString());
    registerSet(QStringLiteral("乙公司"), false, QStringLiteral("cw8.mdb"), QString());
    PromptGuard p;
    TfrmScZt w(session());
    // The title counts all registered sets (2 here), paused or not, and the list holds one entry
    // per set.
    EXPECT_EQ(w.grpZt->title(), QStringLiteral("现有账套( 共 2 个)"));
    ASSERT_EQ(w.lstZt->count(), 2);
    // Emitting itemClicked directly runs the window's handler without a real mouse click; row 1 is
    // 乙公司.
    Q_EMIT w.lstZt->itemClicked(w.lstZt->item(1));
    EXPECT_TRUE(w.memo->toPlainText().startsWith(QStringLiteral("账套名称：乙公司\n编码规则：4222\n")));
    EXPECT_TRUE(w.memo->isReadOnly());
}

TEST(AccountSetStatus, WindowSaysAnUnreadableRegistry)
{
    TempDataRoot root;
    registerSet(QStringLiteral("甲公司"), false, QStringLiteral("cw7.mdb"), QString());
    // The registry is damaged after the row was written. The window then shows kRegistryUnreadable
    // as its title and an empty list, and prompts once with that text followed by the
    // damaged-database line.
    root.damage(QStringLiteral("cwSys.mdb"));
    PromptGuard p;
    TfrmScZt w(session());
    EXPECT_EQ(w.grpZt->title(), kRegistryUnreadable);
    EXPECT_EQ(w.lstZt->count(), 0);
    EXPECT_EQ(p->messages, QStringList{kRegistryUnreadable + QStringLiteral("\n数据库 cwSys.mdb 已损坏(damaged)！")});
}
