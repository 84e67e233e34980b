// Writes the fuzzer's seed workbooks with the program's own writer and patcher, so the corpus
// starts from what this program produces and later reads back.
#include "excel/XlsxPatcher.h"
#include "excel/XlsxWriter.h"

#include <QDir>
#include <cstdio>

using namespace korvel::excel;

// Writes three seed workbooks into the given directory. Returns 2 for a wrong argument count, 1 as
// soon as any save, copy or patch fails, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-seeds DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    // The first seed is the smallest: one sheet with one text cell and one number cell.
    XlsxWriter plain(dir.filePath(QStringLiteral("writer-plain.xlsx")));
    const int s = plain.addSheet(QStringLiteral("Sheet1"));
    plain.writeText(s, 1, 1, QStringLiteral("科目"));
    plain.writeNumber(s, 1, 2, 1001);
    if (!plain.save())
        return 1;

    // The second seed uses formats, a merged title, a formula with a cached result, a formatted
    // blank cell, text holding a carriage return and an escape-like sequence, a zero width, a row
    // height, a page break and a second sheet made active.
    const QString richPath = dir.filePath(QStringLiteral("writer-rich.xlsx"));
    XlsxWriter rich(richPath);
    const int v = rich.addSheet(QStringLiteral("凭证"));
    const int k = rich.addSheet(QStringLiteral("科目"));
    CellFormat amount;
    amount.border = true;
    amount.numberFormat = QStringLiteral("#,##0.00");
    CellFormat title;
    title.bold = true;
    title.hAlign = HAlign::Center;
    rich.mergeCells(v, 1, 1, 1, 3, QStringLiteral("记账凭证"), title);
    rich.writeNumber(v, 2, 1, 56000.58, amount);
    rich.writeNumber(v, 3, 1, -0.5, amount);
    rich.writeFormula(v, 4, 1, QStringLiteral("=SUM(A2:A3)"), amount, 56000.08);
    rich.writeBlank(v, 4, 2, amount);
    rich.writeText(v, 4, 3, QStringLiteral("a\rb_x000D_"));
    rich.setColumnWidth(v, 2, 2, 0);
    rich.setRowHeight(v, 1, 30);
    rich.setRowPageBreaks(v, {3});
    rich.writeText(k, 1, 1, QStringLiteral("1002"));
    rich.writeText(k, 1, 2, QStringLiteral("银行存款"));
    rich.setActiveSheet(k);
    if (!rich.save())
        return 1;

    // The same workbook after the patcher has changed it: numbers, text, a hidden column.
    const QString patchedPath = dir.filePath(QStringLiteral("patched.xlsx"));
    // QFile::copy fails when the target exists, so a file left by an earlier run is removed first.
    QFile::remove(patchedPath);
    if (!QFile::copy(richPath, patchedPath))
        return 1;
    XlsxPatcher patcher;
    // The patcher changes the copy in place, so the rich seed stays as the writer made it. The
    // chain stops at the first call that returns false.
    if (!patcher.open(patchedPath) || !patcher.setCell(0, 6, 5, QStringLiteral("12.5"))
        || !patcher.setCell(1, 3, 1, QStringLiteral("0012")) || !patcher.hideColumn(1, 2)
        || !patcher.setActiveSheet(0) || !patcher.save())
        return 1;
    return 0;
}
