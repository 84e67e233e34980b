/*
 * Turns a window's grid description into a list of sheet cells and writes them to an xlsx
 * workbook, either by patching the active sheet of a file already at the path or by creating a new
 * workbook. ExportGrid drives the flow: HasRowsToExport, then the caller's folder choice, the
 * data-root refusal, ExportFileName, LayoutGridSheet and WriteGridSheet, and finally a message to
 * the user. Both writers walk the laid-out cells in order, store texts that GridTextAsNumber
 * accepts as numbers, and report progress every kProgressStep cells and once more after saving.
 */
#include "excel/GridExport.h"

#include "foundation/AppContext.h"
#include "foundation/Prompt.h"
#include "excel/NumberText.h"
#include "excel/XlsxPatcher.h"
#include "excel/XlsxWriter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace korvel::excel {

namespace {

const QString kChooseFolder = QStringLiteral("请选择数据要导出的文件夹");
const QString kNotDataRoot = QStringLiteral("请不要将数据导到系统所在文件夹！");
const QString kDone = QStringLiteral("导出完毕！\n\n按格式导出“凭证帐簿报表”请见【输出：基本】-【导出全套证账表到 Excel】");
const QString kFailed = QStringLiteral("导出失败！");

// Columns of a string grid this narrow hold marks, not data.
constexpr int kNarrowestExported = 11;
// Progress is reported every so many cells.
constexpr qsizetype kProgressStep = 4096;

QString CellText(const QStringList& row, int column)
{
    // Rows may be shorter than the column list; a missing cell exports as empty text.
    return column < row.size() ? row[column] : QString();
}

void LayoutDataGrid(const GridExport& grid, GridSheet& sheet)
{
    const int columns = int(grid.columns.size());
    for (int i = 0; i < columns; ++i) {
        // Sheet column i + 1 mirrors grid column i, so hidden columns keep their place and are
        // hidden, not dropped; the header goes in row 1 and data starts at row 2.
        if (grid.columns[i].width > 0)
            sheet.cells << SheetCell{1, i + 1, grid.columns[i].caption};
        else
            sheet.hiddenColumns << i + 1;
    }
    int sheetRow = 2;
    for (const QStringList& row : grid.rows) {
        // Visible columns bound to no field get no cell at all, while empty texts of bound columns
        // are still written.
        for (int i = 0; i < columns; ++i)
            if (grid.columns[i].width > 0 && grid.columns[i].hasField)
                sheet.cells << SheetCell{sheetRow, i + 1, CellText(row, i)};
        ++sheetRow;
    }
}

void LayoutStringGrid(const GridExport& grid, GridSheet& sheet)
{
    const int columns = int(grid.columns.size());
    const bool hasTitle = !grid.title.trimmed().isEmpty();
    if (hasTitle) {
        const int shown = int(std::count_if(grid.columns.begin(), grid.columns.end(),
                                            [](const GridColumn& c) { return c.width > 0; }));
        // With 7 visible columns the title starts at sheet column 3 (never before column B) and
        // moves right while grid column titleColumn - 2 has width 0; the loop stops once that
        // index passes the last grid column.
        int titleColumn = std::max(2, shown / 2);
        // Keep the title off hidden columns, so that it is seen.
        while (titleColumn - 2 < columns && grid.columns[titleColumn - 2].width <= 0)
            ++titleColumn;
        sheet.cells << SheetCell{1, titleColumn, grid.title, true};
    }
    // The k-th exported column goes to sheet column k + 1: column A stays empty.
    QList<int> exported;
    // Only columns at least kNarrowestExported pixels wide are kept, so hidden and narrow columns
    // vanish and the remaining ones close up.
    for (int i = 0; i < columns; ++i)
        if (grid.columns[i].width >= kNarrowestExported)
            exported << i;
    // With a title, row 2 stays empty and the header goes in row 3.
    const int headerRow = hasTitle ? 3 : 1;
    for (int k = 0; k < exported.size(); ++k)
        sheet.cells << SheetCell{headerRow, k + 2, grid.columns[exported[k]].caption};
    int sheetRow = headerRow + 1;
    for (const QStringList& row : grid.rows) {
        for (int k = 0; k < exported.size(); ++k)
            sheet.cells << SheetCell{sheetRow, k + 2, CellText(row, exported[k])};
        ++sheetRow;
    }
}

// "1,234,567.50" without its group separators, when every group has three digits.
std::optional<QString> WithoutGroups(const QString& text)
{
    // Texts without commas are left to the direct path in GridTextAsNumber; a comma after the
    // decimal point is refused.
    if (!text.contains(u','))
        return std::nullopt;
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0 && text.indexOf(u',', point) >= 0)
        return std::nullopt;
    // For "-1,234.50": sign is 1 and point is 6, so whole is "1,234"; the groups "1" and "234"
    // pass, and the result is "-1234.50". "12,34" fails because its last group has two digits.
    const QString whole = text.mid(sign, point < 0 ? -1 : point - sign);
    const QStringList groups = whole.split(u',');
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return std::nullopt;
    for (qsizetype g = 1; g < groups.size(); ++g)
        if (groups[g].size() != 3)
            return std::nullopt;
    QString plain = text;
    plain.remove(u',');
    return plain;
}

