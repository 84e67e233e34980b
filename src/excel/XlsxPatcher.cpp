/*
 * Changes cell values, column visibility and the active sheet of an existing workbook, rewriting
 * only the XML parts it touches. open reads the package layout, Impl::load parses each part once
 * and caches it by entry name, and Impl::worksheet indexes a sheet's rows and cells on first use.
 * save first calls prepareForSave. For sheets with changed cells it drops cached formula results,
 * updates the dimension, asks for full recalculation on load and unlinks the calculation chain.
 * save then replaces every changed entry in the zip, commits, and reopens the file so that editing
 * can go on. The first error is kept in Impl::error, and calls that check usable fail until open
 * is called again.
 */
#include "foundation/Rounding.h"
#include "excel/XlsxPatcher.h"

#include "excel/CellRef.h"
#include "excel/NumberText.h"
#include "excel/OoxmlPackage.h"
#include "excel/ZipArchive.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <zip.h>

namespace korvel::excel {

namespace {

bool Is(const pugi::xml_node& n, const char* local) { return std::strcmp(LocalName(n), local) == 0; }

// Adds a child element after the last of the siblings the schema puts before it, since the
// spreadsheet rejects parts whose elements are out of order.
pugi::xml_node AddInOrder(pugi::xml_node parent, const char* local,
                          std::initializer_list<const char*> predecessors)
{
    // after ends on the last child matching any predecessor, in any mix; with none the new element
    // goes first. A sheet with sheetPr, dimension, sheetViews and sheetFormatPr gets its new cols
    // after sheetFormatPr.
    pugi::xml_node after;
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        for (const char* p : predecessors)
            if (c.type() == pugi::node_element && Is(c, p))
                after = c;
    // The document element's prefix puts the new element in the same namespace as its siblings
    // when the main namespace is prefixed.
    const std::string name = Prefix(parent) + local;
    return after ? parent.insert_child_after(name.c_str(), after) : parent.prepend_child(name.c_str());
}

pugi::xml_node AppendChild(pugi::xml_node parent, const char* local)
{
    return parent.append_child((Prefix(parent) + local).c_str());
}

// A bounding box of 1-based cell addresses; top 0 marks it empty, since no row is numbered 0.
struct Range {
    int top = 0, left = 0, bottom = 0, right = 0; // 0: empty

    void add(int row, int column)
    {
        if (top == 0) {
            top = bottom = row;
            left = right = column;
            return;
        }
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
    }
    // "A1:C5" gives rows 1 to 5 and columns 1 to 3, and "B2" a single cell; corners that do not
    // parse are skipped, so an empty or malformed ref gives an empty range.
    static Range parse(const QString& ref)
    {
        Range r;
        int row = 0, col = 0;
        for (const QString& corner : ref.split(u':'))
            if (ParseCellName(corner, row, col))
                r.add(row, col);
        return r;
    }
    // Callers in this file use it only on ranges with top not 0.
    QString text() const
    {
        const QString a = CellName(top, left), b = CellName(bottom, right);
        return a == b ? a : a + u':' + b;
    }
    bool single() const { return top == bottom && left == right; }
};

int CellColumn(const pugi::xml_node& c)
{
    int row = 0, col = 0;
    // 0 when the cell has no "r" or one that does not parse.
    return ParseCellName(QString::fromUtf8(c.attribute("r").value()), row, col) ? col : 0;
}

} // namespace

// Part.changed means the part is written at save; cellsChanged means cell contents changed and
// triggers prepareForSave; rows maps row number to row node so new rows go in order; dimension
// starts from the sheet's dimension ref and grows with each written cell.
struct XlsxPatcher::Impl {
    struct Part {
        pugi::xml_document doc;
        bool changed = false;
        bool cellsChanged = false;
        bool indexed = false;
        std::map<int, pugi::xml_node> rows; // worksheets only, once indexed
        Range dimension;
    };

    QString path;
    ZipArchive zip;
    UnpackLimits limits; // kept for reopening after a save
    PackageLayout layout;
    // Owns every parsed part, keyed by zip entry name.
    std::map<QString, std::unique_ptr<Part>> parts; // by zip entry name
    QString error;

