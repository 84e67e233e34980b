/*
 * Checks that help topics load from the program's resources with their caption, their headings in
 * order and enough text under each heading. It also checks that ShowHelp reuses one window. The
 * first test walks a table of cases whose count must equal HelpTopicNumbers(). For each case it
 * finds the headings with headingPositions and counts the non-blank lines between them with
 * nonEmpty. The second test catches the modal help window from a zero-delay timer, records its
 * title and text, and closes it.
 */
#include "frame/HelpTopics.h"
#include "frame/ui/MyHelp.h"
#include "support/QtPrint.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

// The positions of the headings among the lines, in order; empty when one is missing.
std::vector<qsizetype> headingPositions(const QStringList& lines, const QStringList& headings)
{
    std::vector<qsizetype> at;
    qsizetype from = 0;
    for (const QString& h : headings) {
        // Each search starts just past the previous heading, so headings must occur in the given
        // order. For lines {A, x, B}, headings {A, B} give {0, 2}. Headings {B, A} find B at 2,
        // then search for A from 3, get -1 and return empty.
        from = lines.indexOf(h, from);
        if (from < 0)
            return {};
        // The post-increment moves the start past this heading, so a heading listed twice needs
        // two separate occurrences.
        at.push_back(from++);
    }
    return at;
}

// Counts the lines in the half-open range [from, to) that are not blank after trimming; from == to
// gives 0.
qsizetype nonEmpty(const QStringList& lines, qsizetype from, qsizetype to)
{
    qsizetype n = 0;
    for (qsizetype i = from; i < to; ++i)
        n += lines[i].trimmed().isEmpty() ? 0 : 1;
    return n;
}

} // namespace

