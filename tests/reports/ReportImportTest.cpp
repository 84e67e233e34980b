// Importing a report definition: every refusal leaves the target's definition as it was, in the
// order the checks are made; a success replaces it whole and leaves nothing else behind.
#include "reports/ReportImport.h"

#include "ReportSets.h"
#include "support/TestSession.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// The messages expected in order are the overwrite question, the password prompt and the
// wrong-password refusal. kOld is set 1's definition, which every refusal must leave as it is.
const QString kQuestion = QStringLiteral("确实要导入，并覆盖吗？");
const QString kPasswordLabel = QStringLiteral("请输入你的密码(即进入本软件时【操作员登录】界面的密码)  ");
const QString kWrongPassword = QStringLiteral("密码不符，不能修改！");
const QByteArray kOld = "the target's own design";

// bbXls is the bare name that a successful import finds in the data root. kjgs defaults to 4222,
// and one refusal case changes it.
ChartSystem system(const QString& bbXls, const QString& kjgs = QStringLiteral("4222"))
{
    return {9, QStringLiteral("测试制度"), kjgs, bbXls};
}

// Writes definitions for sets 1 to 3 (none for set 4) and the system's definition in the root,
// then logs in as Secret. SECRET and secret are accepted while secrets is refused, so the match
// ignores case.
struct Fixture {
    ReportSets sets;
    Fixture()
    {
        sets.writeFile(sets.definitionPath(1), kOld);
        sets.writeFile(sets.definitionPath(2), "design of 乙公司");
        sets.writeFile(sets.definitionPath(3), "design of 丙公司");
        sets.writeFile(sets.root().file(QStringLiteral("报表定义_测试制度.xlsx")), "design of 测试制度");
        sets.logInWithPassword(QStringLiteral("Secret"));
    }
    ReportImportSource fromSystem(const QString& bbXls, const QString& kjgs = QStringLiteral("4222")) const
    {
        return {ReportSourceKind::ChartSystem, system(bbXls, kjgs), std::nullopt};
    }
    ReportImportSource fromSet(int id) const { return {ReportSourceKind::AccountSet, std::nullopt, sets.set(id)}; }
};

} // namespace

