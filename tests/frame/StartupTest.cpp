/*
 * Tests the start-up sequence and the helpers it calls: reading the settings file and choosing the
 * data root, refusing folder names with forbidden characters, requiring and checking the three
 * system databases, the pending-upgrade check, moving report files, the no-account-set hint,
 * removing leftovers of interrupted creations, comparing the account-set registry with the files,
 * and selecting an account set. Each test builds a fresh TempDataRoot, which holds cw.ini and
 * working system databases, so RunStartupChecks passes on it unchanged. A PromptGuard collects
 * every prompt into p->messages, so tests assert on the exact text shown instead of on dialogs.
 * session() and testContext() give the shared session whose dataRoot and reportRoot the calls fill
 * in.
 */
#include "frame/Startup.h"

#include "foundation/AppContext.h"
#include "frame/SelectAccountSet.h"
#include "foundation/Settings.h"
#include "database/Database.h"
#include "database/MyDBUtils.h"
#include "frame/WorkFile.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <optional>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;

namespace {

// Opening for writing creates an empty file; because an ASSERT inside a void helper only returns
// from the helper, a failed open does not stop the calling test by itself.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Registers one account set in cwSys.mdb whose dbname is padded with spaces, starting 2024.7 and
// booked to 2025.1; the select-account-set test expects that padding never reaches the resolved
// path.
void addRegistryRow()
{
    ASSERT_TRUE(ExecuteSql(QStringLiteral("cwSys.mdb"),
                           QStringLiteral("insert into ztGL (mc, dbname, beginYear, beginMonth, jzYear, jzMonth, kjgs) "
                                          "values ('甲公司', ' cw1.mdb ', 2024, 7, 2025, 1, '4222')")));
}

} // namespace

TEST(Startup, MissingSettingsFileEndsTheProgram)
{
    TempDataRoot root;
    PromptGuard p;
    QFile::remove(root.ini());
    // Without cw.ini start-up stops at the first check and shows exactly one message listing what
    // must exist.
    EXPECT_FALSE(RunStartupChecks(session(), root.path()));
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("系统运行所必须的文件丢失，请确保：")));
}

TEST(Startup, DataRootFromSettings)
{
    TempDataRoot root;
    PromptGuard p;
    // Without [DATA] the executable folder is the data root, silently.
    LoadSettings(session());
    // The data root keeps a trailing slash, which is why later expectations append names straight
    // onto root.path().
    EXPECT_EQ(testContext().dataRoot, root.path());
    EXPECT_TRUE(p->messages.isEmpty());

    // A folder without trailing slash gets one.
    QDir(root.path()).mkdir(QStringLiteral("data"));
    // Written deliberately without a trailing slash, so the next check proves LoadSettings appends
    // one.
    WriteSetting(root.ini(), QStringLiteral("DATA"), QStringLiteral("DataRootDir"), root.path() + QStringLiteral("data"));
    LoadSettings(session());
    EXPECT_EQ(testContext().dataRoot, root.path() + QStringLiteral("data/"));

    // A folder that does not exist: reported, the default kept, cw.ini unchanged.
    WriteSetting(root.ini(), QStringLiteral("DATA"), QStringLiteral("DataRootDir"), QStringLiteral("/nonexistent/账"));
    // A bad DataRootDir is only reported: the previous data root stays in effect and the setting
    // is left for the user to correct.
    LoadSettings(session());
    EXPECT_EQ(testContext().dataRoot, root.path());
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("配置文件:") + root.path() + QStringLiteral("cw.ini  内容有误！其中的：\n[DATA] \n")));
    EXPECT_TRUE(p->messages[0].endsWith(QStringLiteral("注：如果主文件夹和程序 Korvel 是在同一个位置，则上述两行可以没有")));
    EXPECT_EQ(ReadSetting(root.ini(), QStringLiteral("DATA"), QStringLiteral("DataRootDir"), QString()), QStringLiteral("/nonexistent/账"));
}