// Every topic is compiled in (no file beside the program), begins with its caption, has the
// headings the help window is to show, in order, and real text under each of them.
TEST(Help, EveryTopicIsCompiledInWithCaptionHeadingsAndText)
{
    struct Case {
        int topic;
        QString caption;
        QStringList headings;
        QStringList contains;  // lines that must be there, beyond the headings
    };
    const Case cases[] = {
        {0,
         QString(),
         {QStringLiteral("以下是关于【部分复制】账套的说明"), QStringLiteral("●新账套启用年月初始数据的取得规则："),
          QStringLiteral("●如何从源(旧)账套中复制新账套，从而使得新旧两个账套的数据自然衔接：")},
         {QStringLiteral("　规则一：取哪个月份的数据(下称“取数月份”)"), QStringLiteral("　规则二：取什么数据"),
          QStringLiteral("　规则三：新账套的初始余额怎样写入")}},
        {3,
         QStringLiteral("关于【账套初始余额设置】的说明"),
         {QStringLiteral("●全部输入完毕，需运行[全面检测]，如果没有提示错误才算通过。"), QStringLiteral("●[全面检测]的简单例子："),
          QStringLiteral("●关于科目方向的说明"), QStringLiteral("●关于[全面检测]与旧账中的资产负债表合计数不符的问题"),
          QStringLiteral("●本处的账套初始余额在账套启用年内均可随时更改；"),
          QStringLiteral("●以后年份的年初余额数据将会由系统自动生成，不必每年手工输入。")},
         {QStringLiteral("　　三、两类科目的金额关系【★★★ 正确 ★★★】！")}},
        {5,
         QStringLiteral("关于【凭证输入】的说明"),
         {QStringLiteral("●如何查询、输入(新增)、插入、删除、修改一张凭证"), QStringLiteral("●增加、删除、修改以前月份凭证的说明："),
          QStringLiteral("●如何插入一行、或如何对凭证中的各行进行排序"), QStringLiteral("●回车键"), QStringLiteral("●空格键"),
          QStringLiteral("●对于收支类科目，要求："), QStringLiteral("●如果在[基础设置]-[期末结转凭证]中定义了结转凭证，"),
          QStringLiteral("●凭证一经输入或删、改，各类账簿、及各类汇总数据即同步生成或变动，"), QStringLiteral("●快捷键："),
          QStringLiteral("●F5键"), QStringLiteral("●F6键"), QStringLiteral("●等号 = 键"), QStringLiteral("●[其他快捷]按钮包含以下功能：")},
         {}},
        {8,
         QStringLiteral("关于借贷余一览表预览及导出方法的说明"),
         {QStringLiteral("●按照以下顺序操作："), QStringLiteral("注：可利用的格式随你的选择而变化！")},
         {}},
        {9,
         QStringLiteral("关于明细账操作、打印等方法的说明"),
         {QStringLiteral("●【查询】的基本操作："), QStringLiteral("●【过滤】的基本操作："), QStringLiteral("●【打印会计科目明细账】的操作："),
          QStringLiteral("●【打印辅助科目明细账】的操作：")},
         {}},
        {47,
         QStringLiteral("关于２类科目交叉查询表的说明"),
         {QStringLiteral("●操作顺序："), QStringLiteral("●为什么表是空的？"), QStringLiteral("●本表可以输出哪些内容？"),
          QStringLiteral("●通过点击列名，可以将某列的内容单独切换为另一种内容")},
         {}},
        {52, QStringLiteral("关于导出的四种模式的区别的说明"), {QStringLiteral("一、说明"), QStringLiteral("二、举例")},
         {QStringLiteral("　模式1："), QStringLiteral("　模式2："), QStringLiteral("　模式3："), QStringLiteral("　模式4(推荐)：")}},
        {201, QString(), {QStringLiteral("●会计科目的属性的设置例子：")}, {}},
        {203,
         QStringLiteral("关于用公式定义凭证的说明"),
         {QStringLiteral("●假设：5001　表示：主营业务收入"), QStringLiteral("●[平衡数]的使用："),
          QStringLiteral("●本处只能使用以下四类财务公式：")},
         {}},
        {411,
         QString(),
         {QStringLiteral("●报表不平、不对的修正方法："), QStringLiteral("●报表生成的原理、及公式的含义，请见【报表设计】界面的说明。")},
         {QStringLiteral("　　　　　? cw(1250,1)+cw(1555,1) ")}},
        {505,
         QStringLiteral("关于汇总统计的说明"),
         {QStringLiteral("●可以勾选一个或多个项目进行汇总统计，比如："), QStringLiteral("●勾选：[最后一个勾选项目作为列名]的说明："),
          QStringLiteral("●列数太多时的处理方法：")},
         {}},
    };
    // Only the counts are compared, so a topic number added without a matching case fails here
    // before any topic is checked.
    ASSERT_EQ(std::size(cases), HelpTopicNumbers().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        EXPECT_TRUE(QFile::exists(HelpTopicResource(c.topic)));
        const HelpTopic t = LoadHelpTopic(c.topic);
        EXPECT_EQ(t.caption, c.caption);
        const auto at = headingPositions(t.lines, c.headings);
        // A heading that is not found empties the vector and fails this check. Because it is an
        // ASSERT, it ends the whole test, so later cases go unchecked.
        ASSERT_EQ(at.size(), static_cast<size_t>(c.headings.size()));
        for (size_t i = 0; i < at.size(); ++i) {
            // A section runs to the next heading, or to the end of the topic for the last one. For
            // example, headings at 2 and 9 in 20 lines give sections 3..8 and 10..19.
            const qsizetype end = i + 1 < at.size() ? at[i + 1] : t.lines.size();
            EXPECT_GE(nonEmpty(t.lines, at[i] + 1, end), 3) << c.headings[int(i)].toStdString();
        }
        for (const QString& line : c.contains)
            EXPECT_TRUE(t.lines.contains(line)) << line.toStdString();
    }
    // Topic 8: the eight numbered steps between its two headings.
    const QStringList eight = LoadHelpTopic(8).lines;
    qsizetype step = eight.indexOf(QStringLiteral("●按照以下顺序操作："));
    for (int k = 1; k <= 8; ++k) {
        const QString prefix = QStringLiteral("　%1)").arg(k);
        // Advances to the next line that starts with a full-width space, k and ")". Each search
        // continues from the previous step, so steps must appear in order 1 to 8. A step that is
        // not found leaves step at eight.size().
        while (++step < eight.size() && !eight[step].startsWith(prefix)) {
        }
        // A step that is not found, or one found after the note, fails here; the message gives k.
        EXPECT_LT(step, eight.indexOf(QStringLiteral("注：可利用的格式随你的选择而变化！"))) << k;
    }

    const HelpTopic none = LoadHelpTopic(4);
    EXPECT_FALSE(QFile::exists(HelpTopicResource(4)));
    EXPECT_TRUE(none.caption.isEmpty());
    // A topic with no content still yields one empty line for the window, not an empty list.
    EXPECT_EQ(HelpWindowLines(none), QStringList{QString()});
}

TEST(Help, ShowHelpShowsTheTopicInTheOneHelpWindow)
{
    struct Seen {
        QString title, text;
    };
    const auto show = [](int topic) {
        Seen seen;
        // The timer can only fire inside an event loop, and the test relies on ShowHelp running
        // one while the window is modal. Closing the window lets ShowHelp return with seen filled.
        QTimer::singleShot(0, [&] {
            // If the active modal widget is not a TfrmHelp, nothing is recorded and seen stays
            // empty.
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
    // The text opens with an empty line before the first heading; the caption appears only as the
    // window title.
    EXPECT_TRUE(five.text.startsWith(QStringLiteral("\n●如何查询、输入(新增)、插入、删除、修改一张凭证\n")));
    TfrmHelp* first = HelpWindow();
    ASSERT_NE(first, nullptr);

    const Seen missing = show(4);
    EXPECT_EQ(missing.title, QString());
    EXPECT_EQ(missing.text, QString());
    // The closed window from topic 5 is the one shown again for topic 4.
    EXPECT_EQ(HelpWindow(), first);
    EXPECT_EQ(first->size(), QSize(753, 670));
}
