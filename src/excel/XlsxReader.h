#pragma once
// Reading .xlsx workbooks: every sheet with every cell as the text it shows without formatting.
#include "excel/ZipArchive.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>

namespace korvel::excel {

struct XlsxCell {
    QString text;    // the value as text; for a formula cell the value last calculated
    QString formula; // without the leading "="; empty when none is stored in this cell
};

struct XlsxSheet {
    QString name;
    bool hidden = false;
    // The used range: the last row and column the sheet stores a cell in (formatted empty
    // cells count, as in the spreadsheet itself). Both 0 for an empty sheet.
    int lastRow = 0;
    int lastColumn = 0;
    QStringList merges; // merged ranges as written, e.g. "A1:C1"
    std::map<std::pair<int, int>, XlsxCell> cells; // keyed by (row, column), 1-based

    // Empty text for a cell that is not there.
    QString text(int row, int column) const;
    QString formula(int row, int column) const;
};

struct XlsxBook {
    QList<XlsxSheet> sheets; // in workbook order, as the tabs show them
    int activeSheet = 0;     // index into sheets

    // -1 when there is no such sheet. Sheet names match without regard to case, as in the
    // spreadsheet.
    int indexOf(const QString& name) const;
};

// Reads the whole workbook. Numbers come back in their shortest exact form ("1001",
// "56000.58"), booleans as "TRUE"/"FALSE", rich text with its runs joined.
// A missing file, a file that is not a workbook or a workbook missing parts gives no book
// and a message in *error, as does one that is damaged, malformed or would unpack beyond the
// limits.
std::optional<XlsxBook> ReadXlsx(const QString& path, QString* error = nullptr, const UnpackLimits& limits = {});

} // namespace korvel::excel
