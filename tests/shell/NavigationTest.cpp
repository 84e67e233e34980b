/*
 * Tests the main window's navigation. This covers the static table of six sections and their
 * entries, and the geometry the layout functions give each entry place. It also covers the order
 * in which opening an entry checks rights, account sets and module availability. The window's
 * reactions to clicks, hovers, the agent settings and the banner timer are tested too. Window
 * tests create a TempDataRoot first and register account sets when they need them, then watch
 * prompts through PromptGuard and open dialogs through dialogCount.
 */
#include "foundation/AppContext.h"
#include "frame/Navigation.h"
#include "frame/Rights.h"
#include "foundation/Settings.h"
#include "shell/myMain.h"
#include "database/MyDBUtils.h"
#include "datastore/ui/MyScZt.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;

namespace {

// The prompt expected when no account set can be used; in the click test both registered sets are
// paused, so an entry that changes data gets it.
const QString kPausedMessage = QStringLiteral(
    "系统中没有帐套  或 \n\n帐套被暂停而无法更改其中的数据！\n\n注：可在[帐套管理]-[创建帐套]中增加帐套；\n"
    "　　可在[帐套管理]-[删除或暂停帐套]中恢复被暂停的帐套。");

// Registers a set that points at cw1.mdb. A failed insert ends only this helper, so the calling
// test keeps running with fewer sets.
void registerSet(const QString& mc, bool paused)
{
    ASSERT_TRUE(ExecuteSql(QStringLiteral("cwSys.mdb"),
                           QStringLiteral("insert into ztGL (mc, pause, dbname, beginYear, beginMonth, jzYear, jzMonth) "
                                          "values (?, ?, 'cw1.mdb', 2024, 1, 2024, 1)"),
                           {mc, paused}));
}

// A rights string with the given codes denied.
QString rightsDenying(std::initializer_list<int> codes)
{
    // Starts with every right granted, then clears each denied code at its 1-based RightPosition;
    // for example, position 5 clears index 4.
    QString r(kRightsLength, QLatin1Char('1'));
    for (int c : codes)
        r[RightPosition(c) - 1] = QLatin1Char('0');
    return r;
}

int dialogCount()
{
    int n = 0;
    // Only top-level dialogs are counted, so a module that opens modally and is deleted on close
    // leaves the count unchanged.
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<QDialog*>(w) != nullptr;
    return n;
}

} // namespace

TEST(Navigation, SectionsHoldTheirEntriesWithRightsOfTheTable)
{
    // Entry counts for sections 1 to 6, looked up by s.number − 1; they add up to 37, the total
    // checked below.
    const std::vector<int> counts = {5, 4, 3, 12, 5, 8};
    ASSERT_EQ(NavSections().size(), counts.size());
    for (const NavSection& s : NavSections()) {
        const auto entries = SectionEntries(s.number);
        EXPECT_EQ(static_cast<int>(entries.size()), counts[s.number - 1]) << s.number;
        // Indices run from 1 to n without gaps, each entry's parent right is its section's, and
        // every entry code has a place in the rights string.
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i]->index, static_cast<int>(i) + 1);
            EXPECT_EQ(entries[i]->parentCode, s.rightCode);
            EXPECT_GT(RightPosition(entries[i]->entryCode), 0) << entries[i]->caption.toStdString();
            EXPECT_FALSE(entries[i]->text.isEmpty());
        }
    }
    EXPECT_EQ(NavEntries().size(), 37u);

    struct Case {
        int section, index;
        const char* caption;
        const char* module;
        int entryCode;
        Picker picker;
    };
    // Spot checks across all six sections, including which entries offer a picker of active sets,
    // of all sets or none.
    const Case cases[] = {
        {1, 1, "创建新账套", "TfrmZtAdd", 11, Picker::None},
        {1, 4, "修改账套启用年月", "TfrmZTModiYM", 19, Picker::All},
        {2, 1, "会计科目与辅助科目设置", "TfrmJcKjFz", 31, Picker::Active},
        {2, 4, "报表设计", "TfrmJcBb", 43, Picker::Active},
        {3, 1, "凭证输入", "TfrmPzSr", 51, Picker::Active},
        {4, 1, "凭证一览表", "TfrmScPz1", 71, Picker::All},
        {4, 6, "明细账(三栏、数量等)", "TfrmScMxAndFz", 76, Picker::All},
        {4, 12, "导出全套凭证账簿报表", "TfrmQtExp2", 82, Picker::None},
        {5, 2, "科目借贷余交叉表", "TfrmScCrossTab", 92, Picker::None},
        {5, 5, "快捷会计报表", "TfrmQtBB", 95, Picker::None},
        {6, 1, "账套状态", "TfrmScZt", 101, Picker::None},
        {6, 2, "运行参数设置", "TfrmParams", 102, Picker::None},
        {6, 4, "会计科目与辅助科目", "TfrmSc2Kms", 104, Picker::All},
        {6, 8, "摘要维护", "TfrmQtZy", 108, Picker::None},
    };
    for (const Case& c : cases) {
        const NavEntry* e = FindNavEntry(c.section, c.index);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(e->module, QString::fromLatin1(c.module));
        EXPECT_EQ(e->entryCode, c.entryCode);
        EXPECT_EQ(e->picker, c.picker) << c.caption;
    }
    EXPECT_EQ(FindNavSection(1)->label, QStringLiteral(" 账 套 管 理"));
    EXPECT_EQ(FindNavSection(4)->label, QStringLiteral("输出：基本"));
}

