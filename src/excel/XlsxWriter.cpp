/*
 * Builds a new workbook through libxlsxwriter, writing to a temporary name beside the target and
 * renaming it over the target only when save() succeeds. Impl holds the workbook handle, the
 * worksheet handles in the order addSheet created them, a cache of formats and the first error
 * message. Every write first asks sheet() for a handle, which fails once an error is stored or the
 * workbook is closed, then checks the 1-based row and column and converts them to libxlsxwriter's
 * 0-based ones. So after the first failure each call returns false or -1 and save() refuses. The
 * expected order is construct, addSheet, write, then save once; after save the handle is null and
 * further calls fail.
 */
#include "excel/XlsxWriter.h"

#include "excel/CellRef.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

namespace korvel::excel {

struct XlsxWriter::Impl {
    QString target;
    QString temp;
    lxw_workbook* wb = nullptr;
    std::vector<lxw_worksheet*> sheets;
    // formatKeys and formats are parallel: the format at index i was built from formatKeys[i].
    QList<CellFormat> formatKeys;
    std::vector<lxw_format*> formats;
    QString error;

    bool fail(const QString& message)
    {
        // Only the first message is kept; later failures still return false but do not overwrite
        // it.
        if (error.isEmpty())
            error = message;
        return false;
    }
    // Returns true when e is an error, after storing "what：library message".
    bool failed(lxw_error e, const QString& what)
    {
        if (e == LXW_NO_ERROR)
            return false;
        fail(QStringLiteral("%1：%2").arg(what, QString::fromUtf8(lxw_strerror(e))));
        return true;
    }
    lxw_worksheet* sheet(int index)
    {
        // Stored errors make every later call stop here without adding a message.
        if (!error.isEmpty())
            return nullptr;
        if (!wb) {
            fail(QStringLiteral("工作簿已保存或未能创建"));
            return nullptr;
        }
        // Indexes are positions in sheets, as returned by addSheet.
        if (index < 0 || size_t(index) >= sheets.size()) {
            fail(QStringLiteral("没有第 %1 个工作表").arg(index + 1));
            return nullptr;
        }
        return sheets[size_t(index)];
    }
    // Rows and columns as libxlsxwriter counts them (from 0), or false when off the sheet.
    bool cell(int row, int column)
    {
        // Both values are 1-based; row 0 or column kMaxColumns + 1 is refused with a message
        // naming them.
        if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
            return fail(QStringLiteral("单元格超出工作表范围：行 %1，列 %2").arg(row).arg(column));
        return true;
    }
    lxw_format* format(const CellFormat& f);
};

lxw_format* XlsxWriter::Impl::format(const CellFormat& f)
{
    // The default look returns nullptr, which libxlsxwriter writes with its default format, so no
    // style entry is added.
    if (f == CellFormat())
        return nullptr;
    // One format object per distinct look: the workbook's style table stays small.
    const qsizetype known = formatKeys.indexOf(f);
    if (known >= 0)
        return formats[size_t(known)];
    // The format belongs to the workbook and is kept in the cache below for reuse.
    lxw_format* x = workbook_add_format(wb);
    if (!f.fontName.isEmpty())
        format_set_font_name(x, f.fontName.toUtf8().constData());
    if (f.fontSize > 0)
        format_set_font_size(x, f.fontSize);
    if (f.bold)
        format_set_bold(x);
    if (f.italic)
        format_set_italic(x);
    // Only the low 24 bits are used: 0xFF336699 is sent as 0x336699.
    if (f.color)
        format_set_font_color(x, lxw_color_t(*f.color & 0xFFFFFF));
    if (f.border)
        format_set_border(x, LXW_BORDER_THIN);
    // Both tables are indexed by the enum's int value, so their order must follow the HAlign and
    // VAlign enumerators.
    static const uint8_t h[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT,
                                LXW_ALIGN_FILL, LXW_ALIGN_JUSTIFY, LXW_ALIGN_CENTER_ACROSS,
                                LXW_ALIGN_DISTRIBUTED};
    static const uint8_t v[] = {LXW_ALIGN_NONE, LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_JUSTIFY,
                                LXW_ALIGN_VERTICAL_DISTRIBUTED};
    if (f.hAlign != HAlign::General)
        format_set_align(x, h[int(f.hAlign)]);
    // format_set_align is called twice on the same format, once with a horizontal value and once
    // with a vertical one.
    if (f.vAlign != VAlign::Default)
        format_set_align(x, v[int(f.vAlign)]);
    if (f.wrap)
        format_set_text_wrap(x);
    if (!f.numberFormat.isEmpty())
        format_set_num_format(x, f.numberFormat.toUtf8().constData());
    formatKeys << f;
    formats.push_back(x);
    return x;
}

XlsxWriter::XlsxWriter(const QString& path) : d(std::make_unique<Impl>())
{
    // The absolute path fixes the target and the temporary file's folder, whatever the working
    // directory is later.
    d->target = QFileInfo(path).absoluteFilePath();
    // Reserve a unique name beside the target, then free it again: libxlsxwriter creates the
    // file itself, which gives it the usual permissions rather than a temporary file's.
    QTemporaryFile reserve(d->target + QStringLiteral(".XXXXXX.tmp"));
    if (!reserve.open()) {
        d->fail(QStringLiteral("无法在此文件夹中创建工作簿：%1").arg(path));
        return;
    }
    d->temp = reserve.fileName();
    reserve.close();
    reserve.remove();
    // The path is encoded for the file system because libxlsxwriter takes a byte string.
    d->wb = workbook_new(QFile::encodeName(d->temp).constData());
    if (!d->wb)
        d->fail(QStringLiteral("无法创建工作簿：%1").arg(path));
}

XlsxWriter::~XlsxWriter()
{
    // An unsaved workbook is freed here without writing it.
    if (d->wb)
        lxw_workbook_free(d->wb);
}

int XlsxWriter::addSheet(const QString& name)
{
    if (!d->error.isEmpty() || !d->wb)
        return -1;
    const QByteArray utf8 = name.toUtf8();
    // Validating first reports an unusable name with libxlsxwriter's own reason.
    if (d->failed(workbook_validate_sheet_name(d->wb, utf8.constData()),
                  QStringLiteral("工作表名不可用（%1）").arg(name)))
        return -1;
    lxw_worksheet* ws = workbook_add_worksheet(d->wb, utf8.constData());
    if (!ws) {
        d->fail(QStringLiteral("无法添加工作表：%1").arg(name));
        return -1;
    }
    d->sheets.push_back(ws);
    // The returned index is what every other method takes as its sheet argument.
    return int(d->sheets.size()) - 1;
}

bool XlsxWriter::writeNumber(int sheet, int row, int column, double value, const CellFormat& format)
{
    lxw_worksheet* ws = d->sheet(sheet);
    // Checks run in order: open workbook and sheet, then cell bounds, then the write itself.
    return ws && d->cell(row, column)
           && !d->failed(worksheet_write_number(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), value,
                                                d->format(format)),
                         QStringLiteral("无法写入 %1").arg(CellName(row, column)));
}

