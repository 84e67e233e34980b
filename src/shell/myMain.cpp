/*
 * Builds the module registry and the main window that opens its dialogs by module name. The window
 * lists navigation sections on the left. Hovering a section lays out its entry icons and captions
 * on the central panel, where FlowArrows draws the arrows between them, and hovering a section, a
 * caption or a link fills the help box. A banner timer animates the header text. It is started and
 * stopped by window activation, application state, hovering the banner, open modules and the
 * running demonstration, and startBanner refuses to start it while any of those flags is set.
 */
#include "shell/myMain.h"

#include "basics/ui/BasicsModules.h"
#include "datastore/ui/DatastoreModules.h"
#include "foundation/Prompt.h"
#include "foundation/Settings.h"
#include "frame/ui/FrameModules.h"
#include "ledgers/ui/LedgersModules.h"
#include "reports/ui/ReportsModules.h"
#include "vouchers/ui/VouchersModules.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

// The icons are compiled into this library; registered by hand so that they are there however
// the library is linked.
static void initIconResource() { Q_INIT_RESOURCE(icons); }

namespace korvel {

// Each area adds its dialogs to the one registry; pickers is passed to the basics and vouchers
// areas only.
ModuleRegistry NavigationModules(PickerState& pickers)
{
    ModuleRegistry registry;
    RegisterFrameModules(registry);
    RegisterDatastoreModules(registry);
    RegisterBasicsModules(registry, pickers);
    RegisterVouchersModules(registry, pickers);
    RegisterReportsModules(registry);
    RegisterLedgersModules(registry);
    return registry;
}

// The flow arrows between the entries of a section, drawn under the entry places.
class FlowArrows : public QWidget {
public:
    explicit FlowArrows(QWidget* parent)
        : QWidget(parent)
    {
        // Transparent to the mouse, so the overlay never takes hovers or clicks from the widgets
        // under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setSection(const NavSection* s)
    {
        section_ = s;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!section_)
            return;
        const NavSection& s = *section_;
        const int count = static_cast<int>(SectionEntries(s.number).size());
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour(0x4a, 0x6f, 0xa5);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // An arrow "after" n runs from place n-1 to place n, both 0-based. Values at or past the
        // entry count are skipped, so with 4 entries, after 2 joins places 1 and 2 and after 4 is
        // dropped.
        for (int after : s.arrowsAfter) {
            if (after >= count)
                continue;
            const QRect a = EntryIconRect(s, after - 1);
            const QRect b = EntryIconRect(s, after);
            // The same top means the same row, and the arrow then runs horizontally, 10 pixels
            // clear of both icons.
            if (a.top() == b.top())
                arrow(p, colour, {QPointF(a.right() + 10, a.center().y()), QPointF(b.left() - 10, b.center().y())});
            else  // onto the next row: from under the caption to beside the next icon
                arrow(p, colour, {QPointF(EntryCaptionRect(s, after - 1).left() + 4, EntryCaptionRect(s, after - 1).bottom() + 4),
                                  QPointF(b.right() + 12, b.top() + 6)});
        }
        // The return arrow needs two entries. It runs down from the last caption to 28 pixels
        // below its bottom, across, and back up to the first caption.
        if (s.arrowBack && count > 1) {
            const QRect first = EntryCaptionRect(s, 0);
            const QRect last = EntryCaptionRect(s, count - 1);
            const qreal y = last.bottom() + 28;
            arrow(p, colour,
                  {QPointF(last.center().x(), last.bottom() + 6), QPointF(last.center().x(), y),
                   QPointF(first.center().x(), y), QPointF(first.center().x(), first.bottom() + 6)});
        }
    }

private:
    // Draws the polyline, then fills a triangle at its last point: two sides 10 pixels long at 25
    // degrees either side of the line back to the previous point. points must hold at least two
    // points.
    static void arrow(QPainter& p, const QColor& colour, const QVector<QPointF>& points)
    {
        p.drawPolyline(points.data(), points.size());
        const QPointF tip = points.last();
        const QPointF from = points[points.size() - 2];
        const QLineF back(tip, from);
        QLineF l1 = back, l2 = back;
        l1.setLength(10);
        l2.setLength(10);
        l1.setAngle(back.angle() + 25);
        l2.setAngle(back.angle() - 25);
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(l1.p2());
        head.lineTo(l2.p2());
        head.closeSubpath();
        p.fillPath(head, colour);
    }