    // Keeps only the first message and answers false, so callers can write return fail(...).
    bool fail(const QString& message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }
    bool usable()
    {
        if (!error.isEmpty())
            return false;
        if (!zip.isOpen())
            return fail(QStringLiteral("工作簿未打开"));
        return true;
    }
    bool anyChange() const
    {
        return std::any_of(parts.begin(), parts.end(), [](const auto& p) { return p.second->changed; });
    }
    bool cellsChanged() const
    {
        return std::any_of(parts.begin(), parts.end(), [](const auto& p) { return p.second->cellsChanged; });
    }

    Part* load(const QString& name)
    {
        auto it = parts.find(name);
        if (it != parts.end())
            return it->second.get();
        try {
            auto part = std::make_unique<Part>();
            QString err;
            // A part that fails to load is recorded as the error and is not cached.
            if (!LoadPart(zip, name, part->doc, &err)) {
                fail(err);
                return nullptr;
            }
            return parts.emplace(name, std::move(part)).first->second.get();
        } catch (const std::bad_alloc&) {
            fail(OutOfMemory(path));
            return nullptr;
        }
    }

    Part* worksheet(int sheet);
    pugi::xml_node cell(Part* part, int row, int column, bool create);
    bool setValue(int sheet, int row, int column, const QString& value, bool asNumber);
    void prepareForSave();
};

XlsxPatcher::Impl::Part* XlsxPatcher::Impl::worksheet(int sheet)
{
    if (!usable())
        return nullptr;
    // sheet is 0-based; the message shows it 1-based.
    if (sheet < 0 || sheet >= layout.sheets.size()) {
        fail(QStringLiteral("工作簿中没有第 %1 个工作表").arg(sheet + 1));
        return nullptr;
    }
    const SheetPart& sp = layout.sheets[sheet];
    if (!sp.worksheet) {
        fail(QStringLiteral("“%1”不是普通工作表，不能写入单元格").arg(sp.name));
        return nullptr;
    }
    Part* part = load(sp.part);
    if (!part || part->indexed)
        return part;
    // Give every row and cell its address, so that inserting one cannot shift the ones after it.
    pugi::xml_node root = part->doc.document_element();
    pugi::xml_node sheetData = Child(root, "sheetData");
    // A sheet without sheetData gets one, placed after the elements the schema puts before it.
    if (!sheetData)
        sheetData = AddInOrder(root, "sheetData",
                               {"sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols"});
    int rowNumber = 0;
    for (pugi::xml_node row = sheetData.first_child(); row; row = row.next_sibling()) {
        if (!Is(row, "row"))
            continue;
        // rowNumber carries the previous row's number, so rows with r=3, then none, then none
        // become 3, 4 and 5.
        rowNumber = RowNumber(row, rowNumber);
        // Rows are addressed by number, so one that is not a row of a sheet cannot be kept.
        if (rowNumber == 0) {
            fail(QStringLiteral("工作表的行号超出范围：%1").arg(sp.part));
            return nullptr;
        }
        if (!row.attribute("r"))
            row.append_attribute("r").set_value(rowNumber);
        // A repeated row number leaves the later row in the map.
        part->rows[rowNumber] = row;
        int column = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!Is(c, "c"))
                continue;
            if (c.attribute("r")) {
                // Unaddressed cells count on from the last addressed one: after "C4", two cells
                // without "r" become D4 and E4; after an unparsable "r" the count restarts at 1.
                column = CellColumn(c);
            } else {
                ++column;
                c.append_attribute("r").set_value(CellName(rowNumber, column).toUtf8().constData());
            }
        }
    }
    // With no dimension element the range starts empty.
    part->dimension = Range::parse(QString::fromUtf8(Child(root, "dimension").attribute("ref").value()));
    part->indexed = true;
    return part;
}