TEST(Navigation, EntryPlacesFollowTheLayoutFormula)
{
    struct Case {
        int section, i, left, top;
    };
    // i is the zero-based place; {2, 3} is section 2's fourth entry, the same place the hover test
    // finds at 432, 220.
    const Case cases[] = {
        {4, 0, 100, 45}, {4, 5, 265, 165}, {4, 11, 595, 285},
        {2, 1, 432, 65}, {2, 3, 432, 220}, {3, 2, 570, 140}, {6, 7, 325, 285},
    };
    for (const Case& c : cases) {
        const NavSection& s = *FindNavSection(c.section);
        // Icons are 50×50, and the 65×35 caption sits directly below the icon and spans its whole
        // width.
        EXPECT_EQ(EntryIconRect(s, c.i), QRect(c.left, c.top, 50, 50)) << c.section << "/" << c.i;
        const QRect caption = EntryCaptionRect(s, c.i);
        EXPECT_EQ(caption.top(), c.top + 50);
        EXPECT_EQ(caption.size(), QSize(65, 35));
        EXPECT_LE(caption.left(), c.left);
        EXPECT_GE(caption.right(), c.left + 49);
    }
    // 800 is the widest screen width for which the window is maximised.
    EXPECT_TRUE(MaximizeForScreenWidth(800));
    EXPECT_FALSE(MaximizeForScreenWidth(801));
}

TEST(Navigation, DecisionStopsAtTheFirstRefusingCheck)
{
    struct Case {
        bool right, accountSet, built;
        EntryOutcome outcome;
        const char* calls;
    };
    // The checks run in the order right, account set, module, and a refusal ends the chain: a
    // missing set gives "RA" and no module check.
    const Case cases[] = {
        {false, true, true, EntryOutcome::RightRefused, "R"},
        {true, false, true, EntryOutcome::NoAccountSet, "RA"},
        {true, true, false, EntryOutcome::NotBuilt, "RAM"},
        {true, true, true, EntryOutcome::Open, "RAM"},
    };
    for (const Case& c : cases) {
        PromptGuard p;
        QString calls;
        // Starts as true, so the later check proves the callback was asked to leave paused sets
        // out.
        bool includePaused = true;
        EntryChecks checks;
        checks.checkRight = [&](int parent, int entry) {
            calls += QLatin1Char('R');
            EXPECT_EQ(parent, 50);
            EXPECT_EQ(entry, 51);
            return c.right;
        };
        checks.accountSetPresent = [&](bool paused) {
            calls += QLatin1Char('A');
            includePaused = paused;
            return c.accountSet;
        };
        checks.moduleBuilt = [&](const QString& module) {
            calls += QLatin1Char('M');
            EXPECT_EQ(module, QStringLiteral("TfrmPzSr"));
            return c.built;
        };
        EXPECT_EQ(DecideEntryOpen(session(), *FindNavEntry(3, 1), checks), c.outcome);
        EXPECT_EQ(calls, QString::fromLatin1(c.calls));
        if (calls.contains(QLatin1Char('A'))) {
            EXPECT_FALSE(includePaused);  // voucher entry changes data: paused sets are left out
        }
        // With the checks replaced, only the not-built outcome shows a prompt of its own.
        EXPECT_EQ(p->messages, c.outcome == EntryOutcome::NotBuilt ? QStringList{kNotBuiltMessage} : QStringList{});
    }
    // An entry without a picker never asks for account sets.
    QString calls;
    // Positional initialisation in the order: right check, account-set check, module check.
    EntryChecks checks{[&](int, int) { calls += QLatin1Char('R'); return true; },
                       [&](bool) { calls += QLatin1Char('A'); return false; },
                       [&](const QString&) { calls += QLatin1Char('M'); return true; }};
    // Entry 6/2 has no picker (see the table test), so the account-set check is skipped.
    EXPECT_EQ(DecideEntryOpen(session(), *FindNavEntry(6, 2), checks), EntryOutcome::Open);
    EXPECT_EQ(calls, QStringLiteral("RM"));
}

