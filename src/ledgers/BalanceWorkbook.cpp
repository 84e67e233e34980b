/*
 * Writes the balance list into a workbook and describes the same layout to the format dialog. The
 * format number picks the figures of the amount columns from H: through figuresOf, formats 1, 4
 * and 7 show the year, 2, 5 and 8 the month, and 3, 6 and 9 all seven figures. From format 4 on
 * the auxiliary column is shown, and from format 7 on each figure takes a quantity, price and
 * amount group. The dialog helpers and WriteBalanceListWorkbook both read figuresOf, so captions,
 * preview and sheet agree. Export and preview take the writer as a callback and only handle the
 * path and the messages.
 */
#include "ledgers/BalanceWorkbook.h"

#include "excel/CellRef.h"
#include "excel/GridExport.h"
#include "excel/Spreadsheet.h"
#include "excel/XlsxWriter.h"
#include "foundation/Prompt.h"

#include <QDir>
#include <QTemporaryDir>

namespace korvel {

namespace {

using excel::CellFormat;
using excel::HAlign;
using excel::VAlign;

// The figures of a format's columns; BfCount stands for the month-start balance, which the
// sheet derives from the closing balance and the month's movements.
constexpr int kMonthStart = kBalanceFigures;
const std::vector<int>& figuresOf(int format)
{
    static const std::vector<int> year{BfOpening, BfDebitYear, BfCreditYear, BfClosing};
    static const std::vector<int> month{kMonthStart, BfDebitMonth, BfCreditMonth, BfClosing};
    static const std::vector<int> all{BfOpening, kMonthStart, BfDebitMonth, BfCreditMonth, BfDebitYear, BfCreditYear, BfClosing};
    // (format - 1) % 3 repeats the three figure sets across the three triples of formats: format 8
    // gives 7 % 3 = 1, the month set.
    switch ((format - 1) % 3) {
    case 0: return year;
    case 1: return month;
    default: return all;
    }
}

QString captionOf(int figure)
{
    static const QStringList captions{QStringLiteral("年初余额"), QStringLiteral("借方月计"), QStringLiteral("贷方月计"),
                                      QStringLiteral("借方累计"), QStringLiteral("贷方累计"), QStringLiteral("月末余额"),
                                      QStringLiteral("月初余额")};
    // The index is a BalanceFigure, or kMonthStart (6) for the seventh caption, 月初余额.
    return captions[figure];
}

// Relies on the enum order: the four movements are contiguous between BfDebitMonth and
// BfCreditYear.
bool isMovement(int figure) { return figure >= BfDebitMonth && figure <= BfCreditYear; }

// A figure of a row; the month start is the closing balance with the month's movements undone,
// each on the row's own side.
qint64 figureOf(const std::array<qint64, kBalanceFigures>& v, int direction, int figure)
{
    if (figure != kMonthStart)
        return v[size_t(figure)];
    // A debit row with closing 500.00, month debit 200.00 and credit 50.00 starts the month at
    // 350.00; a credit row with the same figures starts at 650.00. Quantities go through the same
    // formula.
    const qint64 movement = v[BfDebitMonth] - v[BfCreditMonth];
    return direction == 0 ? v[BfClosing] - movement : v[BfClosing] + movement;
}

// Columns and rows are 1-based; rows 1 to 3 take title, period and unit, rows 4 and 5 the headers.
constexpr int kFirstAmountColumn = 8; // H
constexpr int kFirstDataRow = 6;

QString quantityFormat(int decimals)
{
    // Any value other than 3 or 4, including 2, gives two decimals.
    return decimals == 3 ? QStringLiteral("#,##0.000") : decimals == 4 ? QStringLiteral("#,##0.0000") : QStringLiteral("#,##0.00");
}

} // namespace

QStringList BalanceFormatNames(BalanceCategory category, bool quantities)
{
    static const QStringList all{QStringLiteral("格式一"), QStringLiteral("格式二"), QStringLiteral("格式三"),
                                 QStringLiteral("格式四"), QStringLiteral("格式五"), QStringLiteral("格式六"),
                                 QStringLiteral("格式七"), QStringLiteral("格式八"), QStringLiteral("格式九")};
    const bool aux = category == BalanceCategory::Aux;
    // The first 3, 6 or 9 names, so the offered formats always start at 格式一.
    return all.mid(0, aux ? (quantities ? 9 : 6) : 3);
}

int DefaultBalanceFormat(BalanceCategory category, bool quantities)
{
    if (category != BalanceCategory::Aux)
        return 3;
    return quantities ? 9 : 6;
}

QStringList BalanceFormatCaptions(int format)
{
    QStringList out;
    for (const int f : figuresOf(format))
        out << captionOf(f);
    return out;
}

QString BalanceFormatPreview(const BalanceSheetFormat& f)
{
    const bool groups = f.format >= 7;
    QStringList heads{QStringLiteral("行号"), QStringLiteral("科目代码"), QStringLiteral("科目名称")};
    if (f.format >= 4)
        heads << QStringLiteral("辅助科目");
    heads << QStringLiteral("方向") << BalanceFormatCaptions(f.format);
    // Each heading gets one ─ per character, so the borders run as wide as the heading line.
    const auto bar = [&](const QString& left, const QString& mid, const QString& right) {
        QStringList parts;
        for (const QString& h : heads)
            parts << QString(h.size(), QChar(0x2500));
        return left + parts.join(mid) + right;
    };
    QStringList lines;
    lines << f.title << bar(QStringLiteral("┌"), QStringLiteral("┬"), QStringLiteral("┐"));
    lines << QStringLiteral("│") + heads.join(QStringLiteral("│")) + QStringLiteral("│");
    if (groups) {
        const QString sub = (f.foreign ? QStringLiteral("外币") : QStringLiteral("数量")) + QStringLiteral("/")
                            + (f.foreign ? QStringLiteral("汇率") : QStringLiteral("单价")) + QStringLiteral("/金额");
        lines << QStringLiteral("│") + QStringLiteral("每个金额栏分为：") + sub + QStringLiteral("│");
    }
    lines << bar(QStringLiteral("└"), QStringLiteral("┴"), QStringLiteral("┘"));
    return lines.join(QLatin1Char('\n'));
}

bool WriteBalanceListWorkbook(const QString& path, const BalanceList& list, const BalanceSheetFormat& f,
                              const QString& unitName, QString* error)
{
    excel::XlsxWriter w(path);
    const int sh = w.addSheet(QStringLiteral("Sheet1"));
    const bool groups = f.format >= 7;
    const bool auxColumn = f.format >= 4;
    const std::vector<int>& figures = figuresOf(f.format);
    const int span = groups ? 3 : 1;
    // Format 9: seven groups of three from column 8 end at column 28; format 1: four single
    // columns end at 11.
    const int lastColumn = kFirstAmountColumn + int(figures.size()) * span - 1;
    const int rows = int(list.shown.size());
    const int totalRow = kFirstDataRow + rows;
    // The title sits near the middle of the used columns: 12 for format 9, 9 for 7 and 8, 8 for 3
    // and 6, else 7.
    const int titleColumn = f.format == 9 ? 12 : groups ? 9 : (f.format % 3 == 0 ? 8 : 7);

    // Each format copies another and changes one property, so all share the 9-point 宋体 font and,
    // from cell on, the border.
    CellFormat base;
    base.fontName = QStringLiteral("宋体");
    base.fontSize = 9;
    base.hAlign = HAlign::Left;
    base.vAlign = VAlign::Center;
    CellFormat cell = base;
    cell.border = true;
    CellFormat centred = cell;
    centred.hAlign = HAlign::Center;
    CellFormat wrapped = cell;
    wrapped.wrap = true;
    CellFormat amount = cell;
    amount.hAlign = HAlign::Right;
    amount.numberFormat = QStringLiteral("#,##0.00");
    CellFormat quantity = amount;
    quantity.numberFormat = quantityFormat(f.quantityDecimals);
    CellFormat price = amount;
    price.numberFormat = quantityFormat(f.priceDecimals);
    CellFormat title = base;
    title.fontSize = 16;
    title.bold = true;
    title.hAlign = HAlign::Center;
    CellFormat period = base;
    period.hAlign = HAlign::Center;

    // Columns and rows.
    w.setColumnWidth(sh, 1, 1, 1);
    w.setColumnWidth(sh, 2, 2, 3);
    w.setColumnWidth(sh, 3, 3, 20);
    w.setColumnWidth(sh, 4, 4, 8);
    w.setColumnWidth(sh, 5, 6, 20);
    w.setColumnWidth(sh, 7, 7, 2.5);
    w.setColumnWidth(sh, kFirstAmountColumn, lastColumn, 11.5);
    // The auxiliary name stands before the code when the rows are sorted by it, else after the name.
    if (!auxColumn) {
        // Columns 3 and 6 both hold the auxiliary name; without the auxiliary column both are
        // hidden.
        w.setColumnWidth(sh, 3, 3, 0);
        w.setColumnWidth(sh, 6, 6, 0);
    } else {
        w.setColumnWidth(sh, list.sortByAux ? 6 : 3, list.sortByAux ? 6 : 3, 0);
    }
    // Every column after the last amount column, up to the sheet's maximum, is hidden.
    w.setColumnWidth(sh, lastColumn + 1, excel::kMaxColumns, 0);
    w.setRowHeight(sh, 1, 25);
    for (int r = 2; r <= totalRow; ++r)
        w.setRowHeight(sh, r, groups || r != 5 ? 23.25 : 0);

    // Title, period, unit.
    w.writeText(sh, 1, titleColumn, f.title, title);
    w.writeText(sh, 2, titleColumn, QStringLiteral("%1年%2月.").arg(list.year).arg(list.month), period);
    w.writeText(sh, 3, 2, QStringLiteral("单位名称：") + unitName, base);

    // Headers in rows 4 and 5.
    const QStringList fixedHeads{QStringLiteral("行号"), QStringLiteral("辅助科目"), QStringLiteral("科目代码"),
                                 QStringLiteral("科目名称"), QStringLiteral("辅助科目"), QStringLiteral("方向")};
    // Columns 2 to 7 each get a heading merged over rows 4 and 5; both auxiliary headings are
    // written and the widths hide one.
    for (int i = 0; i < fixedHeads.size(); ++i)
        w.mergeCells(sh, 4, 2 + i, 5, 2 + i, fixedHeads[i], centred);
    const QString qtyHead = f.foreign ? QStringLiteral("外币") : QStringLiteral("数量");
    const QString priceHead = f.foreign ? QStringLiteral("汇率") : QStringLiteral("单价");
    for (int g = 0; g < int(figures.size()); ++g) {
        const int c = kFirstAmountColumn + g * span;
        if (groups) {
            // A group's caption spans its three columns in row 4, with quantity or foreign amount,
            // unit price or rate, and amount under it in row 5.
            w.mergeCells(sh, 4, c, 4, c + 2, captionOf(figures[size_t(g)]), centred);
            w.writeText(sh, 5, c, qtyHead, centred);
            w.writeText(sh, 5, c + 1, priceHead, centred);
            w.writeText(sh, 5, c + 2, QStringLiteral("金额"), centred);
        } else {
            w.writeText(sh, 4, c, captionOf(figures[size_t(g)]), centred);
            w.writeBlank(sh, 5, c, centred);
        }
    }

    // One row per shown row; figures the grid leaves empty stay empty, derived zeros are written
    // unless the format asks for empty cells.
    std::vector<qint64> sums(figures.size(), 0);
    // sums keeps each figure's column total in cents, to cache the totals row's formula results.
    for (int r = 0; r < rows; ++r) {
        const BalanceRow& row = BalanceShownRow(list, r);
        const int sr = kFirstDataRow + r;
        w.writeNumber(sh, sr, 2, r + 1, centred);
        w.writeText(sh, sr, 3, row.auxName, wrapped);
        w.writeText(sh, sr, 4, row.code, wrapped);
        w.writeText(sh, sr, 5, row.name, wrapped);
        w.writeText(sh, sr, 6, row.auxName, wrapped);
        // Any direction other than 0 is shown as 贷.
        w.writeText(sh, sr, 7, row.direction == 0 ? QStringLiteral("借") : QStringLiteral("贷"), centred);
        for (int g = 0; g < int(figures.size()); ++g) {
            const int fig = figures[size_t(g)];
            const qint64 cents = figureOf(row.cents, row.direction, fig);
            const qint64 units = figureOf(row.units, row.direction, fig);
            sums[size_t(g)] += cents;
            const bool derived = fig == kMonthStart;
            // The amount column is the third of a group: format 7, second group, is 8 + 3 + 2 =
            // 13.
            const int ac = kFirstAmountColumn + g * span + (groups ? 2 : 0);
            const auto put = [&](int column, qint64 value, double scale, const CellFormat& fmt) {
                // Amounts are stored in cents and quantities in ten-thousandths, hence the scales
                // 100 and 10000 below; a blank still carries the format's border.
                if (value != 0 || (derived && !f.blankZeros))
                    w.writeNumber(sh, sr, column, double(value) / scale, fmt);
                else
                    w.writeBlank(sh, sr, column, fmt);
            };
            put(ac, cents, 100.0, amount);
            if (!groups)
                continue;
            const int qc = ac - 2;
            put(qc, units, 10000.0, quantity);
            // With blankZeros, the price cell is left empty when quantity or amount is 0.
            // Otherwise a formula divides amount by quantity and gives 0 on a zero quantity. The
            // cached result lets readers that do not recalculate show it: 150000 cents over 30000
            // units gives 1500.00 / 3 = 500.
            if (f.blankZeros && (units == 0 || cents == 0)) {
                w.writeBlank(sh, sr, qc + 1, price);
            } else {
                const QString q = excel::CellName(sr, qc), a = excel::CellName(sr, ac);
                const double cached = units != 0 ? (double(cents) / 100.0) / (double(units) / 10000.0) : 0;
                w.writeFormula(sh, sr, qc + 1, QStringLiteral("=if(%1<>0,%2 / %1,0)").arg(q, a), price, cached);
            }
        }
    }

    // The totals row: sums of the movement columns only.
    for (int c = 2; c <= lastColumn; ++c)
        w.writeBlank(sh, totalRow, c, cell);
    w.writeText(sh, totalRow, 5, QStringLiteral("　　合　　计"), cell);
    for (int g = 0; g < int(figures.size()); ++g) {
        // Opening, month start and closing are signed to each row's own direction, so only the
        // movements get a sum.
        if (!isMovement(figures[size_t(g)]))
            continue;
        const QString letters = excel::ColumnLetters(kFirstAmountColumn + g * span + (groups ? 2 : 0));
        // With 10 shown rows the formula is =sum(M6:M15) in row 16 for the amount column M.
        w.writeFormula(sh, totalRow, kFirstAmountColumn + g * span + (groups ? 2 : 0),
                       QStringLiteral("=sum(%1%2:%1%3)").arg(letters).arg(kFirstDataRow).arg(totalRow - 1), amount,
                       double(sums[size_t(g)]) / 100.0);
    }

    excel::PageSetup page;
    page.landscape = true;
    page.zoom = 100;
    page.centerHorizontally = true;
    page.titleFirstRow = 1;
    // Rows 1 to 5 repeat as the print title on each page.
    page.titleLastRow = 5;
    w.setPageSetup(sh, page);
    if (w.save())
        return true;
    // The writer's error text is passed on only when the caller asked for it.
    if (error)
        *error = w.error();
    return false;
}

QString ExportBalanceWorkbook(const Session& s, const QString& folder, const QString& fileName, const WorkbookWriter& write)
{
    // The data root is refused before any file name is made or anything written.
    if (excel::IsDataRootFolder(s, folder)) {
        ShowMessage(s.prompt, QStringLiteral("请不要将数据导到系统所在文件夹！"));
        return QString();
    }
    const QString name = excel::ExportFileName(fileName);
    const QString path = name.isEmpty() ? QString() : QDir(folder).filePath(name);
    QString error;
    // An empty file name and a failed write end in the same message; the writer's error text is
    // not shown.
    if (path.isEmpty() || !write(path, &error)) {
        ShowMessage(s.prompt, QStringLiteral("导出失败！"));
        return QString();
    }
    ShowMessage(s.prompt, QStringLiteral("导出完毕！"));
    return path;
}

bool PreviewBalanceWorkbook(const Session& s, const QString& fileName, const WorkbookWriter& write)
{
    // The folder stays: the spreadsheet program reads the workbook after this returns.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("korvel-preview-XXXXXX")));
    const QString name = excel::ExportFileName(fileName);
    // On this failure the directory is still set to remove itself, so nothing is left behind;
    // auto-removal is turned off only once a workbook is about to be written.
    if (!dir.isValid() || name.isEmpty()) {
        ShowMessage(s.prompt, QStringLiteral("打印预览失败！"));
        return false;
    }
    dir.setAutoRemove(false);
    const QString path = dir.filePath(name);
    QString error;
    if (!write(path, &error) || !excel::OpenWorkbookInDesktop(s, path, false)) {
        ShowMessage(s.prompt, QStringLiteral("打印预览失败！"));
        return false;
    }
    return true;
}

} // namespace korvel