TEST(Startup, FolderNamesWithForbiddenCharactersAreRefused)
{
    PromptGuard p;
    // The forbidden set has exactly 29 characters; the cases below probe four of them and confirm
    // that spaces, underscores, dots and CJK text pass.
    EXPECT_EQ(ForbiddenFolderCharacters().size(), 29);
    struct Case {
        const char* folder;
        bool ok;
        const char* found;
    } cases[] = {
        {"/home/user/我的账(2024)/", false, "("},
        {"/opt/program files/", true, ""},
        {"/srv/a_b.c/财务 数据/", true, ""},
        {"/srv/x-y/", false, "-"},
        {"/srv/a'b/", false, "'"},
        {"/srv/a:b/", false, ":"},
    };
    for (const Case& c : cases) {
        // Cleared per case so each refusal is checked against only its own message.
        p->messages.clear();
        EXPECT_EQ(CheckFolderName(session(), QString::fromUtf8(c.folder)), c.ok) << c.folder;
        if (c.ok) {
            EXPECT_TRUE(p->messages.isEmpty()) << c.folder;
            continue;
        }
        ASSERT_EQ(p->messages.size(), 1);
        // The message names the offending character, followed by three line breaks; for
        // "/home/user/我的账(2024)/" that is "(".
        EXPECT_TRUE(p->messages[0].contains(QStringLiteral("但你的文件夹名称中有一个奇怪字符是  ") + QString::fromUtf8(c.found) + "\n\n\n"))
            << c.folder;
        EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("你把软件安装在以下的文件夹里：\n\n") + QString::fromUtf8(c.folder)));
    }
}

TEST(Startup, MissingSystemDatabaseEndsTheProgram)
{
    TempDataRoot root;
    PromptGuard p;
    // A fresh root passes silently, so the failure that follows comes only from the removed
    // cwFrm.mdb.
    EXPECT_TRUE(RunStartupChecks(session(), root.path()));
    EXPECT_TRUE(p->messages.isEmpty());
    QFile::remove(root.file(QStringLiteral("cwFrm.mdb")));
    EXPECT_FALSE(RunStartupChecks(session(), root.path()));
    ASSERT_EQ(p->messages.size(), 1);
    // The message lists all three system databases even though only one is missing.
    EXPECT_EQ(p->messages[0], QStringLiteral("系统运行所必须的文件丢失，请确保\n\n文件夹 ") + root.path()
                                  + QStringLiteral(" 下存在以下全部文件：\n\ncwFrm.mdb、cwSys.mdb、cwWrk.mdb"));
}

TEST(Startup, ADamagedSystemDatabaseEndsTheProgramNamingIt)
{
    // Each system database is damaged in two ways: overwritten as a whole, or with one zeroed
    // block that still lets it open.
    for (const QString name : {QStringLiteral("cwSys.mdb"), QStringLiteral("cwFrm.mdb"), QStringLiteral("cwWrk.mdb")}) {
        for (const bool wholeFile : {false, true}) {
            SCOPED_TRACE((name + (wholeFile ? " text" : " zeroed page")).toStdString());
            TempDataRoot root;
            PromptGuard p;
            if (wholeFile) {
                root.damage(name);
            } else {
                // A zeroed page deep in the file: it still opens, only the check finds it.
                QFile f(root.file(name));
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                // Zeroes bytes 8192 to 12287, far enough in that the file header stays intact.
                ASSERT_TRUE(f.seek(2 * 4096));
                ASSERT_EQ(f.write(QByteArray(4096, '\0')), 4096);
            }
            // CheckSystemDatabases is called directly, so the exe folder and settings that
            // RunStartupChecks would set up are prepared first.
            SetExeFolder(session(), root.path());
            LoadSettings(session());
            QString finding;
            EXPECT_FALSE(CheckSystemDatabases(session(), &finding));
            // The finding names exactly the file that was damaged.
            EXPECT_EQ(finding, QStringLiteral("damaged: ") + name);
            EXPECT_FALSE(RunStartupChecks(session(), root.path()));
            // Start-up shows two messages here; only the first, which names the damaged file and
            // its full path, is fixed by this test.
            ASSERT_EQ(p->messages.size(), 2);
            EXPECT_EQ(p->messages[0], QStringLiteral("系统数据库无法使用：\n\n数据库 ") + name + QStringLiteral(" 已损坏(damaged)！\n\n文件：")
                                          + root.file(name));
        }
    }
}