    const NavSection* section_ = nullptr;
};

namespace {

constexpr int kPanelWidth = 700;
constexpr int kPanelHeight = 400;

QLabel* linkLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("QLabel { color: #1d4f91; padding: 3px 6px; }"));
    return l;
}

// The largest font up to 12 pixels with which the caption fits its 65 × 35 place.
QFont captionFont(const QString& caption)
{
    QFont f = QApplication::font();
    // Tries sizes from 12 down to 9 pixels. If even 9 does not fit, the loop ends with 9 still
    // set, and that size is used.
    for (int px = 12; px >= 9; --px) {
        f.setPixelSize(px);
        const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, kCaptionWidth, 1000),
                                                        Qt::TextWordWrap | Qt::AlignHCenter, caption);
        if (need.height() <= kCaptionHeight && need.width() <= kCaptionWidth)
            break;
    }
    return f;
}

QString sectionStyle(bool current)
{
    return current ? QStringLiteral("QLabel { color: white; background: #2f64a8; border: 1px solid #1f4f8a;"
                                    " border-radius: 6px; padding: 10px 8px; }")
                   : QStringLiteral("QLabel { color: #1f3f66; background: #e3ecf7; border: 1px solid #b8cbe3;"
                                    " border-radius: 6px; padding: 10px 8px; }");
}

} // namespace

