/*
 * Builds and inspects workbook files for the spreadsheet tests. SheetXml and Package assemble
 * minimal packages from raw XML as a list of named entries, and WriteZip stores that list with
 * libzip. ZipEntries and FileBytes read results back for byte-level checks. ReadWithOpenpyxl runs
 * the embedded Python script on a file and returns its JSON output, WriteSampleWorkbook produces
 * the workbook the round-trip test expects, and RowAndCellOrder and CellAttribute scan worksheet
 * XML with QXmlStreamReader.
 */
#include "XlsxTestFiles.h"

#include "excel/XlsxWriter.h"
#include "excel/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QXmlStreamReader>
#include <cstdlib>
#include <cstring>
#include <zip.h>

namespace korvel::excel::test {

namespace {

// These are the namespace URIs of the SpreadsheetML main schema, of relationship ids inside
// document parts, and of package relationship parts. They are pasted into every hand-built part
// below.
const char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char kPkgRel[] = "http://schemas.openxmlformats.org/package/2006/relationships";

// openpyxl's view of a workbook as JSON. Floats print in Python's shortest form, like ours.
const char kOpenpyxlScript[] = R"PY(
import json, sys
import openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path)
values = openpyxl.load_workbook(path, data_only=True)
def text(v):
    if v is None: return ""
    if isinstance(v, bool): return "TRUE" if v else "FALSE"
    if isinstance(v, float):
        r = repr(v)
        return r[:-2] if r.endswith(".0") else r
    return str(v)
out = {"active": wb.index(wb.active), "sheets": []}
for ws in wb.worksheets:
    wv = values[ws.title]
    cells = {}
    styles = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None: continue
            f = c.value[1:] if c.data_type == "f" else ""
            cells[c.coordinate] = {"text": text(wv[c.coordinate].value), "formula": f}
            color = c.font.color.rgb if c.font.color is not None and c.font.color.type == "rgb" else ""
            styles[c.coordinate] = [c.font.name or "", float(c.font.sz or 0), bool(c.font.b), color,
                                    c.border.left.style or "", c.number_format,
                                    c.alignment.horizontal or "", c.alignment.vertical or "", bool(c.alignment.wrap_text)]
    ps = ws.page_setup
    out["sheets"].append({
        "name": ws.title, "cells": cells, "styles": styles,
        "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
        "heights": {str(k): d.ht for k, d in ws.row_dimensions.items() if d.customHeight},
        "merges": sorted(str(r) for r in ws.merged_cells.ranges),
        "orientation": ps.orientation or "", "paperSize": int(ps.paperSize or 0), "scale": int(ps.scale or 0),
        "centerH": bool(ws.print_options.horizontalCentered), "centerV": bool(ws.print_options.verticalCentered),
        "left": ws.page_margins.left, "right": ws.page_margins.right,
        "titleRows": ws.print_title_rows or "",
        "rowBreaks": [b.id for b in ws.row_breaks.brk],
        "hiddenColumns": sorted(k for k, d in ws.column_dimensions.items() if d.hidden),
    })
print(json.dumps(out, ensure_ascii=False))
)PY";

} // namespace

// Declares both the main and the r: namespaces on the worksheet element, so r:id attributes placed
// in `after` resolve. Nothing else is added around sheetData.
QByteArray SheetXml(const QByteArray& sheetData, const QByteArray& after)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"")
           + kMain + "\" xmlns:r=\"" + kRel + "\"><sheetData>" + sheetData + "</sheetData>" + after
           + "</worksheet>";
}

