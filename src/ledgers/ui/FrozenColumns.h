#pragma once
// Columns that stay in place while a grid scrolls sideways.

class QTableView;

namespace korvel {

// Keeps the first `count` columns of the grid's model in place (those the grid hides stay hidden):
// a second view over the same model and selection laid over the grid's left edge. Called again
// after the columns' widths or visibility change.
void FreezeColumns(QTableView* grid, int count);

} // namespace korvel