bool XlsxWriter::writeText(int sheet, int row, int column, const QString& text, const CellFormat& format)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cell(row, column))
        return false;
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    lxw_format* f = d->format(format);
    // libxlsxwriter drops empty strings; an empty formatted cell still has to show its format.
    const lxw_error e = text.isEmpty() ? worksheet_write_blank(ws, r, c, f)
                                       : worksheet_write_string(ws, r, c, text.toUtf8().constData(), f);
    return !d->failed(e, QStringLiteral("无法写入 %1").arg(CellName(row, column)));
}

bool XlsxWriter::writeFormula(int sheet, int row, int column, const QString& formula,
                              const CellFormat& format, double cachedValue)
{
    lxw_worksheet* ws = d->sheet(sheet);
    // cachedValue is stored as the formula's result until the spreadsheet recalculates it.
    return ws && d->cell(row, column)
           && !d->failed(worksheet_write_formula_num(ws, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                     formula.toUtf8().constData(), d->format(format),
                                                     cachedValue),
                         QStringLiteral("无法写入公式 %1").arg(CellName(row, column)));
}

bool XlsxWriter::writeBlank(int sheet, int row, int column, const CellFormat& format)
{
    lxw_worksheet* ws = d->sheet(sheet);
    return ws && d->cell(row, column)
           && !d->failed(worksheet_write_blank(ws, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                               d->format(format)),
                         QStringLiteral("无法写入 %1").arg(CellName(row, column)));
}

bool XlsxWriter::mergeCells(int sheet, int firstRow, int firstColumn, int lastRow, int lastColumn,
                            const QString& text, const CellFormat& format)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cell(firstRow, firstColumn) || !d->cell(lastRow, lastColumn))
        return false;
    const QString range = CellName(firstRow, firstColumn) + u':' + CellName(lastRow, lastColumn);
    // Both corners are checked against the sheet first; a reversed range or a single cell is then
    // refused.
    if (firstRow > lastRow || firstColumn > lastColumn || (firstRow == lastRow && firstColumn == lastColumn))
        return d->fail(QStringLiteral("无法合并单元格 %1").arg(range));
    return !d->failed(worksheet_merge_range(ws, lxw_row_t(firstRow - 1), lxw_col_t(firstColumn - 1),
                                            lxw_row_t(lastRow - 1), lxw_col_t(lastColumn - 1),
                                            text.toUtf8().constData(), d->format(format)),
                      QStringLiteral("无法合并单元格 %1").arg(range));
}

