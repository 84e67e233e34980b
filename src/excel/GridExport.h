#pragma once
// Exporting what a list window shows into a workbook in a folder the user chooses.
//
// The windows describe their grid as a GridExport (columns and cell texts as shown); the rules
// of where each text lands in the sheet, the file name and the writing live here, so that
// they run and are tested without any window. MyToXls turns the grids of the windows into
// this description.
#include "foundation/AppContext.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvel::excel {

enum class GridKind {
    Data,    // a grid bound to a dataset: sheet columns match grid columns one to one
    Strings, // a grid filled by the program (ledgers, balance lists): narrow columns are left out
};

struct GridColumn {
    QString caption;      // the header text
    int width = 64;       // as the grid shows it, in pixels; 0 for a hidden column
    bool hasField = true; // data grids: a column bound to no field shows nothing
};

struct GridExport {
    GridKind kind = GridKind::Strings;
    QString title; // string grids: written above the header when not blank
    QList<GridColumn> columns;   // in the order the grid shows them
    QList<QStringList> rows;     // the data rows below the header, cell texts as shown
};

// One cell of the exported sheet. Rows and columns from 1.
struct SheetCell {
    int row = 0;
    int column = 0;
    QString text;       // empty: the cell is emptied (an export into an existing workbook)
    bool title = false; // the title: large bold text, never a number
};

struct GridSheet {
    QList<SheetCell> cells;   // row by row, left to right
    QList<int> hiddenColumns; // sheet columns given width 0
};

// Whether the grid has enough to export: a data grid at least one record, a string grid at
// least two data rows below its header.
bool HasRowsToExport(const GridExport& grid);

// Where everything of the grid goes in the sheet.
GridSheet LayoutGridSheet(const GridExport& grid);

// A file name made from user text (account-set names and the like), safe to put in a folder:
// "/" and NUL removed, then leading dots.
QString CleanFileName(const QString& name);

// The workbook's file name for the name a window gives: cleaned, and ".xlsx" appended unless
// it ends in exactly that. A name ending in exactly ".xls" (the old spreadsheet form) gets
// ".xlsx" in its place; "abc.XLS" becomes "abc.XLS.xlsx". Empty when nothing usable is left.
QString ExportFileName(const QString& name);

// How a text of the grid goes into a cell: as a number when the spreadsheet would read it as
// one without losing anything ("12", "-3.5", "1,234.56"), with the number format that shows
// it as the grid did ("#,##0.00" for grouped digits, else none).
struct CellNumber {
    double value = 0;
    QString numberFormat;
};
std::optional<CellNumber> GridTextAsNumber(const QString& text);

using ExportProgress = std::function<void(qsizetype done, qsizetype total)>;

// Writes the sheet to path. When no file is there, a new workbook with one sheet; otherwise
// the cells go into the active sheet of the workbook there and every other part of it stays
// as it was (hidden columns are then left as that workbook has them). Nothing is changed or
// left behind when it fails; the reason goes to *error.
bool WriteGridSheet(const GridSheet& sheet, const QString& path, QString* error = nullptr,
                    const ExportProgress& progress = {});

// Whether a folder is the data root (links and "." resolved): exports never go there.
bool IsDataRootFolder(const Session& s, const QString& folder);

// What the window supplies to an export: the folder choice and its busy display.
struct GridExportUi {
    // Asks for the target folder under the given caption; nothing when cancelled.
    std::function<std::optional<QString>(const QString& caption)> chooseFolder;
    std::function<void(bool busy)> setBusy;   // optional
    ExportProgress progress;                  // optional
};

enum class GridExportResult { NothingToExport, Cancelled, RefusedDataRoot, Failed, Done };

struct GridExportOutcome {
    GridExportResult result = GridExportResult::NothingToExport;
    QString path; // the workbook written (Done) or attempted (Failed)
};

// The whole export of one grid: checks there is something to export, asks for the folder,
// refuses the data root, writes the workbook and tells the user how it went.
GridExportOutcome ExportGrid(const Session& s, const GridExport& grid, const QString& fileName, const GridExportUi& ui);

} // namespace korvel::excel
