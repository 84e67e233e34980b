/*
 * Writes a loaded account summary into a one-sheet workbook. The sheet holds a title, a period
 * line with voucher and attachment counts, and the unit name, then the grid headers in row 4 from
 * column 2. Each summary row follows as one sheet row from row 5, and a totals row of SUM formulas
 * closes the sheet. Columns hidden in the grid get width 0 rather than being left out, so cell
 * positions are the same in every category. Zero figures are left blank but still add to the
 * totals. When saving fails, the function returns false along with the writer's error text.
 */
#include "ledgers/AccountSummaryWorkbook.h"

#include "excel/XlsxWriter.h"

namespace korvel {

bool WriteAccountSummaryWorkbook(const QString& path, const AccountSummary& summary, bool quantities,
                                 const QString& unitName, QString* error)
{
    using excel::CellFormat;
    excel::XlsxWriter w(path);
    const int sh = w.addSheet(QStringLiteral("Sheet1"));
    const bool aux = summary.category == BalanceCategory::Aux;
    const bool showQuantities = aux && quantities;
    const int rows = int(summary.rows.size());
    // Example: 3 summary rows fill sheet rows 5..7, so lastRow is 7 and the totals go to row 8.
    const int lastRow = 4 + rows;  // grid row r (the header is row 0) goes to sheet row r + 4
    const int totalRow = lastRow + 1;

    CellFormat base;
    base.fontName = QStringLiteral("宋体");
    base.vAlign = excel::VAlign::Center;
    CellFormat amount = base;
    amount.numberFormat = QStringLiteral("#,##0.00");
    CellFormat title = base;
    title.fontSize = 16;
    title.bold = true;
    CellFormat period = base;
    period.hAlign = excel::HAlign::Center;

    // Widths of sheet columns 1..7. Column 1 is an empty margin before the row-number column in
    // column 2.
    const double widths[] = {1, 3, 3.5, 2.75, 8, 22, 20};
    for (int c = 1; c <= 7; ++c)
        w.setColumnWidth(sh, c, c, widths[c - 1]);
    w.setColumnWidth(sh, 8, 11, 11.5);
    if (!aux)
        w.setColumnWidth(sh, 7, 7, 0);
    if (!showQuantities)
        w.setColumnWidth(sh, 10, 11, 0);
    for (int r = 1; r <= totalRow; ++r)
        w.setRowHeight(sh, r, r == 1 ? 25 : r == 3 ? 15 : 23.25);

    // The title sits over column 7 when the quantity columns widen the sheet, and over column 6
    // otherwise.
    w.writeText(sh, 1, showQuantities ? 7 : 6, QStringLiteral("科目汇总表"), title);
    w.writeText(sh, 2, 6,
                QStringLiteral("%1年%2月－－%3月；凭证数：%4；附件数：%5")
                    .arg(summary.year)
                    .arg(summary.fromMonth)
                    .arg(summary.toMonth)
                    .arg(summary.vouchers)
                    .arg(summary.attachments),
                period);
    w.writeText(sh, 3, 2, QStringLiteral("单位名称：") + unitName, base);

    const QStringList heads = AccountSummaryHeaders();
    for (int c = 0; c < kSummaryColumns; ++c)
        w.writeText(sh, 4, c + 2, heads[c], base);
    // These divisors undo the integer units: cents for amounts and 1/10000 for quantities. For
    // example, 250000 quantity units are written as 25.
    const double scale[4] = {100, 100, 10000, 10000};
    qint64 sums[4] = {};
    for (int r = 0; r < rows; ++r) {
        const SummaryRow& row = summary.rows[size_t(r)];
        const int sr = r + 5;
        w.writeNumber(sh, sr, 2, r + 1, base);
        w.writeNumber(sh, sr, 3, row.year, base);
        w.writeNumber(sh, sr, 4, row.month, base);
        w.writeText(sh, sr, 5, row.code, base);
        w.writeText(sh, sr, 6, row.name, base);
        w.writeText(sh, sr, 7, row.auxName, base);
        // As the grid shows them: a figure of 0 is an empty cell.
        const qint64 figures[4] = {row.debit, row.credit, row.debitQty, row.creditQty};
        for (int i = 0; i < 4; ++i) {
            if (figures[i] != 0)
                w.writeNumber(sh, sr, 8 + i, double(figures[i]) / scale[i], amount);
            // Zero figures add nothing, so summing every figure equals summing the written cells.
            sums[i] += figures[i];
        }
    }
    w.writeText(sh, totalRow, 6, QStringLiteral("　　合　　计"), base);
    const QString columns[4] = {QStringLiteral("H"), QStringLiteral("I"), QStringLiteral("J"), QStringLiteral("K")};
    // Each formula covers rows 5..lastRow of columns H to K. The integer total, converted the same
    // way, is passed with it as the value.
    for (int i = 0; i < 4; ++i)
        w.writeFormula(sh, totalRow, 8 + i, QStringLiteral("=sum(%1%2:%1%3)").arg(columns[i]).arg(5).arg(lastRow), amount,
                       double(sums[i]) / scale[i]);

    excel::PageSetup page;
    page.zoom = 100;
    page.centerHorizontally = true;
    // Rows 1 to 4, the title block and the headers, are handed to the page setup as title rows.
    page.titleFirstRow = 1;
    page.titleLastRow = 4;
    w.setPageSetup(sh, page);
    if (w.save())
        return true;
    if (error)
        *error = w.error();
    return false;
}

} // namespace korvel
