#pragma once
// The main window: the program's only menu. Six sections on the left; pointing at one shows its
// entries in the central panel, clicking an entry's icon opens its module window modally.
#include "basics/QuickPick.h"
#include "foundation/AppContext.h"
#include "frame/Navigation.h"
#include "widgets/ModuleRegistry.h"

#include <QMainWindow>
#include <array>

class QDialog;
class QLabel;
class QPlainTextEdit;
class QTimer;

namespace korvel {

// The module windows of every subsystem that the navigation opens; pickers is the process's
// pick-dialog state, kept by the caller for as long as the registry.
ModuleRegistry NavigationModules(PickerState& pickers);

class FlowArrows;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    TfrmMain(const Session& session, const ModuleRegistry& modules, QWidget* parent = nullptr);

    // What pointing at a section, pointing at an entry caption and clicking an icon do.
    void hoverSection(int section);
    void hoverEntryCaption(int place);
    EntryOutcome openEntry(int section, int index);
    int currentSection() const { return currentSection_; }
    bool bannerRunning() const;

    QLabel* lblHeader;
    QLabel* lblBanner;
    std::array<QLabel*, 6> lblSections;
    QWidget* pnlCentral;
    QLabel* imgCentral;
    QLabel* lblHint;
    std::array<QLabel*, kEntryPlaces> imgEntries;
    std::array<QLabel*, kEntryPlaces> lblEntries;
    QPlainTextEdit* memoHelp;
    QLabel* lblDataRoot;
    QLabel* lblDemo;
    QLabel* lblUDisk;
    QLabel* lblManual;
    QTimer* tmrBanner;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showHelpText(const QStringList& text, bool trailingBlank);
    void showGeneralIntroduction();
    void startBanner();
    void stopBanner();
    void bannerTick();
    // Creates the module, shows it modally and destroys it; false when no such module exists.
    bool runModule(const QString& module);
    void openDataFolder();
    void openDemonstration();
    void openManual();
    void setLinkHighlight(QLabel* link, bool on);

    FlowArrows* arrows_;
    int currentSection_ = 0;  // none before the first hover
    int bannerStep_ = 0;
    QString bannerText_;
    bool moduleOpen_ = false;
    bool demoRunning_ = false;
    bool bannerHovered_ = false;
    Session session_;
    const ModuleRegistry& modules_;
};

} // namespace korvel