pugi::xml_node XlsxPatcher::Impl::cell(Part* part, int row, int column, bool create)
{
    pugi::xml_node sheetData = Child(part->doc.document_element(), "sheetData");
    // lower_bound finds the row or the first one after it; with rows 2 and 5 present, a new row 3
    // goes before row 5, keeping sheetData ascending.
    auto next = part->rows.lower_bound(row);
    pugi::xml_node rowNode;
    if (next != part->rows.end() && next->first == row) {
        rowNode = next->second;
    } else {
        if (!create)
            return {};
        const std::string name = Prefix(sheetData) + "row";
        rowNode = next != part->rows.end() ? sheetData.insert_child_before(name.c_str(), next->second)
                                           : sheetData.append_child(name.c_str());
        rowNode.append_attribute("r").set_value(row);
        part->rows[row] = rowNode;
    }
    pugi::xml_node before;
    // Cells are taken to be in ascending column order; the first with a larger column becomes the
    // insertion point, and a cell whose column reads 0 is passed over.
    for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
        if (!Is(c, "c"))
            continue;
        const int col = CellColumn(c);
        if (col == column)
            return c;
        if (col > column) {
            before = c;
            break;
        }
    }
    if (!create)
        return {};
    // "spans" is only a hint for the row's cells; a stale one is worse than none.
    rowNode.remove_attribute("spans");
    const std::string name = Prefix(rowNode) + "c";
    pugi::xml_node c = before ? rowNode.insert_child_before(name.c_str(), before)
                              : rowNode.append_child(name.c_str());
    c.append_attribute("r").set_value(CellName(row, column).toUtf8().constData());
    return c;
}

bool XlsxPatcher::Impl::setValue(int sheet, int row, int column, const QString& value, bool asNumber)
{
    Part* part = worksheet(sheet);
    if (!part)
        return false;
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        return fail(QStringLiteral("单元格超出工作表范围：行 %1，列 %2").arg(row).arg(column));
    // An empty value clears, and create is false then, so clearing a missing cell adds nothing.
    pugi::xml_node c = cell(part, row, column, !value.isEmpty());
    if (!c)
        return true; // emptying a cell that is not there
    const QString name = CellName(row, column);
    if (const pugi::xml_node f = Child(c, "f")) {
        // The first cell of a shared formula carries the formula text for the cells after it;
        // replacing it would leave them without one.
        const Range shared = Range::parse(QString::fromUtf8(f.attribute("ref").value()));
        // A shared or array formula whose ref spans one cell may be overwritten, since no other
        // cell depends on its text.
        if (std::string_view(f.attribute("t").value()) == "shared" && shared.top != 0 && !shared.single())
            return fail(QStringLiteral("单元格 %1 是共享公式 %2 的首格，不能改写")
                            .arg(name, shared.text()));
        if (std::string_view(f.attribute("t").value()) == "array" && shared.top != 0 && !shared.single())
            return fail(QStringLiteral("单元格 %1 属于数组公式 %2，不能改写").arg(name, shared.text()));
    }
    for (pugi::xml_node k = c.first_child(); k;) {
        // next is taken before removal, because a removed node can no longer lead to its sibling;
        // other children and attributes such as the style stay.
        const pugi::xml_node next = k.next_sibling();
        if (Is(k, "f") || Is(k, "v") || Is(k, "is"))
            c.remove_child(k);
        k = next;
    }
    // The old type, such as a shared-string index type, must not apply to the new content.
    c.remove_attribute("t");
    if (!value.isEmpty()) {
        // The value element must come before any extLst the cell may have.
        const std::string prefix = Prefix(c);
        if (asNumber) {
            // prepend_child puts the value first, before any extLst.
            pugi::xml_node v = c.prepend_child((prefix + "v").c_str());
            v.text().set(value.toUtf8().constData());
        } else {
            // Text goes in as an inline string, so the shared strings part is never touched.
            c.append_attribute("t").set_value("inlineStr");
            pugi::xml_node t = c.prepend_child((prefix + "is").c_str()).append_child((prefix + "t").c_str());
            // value is not empty here, so front and back are valid.
            const bool keepSpace = value.front().isSpace() || value.back().isSpace()
                                   || value.contains(u'\n') || value.contains(u'\t');
            if (keepSpace)
                t.append_attribute("xml:space").set_value("preserve");
            t.text().set(EncodeXmlText(value).toUtf8().constData());
        }
    }
    // The dimension grows to include the cell even when the cell was emptied.
    part->dimension.add(row, column);
    part->changed = part->cellsChanged = true;
    return true;
}