// Cases with no answers queued refuse before any question. Itself and the missing files refuse
// before the question even though answers are queued. A wrong or cancelled password stops the
// import before the code structures are compared, as set 3 shows with both answers.
TEST(ReportImport, RefusalsLeaveTheTargetUnchanged)
{
    const QString missingSystem = QStringLiteral(
        "会计制度【测试制度】所对应的报表定义表不存在！\n无法导入！\n\n处理方法：\n重新用最新版本的Vardel财务安装及升级软件，升级一下，\n"
        "即可恢复该文件，而后，再运行此处！");
    const QString otherRules = QStringLiteral(
        "要导入的报表定义表　与　\n账套【甲公司】\n\n的科目规则完全不同，以后据之生成的报表将无法准确。\n\n所以没有导入！");
    struct Case {
        const char* name;
        std::function<ReportImportSource(const Fixture&)> source;
        std::deque<bool> yes;
        // A nullopt answers the password prompt with a cancel, which gets the same refusal as a
        // wrong password.
        std::deque<std::optional<QString>> passwords;
        QStringList said;
    };
    const std::vector<Case> cases = {
        {"no system chosen", [](const Fixture&) { return ReportImportSource{}; }, {}, {},
         {QStringLiteral("请先选择一个会计制度！")}},
        {"no account set chosen", [](const Fixture&) { return ReportImportSource{ReportSourceKind::AccountSet, {}, {}}; }, {}, {},
         {QStringLiteral("请先选择一个账套！")}},
        {"itself", [](const Fixture& f) { return f.fromSet(1); }, {true}, {QStringLiteral("Secret")},
         {QStringLiteral("不能选择自身账套！")}},
        {"system file missing", [](const Fixture& f) { return f.fromSystem(QStringLiteral("没有.xlsx")); }, {true},
         {QStringLiteral("Secret")}, {missingSystem}},
        {"system file given as a path upwards", [](const Fixture& f) { return f.fromSystem(QStringLiteral("../outside.xlsx")); }, {true},
         {QStringLiteral("Secret")}, {missingSystem}},
        {"system file given as an absolute path", [](const Fixture& f) { return f.fromSystem(QStringLiteral("/etc/passwd")); }, {true},
         {QStringLiteral("Secret")}, {missingSystem}},
        {"system file given as a path into the data root",
         [](const Fixture& f) { return f.fromSystem(f.sets.root().file(QStringLiteral("报表定义_测试制度.xlsx"))); }, {true},
         {QStringLiteral("Secret")}, {missingSystem}},
        {"account set without a definition", [](const Fixture& f) { return f.fromSet(4); }, {true}, {QStringLiteral("Secret")},
         {QStringLiteral("账套【丁公司】所对应的报表定义表不存在！\n无法导入！")}},
        {"question answered no", [](const Fixture& f) { return f.fromSet(2); }, {false}, {QStringLiteral("Secret")}, {kQuestion}},
        {"wrong password", [](const Fixture& f) { return f.fromSet(2); }, {true}, {QStringLiteral("secrets")},
         {kQuestion, kPasswordLabel, kWrongPassword}},
        {"password cancelled", [](const Fixture& f) { return f.fromSet(2); }, {true}, {std::nullopt},
         {kQuestion, kPasswordLabel, kWrongPassword}},
        {"other code structure, right password", [](const Fixture& f) { return f.fromSet(3); }, {true}, {QStringLiteral("SECRET")},
         {kQuestion, kPasswordLabel, otherRules}},
        {"other code structure, wrong password", [](const Fixture& f) { return f.fromSet(3); }, {true}, {QStringLiteral("x")},
         {kQuestion, kPasswordLabel, kWrongPassword}},
        {"system of other code structure",
         [](const Fixture& f) { return f.fromSystem(QStringLiteral("报表定义_测试制度.xlsx"), QStringLiteral("4333")); }, {true},
         {QStringLiteral("Secret")}, {kQuestion, kPasswordLabel, otherRules}},
    };
    // Each case gets a fresh PromptGuard and Fixture, so queued answers and recorded messages
    // never carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptGuard p;
        Fixture f;
        // A file really there outside the data root must not be taken either.
        f.sets.writeFile(f.sets.root().file(QStringLiteral("../outside.xlsx")), "outside");
        p->yesNoAnswers = c.yes;
        p->textAnswers = c.passwords;
        EXPECT_FALSE(ImportReportDefinition(session(), f.sets.set(1), c.source(f)));
        EXPECT_EQ(p->messages, c.said);
        EXPECT_EQ(f.sets.bytes(f.sets.definitionPath(1)), kOld);
        QFile::remove(f.sets.root().file(QStringLiteral("../outside.xlsx")));
    }
}

// Runs once from a chart system and once from set 2. The root's file list, hidden files included,
// must match the one taken before, so no work file may remain.
TEST(ReportImport, SuccessReplacesTheDefinitionWholeAndLeavesNoTemporaryFile)
{
    for (const bool fromSystem : {true, false}) {
        SCOPED_TRACE(fromSystem ? "from a chart system" : "from an account set");
        PromptGuard p;
        Fixture f;
        const QStringList before = QDir(f.sets.root().path()).entryList(QDir::Files | QDir::Hidden);
        p->yesNoAnswers = {true};
        p->textAnswers = {QStringLiteral("SECRET")};
        const auto source = fromSystem ? f.fromSystem(QStringLiteral("报表定义_测试制度.xlsx")) : f.fromSet(2);
        EXPECT_TRUE(ImportReportDefinition(session(), f.sets.set(1), source));
        EXPECT_EQ(p->messages, (QStringList{kQuestion, kPasswordLabel, QStringLiteral("导入成功！")}));
        EXPECT_EQ(f.sets.bytes(f.sets.definitionPath(1)), fromSystem ? QByteArray("design of 测试制度") : QByteArray("design of 乙公司"));
        EXPECT_EQ(QDir(f.sets.root().path()).entryList(QDir::Files | QDir::Hidden), before);
    }
}

