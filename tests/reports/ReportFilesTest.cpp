// The generated report workbooks of an account set in the report folder, and the definition the
// design step opens.
#include "reports/ReportFiles.h"

#include "excel/XlsxReader.h"
#include "foundation/ReportFileNames.h"
#include "support/TempDataRoot.h"
#include "support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Creates or truncates the file and writes one byte unless told otherwise. A failed ASSERT in this
// void helper returns only from the helper, so the calling test goes on.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Points PATH at one folder for the lifetime of the guard.
class PathGuard {
public:
    // Saves PATH on construction and restores it on destruction, so while the guard lives a
    // program looked up by PATH is searched for in folder alone.
    explicit PathGuard(const QString& folder) : old_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(folder)); }
    ~PathGuard() { qputenv("PATH", old_); }

private:
    QByteArray old_;
};

// A data root whose report folder is its "报表" sub-folder, holding reports of sets 1 and 12
// and files that only look like them.
struct ReportFolder {
    TempDataRoot root;
    QString folder;
    // Besides real workbooks of sets 1 and 12, the folder holds decoys that must never be listed:
    // a .xls name, a name with a leading x, the definition file, and a directory named like a
    // month-6 workbook. Set 12's file also checks that 帐套1 is not matched as a prefix of 帐套12.
    ReportFolder()
    {
        folder = root.file(QStringLiteral("报表/"));
        QDir().mkpath(folder);
        testContext().reportRoot = folder;
        for (const QString& name : {GeneratedReportFileName(1, 2024, 1), GeneratedReportFileName(1, 2023, 12),
                                    GeneratedReportFileName(1, 2024, 3), GeneratedReportFileName(12, 2024, 2),
                                    QStringLiteral("报表_帐套1_202402.xls"), QStringLiteral("x报表_帐套1_202405.xlsx"),
                                    ReportDefinitionFileName(1)})
            touch(folder + name);
        QDir().mkdir(folder + GeneratedReportFileName(1, 2024, 6));
        // The data root is not the report folder while "报表" exists.
        touch(root.file(GeneratedReportFileName(1, 2024, 4)));
    }
};

} // namespace

// Names come back bare and ordered by year and month, 202312 before 202401 before 202403, and
// NewestFirst is the exact reverse. Set 12 sees only its own file and set 2 sees none.
TEST(ReportFiles, ListsTheSetsWorkbooksOfTheReportFolderByMonthBothWays)
{
    ReportFolder f;
    const QStringList oldest{QStringLiteral("报表_帐套1_202312.xlsx"), QStringLiteral("报表_帐套1_202401.xlsx"),
                             QStringLiteral("报表_帐套1_202403.xlsx")};
    EXPECT_EQ(GeneratedReports(session(), 1, ReportOrder::OldestFirst), oldest);
    QStringList newest = oldest;
    std::reverse(newest.begin(), newest.end());
    EXPECT_EQ(GeneratedReports(session(), 1, ReportOrder::NewestFirst), newest);
    EXPECT_EQ(GeneratedReports(session(), 12, ReportOrder::NewestFirst), QStringList{QStringLiteral("报表_帐套12_202402.xlsx")});
    EXPECT_TRUE(GeneratedReports(session(), 2, ReportOrder::NewestFirst).isEmpty());

    // Without the sub-folder the report folder is the data root.
    testContext().reportRoot = testContext().dataRoot;
    EXPECT_EQ(GeneratedReports(session(), 1, ReportOrder::NewestFirst), QStringList{QStringLiteral("报表_帐套1_202404.xlsx")});
}

// The empty month in 报表_帐套1_.xlsx still matches. A slash or backslash, .., another set, another
// extension, a missing underscore or an empty name does not.
TEST(ReportFiles, OnlyABareNameOfTheSetsPatternIsItsWorkbook)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("报表_帐套1_202401.xlsx"), true},
        {QStringLiteral("报表_帐套1_.xlsx"), true},
        {QStringLiteral("报表_帐套12_202401.xlsx"), false},
        {QStringLiteral("报表_帐套1_202401.xls"), false},
        {QStringLiteral("报表_帐套1.xlsx"), false},
        {QStringLiteral("../报表_帐套1_202401.xlsx"), false},
        {QStringLiteral("报表_帐套1_/../../cw1.xlsx"), false},
        {QStringLiteral("报表_帐套1_a\\b.xlsx"), false},
        {QStringLiteral("/tmp/报表_帐套1_202401.xlsx"), false},
        {QString(), false},
    };
    for (const auto& [name, mine] : cases)
        EXPECT_EQ(IsGeneratedReportOf(1, name), mine) << name.toStdString();
}

