#include "foundation/AppContext.h"
#include "frame/HelpTopics.h"
#include "frame/ui/MyHelp.h"
#include "support/QtPrint.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

const QString kHelpFolder = QStringLiteral(KORVEL_RESOURCES_DIR "/help/");

// The headings must appear in this order among the topic's lines.
bool inOrder(const QStringList& lines, const QStringList& headings)
{
    int at = 0;
    for (const QString& h : headings) {
        at = lines.indexOf(h, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

} // namespace

TEST(Help, EveryTopicHasItsCaptionAndHeadings)
{
    struct Case {
        int topic;
        QString caption;
        QStringList headings;
    };
    const Case cases[] = {
        {0, QString(), {QStringLiteral("以下是关于【部分复制】账套的说明"), QStringLiteral("●新账套启用年月初始数据的取得规则："),
                        QStringLiteral("●如何从源(旧)账套中复制新账套，从而使得新旧两个账套的数据自然衔接：")}},
        {3, QStringLiteral("关于【账套初始余额设置】的说明"),
         {QStringLiteral("●全部输入完毕，需运行[全面检测]，如果没有提示错误才算通过。"),
          QStringLiteral("●以后年份的年初余额数据将会由系统自动生成，不必每年手工输入。")}},
        {5, QStringLiteral("关于【凭证输入】的说明"),
         {QStringLiteral("●如何查询、输入(新增)、插入、删除、修改一张凭证"), QStringLiteral("●F5键"), QStringLiteral("●F6键"),
          QStringLiteral("●等号 = 键"), QStringLiteral("●[其他快捷]按钮包含以下功能：")}},
        {8, QStringLiteral("关于借贷余一览表预览及导出方法的说明"),
         {QStringLiteral("●按照以下顺序操作："), QStringLiteral("注：可利用的格式随你的选择而变化！")}},
        {9, QStringLiteral("关于明细账操作、打印等方法的说明"),
         {QStringLiteral("●【查询】的基本操作："), QStringLiteral("●【打印辅助科目明细账】的操作：")}},
        {47, QStringLiteral("关于２类科目交叉查询表的说明"),
         {QStringLiteral("●操作顺序："), QStringLiteral("●通过点击列名，可以将某列的内容单独切换为另一种内容")}},
        {52, QStringLiteral("关于导出的四种模式的区别的说明"), {QStringLiteral("一、说明"), QStringLiteral("二、举例")}},
        {201, QString(), {QStringLiteral("●会计科目的属性的设置例子：")}},
        {203, QStringLiteral("关于用公式定义凭证的说明"),
         {QStringLiteral("●假设：5001　表示：主营业务收入"), QStringLiteral("●[平衡数]的使用："),
          QStringLiteral("●本处只能使用以下四类财务公式：")}},
        {411, QString(),
         {QStringLiteral("●报表不平、不对的修正方法："), QStringLiteral("　　　　　? cw(1250,1)+cw(1555,1) "),
          QStringLiteral("●报表生成的原理、及公式的含义，请见【报表设计】界面的说明。")}},
        {505, QStringLiteral("关于汇总统计的说明"),
         {QStringLiteral("●可以勾选一个或多个项目进行汇总统计，比如："), QStringLiteral("●列数太多时的处理方法：")}},
    };
    ASSERT_EQ(std::size(cases), HelpTopicNumbers().size());
    for (const Case& c : cases) {
        const HelpTopic t = LoadHelpTopic(c.topic, kHelpFolder);
        EXPECT_EQ(t.caption, c.caption) << c.topic;
        EXPECT_TRUE(inOrder(t.lines, c.headings)) << c.topic;
    }
    const HelpTopic none = LoadHelpTopic(4, kHelpFolder);
    EXPECT_TRUE(none.caption.isEmpty());
    EXPECT_EQ(HelpWindowLines(none), QStringList{QString()});
}

TEST(Help, ShowHelpShowsTheTopicInTheOneHelpWindow)
{
    appContext().exeFolder = QStringLiteral(KORVEL_RESOURCES_DIR "/");
    struct Seen {
        QString title, text;
    };
    const auto show = [](int topic) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<TfrmHelp*>(QApplication::activeModalWidget())) {
                seen = {w->windowTitle(), w->memo->toPlainText()};
                w->close();
            }
        });
        ShowHelp(topic);
        return seen;
    };
    const Seen five = show(5);
    EXPECT_EQ(five.title, QStringLiteral("关于【凭证输入】的说明"));
    EXPECT_TRUE(five.text.startsWith(QStringLiteral("\n●如何查询、输入(新增)、插入、删除、修改一张凭证\n")));
    TfrmHelp* first = HelpWindow();
    ASSERT_NE(first, nullptr);

    const Seen missing = show(4);
    EXPECT_EQ(missing.title, QString());
    EXPECT_EQ(missing.text, QString());
    EXPECT_EQ(HelpWindow(), first);
    EXPECT_EQ(first->size(), QSize(753, 670));
    appContext() = AppContext{};
}