TfrmMain::TfrmMain(const Session& session, const ModuleRegistry& modules, QWidget* parent)
    : QMainWindow(parent), session_(session), modules_(modules)
{
    // Registered before any ":/icons/" path below is loaded.
    initIconResource();
    setWindowTitle(kAppTitle);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainBackground"));
    central->setStyleSheet(QStringLiteral("#mainBackground { background: #f5f8fc; }"));
    auto* grid = new QGridLayout(central);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(8);

    lblHeader = new QLabel(central);
    lblHeader->setStyleSheet(QStringLiteral("QLabel { color: #34506f; }"));
    lblHeader->setWordWrap(true);
    lblHeader->setFixedWidth(150);
    grid->addWidget(lblHeader, 0, 0, Qt::AlignTop);

    lblBanner = new QLabel(central);
    QFont bf = lblBanner->font();
    bf.setPixelSize(22);
    lblBanner->setFont(bf);
    lblBanner->setMinimumHeight(48);
    lblBanner->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblBanner->installEventFilter(this);
    grid->addWidget(lblBanner, 0, 1, 1, 2);

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    // lblSections has a fixed size, which decides how many NavSections are shown. Label i shows
    // NavSections()[i] and stands for section number i+1 in hoverSection and eventFilter.
    for (size_t i = 0; i < lblSections.size(); ++i) {
        QLabel* l = new QLabel(NavSections()[i].label, central);
        QFont f = l->font();
        f.setPixelSize(16);
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(sectionStyle(false));
        l->installEventFilter(this);
        lblSections[i] = l;
        left->addWidget(l);
    }
    left->addStretch();
    grid->addLayout(left, 1, 0);

    pnlCentral = new QWidget(central);
    pnlCentral->setObjectName(QStringLiteral("centralPanel"));
    pnlCentral->setFixedSize(kPanelWidth, kPanelHeight);
    pnlCentral->setStyleSheet(QStringLiteral("#centralPanel { background: white; border: 1px solid #c9d6e6; }"));
    lblHint = new QLabel(PanelHint(), pnlCentral);
    lblHint->setStyleSheet(QStringLiteral("QLabel { color: #7a8797; }"));
    lblHint->setGeometry(12, 8, kPanelWidth - 24, 22);
    imgCentral = new QLabel(pnlCentral);
    imgCentral->setPixmap(QIcon(QStringLiteral(":/icons/main.svg")).pixmap(QSize(320, 200)));
    // Centred horizontally and 10 pixels below centre: on the 700 × 400 panel, the 320 × 200
    // picture sits at (190, 110).
    imgCentral->setGeometry((kPanelWidth - 320) / 2, (kPanelHeight - 200) / 2 + 10, 320, 200);
    // The arrows are made before the entry places, so the icons and captions, as later siblings,
    // lie on top of them.
    arrows_ = new FlowArrows(pnlCentral);
    arrows_->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    // A fixed pool of places is made once and kept hidden; hoverSection moves and shows as many as
    // the current section has.
    for (int i = 0; i < kEntryPlaces; ++i) {
        imgEntries[i] = new QLabel(pnlCentral);
        imgEntries[i]->setCursor(Qt::PointingHandCursor);
        imgEntries[i]->installEventFilter(this);
        imgEntries[i]->hide();
        lblEntries[i] = new QLabel(pnlCentral);
        lblEntries[i]->setWordWrap(true);
        lblEntries[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        lblEntries[i]->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
        lblEntries[i]->installEventFilter(this);
        lblEntries[i]->hide();
    }
    grid->addWidget(pnlCentral, 1, 1);

    auto* links = new QVBoxLayout;
    lblDemo = linkLabel(QStringLiteral("看演示、学操作"), central);
    lblUDisk = linkLabel(QStringLiteral("U盘使用"), central);
    lblManual = linkLabel(QStringLiteral("操作手册"), central);
    for (QLabel* l : {lblDemo, lblUDisk, lblManual}) {
        l->installEventFilter(this);
        links->addWidget(l);
    }
    links->addStretch();
    grid->addLayout(links, 2, 0);

    memoHelp = new QPlainTextEdit(central);
    memoHelp->setReadOnly(true);
    memoHelp->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoHelp->setFixedHeight(170);
    memoHelp->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #fffdf3; color: #333; }"));
    grid->addWidget(memoHelp, 2, 1);

    // A larger window (maximised) keeps the panel, the help box and the sections together: the
    // room left over goes to the right and below them, the data-root line stays at the bottom.
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    lblDataRoot = linkLabel(QString(), central);
    lblDataRoot->installEventFilter(this);
    grid->addWidget(lblDataRoot, 4, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(3, 1);
    setCentralWidget(central);

    const HeaderTexts texts = HeaderFromAgent(ReadAgentInfo(session_.app.settingsFile()));
    lblHeader->setText(texts.header);
    bannerText_ = texts.banner;
    showGeneralIntroduction();

    tmrBanner = new QTimer(this);
    tmrBanner->setInterval(kBannerIntervalMs);
    connect(tmrBanner, &QTimer::timeout, this, &TfrmMain::bannerTick);
    // The banner runs only while the application is active, in addition to the window activation
    // handled in event().
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            startBanner();
        else
            stopBanner();
    });

    if (const QScreen* s = screen(); s && MaximizeForScreenWidth(s->geometry().width()))
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool TfrmMain::bannerRunning() const { return tmrBanner->isActive(); }

void TfrmMain::showHelpText(const QStringList& text, bool trailingBlank)
{
    const QStringList lines = HelpBoxLines(text, trailingBlank);
    // The scroll bar is shown only when HelpBoxNeedsScrollBar says the lines need it, and hidden
    // otherwise.
    memoHelp->setVerticalScrollBarPolicy(HelpBoxNeedsScrollBar(lines.size()) ? Qt::ScrollBarAlwaysOn
                                                                             : Qt::ScrollBarAlwaysOff);
    memoHelp->setPlainText(lines.join(QLatin1Char('\n')));
}

void TfrmMain::showGeneralIntroduction() { showHelpText(GeneralIntroduction(), false); }

void TfrmMain::hoverSection(int section)
{
    const NavSection* s = FindNavSection(section);
    if (!s)
        return;
    imgCentral->hide();
    currentSection_ = section;
    // Every place is hidden first, so entries left from a section with more entries do not linger
    // on a shorter one.
    for (int i = 0; i < kEntryPlaces; ++i) {
        imgEntries[i]->hide();
        lblEntries[i]->hide();
    }
    // The arrows are detached while the places move and attached again afterwards; each setSection
    // schedules a repaint.
    arrows_->setSection(nullptr);
    // iconImage counts from 0 and the files count from 1, so iconImage 0 loads section1.svg.
    const QPixmap icon = QIcon(QStringLiteral(":/icons/section%1.svg").arg(s->iconImage + 1)).pixmap(QSize(kIconSize, kIconSize));
    const auto entries = SectionEntries(section);
    // Entries beyond kEntryPlaces are not shown.
    for (int i = 0; i < static_cast<int>(entries.size()) && i < kEntryPlaces; ++i) {
        imgEntries[i]->setGeometry(EntryIconRect(*s, i));
        imgEntries[i]->setPixmap(icon);
        imgEntries[i]->setToolTip(entries[i]->caption);
        lblEntries[i]->setGeometry(EntryCaptionRect(*s, i));
        lblEntries[i]->setFont(captionFont(entries[i]->caption));
        lblEntries[i]->setText(entries[i]->caption);
        imgEntries[i]->show();
        lblEntries[i]->show();
    }
    arrows_->setSection(s);
    for (size_t i = 0; i < lblSections.size(); ++i)
        lblSections[i]->setStyleSheet(sectionStyle(static_cast<int>(i) + 1 == section));
    showHelpText(s->text, s->trailingBlank);
}

void TfrmMain::hoverEntryCaption(int place)
{
    // Places count from 0 and entries from 1, so place 0 shows the help of entry 1 of the current
    // section.
    if (const NavEntry* e = FindNavEntry(currentSection_, place + 1))
        showHelpText(e->text, e->trailingBlank);
}

EntryOutcome TfrmMain::openEntry(int section, int index)
{
    const NavEntry* e = FindNavEntry(section, index);
    if (!e)
        return EntryOutcome::NotBuilt;
    stopBanner();
    // When a check refuses, the banner comes back with the next activation of the window.
    const EntryOutcome outcome = DecideEntryOpen(session_, *e, DefaultEntryChecks(session_, [this](const QString& m) { return modules_.has(m); }));
    // The banner restarts here only after an opened module; a refusal leaves it stopped.
    if (outcome == EntryOutcome::Open) {
        runModule(e->module);
        startBanner();
    }
    return outcome;
}

bool TfrmMain::runModule(const QString& module)
{
    std::unique_ptr<QDialog> window = modules_.create(module, session_, this);
    // An unknown module name gives no window, and false lets callers report it as not built.
    if (!window)
        return false;
    // While this is set, startBanner does nothing, so activation changes during the modal exec
    // cannot restart the timer.
    moduleOpen_ = true;
    stopBanner();
    window->exec();
    window.reset();
    // The shared account and auxiliary-account pickers are to be dropped here once they exist,
    // so that their lists are read afresh next time.
    moduleOpen_ = false;
    return true;
}

void TfrmMain::startBanner()
{
    // All three conditions must be clear: no demonstration, no modal module and no mouse on the
    // banner.
    if (!demoRunning_ && !moduleOpen_ && !bannerHovered_)
        tmrBanner->start();
}

void TfrmMain::stopBanner() { tmrBanner->stop(); }

void TfrmMain::bannerTick()
{
    // NextBannerFrame advances the step and says whether the colour and the boldness change on
    // this tick.
    const BannerFrame f = NextBannerFrame(bannerStep_, bannerText_);
    bannerStep_ = f.step;
    if (f.newColour) {
        auto* rng = QRandomGenerator::global();
        // Each component is drawn from 0 to 254, since bounded excludes its limit.
        const QColor c(rng->bounded(255), rng->bounded(255), rng->bounded(255));
        lblBanner->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(c.name()));
    }
    if (f.boldChanges) {
        QFont font = lblBanner->font();
        font.setBold(f.bold);
        lblBanner->setFont(font);
    }
    lblBanner->setText(f.text);
}

