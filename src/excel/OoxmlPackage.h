#pragma once
// Finding the parts of a workbook package: which XML file holds which sheet, where the shared
// strings are. Element names are matched by local name, since some writers use a prefix for
// the main namespace.
#include <QList>
#include <QString>
#include <pugixml.hpp>

namespace korvel::excel {

class ZipArchive;

struct SheetPart {
    QString name;
    QString part;          // zip entry name, e.g. "xl/worksheets/sheet1.xml"
    bool worksheet = true; // false for chart sheets, which hold no cells
    bool hidden = false;
};

struct PackageLayout {
    QString workbookPart;  // usually "xl/workbook.xml"
    QString workbookRels;  // its relationships part
    QList<SheetPart> sheets;
    QString sharedStrings; // empty when the workbook has none
    QString calcChain;     // empty when the workbook has none
    int activeSheet = 0;
};

// Parse options that keep text made only of spaces (a cell may hold just " ").
inline constexpr unsigned kXmlParse = pugi::parse_default | pugi::parse_declaration
                                      | pugi::parse_ws_pcdata_single;

bool LoadXml(pugi::xml_document& doc, const QByteArray& data);
// Reads and parses one part of the package; false with *error naming the part when it is
// missing, damaged, too large to unpack or not well-formed XML.
bool LoadPart(const ZipArchive& zip, const QString& part, pugi::xml_document& doc, QString* error);
QByteArray SaveXml(const pugi::xml_document& doc);

// "x:row" and "row" both answer "row".
const char* LocalName(const pugi::xml_node& node);
const char* LocalName(const pugi::xml_attribute& attr);
// First child element with that local name.
pugi::xml_node Child(const pugi::xml_node& node, const char* local);
// The number of a worksheet <row>: its "r", or the one after `previous` (the number of the row
// before it) when it has none. 0 when that is not a row of a sheet.
int RowNumber(const pugi::xml_node& row, int previous);
// The namespace prefix of the document element with its colon ("x:"), or "".
std::string Prefix(const pugi::xml_node& anyNode);

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
QString RelsPartOf(const QString& part);
// A relationship target relative to the part that refers to it, as a zip entry name.
QString ResolveTarget(const QString& fromPart, const QString& target);

// The message when a workbook needs more memory than there is.
QString OutOfMemory(const QString& path);

// Reads the package layout, or says in *error what is missing.
bool ReadLayout(const ZipArchive& zip, PackageLayout& layout, QString* error);

// "\r" and other characters XML cannot carry are stored as "_x000D_"; a literal "_x" that
// would read as such an escape is stored as "_x005F_x".
QString DecodeXmlText(const QString& stored);
QString EncodeXmlText(const QString& text);

} // namespace korvel::excel