bool XlsxWriter::setColumnWidth(int sheet, int firstColumn, int lastColumn, double width)
{
    lxw_worksheet* ws = d->sheet(sheet);
    // Column bounds are checked through row 1, since cell() needs a row.
    if (!ws || !d->cell(1, firstColumn) || !d->cell(1, lastColumn))
        return false;
    // A width of 0 or less also marks the columns hidden.
    lxw_row_col_options hide = {1, 0, 0};
    return !d->failed(worksheet_set_column_opt(ws, lxw_col_t(firstColumn - 1), lxw_col_t(lastColumn - 1),
                                               width, nullptr, width <= 0 ? &hide : nullptr),
                      QStringLiteral("无法设置列宽"));
}

bool XlsxWriter::setRowHeight(int sheet, int row, double height)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cell(row, 1))
        return false;
    lxw_row_col_options hide = {1, 0, 0};
    // A height of 0 or less keeps the default height and hides the row.
    return !d->failed(worksheet_set_row_opt(ws, lxw_row_t(row - 1), height <= 0 ? LXW_DEF_ROW_HEIGHT : height,
                                            nullptr, height <= 0 ? &hide : nullptr),
                      QStringLiteral("无法设置行高"));
}

bool XlsxWriter::setPageSetup(int sheet, const PageSetup& setup)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws)
        return false;
    // Orientation is always set, even when setup leaves the other fields alone.
    if (setup.landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    // Paper sizes outside 1 to 255 and zoom outside 10 to 400 are ignored, not refused.
    if (setup.paperSize > 0 && setup.paperSize < 256)
        worksheet_set_paper(ws, uint8_t(setup.paperSize));
    if (setup.zoom >= 10 && setup.zoom <= 400)
        worksheet_set_print_scale(ws, uint16_t(setup.zoom));
    if (setup.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (setup.centerVertically)
        worksheet_center_vertically(ws);
    // Setting either side margin sends both; top and bottom are passed as -1.
    if (setup.leftMarginInches >= 0 || setup.rightMarginInches >= 0)
        worksheet_set_margins(ws, setup.leftMarginInches, setup.rightMarginInches, -1, -1);
    if (setup.titleFirstRow > 0) {
        // A last row before the first repeats only the first: first 3 and last 0 give rows 3 to 3.
        const int last = std::max(setup.titleFirstRow, setup.titleLastRow);
        // A failure here comes after orientation, paper and margins were already applied.
        if (!d->cell(last, 1))
            return false;
        return !d->failed(worksheet_repeat_rows(ws, lxw_row_t(setup.titleFirstRow - 1), lxw_row_t(last - 1)),
                          QStringLiteral("无法设置打印标题行"));
    }
    return true;
}

bool XlsxWriter::setRowPageBreaks(int sheet, const QList<int>& rowsStartingPages)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws)
        return false;
    // libxlsxwriter wants the zero-based row that starts the page, ending with 0; a break
    // before row 1 means nothing.
    std::vector<lxw_row_t> breaks;
    // Rows {1, 5, 10} become breaks {4, 9} before the closing 0.
    for (int row : rowsStartingPages) {
        if (!d->cell(row, 1))
            return false;
        if (row > 1)
            breaks.push_back(lxw_row_t(row - 1));
    }
    breaks.push_back(0);
    return !d->failed(worksheet_set_h_pagebreaks(ws, breaks.data()), QStringLiteral("无法设置分页"));
}

bool XlsxWriter::setActiveSheet(int sheet)
{
    lxw_worksheet* ws = d->sheet(sheet);
    if (ws)
        worksheet_activate(ws);
    return ws != nullptr;
}

bool XlsxWriter::save()
{
    // A second save, or a save after a failure, frees the workbook so the destructor has nothing
    // left to free.
    if (!d->error.isEmpty() || !d->wb) {
        if (d->wb)
            lxw_workbook_free(d->wb);
        d->wb = nullptr;
        return d->fail(QStringLiteral("工作簿已保存或未能创建"));
    }
    if (d->sheets.empty())
        addSheet(QStringLiteral("Sheet1"));
    lxw_workbook* wb = d->wb;
    // Clearing the handle before closing keeps the destructor from freeing the workbook a second
    // time.
    d->wb = nullptr; // workbook_close frees it, whatever the outcome
    const lxw_error e = workbook_close(wb);
    const QByteArray temp = QFile::encodeName(d->temp);
    if (e != LXW_NO_ERROR) {
        // A failed close can leave a partial temporary file, so it is removed before reporting.
        std::remove(temp.constData());
        return d->fail(QStringLiteral("无法保存工作簿 %1：%2").arg(d->target, QString::fromUtf8(lxw_strerror(e))));
    }
    // Replacing a workbook keeps the permissions it had.
    if (QFileInfo::exists(d->target))
        QFile::setPermissions(d->temp, QFile::permissions(d->target));
    // On a failed rename the temporary file is removed and the existing target is left as it was.
    if (std::rename(temp.constData(), QFile::encodeName(d->target).constData()) != 0) {
        std::remove(temp.constData());
        return d->fail(QStringLiteral("无法保存工作簿（文件可能正被其他程序使用）：%1").arg(d->target));
    }
    return true;
}

QString XlsxWriter::error() const { return d->error; }

} // namespace korvel::excel
