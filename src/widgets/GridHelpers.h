#pragma once
// Helpers shared by the windows that show string grids.
#include "database/GridSort.h"

#include <QString>

class QTableWidget;

namespace korvel {

class Prompt;

// Sorts the grid's rows by one column; afterwards the first row is current.
void SortGridByColumn(QTableWidget* grid, int column, SortMode mode);
// Puts a non-blank text on the clipboard and says so.
void CopyCellToClipboard(Prompt& prompt, const QString& text);

} // namespace korvel