TEST(Navigation, ClickedEntriesAreCheckedBeforeAnyModuleIsCreated)
{
    TempDataRoot root;
    // Both sets are paused, so the picker for entries that change data finds nothing.
    registerSet(QStringLiteral("甲公司"), true);
    registerSet(QStringLiteral("乙公司"), true);
    PickerState pickers;
    const ModuleRegistry modules = NavigationModules(pickers);
    TfrmMain main(session(), modules);

    struct Case {
        QString rights;
        int section, index;
        EntryOutcome outcome;
        QString message;
    };
    // The refusal for 3/1 names the section and the entry, while the one for 4/1 names only the
    // section label.
    const Case cases[] = {
        {rightsDenying({51}), 3, 1, EntryOutcome::RightRefused, QStringLiteral("对不起！你没有【日常业务--凭证输入】的权限！")},
        {rightsDenying({70}), 4, 1, EntryOutcome::RightRefused, QStringLiteral("对不起！你没有【输出：基本】的权限！")},
        // Every account set paused: a module that changes data does not open ...
        {QString(), 3, 1, EntryOutcome::NoAccountSet, kPausedMessage},
        // ... one that only reads gets past the picker (and is not built yet).
        {QString(), 4, 1, EntryOutcome::NotBuilt, kNotBuiltMessage},
        {QString(), 1, 2, EntryOutcome::NotBuilt, kNotBuiltMessage},
    };
    // The baseline of open dialogs: no outcome here may leave a dialog behind or start the banner.
    const int dialogs = dialogCount();
    for (const Case& c : cases) {
        PromptGuard p;
        testContext().userRights = c.rights;
        EXPECT_EQ(main.openEntry(c.section, c.index), c.outcome) << c.section << "." << c.index;
        EXPECT_EQ(p->messages, QStringList{c.message});
        EXPECT_EQ(dialogCount(), dialogs);
        EXPECT_FALSE(main.bannerRunning());
    }
}

TEST(Navigation, BuiltModuleOpensModallyAndIsDestroyedOnClose)
{
    TempDataRoot root;
    registerSet(QStringLiteral("甲公司"), true);
    PickerState pickers;
    const ModuleRegistry modules = NavigationModules(pickers);
    TfrmMain main(session(), modules);
    PromptGuard p;
    const int dialogs = dialogCount();
    QString seen;
    // The zero-delay timer fires inside openEntry's modal loop. It records the group title, which
    // shows the set count, and closes the window so that openEntry can return.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<TfrmScZt*>(QApplication::activeModalWidget())) {
            seen = w->grpZt->title();
            w->close();
        }
    });
    EXPECT_EQ(main.openEntry(6, 1), EntryOutcome::Open);
    EXPECT_EQ(seen, QStringLiteral("现有账套( 共 1 个)"));
    EXPECT_TRUE(p->messages.isEmpty());
    // The count is the same as before, so the closed module did not stay behind as a top-level
    // dialog.
    EXPECT_EQ(dialogCount(), dialogs);
}