TEST(Startup, UpgradeCheck)
{
    TempDataRoot root;
    PromptGuard p;
    // Current data: no database is opened at all (a missing cwWrk.mdb goes unnoticed).
    QFile::rename(root.file(QStringLiteral("cwWrk.mdb")), root.file(QStringLiteral("away.mdb")));
    // With no upgrade request in cw.ini the check passes even with cwWrk.mdb renamed away, which
    // proves it opens no database in that case.
    EXPECT_TRUE(UpgradeCheck(session()));

    // Pending upgrade without the marker query in cwWrk.mdb.
    WriteSetting(root.ini(), QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("9"));
    // A pending request fails when cwWrk.mdb is missing, and the request stays in cw.ini so the
    // next start tries again.
    EXPECT_FALSE(UpgradeCheck(session()));
    EXPECT_TRUE(p->messages.value(0).startsWith(QStringLiteral("您的系统数据[cwWrk.mdb]不正确")));
    EXPECT_TRUE(SettingExists(root.ini(), QStringLiteral("general"), QStringLiteral("upgrade")));

    // No account sets: nothing to upgrade, the request is cleared.
    QFile::rename(root.file(QStringLiteral("away.mdb")), root.file(QStringLiteral("cwWrk.mdb")));
    p->messages.clear();
    // With cwWrk.mdb back and no registered sets there is nothing to upgrade, so the check passes
    // and removes the request silently.
    EXPECT_TRUE(UpgradeCheck(session()));
    EXPECT_FALSE(SettingExists(root.ini(), QStringLiteral("general"), QStringLiteral("upgrade")));
    EXPECT_TRUE(p->messages.isEmpty());

    // Account sets to upgrade: not pretended, the request and the version stay.
    addRegistryRow();
    WriteSetting(root.ini(), QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("1"));
    // One registered set makes the request real; the check fails with one message and leaves the
    // request in place.
    EXPECT_FALSE(UpgradeCheck(session()));
    EXPECT_TRUE(SettingExists(root.ini(), QStringLiteral("general"), QStringLiteral("upgrade")));
    EXPECT_EQ(p->messages.size(), 1);
    p->messages.clear();
    // RunStartupChecks treats the failed upgrade check as a warning, so it still returns true,
    // with the warning as the last message.
    EXPECT_TRUE(RunStartupChecks(session(), root.path()));  // start-up warns and goes on
    EXPECT_EQ(p->messages.last(), QStringLiteral("系统有误(可能是由不正确的升级导致的)，请完整升级到最新版本！\n\n以下仍将进入系统，但某些地方可能无法正确运行！"));
}

TEST(Startup, ReportFilesMoveIntoTheReportFolder)
{
    TempDataRoot root;
    touch(root.file(QStringLiteral("报表_帐套1.xlsx")));
    touch(root.file(QStringLiteral("报表定义_帐套1.xlsx")));
    // Only the file named 报表_… moves into the 报表 folder; the 报表定义_… file stays in the data root.
    MoveReportFiles(session());
    ResolveReportRoot(session());
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("报表/报表_帐套1.xlsx"))));
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("报表_帐套1.xlsx"))));
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("报表定义_帐套1.xlsx"))));
    // The report root is the data root plus 报表/, with a trailing slash.
    EXPECT_EQ(testContext().reportRoot, root.path() + QStringLiteral("报表/"));

    // With the folder present nothing moves.
    touch(root.file(QStringLiteral("报表_帐套2.xlsx")));
    // Once the folder exists, moving is skipped entirely, so a newly added report file stays where
    // it is.
    MoveReportFiles(session());
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("报表_帐套2.xlsx"))));
}

TEST(Startup, NoAccountSetHint)
{
    TempDataRoot root;
    PromptGuard p;
    // With no account-set database in the data root the hint is shown once; an empty cw1.mdb is
    // enough to suppress it.
    ShowNoAccountSetHint(session());
    ASSERT_EQ(p->messages.size(), 1);
    EXPECT_TRUE(p->messages[0].startsWith(QStringLiteral("系统中没有账套，现在可去：\n\n１、【账套管理－－创建新账套】")));
    touch(root.file(QStringLiteral("cw1.mdb")));
    p->messages.clear();
    ShowNoAccountSetHint(session());
    EXPECT_TRUE(p->messages.isEmpty());
    // The count is of files, so an empty cw1.mdb counts as one set.
    EXPECT_EQ(CountAccountSetFiles(session()), 1);
}

