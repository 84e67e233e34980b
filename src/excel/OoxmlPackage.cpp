/*
 * Reads the structure of a zipped spreadsheet package and converts its XML parts to and from
 * pugixml documents. ReadLayout follows the root relationships to the workbook part. It then reads
 * the workbook's relationships part into a map from relationship id to resolved zip entry name,
 * and pairs each <sheet> element with its entry. LoadPart and LoadXml parse parts and SaveXml
 * writes them back. Element names are compared by local name through LocalName and Child, so
 * prefixed and unprefixed documents read alike, and Prefix lets new elements reuse the document
 * element's prefix. DecodeXmlText and EncodeXmlText translate the _xHHHH_ escapes used for
 * characters XML text cannot carry.
 */
#include "excel/OoxmlPackage.h"

#include "excel/CellRef.h"
#include "excel/ZipArchive.h"

#include <QHash>

#include <cstring>
#include <sstream>

namespace korvel::excel {

namespace {

const char* AfterColon(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool EndsWith(const char* s, const char* tail)
{
    // A tail longer than s answers false before the pointer arithmetic could reach before the
    // start of s.
    const size_t a = std::strlen(s), b = std::strlen(tail);
    return a >= b && std::strcmp(s + a - b, tail) == 0;
}

QString Utf8(const char* s) { return QString::fromUtf8(s); }

QString MissingPart(const QString& part)
{
    return QStringLiteral("工作簿缺少部件或部件已损坏：%1").arg(part);
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// At s[i] starts "_xHHHH_".
bool EscapeAt(const QString& s, qsizetype i)
{
    // The escape spans seven characters, i through i+6, so the size check comes first; "_x000D_"
    // at i = 0 in a seven-character string passes with 0 + 7 <= 7.
    if (i + 7 > s.size() || s[i] != u'_' || s[i + 1] != u'x' || s[i + 6] != u'_')
        return false;
    for (int k = 2; k < 6; ++k)
        if (!IsHexDigit(s[i + k]))
            return false;
    return true;
}

} // namespace

bool LoadXml(pugi::xml_document& doc, const QByteArray& data)
{
    // encoding_auto lets pugixml detect the encoding from a byte order mark or the declaration;
    // the result converts to true only when parsing succeeded.
    return bool(doc.load_buffer(data.constData(), size_t(data.size()), kXmlParse, pugi::encoding_auto));
}

QString OutOfMemory(const QString& path)
{
    return QStringLiteral("内存不足，无法读取工作簿：%1").arg(path);
}

bool LoadPart(const ZipArchive& zip, const QString& part, pugi::xml_document& doc, QString* error)
{
    // When the read leaves no message of its own, whether the part is absent or read but not
    // well-formed, the generic missing-or-damaged message names the part; a message from the read
    // wins.
    QString why;
    const auto data = zip.read(part, &why);
    if (data && LoadXml(doc, *data))
        return true;
    if (error)
        *error = why.isEmpty() ? MissingPart(part) : why;
    return false;
}

QByteArray SaveXml(const pugi::xml_document& doc)
{
    std::ostringstream out;
    // format_raw adds no indentation or line breaks, so text kept by kXmlParse is written back
    // without added whitespace, and no XML declaration is written.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string s = out.str();
    return QByteArray(s.data(), qsizetype(s.size()));
}

const char* LocalName(const pugi::xml_node& node) { return AfterColon(node.name()); }
const char* LocalName(const pugi::xml_attribute& attr) { return AfterColon(attr.name()); }

pugi::xml_node Child(const pugi::xml_node& node, const char* local)
{
    // Only element nodes are compared. A null result lets chained calls such as Child(Child(root,
    // "sheets"), "sheet") answer a null node instead of failing when the outer element is absent.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && std::strcmp(LocalName(c), local) == 0)
            return c;
    return {};
}

int RowNumber(const pugi::xml_node& row, int previous)
{
    const pugi::xml_attribute r = row.attribute("r");
    // A 64-bit read lets a huge "r" be rejected instead of wrapping, and a non-numeric "r" reads
    // as 0, which fails the range check. With previous 4 and no "r" the answer is 5.
    const long long number = r ? r.as_llong(0) : previous + 1LL;
    return number >= 1 && number <= kMaxRows ? int(number) : 0;
}

std::string Prefix(const pugi::xml_node& anyNode)
{
    // root() is the document node; its first element child is the document element, past any
    // declaration or comment. "x:worksheet" gives "x:".
    pugi::xml_node root = anyNode.root().first_child();
    while (root && root.type() != pugi::node_element)
        root = root.next_sibling();
    const char* name = root.name();
    const char* colon = std::strchr(name, ':');
    return colon ? std::string(name, size_t(colon - name + 1)) : std::string();
}

QString RelsPartOf(const QString& part)
{
    // "xl/workbook.xml": slash is 2, dir "xl/", giving "xl/_rels/workbook.xml.rels"; "book.xml"
    // has no slash and gives "_rels/book.xml.rels".
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString dir = slash < 0 ? QString() : part.left(slash + 1);
    return dir + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString ResolveTarget(const QString& fromPart, const QString& target)
{
    // From "xl/workbook.xml", "worksheets/sheet1.xml" resolves to "xl/worksheets/sheet1.xml",
    // "../docProps/app.xml" to "docProps/app.xml" and "/xl/styles.xml" to "xl/styles.xml"; a ".."
    // past the root is dropped instead of failing.
    QStringList segments;
    QString t = target;
    if (t.startsWith(u'/')) {
        t.remove(0, 1);
    } else {
        const qsizetype slash = fromPart.lastIndexOf(u'/');
        if (slash >= 0)
            segments = fromPart.left(slash).split(u'/', Qt::SkipEmptyParts);
    }
    for (const QString& seg : t.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == QLatin1String(".."))
        {
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (seg != QLatin1String(".")) {
            segments << seg;
        }
    }
    return segments.join(u'/');
}

bool ReadLayout(const ZipArchive& zip, PackageLayout& layout, QString* error)
{
    // Reset first so that a failed read leaves no sheets from an earlier one.
    layout = PackageLayout();
    auto fail = [&](const QString& part) {
        if (error)
            *error = MissingPart(part);
        return false;
    };

    // The package root names the workbook part; "xl/workbook.xml" is where every writer puts it.
    layout.workbookPart = QStringLiteral("xl/workbook.xml");
    // A missing or unreadable root relationships part keeps the default workbook path.
    if (const auto rootRels = zip.read(QStringLiteral("_rels/.rels"))) {
        pugi::xml_document doc;
        if (LoadXml(doc, *rootRels)) {
            for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling())
                if (EndsWith(r.attribute("Type").value(), "/officeDocument")) {
                    layout.workbookPart = ResolveTarget(QString(), Utf8(r.attribute("Target").value()));
                    break;
                }
        }
    }
    pugi::xml_document wb;
    if (!LoadPart(zip, layout.workbookPart, wb, error))
        return false;

    layout.workbookRels = RelsPartOf(layout.workbookPart);
    pugi::xml_document rels;
    if (!LoadPart(zip, layout.workbookRels, rels, error))
        return false;

    // Maps relationship Id to type and resolved target; a repeated Id replaces the earlier one,
    // and external targets are skipped since they are not zip entries.
    struct Rel { QString type; QString target; };
    QHash<QString, Rel> byId;
    for (pugi::xml_node r = rels.document_element().first_child(); r; r = r.next_sibling()) {
        if (std::strcmp(LocalName(r), "Relationship") != 0)
            continue;
        if (QLatin1String(r.attribute("TargetMode").value()) == QLatin1String("External"))
            continue;
        const char* type = r.attribute("Type").value();
        const QString target = ResolveTarget(layout.workbookPart, Utf8(r.attribute("Target").value()));
        byId.insert(Utf8(r.attribute("Id").value()), {Utf8(type), target});
        if (EndsWith(type, "/sharedStrings"))
            layout.sharedStrings = target;
        else if (EndsWith(type, "/calcChain"))
            layout.calcChain = target;
    }

    const pugi::xml_node root = wb.document_element();
    for (pugi::xml_node s = Child(Child(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
        if (std::strcmp(LocalName(s), "sheet") != 0)
            continue;
        QString id;
        // Only a prefixed attribute with local name "id", such as "r:id", counts: LocalName
        // returns the same pointer when the name has no colon, so a plain "id" is passed over.
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (std::strcmp(LocalName(a), "id") == 0 && a.name() != LocalName(a))
                id = Utf8(a.value());
        const auto rel = byId.constFind(id);
        // A sheet whose id names no internal relationship fails the whole read, blaming the
        // relationships part.
        if (rel == byId.constEnd())
            return fail(layout.workbookRels);
        SheetPart part;
        part.name = Utf8(s.attribute("name").value());
        part.part = rel->target;
        // Only sheets reached through chartsheet or dialogsheet relationships are marked as
        // holding no cells.
        part.worksheet = !rel->type.endsWith(QLatin1String("/chartsheet"))
                         && !rel->type.endsWith(QLatin1String("/dialogsheet"));
        const QLatin1String state(s.attribute("state").value());
        part.hidden = state == QLatin1String("hidden") || state == QLatin1String("veryHidden");
        if (zip.indexOf(part.part) < 0)
            return fail(part.part);
        layout.sheets << part;
    }
    if (layout.sheets.isEmpty())
        return fail(layout.workbookPart);
    // A missing or out-of-range activeTab falls back to the first sheet.
    const int active = Child(Child(root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
    layout.activeSheet = active >= 0 && active < layout.sheets.size() ? active : 0;
    return true;
}

QString DecodeXmlText(const QString& stored)
{
    // Without "_x" no escape can be present, so the text is returned as it is.
    if (!stored.contains(QLatin1String("_x")))
        return stored;
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size();) {
        if (EscapeAt(stored, i)) {
            // Each escape becomes the one UTF-16 unit with that hex value: stored "_x005F_x0041_"
            // gives "_" and then the literal "x0041_", so "_x0041_".
            out += QChar(char16_t(stored.mid(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            out += stored[i++];
        }
    }
    return out;
}

QString EncodeXmlText(const QString& text)
{
    // Always four upper-case hex digits: 0x0D gives "_x000D_".
    auto escaped = [](char16_t c) {
        return QStringLiteral("_x") + QString::number(c, 16).rightJustified(4, u'0').toUpper()
               + QLatin1Char('_');
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Control characters other than tab and newline, and U+FFFE and U+FFFF, are escaped. An
        // underscore that starts a valid-looking escape becomes "_x005F_", so "_x0041_" is stored
        // as "_x005F_x0041_" and decodes back unchanged.
        if ((c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF)
            out += escaped(c);
        else if (EscapeAt(text, i))
            out += escaped(u'_');
        else
            out += QChar(c);
    }
    return out;
}

} // namespace korvel::excel
