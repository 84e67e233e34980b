#pragma once
// Spreadsheet cell addresses: column letters and "AB12"-style references.
// Rows and columns are numbered from 1, as the spreadsheet shows them.
#include <QString>
#include <QStringView>

namespace korvel::excel {

// 1 -> "A", 26 -> "Z", 27 -> "AA", 16384 -> "XFD". Empty for n < 1, so a bad column can never
// silently land in column A.
QString ColumnLetters(int n);

// "B3" for row 3, column 2. Empty when either is below 1.
QString CellName(int row, int column);

// Reads "AB12" (optionally with "$" anchors, letters in either case) into row and column.
// False when the text is not a single cell reference within the sheet limits.
bool ParseCellName(QStringView ref, int& row, int& column);

// The largest row and column a worksheet can hold.
inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

} // namespace korvel::excel
