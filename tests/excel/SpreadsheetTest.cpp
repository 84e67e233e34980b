/*
 * Tests the parts of excel/Spreadsheet that find a desktop spreadsheet program, launch it on a
 * workbook, tell the user what to install, and manage an in-process SpreadsheetSession. Shell
 * scripts written into a temporary folder, and reached through a PATH that PathGuard narrows to
 * that folder, let the tests see which program is chosen and which arguments it receives.
 * PromptGuard is created before each call that may prompt the user, and its messages list is
 * counted afterwards. The last test runs StartSpreadsheet, openWorkbook, newWorkbook and
 * QuitSpreadsheet in order and checks that quitting discards unsaved work.
 */
#include "excel/Spreadsheet.h"

#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"
#include "XlsxTestFiles.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace korvel::excel;
using korvel::test::session;
using korvel::test::testContext;

namespace {

// A fake program that records its arguments, one a line, in <itself>.log.
void FakeProgram(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script sets its own PATH so that mv is found even though PathGuard has narrowed the
    // test's PATH to one folder. It writes to a .part file and then renames it, so the polling
    // loop never reads a half-written log.
    f.write("#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.log.part\"\n"
            "mv \"$0.log.part\" \"$0.log\"\n");
    f.close();
    // Adds the owner execute bit so the script can be run as a program.
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Points PATH at one folder for the lifetime of the guard.
class PathGuard {
public:
    // Saves the old PATH before replacing it. QFile::encodeName converts the folder to the local
    // 8-bit encoding that the environment expects.
    explicit PathGuard(const QString& folder) : old_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(folder)); }
    // Runs even when an ASSERT returns early from the test, so later tests see the real PATH
    // again.
    ~PathGuard() { qputenv("PATH", old_); }

private:
    QByteArray old_;
};

// Flattens each launcher to one string so that orders can be compared as lists. For example,
// program "libreoffice" with arguments {"--calc"} becomes "libreoffice --calc".
QStringList Programs(const QList<DesktopLauncher>& launchers)
{
    QStringList names;
    for (const DesktopLauncher& l : launchers)
        names << (l.arguments.isEmpty() ? l.program : l.program + u' ' + l.arguments.join(u' '));
    return names;
}

} // namespace

TEST(Spreadsheet, DesktopProgramsFollowXlsWps)
{
    const QStringList calcFirst = {QStringLiteral("localc"), QStringLiteral("libreoffice --calc"),
                                   QStringLiteral("et"), QStringLiteral("xdg-open")};
    const QStringList wpsFirst = {QStringLiteral("et"), QStringLiteral("localc"),
                                  QStringLiteral("libreoffice --calc"), QStringLiteral("xdg-open")};
    // With setting "0" the localc and libreoffice programs come first. With "1" or "2" et comes
    // first. In every case shown, xdg-open is last.
    EXPECT_EQ(Programs(DesktopLaunchOrder(QStringLiteral("0"))), calcFirst);
    EXPECT_EQ(Programs(DesktopLaunchOrder(QStringLiteral("1"))), wpsFirst);
    EXPECT_EQ(Programs(DesktopLaunchOrder(QStringLiteral("2"))), wpsFirst);

    QTemporaryDir bin;
    FakeProgram(bin.filePath(QStringLiteral("et")));
    FakeProgram(bin.filePath(QStringLiteral("libreoffice")));
    const QStringList paths{bin.path()};
    // Only the two scripts in the folder are found, and each is reported by its full path. Missing
    // programs are dropped, and the order still follows the setting.
    EXPECT_EQ(Programs(FindDesktopLaunchers(QStringLiteral("0"), paths)),
              (QStringList{bin.filePath(QStringLiteral("libreoffice")) + QStringLiteral(" --calc"),
                           bin.filePath(QStringLiteral("et"))}));
    EXPECT_EQ(Programs(FindDesktopLaunchers(QStringLiteral("1"), paths)),
              (QStringList{bin.filePath(QStringLiteral("et")),
                           bin.filePath(QStringLiteral("libreoffice")) + QStringLiteral(" --calc")}));
}

