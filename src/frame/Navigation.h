#pragma once
// What the main window shows and decides, without the window: the six sections and their
// entries, where each entry sits, the hover texts, the header and banner texts, and whether a
// clicked entry may open its module.
#include "foundation/AppContext.h"
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace korvel {

struct NavSection {
    int number;        // 1 to 6
    QString label;     // as shown on the left
    int rightCode;     // parent code of every entry of the section
    QStringList text;  // help-box text while the section is pointed at
    bool trailingBlank;
    // Layout of the entry places.
    int columns, leftOffset, topOffset, horizontalGap, verticalGap;
    int iconImage;                // index of the one icon all entries of the section show
    std::vector<int> arrowsAfter; // 1-based entries followed by a flow arrow
    bool arrowBack;               // an arrow from the last entry back to the first
};

// Whether the module works on a chosen account set, and which ones its picker offers: it opens
// only when the picker holds one. Modules that change an account set's data leave paused ones out.
enum class Picker { None, Active, All };

struct NavEntry {
    int section;      // 1 to 6
    int index;        // 1-based within the section
    QString caption;
    QString module;   // window class the entry opens
    int parentCode, entryCode;
    Picker picker;
    QStringList text; // help-box text while the caption is pointed at
    bool trailingBlank;
};

const std::vector<NavSection>& NavSections();
// All entries, section by section, in their order.
const std::vector<NavEntry>& NavEntries();
const NavSection* FindNavSection(int section);
const NavEntry* FindNavEntry(int section, int index);
std::vector<const NavEntry*> SectionEntries(int section);

// Entry places of the central panel.
inline constexpr int kEntryPlaces = 12;
inline constexpr int kIconSize = 50;
inline constexpr int kCaptionWidth = 65;
inline constexpr int kCaptionHeight = 35;
// Icon of entry i (0-based) relative to the central panel; its caption sits directly under it.
QRect EntryIconRect(const NavSection& s, int i);
QRect EntryCaptionRect(const NavSection& s, int i);

// Help box: lines with an empty line between consecutive ones (and after the last when
// trailingBlank); a box of 9 lines or more gets a vertical scroll bar.
QStringList HelpBoxLines(const QStringList& text, bool trailingBlank);
inline bool HelpBoxNeedsScrollBar(int lineCount) { return lineCount >= 9; }
QStringList GeneralIntroduction();
QString PanelHint();
QStringList DemoLinkText();
QStringList RemovableDriveLinkText(const QString& installFolder);
QStringList ManualLinkText();
QString RemovableDriveMessage();

// Header and banner from cw.ini [Agent].
struct AgentInfo {
    bool hasAg1 = false;  // the key is present, whatever its value
    QString ag0, ag1, ag2, ag3;
};
struct HeaderTexts {
    QString header;
    QString banner;
};
AgentInfo ReadAgentInfo(const QString& iniFile);
HeaderTexts HeaderFromAgent(const AgentInfo& agent);
QString PublisherLine();

QString DataRootLine(const QString& userName, const QString& dataRoot);

// The manual opened by the "操作手册" link, in the data root.
QString ManualFileName();
QString ManualMissingMessage(const QString& path);

// Banner animation: one step every 500 ms, steps 1 to 54 and round again.
inline constexpr int kBannerIntervalMs = 500;
inline constexpr int kBannerSteps = 54;
struct BannerFrame {
    int step;         // 1 to kBannerSteps
    QString text;     // the first `step` characters of the banner text
    bool newColour;   // pick a random colour
    bool bold;        // step 25 turns bold, step 26 back to normal
    bool boldChanges; // whether this step sets `bold`
};
BannerFrame NextBannerFrame(int previousStep, const QString& bannerText);

// The window opens maximized on screens this narrow or narrower.
inline bool MaximizeForScreenWidth(int width) { return width <= 800; }

// Opening an entry. The checks say their own refusals; the decision runs them in order and
// stops at the first that refuses.
struct EntryChecks {
    std::function<bool(int parentCode, int entryCode)> checkRight;
    std::function<bool(bool includePaused)> accountSetPresent;
    std::function<bool(const QString& module)> moduleBuilt;
};
// Rights of the logged-in operator, the account-set registry, and the given module table.
EntryChecks DefaultEntryChecks(const Session& s, std::function<bool(const QString& module)> moduleBuilt);

enum class EntryOutcome { RightRefused, NoAccountSet, NotBuilt, Open };
inline const QString kNotBuiltMessage = QStringLiteral("该功能尚在开发中，暂不能使用。");
// Rights, then the account-set picker where the module needs one, then whether the module
// exists (when not, says kNotBuiltMessage).
EntryOutcome DecideEntryOpen(const Session& s, const NavEntry& entry, const EntryChecks& checks);

} // namespace korvel
