#pragma once
// Writing new .xlsx workbooks. Nothing reaches the target path until save() succeeds: the
// workbook is written to a temporary file beside it and renamed over it, so a failure never
// leaves a half-written workbook behind.
//
// Sheets are numbered from 0 in the order added; rows and columns from 1, as the spreadsheet
// shows them. Every call answers whether it worked; the first failure is kept in error() and
// makes save() refuse, so a workbook with missing pieces is never passed off as complete.
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace korvel::excel {

enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class VAlign { Default, Top, Center, Bottom, Justify, Distributed };

struct CellFormat {
    QString fontName;             // empty: the workbook's default font
    double fontSize = 0;          // points; 0: default
    bool bold = false;
    bool italic = false;
    std::optional<quint32> color; // font colour, 0xRRGGBB
    bool border = false;          // thin border on all four sides
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Default;
    bool wrap = false;
    QString numberFormat;         // e.g. "#,##0.00"; empty: General

    bool operator==(const CellFormat&) const = default;
};

struct PageSetup {
    bool landscape = false;
    int paperSize = 0;                 // paper code as the spreadsheet numbers them (9 = A4); 0 keeps the default
    int zoom = 100;                    // print scale in percent, 10..400
    bool centerHorizontally = false;
    bool centerVertically = false;
    double leftMarginInches = -1;      // negative keeps the default
    double rightMarginInches = -1;
    int titleFirstRow = 0;             // rows repeated at the top of every printed page; 0: none
    int titleLastRow = 0;
};

class XlsxWriter {
public:
    explicit XlsxWriter(const QString& path);
    ~XlsxWriter(); // without save() nothing is written
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    // The new sheet's index, or -1 when the name is not allowed (too long, duplicate, []:*?/\).
    int addSheet(const QString& name);

    bool writeNumber(int sheet, int row, int column, double value, const CellFormat& format = {});
    bool writeText(int sheet, int row, int column, const QString& text, const CellFormat& format = {});
    // formula with or without the leading "="; cachedValue is what readers see until the
    // spreadsheet recalculates (it does so on opening).
    bool writeFormula(int sheet, int row, int column, const QString& formula,
                      const CellFormat& format = {}, double cachedValue = 0);
    // An empty cell that still shows its format (borders of an empty grid cell).
    bool writeBlank(int sheet, int row, int column, const CellFormat& format);
    // Merges the range and writes text into it; to show a number instead, call writeNumber on
    // the top-left cell afterwards with the same format.
    bool mergeCells(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn,
                    const QString& text, const CellFormat& format = {});

    // Width in characters; 0 hides the columns.
    bool setColumnWidth(int sheet, int firstColumn, int lastColumn, double width);
    // Height in points; 0 hides the row.
    bool setRowHeight(int sheet, int row, double height);
    bool setPageSetup(int sheet, const PageSetup& setup);
    // Each listed row starts a new printed page. Replaces earlier breaks of the sheet.
    bool setRowPageBreaks(int sheet, const QList<int>& rowsStartingPages);
    bool setActiveSheet(int sheet);

    // Writes the workbook and renames it over the target. The writer is finished afterwards.
    bool save();
    QString error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace korvel::excel