void XlsxPatcher::Impl::prepareForSave()
{
    if (!cellsChanged())
        return;
    for (auto& [name, part] : parts) {
        if (!part->cellsChanged)
            continue;
        pugi::xml_node root = part->doc.document_element();
        // Results of formulas may now be wrong; leave them to the spreadsheet's recalculation.
        for (auto& [number, row] : part->rows)
            for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling())
                if (Is(c, "c") && Child(c, "f")) {
                    c.remove_child(Child(c, "v"));
                    c.remove_attribute("t");
                }
        // The ref is written only when the element exists and the range is not empty.
        if (pugi::xml_node dim = Child(root, "dimension"); dim && part->dimension.top != 0)
            dim.attribute("ref").set_value(part->dimension.text().toUtf8().constData());
    }

    if (Part* wb = load(layout.workbookPart)) {
        pugi::xml_node root = wb->doc.document_element();
        pugi::xml_node calcPr = Child(root, "calcPr");
        if (!calcPr)
            calcPr = AddInOrder(root, "calcPr",
                                {"fileVersion", "fileSharing", "workbookPr", "workbookProtection",
                                 "bookViews", "sheets", "functionGroups", "externalReferences",
                                 "definedNames"});
        // The attribute is added when missing, then set, so an existing "0" becomes "1" as well.
        if (!calcPr.attribute("fullCalcOnLoad"))
            calcPr.append_attribute("fullCalcOnLoad");
        calcPr.attribute("fullCalcOnLoad").set_value("1");
        wb->changed = true;
    }

    // The calculation chain lists formula cells; some may no longer hold a formula, and the
    // spreadsheet reports a damaged file over a chain that disagrees. It rebuilds one itself.
    if (layout.calcChain.isEmpty())
        return;
    if (Part* rels = load(layout.workbookRels)) {
        pugi::xml_node root = rels->doc.document_element();
        // Every relationship whose resolved target names the chain entry goes, compared
        // case-insensitively.
        for (pugi::xml_node r = root.first_child(); r;) {
            const pugi::xml_node next = r.next_sibling();
            if (ResolveTarget(layout.workbookPart, QString::fromUtf8(r.attribute("Target").value()))
                    .compare(layout.calcChain, Qt::CaseInsensitive) == 0)
                root.remove_child(r);
            r = next;
        }
        rels->changed = true;
    }
    if (Part* types = load(QStringLiteral("[Content_Types].xml"))) {
        pugi::xml_node root = types->doc.document_element();
        // Override PartName values are absolute, such as "/xl/calcChain.xml", hence the leading
        // slash.
        const QString partName = u'/' + layout.calcChain;
        for (pugi::xml_node o = root.first_child(); o;) {
            const pugi::xml_node next = o.next_sibling();
            if (QString::fromUtf8(o.attribute("PartName").value()).compare(partName, Qt::CaseInsensitive) == 0)
                root.remove_child(o);
            o = next;
        }
        types->changed = true;
    }
}

XlsxPatcher::XlsxPatcher() : d(std::make_unique<Impl>()) {}
XlsxPatcher::~XlsxPatcher() = default;

bool XlsxPatcher::open(const QString& path, const UnpackLimits& limits)
{
    // close drops any state and unsaved changes of a workbook opened before.
    close();
    d->error.clear();
    d->path = QFileInfo(path).absoluteFilePath();
    d->limits = limits;
    QString err;
    try {
        if (d->zip.open(d->path, true, &err, limits) && ReadLayout(d->zip, d->layout, &err))
            return true;
    } catch (const std::bad_alloc&) {
        err = OutOfMemory(d->path);
    }
    // On any failure the archive is dropped, so isOpen answers false.
    d->zip.discard();
    return d->fail(err);
}

bool XlsxPatcher::isOpen() const { return d->zip.isOpen(); }
QString XlsxPatcher::path() const { return d->path; }
int XlsxPatcher::sheetCount() const { return d->zip.isOpen() ? int(d->layout.sheets.size()) : 0; }

// -1 when no workbook is open or it has no sheets.
int XlsxPatcher::activeSheet() const { return sheetCount() > 0 ? d->layout.activeSheet : -1; }

QString XlsxPatcher::sheetName(int sheet) const
{
    return sheet >= 0 && sheet < sheetCount() ? d->layout.sheets[sheet].name : QString();
}

