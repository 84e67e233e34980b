#pragma once
// Spreadsheet helpers under the names callers know from driving a spreadsheet application.
// Workbooks are read and written by the built-in libraries (XlsxReader, XlsxWriter,
// XlsxPatcher), so nothing outside the program is needed for that; a desktop spreadsheet
// program is only needed to show a workbook to the user.
#include "foundation/AppContext.h"
#include "excel/CellRef.h" // ColumnLetters
#include "excel/XlsxPatcher.h"
#include "excel/XlsxWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace korvel::excel {

// Stands where callers kept the running spreadsheet application: it holds the workbooks
// opened through it, and quitting closes them all.
class SpreadsheetSession {
public:
    // An existing workbook, opened for changing; nullptr with *error when it cannot be opened.
    XlsxPatcher* openWorkbook(const QString& path, QString* error = nullptr);
    // A new workbook, written to path when saved.
    XlsxWriter* newWorkbook(const QString& path);
    int workbookCount() const;
    // Closes every workbook; changes not saved are dropped.
    void closeAll();

private:
    std::vector<std::unique_ptr<XlsxPatcher>> opened_;
    std::vector<std::unique_ptr<XlsxWriter>> created_;
};

// Always succeeds: there is no outside program to start.
bool StartSpreadsheet(SpreadsheetSession& app);
void QuitSpreadsheet(SpreadsheetSession& app);

// A way to show a workbook on the desktop: the program, the arguments before the file path.
struct DesktopLauncher {
    QString program;
    QStringList arguments;
    bool spreadsheet = true; // false for the desktop's generic opener

    bool operator==(const DesktopLauncher&) const = default;
};

// The launchers tried, in order, for a value of the run parameter XLS_WPS: "0" (the default)
// puts LibreOffice Calc before WPS, anything else WPS first; the desktop's default opener
// comes last.
QList<DesktopLauncher> DesktopLaunchOrder(const QString& xlsWps);
// Those of them installed, with the program as a full path. searchPaths empty: PATH.
QList<DesktopLauncher> FindDesktopLaunchers(const QString& xlsWps, const QStringList& searchPaths = {});

// Whether a desktop spreadsheet program is there to show workbooks. When not and showMessage,
// tells the user how to get one; details adds what was looked for.
bool SpreadsheetPresent(const Session& s, bool showMessage, bool details);

// Shows the workbook in the desktop spreadsheet program chosen by XLS_WPS (read now), falling
// back to the desktop's default opener. False when nothing could be started; with showMessage
// the user is told why.
bool OpenWorkbookInDesktop(const Session& s, const QString& path, bool showMessage = true);

} // namespace korvel::excel
