// 报表输出: the account sets and their generated workbooks, the order, opening, deleting and the
// help on reports that do not balance.
#include "reports/ui/MyScBb.h"

#include "ReportSets.h"
#include "foundation/ReportFileNames.h"
#include "frame/ui/MyHelp.h"
#include "reports/ReportFiles.h"
#include "support/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Row texts from top to bottom.
QStringList items(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A spreadsheet program that records the file it is given in <itself>.log.
void FakeProgram(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // PATH is set inside the script because PathGuard leaves only the bin folder on the test's
    // PATH. Each argument goes on its own line into a .part file that is then renamed, so the
    // waiting test never reads a half-written log.
    f.write("#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.log.part\"\n"
            "mv \"$0.log.part\" \"$0.log\"\n");
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Replaces PATH with one folder for its lifetime and restores the old value on destruction.
class PathGuard {
public:
    explicit PathGuard(const QString& folder) : old_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(folder)); }
    ~PathGuard() { qputenv("PATH", old_); }

private:
    QByteArray old_;
};

// Set 1 gets workbooks for January to March 2024 and set 2 one for January.
struct Fixture {
    ReportSets sets;
    Fixture()
    {
        for (const auto& [id, month] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{1, 3}, std::pair{2, 1}})
            sets.writeFile(sets.root().file(GeneratedReportFileName(id, 2024, month)), "report");
    }
};

} // namespace

// The order box starts checked, so set 1's workbooks come newest first; a space on it reverses
// them. Down moves to set 2, whose single workbook replaces the list.
TEST(ReportOutputWindow, ListsVisibleSetsAndTheChosenSetsWorkbooksNewestFirst)
{
    PromptGuard p;
    Fixture f;
    TfrmScBb w(session());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("报表输出"));
    // Paused sets are listed, hidden ones never.
    EXPECT_EQ(items(w.lstZT), (QStringList{"甲公司", "乙公司", "丙公司", "丁公司"}));
    EXPECT_EQ(w.lblSets->text(), QStringLiteral("选择账套( 共 4 个)"));
    EXPECT_EQ(w.lblReports->text(), QStringLiteral("现有报表"));
    EXPECT_TRUE(w.chkDesc->isChecked());
    // The set list has the focus, and with it the first set is chosen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.focusWidget(), w.lstZT);
    EXPECT_EQ(w.accountSet().id, 1);
    EXPECT_EQ(items(w.lstReports), (QStringList{"报表_帐套1_202403.xlsx", "报表_帐套1_202402.xlsx", "报表_帐套1_202401.xlsx"}));
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("(共有 3 个，每个可能有多张报表)"));
    w.chkDesc->setFocus();
    QTest::keyClick(w.chkDesc, Qt::Key_Space);
    EXPECT_EQ(items(w.lstReports), (QStringList{"报表_帐套1_202401.xlsx", "报表_帐套1_202402.xlsx", "报表_帐套1_202403.xlsx"}));

    w.lstZT->setFocus();
    QTest::keyClick(w.lstZT, Qt::Key_Down);
    EXPECT_EQ(items(w.lstReports), QStringList{"报表_帐套2_202401.xlsx"});
    // Enter walks on from the sets to their workbooks.
    QTest::keyClick(w.lstZT, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.lstReports);
    EXPECT_TRUE(p->messages.isEmpty());
}

// Opening and deleting with no workbook chosen, and opening again after choosing only the set,
// each give kChooseReport.
TEST(ReportOutputWindow, OpenAndDeleteNeedAChosenWorkbook)
{
    PromptGuard p;
    Fixture f;
    TfrmScBb w(session());
    w.show();
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);
    w.lstZT->setCurrentRow(0);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(p->messages, (QStringList{kChooseReport, kChooseReport, kChooseReport}));
}

// The fake localc is the only program PATH can find. Row 1 of the newest-first list is February,
// so its full path is the one line logged; the log is polled every 20 ms for up to 10 s.
TEST(ReportOutputWindow, EnterOnAWorkbookOpensItInTheSpreadsheetProgram)
{
    PromptGuard p;
    Fixture f;
    const QString bin = f.sets.root().file(QStringLiteral("bin/"));
    QDir().mkpath(bin);
    FakeProgram(bin + QStringLiteral("localc"));
    PathGuard onlyFake(bin);
    TfrmScBb w(session());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.lstZT->setCurrentRow(0);
    w.lstReports->setFocus();
    w.lstReports->setCurrentRow(1);
    QTest::keyClick(w.lstReports, Qt::Key_Return);
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(bin + QStringLiteral("localc.log")) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(f.sets.bytes(bin + QStringLiteral("localc.log")),
              f.sets.root().file(GeneratedReportFileName(1, 2024, 2)).toUtf8() + '\n');
    EXPECT_TRUE(p->messages.isEmpty());
}

// With a yes queued, Return on the focused button deletes row 0, March, from disk and from the
// list, and the count drops to 2.
TEST(ReportOutputWindow, DeletingAskedRemovesTheWorkbookFromDiskAndList)
{
    PromptGuard p;
    Fixture f;
    TfrmScBb w(session());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.lstZT->setCurrentRow(0);
    w.lstReports->setCurrentRow(0);
    QTest::mouseClick(w.btnDelete, Qt::LeftButton);  // answered no
    EXPECT_EQ(w.lstReports->count(), 3);
    p->yesNoAnswers = {true};
    w.lstReports->setCurrentRow(0);
    w.btnDelete->setFocus();
    QTest::keyClick(w.btnDelete, Qt::Key_Return);
    EXPECT_EQ(p->messages, (QStringList{"确实要删除当前所选中的报表吗？", "确实要删除当前所选中的报表吗？", "删除成功！"}));
    EXPECT_EQ(items(w.lstReports), (QStringList{"报表_帐套1_202402.xlsx", "报表_帐套1_202401.xlsx"}));
    EXPECT_EQ(w.lblCount->text(), QStringLiteral("(共有 2 个，每个可能有多张报表)"));
    EXPECT_FALSE(QFile::exists(f.sets.root().file(GeneratedReportFileName(1, 2024, 3))));
}

// The help dialog is modal, so the zero-delay timer runs inside its event loop. It copies the memo
// text and closes the dialog, which lets mouseClick return.
TEST(ReportOutputWindow, HelpShowsTheTopicOnReportsThatDoNotBalance)
{
    PromptGuard p;
    Fixture f;
    TfrmScBb w(session());
    w.show();
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* h = qobject_cast<TfrmHelp*>(QApplication::activeModalWidget())) {
            shown = h->memo->toPlainText();
            h->close();
        }
    });
    QTest::mouseClick(w.btnHelp, Qt::LeftButton);
    EXPECT_TRUE(shown.contains(QStringLiteral("●报表不平、不对的修正方法："))) << shown.toStdString();
}