// With no name the prompt is kChooseReport and no question is asked. With a name the question
// comes first, and with no yes queued the file stays. A yes then deletes the file, and deleting it
// again fails because it is gone.
TEST(ReportFiles, DeletingAsksAndRemovesOnlyTheSetsWorkbook)
{
    ReportFolder f;
    const QString target = f.folder + GeneratedReportFileName(1, 2024, 1);
    {
        PromptGuard p;
        EXPECT_FALSE(DeleteGeneratedReport(session(), 1, QString()));
        EXPECT_EQ(p->messages, QStringList{kChooseReport});
    }
    {
        PromptGuard p;
        EXPECT_FALSE(DeleteGeneratedReport(session(), 1, QStringLiteral("报表_帐套1_202401.xlsx")));
        EXPECT_EQ(p->messages, QStringList{QStringLiteral("确实要删除当前所选中的报表吗？")});
        EXPECT_TRUE(QFileInfo::exists(target));
    }
    // Names that lead elsewhere, or to another set's workbook, delete nothing.
    for (const QString& name : {QStringLiteral("../报表_帐套1_202404.xlsx"), QStringLiteral("报表_帐套12_202402.xlsx"),
                                QStringLiteral("../cwSys.mdb")}) {
        PromptGuard p;
        p->yesNoAnswers = {true};
        EXPECT_FALSE(DeleteGeneratedReport(session(), 1, name)) << name.toStdString();
        EXPECT_EQ(p->messages.last(), QStringLiteral("删除失败！"));
    }
    EXPECT_TRUE(QFileInfo::exists(f.root.file(GeneratedReportFileName(1, 2024, 4))));
    EXPECT_TRUE(QFileInfo::exists(f.folder + GeneratedReportFileName(12, 2024, 2)));
    EXPECT_TRUE(QFileInfo::exists(f.root.file(QStringLiteral("cwSys.mdb"))));
    {
        PromptGuard p;
        p->yesNoAnswers = {true};
        EXPECT_TRUE(DeleteGeneratedReport(session(), 1, QStringLiteral("报表_帐套1_202401.xlsx")));
        EXPECT_EQ(p->messages, (QStringList{QStringLiteral("确实要删除当前所选中的报表吗？"), QStringLiteral("删除成功！")}));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    {
        PromptGuard p;
        p->yesNoAnswers = {true};
        EXPECT_FALSE(DeleteGeneratedReport(session(), 1, QStringLiteral("报表_帐套1_202401.xlsx")));
        EXPECT_EQ(p->messages.last(), QStringLiteral("删除失败！"));
    }
}

// An empty name prompts once; another set's name returns false with no further prompt, so the
// count stays at one.
TEST(ReportFiles, OpeningWithoutAChoiceSaysSoAndAnotherSetsNameOpensNothing)
{
    ReportFolder f;
    PromptGuard p;
    EXPECT_FALSE(OpenGeneratedReport(session(), 1, QString()));
    EXPECT_EQ(p->messages, QStringList{kChooseReport});
    EXPECT_FALSE(OpenGeneratedReport(session(), 1, QStringLiteral("报表_帐套12_202402.xlsx")));
    EXPECT_EQ(p->messages.size(), 1);
}

// The first call creates a one-sheet workbook and adds exactly that file to the data root. The
// second call returns the same path and leaves the user's bytes untouched, and neither call
// prompts.
TEST(ReportFiles, TheDefinitionIsCreatedEmptyWhenMissingAndKeptWhenThere)
{
    TempDataRoot root;
    PromptGuard p;
    const QString path = root.file(ReportDefinitionFileName(3));
    // Hidden files are listed too, so a stray hidden file left by the write would break the
    // comparison.
    const QStringList before = QDir(root.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(EnsureReportDefinition(session(), 3), path);
    QString error;
    const auto book = excel::ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheets.size(), 1);
    QStringList after = before;
    after << ReportDefinitionFileName(3);
    after.sort();
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), after);

    touch(path, "a design of the user's");
    EXPECT_EQ(EnsureReportDefinition(session(), 3), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a design of the user's"));
    EXPECT_TRUE(p->messages.isEmpty());
}

// A default AccountSetContext is refused with the choose-set prompt. With PATH on an empty folder,
// the definition file is still created although no spreadsheet program is found, and the second of
// exactly two prompts mentions WPS.
TEST(ReportFiles, DesignNeedsAUsableSetAndOpensItsDefinition)
{
    TempDataRoot root;
    PromptGuard p;
    AccountSetContext set;
    EXPECT_FALSE(StartReportDesign(session(), set));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("请选择一个账套！")});

    // Without a spreadsheet program the definition is still made, and the user told what is missing.
    QDir empty(root.file(QStringLiteral("bin")));
    empty.mkpath(QStringLiteral("."));
    PathGuard nothing(empty.path());
    set.id = 2;
    set.dbname = root.file(QStringLiteral("cw2.mdb"));
    EXPECT_FALSE(StartReportDesign(session(), set));
    EXPECT_TRUE(QFileInfo(root.file(ReportDefinitionFileName(2))).isFile());
    ASSERT_EQ(p->messages.size(), 2);
    EXPECT_TRUE(p->messages[1].contains(QStringLiteral("WPS")));
}
