#pragma once
// Workbook files for the spreadsheet tests: hand-made packages that show one fault at a time,
// raw zip entries for byte comparisons, and a second opinion from openpyxl.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvel::excel::test {

struct Entry {
    QString name;
    QByteArray data;
};

// A worksheet part around the given <sheetData> content; `after` follows sheetData.
QByteArray SheetXml(const QByteArray& sheetData, const QByteArray& after = {});

// A complete package: sheets named Sheet1, Sheet2, ... holding the given worksheet parts.
// workbookTail goes at the end of workbook.xml (e.g. a <calcPr/>); calcChain adds a
// calculation chain part wired up in the relationships and content types.
QList<Entry> Package(const QList<QByteArray>& sheets, const QByteArray& sharedStrings = {},
                     const QByteArray& workbookTail = {}, bool calcChain = false);

bool WriteZip(const QString& path, const QList<Entry>& entries);
// Every entry's uncompressed content, by name.
QMap<QString, QByteArray> ZipEntries(const QString& path);
QByteArray FileBytes(const QString& path);

// What openpyxl sees in a workbook: per sheet its cells (value as text, formula), their look
// [font, size, bold, colour, left border, number format, horizontal, vertical, wrap], column
// widths, row heights, merges and page setup. `skipped` is set when /usr/bin/python3 or openpyxl is not there.
struct OpenpyxlView {
    bool skipped = false;
    QString error;
    QJsonObject json;
};
OpenpyxlView ReadWithOpenpyxl(const QString& path);

// A two-sheet workbook written by XlsxWriter with formats, a merge, a formula and page setup:
// sheet "凭证" has A1:D1 merged, numbers in A3:B4, a formula in B5 and cells A5, B5, D5 in
// row 5; sheet "科目" holds two accounts. False with *error when it cannot be written.
bool WriteSampleWorkbook(const QString& path, QString* error);

// The "r" attributes of rows and cells of a worksheet part, in document order.
QStringList RowAndCellOrder(const QByteArray& sheetXml);
// An attribute of a cell in a worksheet part ("s" style, "t" type): nothing when the cell is
// not there, empty when it has no such attribute.
std::optional<QString> CellAttribute(const QByteArray& sheetXml, const QString& cellName, const QString& attribute);

} // namespace korvel::excel::test