// Stores the message only when the caller passed somewhere to put it, and always returns false, so
// each failure is returned in one line.
bool Report(const QString& message, QString* error)
{
    if (error)
        *error = message;
    return false;
}

bool PatchWorkbook(const GridSheet& sheet, const QString& path, QString* error,
                   const ExportProgress& progress)
{
    XlsxPatcher patcher;
    if (!patcher.open(path))
        return Report(patcher.error(), error);
    const int target = patcher.activeSheet();
    if (target < 0)
        return Report(QStringLiteral("工作簿中找不到当前工作表：%1").arg(path), error);
    // Hidden columns are applied before any cell is written; each failing step returns before save
    // is reached.
    for (int column : sheet.hiddenColumns)
        if (!patcher.hideColumn(target, column))
            return Report(patcher.error(), error);
    const qsizetype total = sheet.cells.size();
    for (qsizetype i = 0; i < total; ++i) {
        const SheetCell& c = sheet.cells[i];
        // Title cells always go in as text. Every other cell is written, empty ones included, so
        // an empty text clears what the existing sheet held there.
        const std::optional<CellNumber> number = c.title ? std::nullopt : GridTextAsNumber(c.text);
        const bool ok = number ? patcher.setNumber(target, c.row, c.column, number->value)
                               : patcher.setCell(target, c.row, c.column, c.text);
        if (!ok)
            return Report(patcher.error(), error);
        // With 10 000 cells, progress fires at 4096 and 8192, then once more with 10 000 after
        // saving.
        if (progress && (i + 1) % kProgressStep == 0)
            progress(i + 1, total);
    }
    if (!patcher.save())
        return Report(patcher.error(), error);
    if (progress)
        progress(total, total);
    return true;
}

bool WriteNewWorkbook(const GridSheet& sheet, const QString& path, QString* error,
                      const ExportProgress& progress)
{
    XlsxWriter writer(path);
    const int s = writer.addSheet(QStringLiteral("Sheet1"));
    for (int column : sheet.hiddenColumns)
        writer.setColumnWidth(s, column, column, 0);
    CellFormat titleFormat;
    titleFormat.fontSize = 16;
    titleFormat.bold = true;
    const qsizetype total = sheet.cells.size();
    for (qsizetype i = 0; i < total; ++i) {
        const SheetCell& c = sheet.cells[i];
        if (c.title) {
            writer.writeText(s, c.row, c.column, c.text, titleFormat);
        } else if (const std::optional<CellNumber> number = GridTextAsNumber(c.text)) {
            CellFormat format;
            format.numberFormat = number->numberFormat;
            writer.writeNumber(s, c.row, c.column, number->value, format);
        } else if (!c.text.isEmpty()) {
            writer.writeText(s, c.row, c.column, c.text);
        }
        if (progress && (i + 1) % kProgressStep == 0)
            progress(i + 1, total);
    }
    // Every call above records its first failure, and save refuses after one.
    if (!writer.save())
        return Report(writer.error(), error);
    if (progress)
        progress(total, total);
    return true;
}

// Whether two folder paths name the same folder (links and "." resolved where they exist).
bool SameFolder(const QString& a, const QString& b)
{
    // canonicalFilePath is empty for a path that does not exist, so such paths fall back to a
    // cleaned absolute path.
    const auto normal = [](const QString& path) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
    };
    return normal(a) == normal(b);
}

} // namespace

