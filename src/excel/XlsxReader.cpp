/*
 * Reads a whole workbook into memory as display text. The archive is opened and its layout read
 * first; the shared string table is then loaded once into a list, because string cells in every
 * sheet only hold an index into it. Each sheet part is parsed into an XlsxSheet whose cells map is
 * keyed by (row, column), with every value turned into plain text by CellText. Any failure drops
 * the whole book rather than returning a partial one.
 */
#include "foundation/Rounding.h"
#include "excel/XlsxReader.h"

#include "excel/CellRef.h"
#include "excel/NumberText.h"
#include "excel/OoxmlPackage.h"
#include "excel/ZipArchive.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

namespace korvel::excel {

namespace {

bool Is(const pugi::xml_node& n, const char* local) { return std::strcmp(LocalName(n), local) == 0; }

// The text of a string item: a plain <t>, or rich runs <r><t>..</t></r> joined. Phonetic
// guides (<rPh>) are not part of the text.
QString StringItemText(const pugi::xml_node& item)
{
    QString text;
    // Only direct <t> and <r> children add text, so <rPh> and any other child are skipped without
    // a separate check.
    for (pugi::xml_node c = item.first_child(); c; c = c.next_sibling()) {
        if (Is(c, "t"))
            text += QString::fromUtf8(c.text().get());
        else if (Is(c, "r"))
            text += QString::fromUtf8(Child(c, "t").text().get());
    }
    // Decoding runs once on the joined text, after all runs have been concatenated.
    return DecodeXmlText(text);
}

QString NumberText(const char* v)
{
    const char* end = v + std::strlen(v);
    double d = 0;
    // The whole value must parse as a double; "12abc" or an empty value is returned unchanged,
    // while "1.50" and "1.5" give the same text.
    const auto res = std::from_chars(v, end, d);
    if (res.ec != std::errc() || res.ptr != end)
        return QString::fromUtf8(v);
    return ShortestNumberText(d);
}

QString CellText(const pugi::xml_node& c, const QStringList& shared)
{
    const std::string_view type = c.attribute("t").value();
    if (type == "inlineStr")
        return StringItemText(Child(c, "is"));
    const pugi::xml_node v = Child(c, "v");
    if (!v)
        return QString();
    const char* value = v.text().get();
    if (type == "s") {
        // A missing or non-numeric index reads as -1, so it gives empty text just as an index past
        // the table does.
        const int index = v.text().as_int(-1);
        return index >= 0 && index < shared.size() ? shared[index] : QString();
    }
    if (type == "b")
        return std::strcmp(value, "0") == 0 ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    if (type.empty() || type == "n")
        return NumberText(value);
    // "str" (text result of a formula), "e" (error such as #DIV/0!), "d" (ISO date).
    return DecodeXmlText(QString::fromUtf8(value));
}

void ReadSheet(const pugi::xml_node& root, const QStringList& shared, XlsxSheet& sheet)
{
    int rowNumber = 0;
    for (pugi::xml_node row = Child(Child(root, "sheetData"), "row"); row; row = row.next_sibling()) {
        if (!Is(row, "row"))
            continue;
        // Rows and cells without an address follow the one before; a row outside the sheet is
        // skipped, as is a cell with a bad address.
        const int number = RowNumber(row, rowNumber);
        // A row number of 0 skips the row and leaves rowNumber unchanged, so the next unaddressed
        // row still follows the last good one.
        if (number == 0)
            continue;
        rowNumber = number;
        // The column restarts for each row: a row whose cells lack addresses fills A, B, C.
        int column = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!Is(c, "c"))
                continue;
            // A cell without "r" after one at B3 lands at C3.
            int r = rowNumber, col = column + 1;
            if (const pugi::xml_attribute ref = c.attribute("r"))
                if (!ParseCellName(QString::fromUtf8(ref.value()), r, col))
                    continue;
            // A bad address skips the cell before this point, so the next unaddressed cell follows
            // the last good one.
            column = col;
            XlsxCell cell;
            cell.text = CellText(c, shared);
            if (const pugi::xml_node f = Child(c, "f"))
                cell.formula = QString::fromUtf8(f.text().get());
            // The used range grows for every stored cell, including ones whose text is empty.
            sheet.lastRow = std::max(sheet.lastRow, r);
            sheet.lastColumn = std::max(sheet.lastColumn, col);
            // A repeated address keeps the later cell.
            sheet.cells.insert_or_assign({r, col}, std::move(cell));
        }
    }
    // Merge ranges are kept as written and not parsed or checked.
    for (pugi::xml_node m = Child(Child(root, "mergeCells"), "mergeCell"); m; m = m.next_sibling())
        if (Is(m, "mergeCell"))
            sheet.merges << QString::fromUtf8(m.attribute("ref").value());
}

} // namespace

QString XlsxSheet::text(int row, int column) const
{
    const auto it = cells.find({row, column});
    return it == cells.end() ? QString() : it->second.text;
}

QString XlsxSheet::formula(int row, int column) const
{
    const auto it = cells.find({row, column});
    return it == cells.end() ? QString() : it->second.formula;
}

int XlsxBook::indexOf(const QString& name) const
{
    // Linear scan; with names that differ only in case, the first in workbook order wins.
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<XlsxBook> ReadXlsx(const QString& path, QString* error, const UnpackLimits& limits)
try {
    ZipArchive zip;
    PackageLayout layout;
    if (!zip.open(path, false, error, limits) || !ReadLayout(zip, layout, error))
        return std::nullopt;

    QStringList shared;
    // Without a shared strings part the list stays empty, so every "s" cell reads as empty text.
    if (!layout.sharedStrings.isEmpty()) {
        pugi::xml_document doc;
        if (!LoadPart(zip, layout.sharedStrings, doc, error))
            return std::nullopt;
        // Children other than <si> do not take an index, so the list positions match the item
        // order.
        for (pugi::xml_node si = doc.document_element().first_child(); si; si = si.next_sibling())
            if (Is(si, "si"))
                shared << StringItemText(si);
    }

    XlsxBook book;
    book.activeSheet = layout.activeSheet;
    for (const SheetPart& part : layout.sheets) {
        XlsxSheet sheet;
        sheet.name = part.name;
        sheet.hidden = part.hidden;
        // Parts that are not worksheets still give a named sheet with no cells, so indexes keep
        // workbook order.
        if (part.worksheet) {
            pugi::xml_document doc;
            if (!LoadPart(zip, part.part, doc, error))
                return std::nullopt;
            ReadSheet(doc.document_element(), shared, sheet);
        }
        book.sheets << std::move(sheet);
    }
    return book;
} catch (const std::bad_alloc&) {
    if (error)
        *error = OutOfMemory(path);
    return std::nullopt;
}

} // namespace korvel::excel
