#pragma once
// Grid export for the list windows: every "导出到 Excel" command calls one of these.
// They read what the grid shows and hand it to ExportGrid (excel/GridExport.h).
#include "foundation/AppContext.h"
#include "excel/GridExport.h"

#include <QString>
#include <functional>

class QTableView;

namespace korvel::excel {

// The folder-choice dialog: shown with a caption and a folder to start in, it answers the
// chosen folder or an empty text when cancelled.
using FolderDialog = std::function<QString(const QString& caption, const QString& startFolder)>;
// Installs the dialog BrowseForFolder shows and returns the one before; an empty function puts
// back the system dialog. Tests install a scripted one.
FolderDialog InstallFolderDialog(FolderDialog dialog);

// Lets the user choose a folder (folders only). An existing folder in `folder` is where the
// dialog starts; otherwise `folder` is emptied first. On OK the choice is stored in `folder`.
bool BrowseForFolder(const QString& caption, QString& folder);

// What the grids show, as the export reads it: columns in the order shown, hidden ones with
// width 0, cell texts as displayed. A data grid's model is read to its end first.
GridExport DbGridContent(QTableView* grid);
GridExport StringGridContent(QTableView* grid, const QString& title);

// Exports a grid bound to a dataset, or a string grid (a table widget, or a view over texts the
// program composed) with a title, into fileName in a folder
// the user chooses. `folder` is the one the exporting window remembers between its exports: it
// is offered to start in, and the folder chosen is kept there.
GridExportOutcome ExportDbGrid(const Session& session, QTableView* grid, const QString& fileName, QString& folder);
GridExportOutcome ExportStringGrid(const Session& session, QTableView* grid, const QString& fileName, const QString& title,
                                   QString& folder);

} // namespace korvel::excel