TEST(Spreadsheet, OpensTheWorkbookWithThePathAsItsOwnArgument)
{
    QTemporaryDir bin, docs;
    const QString program = bin.filePath(QStringLiteral("localc"));
    FakeProgram(program);
    // The name has spaces, shell substitution syntax, a semicolon and non-ASCII characters. A log
    // holding exactly this path shows it arrived as one argument that no shell interpreted.
    const QString path = docs.filePath(QStringLiteral("报表 $(echo x); 1.xlsx"));
    QFile(path).open(QIODevice::WriteOnly);
    PathGuard onlyFake(bin.path());
    korvel::test::PromptGuard prompt;

    ASSERT_TRUE(OpenWorkbookInDesktop(session(), path));
    // The launch does not wait for the program, so the test polls every 20 ms for up to 10 seconds
    // until the script has written its log.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(program + QStringLiteral(".log")) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(test::FileBytes(program + QStringLiteral(".log")), path.toUtf8() + '\n');
    EXPECT_TRUE(prompt->messages.isEmpty());

    // A workbook that does not exist makes the call fail and shows exactly one message.
    EXPECT_FALSE(OpenWorkbookInDesktop(session(), docs.filePath(QStringLiteral("没有.xlsx"))));
    EXPECT_EQ(prompt->messages.size(), 1);
}

TEST(Spreadsheet, WithoutADesktopProgramTellsTheUserWhatToInstall)
{
    QTemporaryDir empty;
    // PATH names an empty folder, so no spreadsheet program can be found.
    PathGuard nothing(empty.path());
    korvel::test::PromptGuard prompt;

    // With false as the second argument, absence is reported without any message. With true it
    // produces exactly the install advice, and with the third argument also true it adds a details
    // section naming the programs looked for.
    EXPECT_FALSE(SpreadsheetPresent(session(), false, true));
    EXPECT_TRUE(prompt->messages.isEmpty());

    EXPECT_FALSE(SpreadsheetPresent(session(), true, false));
    const QString expected = korvel::displayText(QStringLiteral(
        "你的机器里未安装 MicroSoft Excel、或 WPS。\n\r　（或虽有安装 Excel 但因某种原因无法检测出来）\n\n"
        "请至少安装其中一个，具体方法[以下二选一即可]：\n　1)安装完整版的 MicroSoft Office(内含：Excel)；\n"
        "　2)可上 https://www.wps.cn 下载并安装个人版即可。\n\n若还无法解决，请到[其他功能－－运行参数设置]中，\n"
        "　将[报表所用电子表]选项的：Excel优先、WPS优先  \n　互换一下，再运行此处。"));
    ASSERT_EQ(prompt->messages.size(), 1);
    EXPECT_EQ(prompt->messages[0], expected);

    EXPECT_FALSE(SpreadsheetPresent(session(), true, true));
    ASSERT_EQ(prompt->messages.size(), 2);
    EXPECT_TRUE(prompt->messages[1].startsWith(expected + QStringLiteral("\n\n详细信息：\n")));
    EXPECT_TRUE(prompt->messages[1].contains(QStringLiteral("localc")));
    EXPECT_TRUE(prompt->messages[1].contains(QStringLiteral("et")));

    const QString book = empty.filePath(QStringLiteral("a.xlsx"));
    QFile(book).open(QIODevice::WriteOnly);
    // Opening an existing workbook when no program is found shows the same advice as the plain
    // presence check.
    EXPECT_FALSE(OpenWorkbookInDesktop(session(), book));
    ASSERT_EQ(prompt->messages.size(), 3);
    EXPECT_EQ(prompt->messages[2], expected);
}

TEST(Spreadsheet, QuitClosesTheWorkbooksOfTheSession)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    ASSERT_TRUE(test::WriteZip(path, test::Package({test::SheetXml("")})));
    const QByteArray original = test::FileBytes(path);
    SpreadsheetSession app;
    ASSERT_TRUE(StartSpreadsheet(app));
    XlsxPatcher* book = app.openWorkbook(path);
    ASSERT_NE(book, nullptr);
    // Arguments are sheet index, row and column, with rows and columns counted from 1. This edit
    // is never saved.
    EXPECT_TRUE(book->setCell(0, 1, 1, QStringLiteral("未保存")));
    QString error;
    // A failed open returns nullptr, fills the error, and does not add to the count checked below.
    EXPECT_EQ(app.openWorkbook(dir.filePath(QStringLiteral("none.xlsx")), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    app.newWorkbook(dir.filePath(QStringLiteral("new.xlsx")))->addSheet(QStringLiteral("表"));
    EXPECT_EQ(app.workbookCount(), 2);

    QuitSpreadsheet(app);
    // Quitting closes both workbooks: the opened one and the new one.
    EXPECT_EQ(app.workbookCount(), 0);
    // Unsaved changes and unsaved new workbooks are dropped.
    EXPECT_EQ(test::FileBytes(path), original);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("new.xlsx"))));
}