// Sheet i (0-based) becomes part sheet{i+1}.xml with relationship rId{i+1} and name Sheet{i+1};
// for example, two sheets give rId1, rId2, sheet1.xml and sheet2.xml. The shared strings and
// calculation chain relationships use rIdS and rIdC, which cannot clash with the numbered ids.
QList<Entry> Package(const QList<QByteArray>& sheets, const QByteArray& sharedStrings,
                     const QByteArray& workbookTail, bool calcChain)
{
    // Content types start with defaults for .rels and .xml and an override for the workbook; every
    // part added below appends its own override.
    QByteArray types = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                  "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                                  "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                                  "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>");
    QByteArray sheetList, rels;
    QList<Entry> parts;
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        sheetList += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        parts << Entry{QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets[i]};
    }
    // An empty sharedStrings argument means no shared strings part at all, not an empty part.
    if (!sharedStrings.isEmpty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        rels += QByteArray("<Relationship Id=\"rIdS\" Type=\"") + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts << Entry{QStringLiteral("xl/sharedStrings.xml"), sharedStrings};
    }
    // The chain always holds one entry, A3 with i="1", whatever the sheets contain.
    if (calcChain) {
        types += "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>";
        rels += QByteArray("<Relationship Id=\"rIdC\" Type=\"") + kRel + "/calcChain\" Target=\"calcChain.xml\"/>";
        parts << Entry{QStringLiteral("xl/calcChain.xml"),
                       QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><calcChain xmlns=\"") + kMain
                           + "\"><c r=\"A3\" i=\"1\"/></calcChain>"};
    }
    types += "</Types>";
    // Entry order is content types, package relationships, workbook, workbook relationships, then
    // the worksheets and optional parts in the order they were added.
    QList<Entry> all;
    all << Entry{QStringLiteral("[Content_Types].xml"), types}
        << Entry{QStringLiteral("_rels/.rels"),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"") + kPkgRel
                     + "\"><Relationship Id=\"rId1\" Type=\"" + kRel
                     + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"}
        << Entry{QStringLiteral("xl/workbook.xml"),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"") + kMain
                     + "\" xmlns:r=\"" + kRel + "\"><sheets>" + sheetList + "</sheets>" + workbookTail
                     + "</workbook>"}
        << Entry{QStringLiteral("xl/_rels/workbook.xml.rels"),
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"") + kPkgRel
                     + "\">" + rels + "</Relationships>"}
        << parts;
    return all;
}

// Returns false when the archive cannot be opened, and ZIP_TRUNCATE replaces any archive already
// at the path. Each entry's bytes are copied into a malloc'd buffer and passed to libzip with
// freep set to 1, so libzip owns and frees the copy. If an add fails, zip_discard drops the
// archive, and success depends on zip_close.
bool WriteZip(const QString& path, const QList<Entry>& entries)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return false;
    for (const Entry& e : entries) {
        // The extra byte keeps the allocation non-zero for an empty entry.
        void* copy = std::malloc(size_t(e.data.size()) + 1);
        std::memcpy(copy, e.data.constData(), size_t(e.data.size()));
        zip_source_t* src = zip_source_buffer(za, copy, zip_uint64_t(e.data.size()), 1);
        // Entry names are stored as UTF-8 and flagged as such.
        if (!src || zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// Returns an empty map when the archive cannot be opened. An entry whose read fails maps to an
// empty byte array, so a failed read and an empty entry look the same.
QMap<QString, QByteArray> ZipEntries(const QString& path)
{
    QMap<QString, QByteArray> entries;
    ZipArchive zip;
    if (!zip.open(path, false, nullptr))
        return entries;
    for (qint64 i = 0; i < zip.count(); ++i)
        entries.insert(zip.nameAt(i), zip.read(i).value_or(QByteArray()));
    return entries;
}

// Gives an empty array when the file cannot be opened, which is the same result as an empty file.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The result falls into one of three cases. It is skipped when the interpreter is not executable
// or `import openpyxl` does not finish with exit code 0 within 30 s. It carries the script's
// stderr as error when the script runs past 60 s, crashes or exits non-zero. Otherwise json holds
// the parsed output, with error set if that output is not valid JSON.
OpenpyxlView ReadWithOpenpyxl(const QString& path)
{
    OpenpyxlView view;
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo(python).isExecutable()) {
        view.skipped = true;
        return view;
    }
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        view.skipped = true;
        return view;
    }
    QProcess p;
    // The script is passed through -c, and the workbook path becomes sys.argv[1].
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kOpenpyxlScript), path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        view.error = QString::fromUtf8(p.readAllStandardError());
        return view;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    if (err.error != QJsonParseError::NoError)
        view.error = err.errorString();
    view.json = doc.object();
    return view;
}