void TfrmMain::openDataFolder()
{
    stopBanner();
    // The banner is started again whether or not the module existed.
    if (!runModule(QStringLiteral("TfrmDspDir")))
        ShowMessage(session_.prompt, kNotBuiltMessage);
    startBanner();
}

void TfrmMain::openDemonstration()
{
    std::unique_ptr<QDialog> made = modules_.create(QStringLiteral("TfrmDemo"), session_, this);
    if (!made) {
        ShowMessage(session_.prompt, kNotBuiltMessage);
        return;
    }
    // Not modal: it works the other windows while it runs; the banner rests meanwhile.
    QDialog* demo = made.release();
    demo->setAttribute(Qt::WA_DeleteOnClose);
    // Places the demonstration at the left edge of the section column and the top of the central
    // panel, in screen coordinates.
    demo->move(lblSections[0]->mapToGlobal(QPoint(0, 0)).x(), pnlCentral->mapToGlobal(QPoint(0, 0)).y());
    demoRunning_ = true;
    stopBanner();
    connect(demo, &QObject::destroyed, this, [this] {
        demoRunning_ = false;
        startBanner();
    });
    demo->show();
}

void TfrmMain::openManual()
{
    const QString path = session_.app.dataRoot + ManualFileName();
    // A missing manual is reported with its full path instead of being opened.
    if (!QFileInfo::exists(path)) {
        ShowMessage(session_.prompt, ManualMissingMessage(path));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TfrmMain::setLinkHighlight(QLabel* link, bool on)
{
    link->setStyleSheet(on ? QStringLiteral("QLabel { color: #c0392b; text-decoration: underline; padding: 3px 6px; }")
                           : QStringLiteral("QLabel { color: #1d4f91; padding: 3px 6px; }"));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    for (size_t i = 0; i < lblSections.size(); ++i)
        if (watched == lblSections[i] && type == QEvent::Enter)
            hoverSection(static_cast<int>(i) + 1);
    for (int i = 0; i < kEntryPlaces; ++i) {
        if (watched == lblEntries[i] && type == QEvent::Enter)
            hoverEntryCaption(i);
        if (watched == imgEntries[i]) {
            // Presses on an entry icon are swallowed, and only a left-button release opens the
            // entry, numbered place + 1 in the current section.
            if (type == QEvent::MouseButtonPress)
                return true;
            if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                openEntry(currentSection_, i + 1);
                return true;
            }
        }
    }
    if (watched == lblBanner) {
        if (type == QEvent::Enter) {
            // The flag keeps the banner paused and red until the mouse leaves. The next tick that
            // brings a new colour replaces the red.
            bannerHovered_ = true;
            stopBanner();
            lblBanner->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        } else if (type == QEvent::Leave) {
            bannerHovered_ = false;
            startBanner();
        }
    }
    const bool isLink = watched == lblDataRoot || watched == lblDemo || watched == lblUDisk || watched == lblManual;
    if (isLink) {
        auto* link = static_cast<QLabel*>(watched);
        if (type == QEvent::Enter) {
            setLinkHighlight(link, true);
            if (link == lblDemo)
                showHelpText(DemoLinkText(), false);
            else if (link == lblUDisk)
                showHelpText(RemovableDriveLinkText(session_.app.exeFolder), false);
            else if (link == lblManual)
                showHelpText(ManualLinkText(), false);
        } else if (type == QEvent::Leave) {
            setLinkHighlight(link, false);
        } else if (type == QEvent::MouseButtonPress) {
            return true;
        } else if (type == QEvent::MouseButtonRelease) {
            // The link was checked to be one of the four, so the final else is the manual.
            if (link == lblDataRoot)
                openDataFolder();
            else if (link == lblDemo)
                openDemonstration();
            else if (link == lblUDisk)
                ShowMessage(session_.prompt, RemovableDriveMessage());
            else
                openManual();
            return true;
        }
    }
    // Every event not consumed above goes on to the base class.
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        startBanner();
    else if (event->type() == QEvent::WindowDeactivate)
        stopBanner();
    return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    // Set on each show rather than in the constructor, because main builds this window before the
    // login dialog fills in the user.
    lblDataRoot->setText(DataRootLine(session_.app.userName, session_.app.dataRoot));
    QMainWindow::showEvent(event);
    startBanner();
}

void TfrmMain::mousePressEvent(QMouseEvent* event)
{
    // A click that reaches the window itself, not one consumed by a child, brings the general
    // introduction back into the help box.
    showGeneralIntroduction();
    QMainWindow::mousePressEvent(event);
}

} // namespace korvel
