#pragma once
// Changing cells of an existing .xlsx workbook in place (filling report templates, exporting
// into a workbook the user already has). Only the parts that change are rewritten; every other
// part of the file is carried over exactly as it was, so formats, merges, page setup, pictures
// and anything this program does not understand survive.
//
// Sheets are numbered from 0 in workbook order; rows and columns from 1. Every call answers
// whether it worked; the first failure is kept in error() and makes save() refuse, so a
// half-filled template never replaces the original.
#include "excel/ZipArchive.h"

#include <QString>
#include <memory>

namespace korvel::excel {

class XlsxPatcher {
public:
    XlsxPatcher();
    ~XlsxPatcher(); // unsaved changes are dropped
    XlsxPatcher(const XlsxPatcher&) = delete;
    XlsxPatcher& operator=(const XlsxPatcher&) = delete;

    // Refuses a file that is not a workbook, is damaged, or whose parts would unpack beyond the
    // limits (parts are read when first needed, so a sheet may still fail later).
    bool open(const QString& path, const UnpackLimits& limits = {});
    bool isOpen() const;
    QString path() const;

    int sheetCount() const;
    QString sheetName(int sheet) const;
    int sheetIndex(const QString& name) const; // -1 when none; names match without regard to case
    int activeSheet() const;                    // the sheet shown on opening; -1 when none

    // Sets a cell's value, keeping its format. A text that is a plain number ("12.5", "-3",
    // "56000.50") is stored as a number; anything a number would change ("0012", "1e5", long
    // identity numbers) is stored as text. An empty text empties the cell. A formula in the cell
    // is replaced by the value.
    bool setCell(int sheet, int row, int column, const QString& value);
    bool setCell(const QString& sheetName, int row, int column, const QString& value);
    bool setNumber(int sheet, int row, int column, double value);
    // Hides a column as a new workbook hides one: width 0 and hidden. The rest of a range of
    // columns that shares its settings keeps them.
    bool hideColumn(int sheet, int column);
    // The sheet shown when the workbook is opened.
    bool setActiveSheet(int sheet);

    bool hasChanges() const;
    // Writes the changes: formulas lose their stale results and the spreadsheet is told to
    // recalculate everything when it opens the file. The new file is built beside the original
    // and renamed over it, so on failure the original is untouched.
    bool save();
    // Drops unsaved changes and closes the workbook.
    void close();
    QString error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korvel::excel