// With the target's definition removed, the import still asks both questions and copies set 2's
// design in.
TEST(ReportImport, ATargetWithoutDefinitionGetsOne)
{
    PromptGuard p;
    Fixture f;
    QFile::remove(f.sets.definitionPath(1));
    p->yesNoAnswers = {true};
    p->textAnswers = {QStringLiteral("secret")};
    EXPECT_TRUE(ImportReportDefinition(session(), f.sets.set(1), f.fromSet(2)));
    EXPECT_EQ(f.sets.bytes(f.sets.definitionPath(1)), QByteArray("design of 乙公司"));
}

// The final write fails, leaving 导入失败！ as the last message. The directory is still there and the
// root's file list is unchanged.
TEST(ReportImport, ACopyThatCannotBeWrittenSaysSoAndChangesNothing)
{
    PromptGuard p;
    Fixture f;
    // A folder where the definition belongs: nothing can be renamed over it.
    QFile::remove(f.sets.definitionPath(1));
    ASSERT_TRUE(QDir().mkdir(f.sets.definitionPath(1)));
    const QStringList before = QDir(f.sets.root().path()).entryList(QDir::Files | QDir::Hidden);
    p->yesNoAnswers = {true};
    p->textAnswers = {QStringLiteral("secret")};
    EXPECT_FALSE(ImportReportDefinition(session(), f.sets.set(1), f.fromSet(2)));
    EXPECT_EQ(p->messages.last(), QStringLiteral("导入失败！"));
    EXPECT_TRUE(QFileInfo(f.sets.definitionPath(1)).isDir());
    EXPECT_EQ(QDir(f.sets.root().path()).entryList(QDir::Files | QDir::Hidden), before);
}

// Three systems are listed, each shown as id and name, each with kjgs 4333 and a file name with no
// folder part.
TEST(ReportImport, ChartSystemsComeFromTheTemplateDatabaseWithBareFileNames)
{
    ReportSets sets;
    const auto systems = LoadChartSystems(session());
    ASSERT_TRUE(systems);
    QStringList entries, files;
    for (const ChartSystem& c : *systems) {
        entries << c.entryText();
        files << c.bbXls;
        EXPECT_EQ(c.kjgs, QStringLiteral("4333"));
    }
    EXPECT_EQ(entries, (QStringList{QStringLiteral("1 小企业会计准则(2013)"), QStringLiteral("2 企业会计准则"),
                                    QStringLiteral("3 民间非营利组织会计制度")}));
    EXPECT_EQ(files, (QStringList{QStringLiteral("报表定义_小企业会计准则.xlsx"), QStringLiteral("报表定义_企业会计准则.xlsx"),
                                  QStringLiteral("报表定义_民间非营利组织会计制度.xlsx")}));
}

// Text after ZD= becomes the previous system; anything else, including empty input, gives 未知.
TEST(ReportImport, PreviousSystemLine)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("ZD=1 小企业会计准则(2013)"), QStringLiteral("【原来所用制度：1 小企业会计准则(2013)】")},
        {QStringLiteral("ZD=( 不选择 )"), QStringLiteral("【原来所用制度：( 不选择 )】")},
        {QStringLiteral("someone@example.com"), QStringLiteral("【原来所用制度：未知】")},
        {QString(), QStringLiteral("【原来所用制度：未知】")},
    };
    for (const auto& [eMail, line] : cases)
        EXPECT_EQ(PreviousSystemLine(eMail), line) << eMail.toStdString();
}