// Start-up removes the work files of interrupted creations and their journals, and nothing
// else: the work file of a creation still running stays until that creation ends.
TEST(Startup, LeftoversOfInterruptedCreationsAreRemoved)
{
    TempDataRoot root;
    PromptGuard p;
    // An interrupted creation's work file with its journal and an orphan journal must go; cw1.mdb
    // and cwnew.txt must stay, because only cwnew_ names are leftovers.
    for (const char* name : {"cwnew_AAAAAA.tmp", "cwnew_AAAAAA.tmp-journal", "cwnew_BBBBBB.tmp-journal", "cw1.mdb", "cwnew.txt"})
        touch(root.file(QString::fromLatin1(name)));
    std::optional<WorkFile> running;
    // The running work file is created in the data root as a copy of cwWrk.mdb, which the size
    // comparison below confirms.
    running.emplace(root.path(), root.file(QStringLiteral("cwWrk.mdb")));
    const QString runningName = QFileInfo(running->path()).fileName();
    EXPECT_TRUE(RunStartupChecks(session(), root.path()));
    const QStringList files = QDir(root.path()).entryList(QDir::Files);
    // Of all the cwnew_ names, only the running creation's file survives the checks.
    EXPECT_EQ(files.filter(QStringLiteral("cwnew_")), QStringList{runningName});
    EXPECT_TRUE(files.contains(QStringLiteral("cw1.mdb")));
    EXPECT_TRUE(files.contains(QStringLiteral("cwnew.txt")));
    EXPECT_EQ(QFile(running->path()).size(), QFile(root.file(QStringLiteral("cwWrk.mdb"))).size());
    // Destroying the WorkFile removes its file, ending the running creation.
    running.reset();
    EXPECT_FALSE(QFile::exists(root.file(runningName)));
}

// Databases the registry does not name, and registered account sets without their database.
TEST(Startup, AccountSetFilesWithoutRowsAndRowsWithoutFiles)
{
    TempDataRoot root;
    // Rows 1, 2 and 4 are registered; files cw1, cw4 and cw7 exist, and cw2.mdb exists only as a
    // folder.
    Connection(root.file(QStringLiteral("cwSys.mdb")))
        .execScript(QStringLiteral("insert into ztGL (id, mc, dbname) values (1, '甲', 'cw1.mdb'), (2, '乙', 'cw2.mdb'), (4, '丁', 'cw4.mdb')"));
    for (const char* name : {"cw1.mdb", "cw4.mdb", "cw7.mdb", "cwnew_AAAAAA.tmp"})
        touch(root.file(QString::fromLatin1(name)));
    QDir(root.path()).mkdir(QStringLiteral("cw2.mdb"));  // a folder is no database
    const auto found = FindAccountSetFileProblems(session());
    ASSERT_TRUE(found);
    // Only cw7.mdb is an orphan: the cwnew_ work file is not taken for an account set.
    EXPECT_EQ(found->orphans, QStringList{QStringLiteral("cw7.mdb")});
    // A missing set is reported as its name followed by the file in parentheses.
    EXPECT_EQ(found->missing, QStringList{QStringLiteral("乙 (cw2.mdb)")});
    root.damage(QStringLiteral("cwSys.mdb"));
    // A damaged registry gives no result at all rather than an empty one.
    EXPECT_FALSE(FindAccountSetFileProblems(session()));
}

TEST(Startup, SelectAccountSetCopiesTheRowAndShowsThePeriods)
{
    TempDataRoot root;
    PromptGuard p;
    addRegistryRow();
    DatasetVar reg;
    QStringList names;
    ASSERT_TRUE(LoadAccountSetPicker(reg, names, true, session().app.systemDb(), session().prompt));
    AccountSetContext ctx;
    // Index -1 selects nothing: the result is empty and ctx keeps no name.
    EXPECT_EQ(SelectAccountSet(session(), *reg, -1, QString(), ctx), QString());
    EXPECT_TRUE(ctx.mc.isEmpty());

    // The database file is missing: the set cannot be used.
    EXPECT_EQ(SelectAccountSet(session(), *reg, 0, QStringLiteral(" 甲公司 "), ctx), QStringLiteral("[启用年月:2024.7;记账年月:2025.1]"));
    EXPECT_EQ(ctx.mc, QStringLiteral("甲公司"));
    EXPECT_TRUE(ctx.dbname.isEmpty());
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("账套所对应的数据库不存在!")});

    touch(root.file(QStringLiteral("cw1.mdb")));
    SelectAccountSet(session(), *reg, 0, QStringLiteral("甲公司"), ctx);
    // Once cw1.mdb exists, the padded dbname resolves to its full path in the data root.
    EXPECT_EQ(ctx.dbname, root.file(QStringLiteral("cw1.mdb")));
    EXPECT_EQ(ctx.kjgs, QStringLiteral("4222"));
    EXPECT_EQ(ctx.jzYear, 2025);
}