bool HasRowsToExport(const GridExport& grid)
{
    // A string grid's header counts as its first row; it needs more than two.
    return grid.kind == GridKind::Data ? !grid.rows.isEmpty() : grid.rows.size() >= 2;
}

GridSheet LayoutGridSheet(const GridExport& grid)
{
    GridSheet sheet;
    if (grid.kind == GridKind::Data)
        LayoutDataGrid(grid, sheet);
    else
        LayoutStringGrid(grid, sheet);
    return sheet;
}

QString CleanFileName(const QString& name)
{
    QString clean = name;
    // "../a" becomes "..a" once the slash is gone, then "a" once the leading dots are stripped.
    clean.remove(u'/');
    clean.remove(QChar(u'\0'));
    qsizetype dots = 0;
    while (dots < clean.size() && clean[dots] == u'.')
        ++dots;
    return clean.mid(dots);
}

QString ExportFileName(const QString& name)
{
    QString clean = CleanFileName(name);
    // Leading dots are gone, so a name ending in ".xlsx" has something before it.
    if (clean.endsWith(QLatin1String(".xlsx")))
        return clean;
    // "report.xls" loses its 4-character ending and becomes "report.xlsx"; a name that cleans to
    // nothing gives an empty result.
    if (clean.endsWith(QLatin1String(".xls")))
        clean.chop(4);
    return clean.isEmpty() ? QString() : clean + QStringLiteral(".xlsx");
}

std::optional<CellNumber> GridTextAsNumber(const QString& text)
{
    if (const std::optional<double> plain = TextAsNumber(text))
        return CellNumber{*plain, QString()};
    const std::optional<QString> ungrouped = WithoutGroups(text);
    if (!ungrouped)
        return std::nullopt;
    const std::optional<double> value = TextAsNumber(*ungrouped);
    if (!value)
        return std::nullopt;
    // Decimals are counted in the original text, so "1,234.50" gets "#,##0.00" and still shows two
    // places, while "1,234" gets "#,##0".
    const qsizetype point = text.indexOf(u'.');
    const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
    QString format = QStringLiteral("#,##0");
    if (decimals > 0)
        format += u'.' + QString(decimals, u'0');
    return CellNumber{*value, format};
}

bool WriteGridSheet(const GridSheet& sheet, const QString& path, QString* error,
                    const ExportProgress& progress)
{
    // A dangling symlink also counts, so it is handed to the patcher and not to the new-workbook
    // path.
    const QFileInfo info(path);
    if (info.exists() || info.isSymLink())
        return PatchWorkbook(sheet, path, error, progress);
    return WriteNewWorkbook(sheet, path, error, progress);
}

bool IsDataRootFolder(const Session& s, const QString& folder)
{
    // With no data root set, no folder is refused.
    return !s.app.dataRoot.isEmpty() && SameFolder(folder, s.app.dataRoot);
}

GridExportOutcome ExportGrid(const Session& s, const GridExport& grid, const QString& fileName, const GridExportUi& ui)
{
    GridExportOutcome outcome;
    if (!HasRowsToExport(grid))
        return outcome;
    // A missing chooseFolder callback is treated as a cancel.
    const std::optional<QString> folder = ui.chooseFolder ? ui.chooseFolder(kChooseFolder) : std::nullopt;
    if (!folder || folder->isEmpty()) {
        outcome.result = GridExportResult::Cancelled;
        return outcome;
    }
    if (IsDataRootFolder(s, *folder)) {
        ShowMessage(s.prompt, kNotDataRoot);
        outcome.result = GridExportResult::RefusedDataRoot;
        return outcome;
    }
    const QString name = ExportFileName(fileName);
    // When the name cleans to nothing, path stays empty and the write is skipped, so the outcome
    // is Failed.
    outcome.path = name.isEmpty() ? QString() : QDir(*folder).filePath(name);
    if (ui.setBusy)
        ui.setBusy(true);
    // With a null error pointer the reason is dropped, and the user sees only kFailed.
    const bool written = !name.isEmpty() && WriteGridSheet(LayoutGridSheet(grid), outcome.path, nullptr, ui.progress);
    if (ui.setBusy)
        ui.setBusy(false);
    outcome.result = written ? GridExportResult::Done : GridExportResult::Failed;
    ShowMessage(s.prompt, written ? kDone : kFailed);
    return outcome;
}

} // namespace korvel::excel
