/*
 * Stands in for driving an outside spreadsheet application: SpreadsheetSession owns the patchers
 * and writers it hands out and frees them together. The free functions find and start a desktop
 * program only to show a workbook. The order of candidate programs depends on the XLS_WPS run
 * parameter, read from the settings file on every call. FindDesktopLaunchers keeps only the
 * candidates found on the search path, each with its full path. SpreadsheetPresent and
 * OpenWorkbookInDesktop both walk that list. The desktop's generic opener comes last, and for
 * presence it counts only when xdg-mime reports a default program for the .xlsx type.
 */
#include "excel/Spreadsheet.h"

#include "foundation/Prompt.h"
#include "foundation/Settings.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace korvel::excel {

namespace {

const char kXlsxMime[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Falls back to "0" when the setting is missing.
QString XlsWps(const QString& iniFile)
{
    return korvel::ReadSetting(iniFile, QStringLiteral("RunParams"),
                               QStringLiteral("XLS_WPS"), QStringLiteral("0"));
}

QString LauncherText(const DesktopLauncher& l)
{
    // Joined with spaces only for showing in the details message, never for running.
    return l.arguments.isEmpty() ? l.program : l.program + u' ' + l.arguments.join(u' ');
}

// The program the desktop opens .xlsx files with, or empty when none is registered.
QString DesktopDefaultForXlsx()
{
    // Without xdg-mime on the search path no default can be learned, so the answer is empty.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return QString();
    QProcess p;
    p.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(kXlsxMime)});
    // Waits at most three seconds; a hung query is killed, given one more second to end, and
    // counts as no default.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return QString();
    }
    // A non-zero exit counts as no default; trimming drops the trailing newline of the output.
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QString();
}

QString MissingMessage()
{
    return QStringLiteral("你的机器里未安装 MicroSoft Excel、或 WPS。\n\r"
                          "　（或虽有安装 Excel 但因某种原因无法检测出来）\n\n"
                          "请至少安装其中一个，具体方法[以下二选一即可]：\n"
                          "　1)安装完整版的 MicroSoft Office(内含：Excel)；\n"
                          "　2)可上 ")
           + QStringLiteral("https://www.wps.cn")
           + QStringLiteral(" 下载并安装个人版即可。\n\n"
                            "若还无法解决，请到[其他功能－－运行参数设置]中，\n"
                            "　将[报表所用电子表]选项的：Excel优先、WPS优先  \n"
                            "　互换一下，再运行此处。");
}

} // namespace

XlsxPatcher* SpreadsheetSession::openWorkbook(const QString& path, QString* error)
{
    auto book = std::make_unique<XlsxPatcher>();
    // The patcher exists before open so that its error text can be passed back; on failure it is
    // destroyed with book.
    if (!book->open(path)) {
        if (error)
            *error = book->error();
        return nullptr;
    }
    // The vector holds pointers, so growing it never moves a workbook and returned pointers stay
    // valid until closeAll or the session's end.
    opened_.push_back(std::move(book));
    return opened_.back().get();
}

XlsxWriter* SpreadsheetSession::newWorkbook(const QString& path)
{
    created_.push_back(std::make_unique<XlsxWriter>(path));
    return created_.back().get();
}

int SpreadsheetSession::workbookCount() const { return int(opened_.size() + created_.size()); }

void SpreadsheetSession::closeAll()
{
    // Pointers handed out earlier no longer point to live objects after this.
    opened_.clear();
    created_.clear();
}

bool StartSpreadsheet(SpreadsheetSession&) { return true; }

void QuitSpreadsheet(SpreadsheetSession& app) { app.closeAll(); }

QList<DesktopLauncher> DesktopLaunchOrder(const QString& xlsWps)
{
    const QList<DesktopLauncher> calc = {{QStringLiteral("localc"), {}, true},
                                         {QStringLiteral("libreoffice"), {QStringLiteral("--calc")}, true}};
    const DesktopLauncher wps{QStringLiteral("et"), {}, true};
    QList<DesktopLauncher> order;
    // Only exactly "0" puts the two "calc" launchers first; any other value puts "et" first, and
    // xdg-open always comes last, flagged as not a spreadsheet program.
    if (xlsWps == QLatin1String("0"))
        order << calc << wps;
    else
        order << wps << calc;
    order << DesktopLauncher{QStringLiteral("xdg-open"), {}, false};
    return order;
}

QList<DesktopLauncher> FindDesktopLaunchers(const QString& xlsWps, const QStringList& searchPaths)
{
    QList<DesktopLauncher> found;
    // Each launcher is taken by copy so that the full path can replace the name; programs not
    // found are left out and the order is kept.
    for (DesktopLauncher l : DesktopLaunchOrder(xlsWps)) {
        const QString full = QStandardPaths::findExecutable(l.program, searchPaths);
        if (full.isEmpty())
            continue;
        l.program = full;
        found << l;
    }
    return found;
}

bool SpreadsheetPresent(const Session& s, bool showMessage, bool details)
{
    const QString xlsWps = XlsWps(s.app.settingsFile());
    const QList<DesktopLauncher> found = FindDesktopLaunchers(xlsWps);
    bool hasOpener = false;
    for (const DesktopLauncher& l : found) {
        // A spreadsheet program answers true at once, so reaching past the loop with hasOpener
        // means only xdg-open was found.
        if (l.spreadsheet)
            return true;
        hasOpener = true;
    }
    // The desktop's opener only counts when some program is registered for .xlsx files.
    const QString registered = hasOpener ? DesktopDefaultForXlsx() : QString();
    if (!registered.isEmpty())
        return true;
    if (!showMessage)
        return false;
    QString text = MissingMessage();
    if (details) {
        // Lists only the spreadsheet launchers of the full order, since the message says none of
        // them was found.
        QStringList looked;
        for (const DesktopLauncher& l : DesktopLaunchOrder(xlsWps))
            if (l.spreadsheet)
                looked << LauncherText(l);
        text += QStringLiteral("\n\n详细信息：\n")
                + QStringLiteral("在 PATH 中查找电子表格程序（运行参数 XLS_WPS=%1）：%2，均未找到；\n")
                      .arg(xlsWps, looked.join(QStringLiteral("、")))
                + (hasOpener ? QStringLiteral("xdg-open 已找到，但桌面没有登记打开 .xlsx 文件的默认程序（%1）。")
                                   .arg(QLatin1String(kXlsxMime))
                             : QStringLiteral("桌面默认打开程序 xdg-open 也未找到。"));
    }
    korvel::ShowMessage(s.prompt, text);
    return false;
}

bool OpenWorkbookInDesktop(const Session& s, const QString& path, bool showMessage)
{
    const QFileInfo info(path);
    // isFile is false both for a missing path and for a directory.
    if (!info.isFile()) {
        if (showMessage)
            korvel::ShowMessage(s.prompt, QStringLiteral("找不到文件：%1").arg(path));
        return false;
    }
    // The first launcher that starts wins and later ones are not tried; the absolute path keeps
    // the started program's working directory from mattering.
    for (const DesktopLauncher& l : FindDesktopLaunchers(XlsWps(s.app.settingsFile()))) {
        // The path goes as an argument of its own: no shell ever sees it.
        if (QProcess::startDetached(l.program, QStringList(l.arguments) << info.absoluteFilePath()))
            return true;
    }
    // Reached when no launcher is installed or none of them could be started.
    if (showMessage)
        korvel::ShowMessage(s.prompt, MissingMessage());
    return false;
}

} // namespace korvel::excel