int XlsxPatcher::sheetIndex(const QString& name) const
{
    // Case-insensitive; the first match wins.
    for (int i = 0; i < sheetCount(); ++i)
        if (d->layout.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool XlsxPatcher::setCell(int sheet, int row, int column, const QString& value)
{
    // Text that stores as a number is written as ShortestNumberText gives it rather than as typed.
    if (const auto number = TextAsNumber(value))
        return d->setValue(sheet, row, column, ShortestNumberText(*number), true);
    return d->setValue(sheet, row, column, value, false);
}

bool XlsxPatcher::setCell(const QString& sheetName, int row, int column, const QString& value)
{
    const int sheet = sheetIndex(sheetName);
    // Only a usable workbook gets the missing-sheet message; otherwise setCell with -1 fails
    // through worksheet and the earlier error stays.
    if (sheet < 0 && d->usable())
        return d->fail(QStringLiteral("工作簿中没有工作表“%1”").arg(sheetName));
    return setCell(sheet, row, column, value);
}

bool XlsxPatcher::setNumber(int sheet, int row, int column, double value)
{
    const QString text = ShortestNumberText(value);
    // NaN and infinities are refused, as is any value ShortestNumberText gives no text for.
    if (text.isEmpty() || !std::isfinite(value))
        return d->fail(QStringLiteral("不能写入非有限数值"));
    return d->setValue(sheet, row, column, text, true);
}

bool XlsxPatcher::hideColumn(int sheet, int column)
{
    Impl::Part* part = d->worksheet(sheet);
    if (!part)
        return false;
    if (column < 1 || column > kMaxColumns)
        return d->fail(QStringLiteral("列号越界：%1").arg(column));
    pugi::xml_node root = part->doc.document_element();
    pugi::xml_node cols = Child(root, "cols");
    if (!cols)
        cols = AddInOrder(root, "cols", {"sheetPr", "dimension", "sheetViews", "sheetFormatPr"});
    pugi::xml_node col;
    pugi::xml_node next; // the first range after the column
    // Stops at the first range holding the column or the first starting after it, taking ranges to
    // be in ascending order.
    for (pugi::xml_node c = cols.first_child(); c && !col && !next; c = c.next_sibling()) {
        if (!Is(c, "col"))
            continue;
        const int min = c.attribute("min").as_int(), max = c.attribute("max").as_int();
        if (min <= column && column <= max)
            col = c;
        else if (min > column)
            next = c;
    }
    if (col) {
        // Cut the column out of its range: the parts before and after keep the range's settings.
        const int min = col.attribute("min").as_int(), max = col.attribute("max").as_int();
        // Hiding 4 in a range 2 to 6: a copy before becomes 2 to 3, a copy after 5 to 6, and the
        // original is narrowed to 4 below.
        if (min < column)
            cols.insert_copy_before(col, col).attribute("max").set_value(column - 1);
        if (column < max)
            cols.insert_copy_after(col, col).attribute("min").set_value(column + 1);
    } else {
        const std::string name = Prefix(cols) + "col";
        // Without a range covering the column, a new col goes before the next range, keeping the
        // list in order.
        col = next ? cols.insert_child_before(name.c_str(), next) : cols.append_child(name.c_str());
    }
    const auto set = [&col](const char* attribute, const char* value) {
        // Attributes already present, such as a style, stay and only these five are set.
        if (!col.attribute(attribute))
            col.append_attribute(attribute);
        col.attribute(attribute).set_value(value);
    };
    set("min", std::to_string(column).c_str());
    set("max", std::to_string(column).c_str());
    set("width", "0");
    set("hidden", "1");
    set("customWidth", "1");
    part->changed = true;
    return true;
}

bool XlsxPatcher::setActiveSheet(int sheet)
{
    if (!d->usable())
        return false;
    if (sheet < 0 || sheet >= d->layout.sheets.size())
        return d->fail(QStringLiteral("工作簿中没有第 %1 个工作表").arg(sheet + 1));
    if (d->layout.sheets[sheet].hidden)
        return d->fail(QStringLiteral("隐藏的工作表“%1”不能设为当前工作表").arg(d->layout.sheets[sheet].name));
    Impl::Part* wb = d->load(d->layout.workbookPart);
    if (!wb)
        return false;
    pugi::xml_node root = wb->doc.document_element();
    pugi::xml_node views = Child(root, "bookViews");
    if (!views)
        views = AddInOrder(root, "bookViews", {"fileVersion", "fileSharing", "workbookPr", "workbookProtection"});
    pugi::xml_node view = Child(views, "workbookView");
    if (!view)
        view = AppendChild(views, "workbookView");
    if (!view.attribute("activeTab"))
        view.append_attribute("activeTab");
    view.attribute("activeTab").set_value(sheet);
    // A firstSheet past the new active tab is lowered to it.
    if (view.attribute("firstSheet").as_int(0) > sheet)
        view.attribute("firstSheet").set_value(sheet);
    wb->changed = true;

    // A selected tab besides the active one would open the workbook with sheets grouped, where
    // any typing goes into all of them.
    for (int i = 0; i < d->layout.sheets.size(); ++i) {
        // Every sheet part is loaded, even chart sheets; a load failure returns false with the
        // workbook part already changed in memory.
        Impl::Part* part = d->load(d->layout.sheets[i].part);
        if (!part)
            return false;
        pugi::xml_node sheetRoot = part->doc.document_element();
        pugi::xml_node sheetView = Child(Child(sheetRoot, "sheetViews"), "sheetView");
        if (i == sheet) {
            if (!sheetView) {
                pugi::xml_node sheetViews = Child(sheetRoot, "sheetViews");
                if (!sheetViews)
                    sheetViews = AddInOrder(sheetRoot, "sheetViews", {"sheetPr", "dimension"});
                sheetView = AppendChild(sheetViews, "sheetView");
                // A new view refers to the first workbook view.
                sheetView.append_attribute("workbookViewId").set_value("0");
            }
            if (!sheetView.attribute("tabSelected").as_bool()) {
                if (!sheetView.attribute("tabSelected"))
                    sheetView.prepend_attribute("tabSelected");
                sheetView.attribute("tabSelected").set_value("1");
                part->changed = true;
            }
        } else if (sheetView.attribute("tabSelected")) {
            sheetView.remove_attribute("tabSelected");
            part->changed = true;
        }
    }
    return true;
}

bool XlsxPatcher::hasChanges() const { return d->zip.isOpen() && d->anyChange(); }

bool XlsxPatcher::save()
{
    if (!d->usable())
        return false;
    if (!d->anyChange())
        return true;
    // A read-only workbook is one its owner does not want changed, even where the folder
    // would allow replacing it.
    if (!QFileInfo(d->path).isWritable())
        return d->fail(QStringLiteral("工作簿是只读文件，不能保存：%1").arg(d->path));
    d->prepareForSave();
    // Loading a part in prepareForSave can fail and record an error.
    if (!d->error.isEmpty())
        return false;
    zip_t* za = d->zip.handle();
    for (auto& [name, part] : d->parts) {
        if (!part->changed)
            continue;
        const QByteArray xml = SaveXml(part->doc);
        // At least one byte is allocated since malloc(0) may answer null; with a freep of 1 the
        // source frees the copy when it is freed.
        void* copy = std::malloc(size_t(std::max<qsizetype>(xml.size(), 1)));
        std::memcpy(copy, xml.constData(), size_t(xml.size()));
        zip_source_t* src = zip_source_buffer(za, copy, zip_uint64_t(xml.size()), 1);
        if (!src) {
            std::free(copy);
            d->zip.discard();
            return d->fail(QStringLiteral("内存不足，无法保存工作簿"));
        }
        const qint64 index = d->zip.indexOf(name);
        // Only entries already in the zip can be replaced. On failure the source is freed here and
        // the archive dropped, losing every staged change and leaving the workbook closed.
        if (index < 0 || zip_file_replace(za, zip_uint64_t(index), src, 0) != 0) {
            zip_source_free(src);
            d->zip.discard();
            return d->fail(QStringLiteral("无法保存工作簿：%1").arg(name));
        }
    }
    // The chain entry is deleted only when prepareForSave unlinked it, which happens only after
    // cell changes.
    const bool dropChain = d->cellsChanged() && !d->layout.calcChain.isEmpty();
    if (dropChain) {
        const qint64 index = d->zip.indexOf(d->layout.calcChain);
        if (index >= 0)
            zip_delete(za, zip_uint64_t(index));
    }
    QString err;
    if (!d->zip.commit(&err))
        return d->fail(err);

    // Stay open, so that more changes can follow and be saved again.
    for (auto& [name, part] : d->parts)
        part->changed = part->cellsChanged = false;
    if (dropChain)
        d->layout.calcChain.clear();
    // Reopens with the same limits as open so that later edits and saves work on the new file.
    if (!d->zip.open(d->path, true, &err, d->limits))
        return d->fail(err);
    return true;
}

void XlsxPatcher::close()
{
    // Drops staged changes without writing anything.
    d->zip.discard();
    d->parts.clear();
    d->layout = PackageLayout();
    d->path.clear();
}

QString XlsxPatcher::error() const { return d->error; }

} // namespace korvel::excel