TEST(Navigation, HoverShowsSectionEntriesAndTexts)
{
    TempDataRoot root;
    PickerState pickers;
    const ModuleRegistry modules = NavigationModules(pickers);
    TfrmMain main(session(), modules);
    EXPECT_EQ(main.currentSection(), 0);
    // The general introduction: 9 lines with empty lines between them.
    EXPECT_EQ(main.memoHelp->toPlainText().split(QLatin1Char('\n')).size(), 17);
    EXPECT_EQ(main.memoHelp->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Section 2 has 4 entries, so places 0 to 3 show and the rest are hidden; the section text
    // needs no scroll bar.
    main.hoverSection(2);
    EXPECT_EQ(main.currentSection(), 2);
    EXPECT_TRUE(main.imgCentral->isHidden());
    for (int i = 0; i < kEntryPlaces; ++i)
        EXPECT_EQ(main.imgEntries[i]->isHidden(), i >= 4) << i;
    EXPECT_EQ(main.imgEntries[3]->geometry(), QRect(432, 220, 50, 50));
    EXPECT_EQ(main.lblEntries[3]->text(), QStringLiteral("报表设计"));
    EXPECT_EQ(main.memoHelp->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    main.hoverSection(1);  // a text that ends with an empty line
    EXPECT_EQ(main.memoHelp->toPlainText(),
              QStringLiteral("●本部分可以创建账套、复制与接收账套、删除账套、修改账套信息。\n\n"
                             "●一个单位(公司、企业、学校、组织等)的账叫做一个账套。\n"));
    // Hovering a caption replaces the section text with that entry's own text.
    main.hoverEntryCaption(2);
    EXPECT_EQ(main.memoHelp->toPlainText(),
              QStringLiteral("●暂停账套：账套暂停后无法输入数据，但仍可查询打印，需要时可恢复正常；\n\n"
                             "●删除账套：彻底删除其所有数据，今后不可恢复。"));
    // Section 1 has 5 entries, so place 5 stays hidden.
    EXPECT_TRUE(main.imgEntries[5]->isHidden());
}

TEST(Navigation, HeaderAndBannerComeFromTheAgentSection)
{
    struct Case {
        AgentInfo agent;
        QString header, banner;
    };
    const QString pub = PublisherLine();
    // Without ag1, both the header and the banner are the publisher line. With ag1, the banner is
    // 使用者： followed by the first field. The header falls back to the publisher line when only the
    // first field is set.
    const Case cases[] = {
        {{false, QStringLiteral("x"), QStringLiteral("a"), {}, {}}, pub, pub},
        {{true, QStringLiteral("某代理记账公司"), QStringLiteral("张三"), QString(), QStringLiteral("电话 123")},
         QStringLiteral("使用者信息\n张三\n\n电话 123"), QStringLiteral("使用者：某代理记账公司")},
        {{true, QStringLiteral("某公司"), {}, {}, {}}, pub, QStringLiteral("使用者：某公司")},
    };
    for (const Case& c : cases) {
        const HeaderTexts t = HeaderFromAgent(c.agent);
        EXPECT_EQ(t.header, c.header);
        EXPECT_EQ(t.banner, c.banner);
    }

    TempDataRoot root;
    EXPECT_FALSE(ReadAgentInfo(testContext().settingsFile()).hasAg1);
    // ag1 is written empty and yet hasAg1 turns true, so the key's presence is what counts.
    WriteSetting(testContext().settingsFile(), QStringLiteral("Agent"), QStringLiteral("ag1"), QString());
    WriteSetting(testContext().settingsFile(), QStringLiteral("Agent"), QStringLiteral("ag0"), QStringLiteral("某公司"));
    const AgentInfo a = ReadAgentInfo(testContext().settingsFile());
    EXPECT_TRUE(a.hasAg1);
    PickerState pickers;
    const ModuleRegistry modules = NavigationModules(pickers);
    TfrmMain main(session(), modules);
    EXPECT_EQ(main.lblHeader->text(), pub);
    // Five ticks show the first five characters of 使用者：某公司, one more character per tick.
    for (int i = 0; i < 5; ++i)
        QMetaObject::invokeMethod(main.tmrBanner, "timeout", Qt::DirectConnection);
    EXPECT_EQ(main.lblBanner->text(), QStringLiteral("使用者：某"));
}

TEST(Navigation, BannerStepsRunToFiftyFourAndStartAgain)
{
    const QString text = QStringLiteral("使用者：某代理记账公司");
    // Step 0 advances to 1 with a new colour and the first character. At 24 the whole text is
    // shown and turns bold, at 25 the bold ends, and kBannerSteps wraps back to 1.
    BannerFrame f = NextBannerFrame(0, text);
    EXPECT_EQ(f.step, 1);
    EXPECT_TRUE(f.newColour);
    EXPECT_EQ(f.text, QStringLiteral("使"));
    f = NextBannerFrame(24, text);
    EXPECT_TRUE(f.boldChanges && f.bold);
    EXPECT_EQ(f.text, text);
    f = NextBannerFrame(25, text);
    EXPECT_TRUE(f.boldChanges && !f.bold);
    f = NextBannerFrame(kBannerSteps, text);
    EXPECT_EQ(f.step, 1);
    EXPECT_FALSE(NextBannerFrame(1, text).newColour);
}

TEST(Navigation, ALargeWindowKeepsThePanelsTogether)
{
    TempDataRoot root;
    PickerState pickers;
    const ModuleRegistry modules = NavigationModules(pickers);
    TfrmMain main(session(), modules);
    // Laid out as maximised on a common screen (the test screen is smaller).
    QWidget* central = main.centralWidget();
    // Lays out the central widget at 1366×720 directly, without resizing the window itself.
    central->layout()->setGeometry(QRect(0, 0, 1366, 720));
    const QRect panel = main.pnlCentral->geometry();
    const QRect help = main.memoHelp->geometry();
    // The help text shares the panel's left edge and width and starts at most 10 px below the
    // panel.
    EXPECT_EQ(help.left(), panel.left());
    EXPECT_EQ(help.width(), panel.width());
    EXPECT_LE(help.top() - panel.bottom(), 10);
    EXPECT_LE(main.lblSections[0]->geometry().top(), panel.top() + 1);
    // The data-root line stays at the bottom.
    EXPECT_GT(main.lblDataRoot->geometry().top(), 720 - 40);
}