// No individual write call is checked; the outcome rests on save() alone, and *error is filled
// from error() whether or not save succeeded.
bool WriteSampleWorkbook(const QString& path, QString* error)
{
    XlsxWriter w(path);
    // v and k are the sheet indexes returned by addSheet, and every later call addresses a sheet
    // through them; v, added first, is the sheet that setActiveSheet makes active.
    const int v = w.addSheet(QStringLiteral("凭证"));
    const int k = w.addSheet(QStringLiteral("科目"));
    CellFormat title;
    title.fontName = QStringLiteral("宋体");
    title.fontSize = 16;
    title.bold = true;
    title.hAlign = HAlign::Center;
    title.vAlign = VAlign::Center;
    title.border = true;
    CellFormat amount;
    amount.border = true;
    amount.numberFormat = QStringLiteral("#,##0.00");
    CellFormat red;
    // The round-trip test expects openpyxl to report this colour as FFFF0000.
    red.color = 0xFF0000;
    red.wrap = true;
    // The merge writes its text into A1 with the title format; the range covers row 1, columns 1
    // to 4, which is A1:D1.
    w.mergeCells(v, 1, 1, 1, 4, QStringLiteral("记账凭证"), title);
    w.writeText(v, 2, 1, QStringLiteral("科目编码"));
    w.writeText(v, 2, 2, QStringLiteral("金额"));
    w.writeText(v, 2, 3, QStringLiteral("摘要"));
    w.writeNumber(v, 3, 1, 1001);
    w.writeNumber(v, 3, 2, 56000.58, amount);
    w.writeText(v, 3, 3, QStringLiteral("提现"));
    w.writeNumber(v, 4, 1, 1002);
    w.writeNumber(v, 4, 2, -0.5, amount);
    w.writeText(v, 4, 3, QStringLiteral("零钱"), red);
    w.writeText(v, 5, 1, QStringLiteral("合计"));
    // The formula is given with its leading '=' and a cached result of 56000.08, the sum of
    // 56000.58 and -0.5. The script's data_only load reports that cached value as the cell's text.
    w.writeFormula(v, 5, 2, QStringLiteral("=SUM(B3:B4)"), amount, 56000.08);
    w.writeText(v, 5, 4, QStringLiteral("备注"));
    // setColumnWidth takes a first and a last column, and each call here covers one column. Width
    // 0 on column 5 is what the round-trip test reads back as hidden column E.
    w.setColumnWidth(v, 1, 1, 12);
    w.setColumnWidth(v, 2, 2, 14);
    w.setColumnWidth(v, 3, 3, 20);
    w.setColumnWidth(v, 5, 5, 0);
    w.setRowHeight(v, 1, 30);
    PageSetup page;
    page.landscape = true;
    page.paperSize = 9;
    page.zoom = 80;
    page.centerHorizontally = true;
    page.leftMarginInches = 0.5;
    page.rightMarginInches = 0.4;
    page.titleFirstRow = 1;
    page.titleLastRow = 2;
    w.setPageSetup(v, page);
    // The break is given as row 4, the row that opens the next page, and the round-trip test
    // expects it stored as a break after row 3.
    w.setRowPageBreaks(v, {4});
    w.writeText(k, 1, 1, QStringLiteral("1001"));
    w.writeText(k, 1, 2, QStringLiteral("库存现金"));
    w.writeText(k, 2, 1, QStringLiteral("1002"));
    w.writeText(k, 2, 2, QStringLiteral("银行存款"));
    w.setActiveSheet(v);
    const bool ok = w.save();
    if (error)
        *error = w.error();
    return ok;
}

// Collects r from row and c elements into one list, so a test can check rows and the cells inside
// them in document order. An element without r contributes an empty string.
QStringList RowAndCellOrder(const QByteArray& sheetXml)
{
    QStringList order;
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement
            && (xml.name() == QLatin1String("row") || xml.name() == QLatin1String("c")))
            order << xml.attributes().value(QLatin1String("r")).toString();
    return order;
}

// Stops at the first c element whose r matches. A missing attribute and an empty one both give an
// empty string, while std::nullopt means no such cell.
std::optional<QString> CellAttribute(const QByteArray& sheetXml, const QString& cellName, const QString& attribute)
{
    QXmlStreamReader xml(sheetXml);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("c")
            && xml.attributes().value(QLatin1String("r")) == cellName)
            return xml.attributes().value(attribute).toString();
    return std::nullopt;
}

} // namespace korvel::excel::test
