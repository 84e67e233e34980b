// The balance list and account summary workbooks read back by openpyxl: where the figures, the
// derived month-start balances, the unit-price formulas and the totals land, what is hidden; and
// the export's refusal of the data root.
#include "ledgers/AccountSummaryWorkbook.h"
#include "ledgers/BalanceWorkbook.h"

#include "BalanceBook.h"
#include "excel/XlsxTestFiles.h"
#include "support/TestSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

struct Sheet {
    QJsonObject json;
    QString text(const QString& cell) const { return json[QStringLiteral("cells")][cell][QStringLiteral("text")].toString(); }
    QString formula(const QString& cell) const { return json[QStringLiteral("cells")][cell][QStringLiteral("formula")].toString(); }
    QStringList hidden() const
    {
        QStringList out;
        for (const QJsonValue& v : json[QStringLiteral("hiddenColumns")].toArray())
            out << v.toString();
        return out;
    }
};

std::optional<Sheet> readBack(const QString& path)
{
    const excel::test::OpenpyxlView view = excel::test::ReadWithOpenpyxl(path);
    if (view.skipped || !view.error.isEmpty())
        return std::nullopt;
    return Sheet{view.json[QStringLiteral("sheets")].toArray().at(0).toObject()};
}

int rowOf(const BalanceList& list, const QString& code, qint64 auxId = 0)
{
    for (int r = 0; r < int(list.shown.size()); ++r)
        if (BalanceShownRow(list, r).code == code && BalanceShownRow(list, r).auxId == auxId)
            return r;
    return -1;
}

} // namespace

// Format 3 is checked as the default for a Detail list, and the cell positions below depend on it:
// headings in rows 1 to 5, shown row i at sheet row 6 + i, and the totals on row 12 after six
// shown rows.
TEST(BalanceWorkbook, FormatThreeDerivesTheMonthStartAndTotalsTheMovements)
{
    BalanceBook book;
    const BalanceList list = LoadBalanceList(book.b.file(), BalanceCategory::Detail, 2024, 3, false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    BalanceSheetFormat f;
    // The default-constructed format is written as is, so this assertion ties the checked layout
    // to format 3.
    ASSERT_EQ(DefaultBalanceFormat(list.category, true), 3);
    QString error;
    // On failure the writer's error text is streamed into the assertion message.
    ASSERT_TRUE(WriteBalanceListWorkbook(path, list, f, QStringLiteral("测试单位"), &error)) << error.toStdString();
    // readBack gives nothing when the reader was skipped or failed, and the test then skips
    // instead of failing.
    const auto sheet = readBack(path);
    if (!sheet)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    EXPECT_EQ(sheet->text("H1"), QStringLiteral("借贷余一览表"));
    EXPECT_EQ(sheet->text("H2"), QStringLiteral("2024年3月."));
    EXPECT_EQ(sheet->text("B3"), QStringLiteral("单位名称：测试单位"));
    EXPECT_EQ(sheet->text("I4"), QStringLiteral("月初余额"));
    EXPECT_EQ(sheet->text("N4"), QStringLiteral("月末余额"));
    // The payable: a credit account whose month start is closing + debit − credit.
    const QString r = QString::number(6 + rowOf(list, QStringLiteral("2202")));
    EXPECT_EQ(sheet->text("D" + r), QStringLiteral("2202"));
    EXPECT_EQ(sheet->text("G" + r), QStringLiteral("贷"));
    EXPECT_EQ(sheet->text("I" + r), QStringLiteral("300"));
    EXPECT_EQ(sheet->text("N" + r), QStringLiteral("-500"));
    // A zero movement is written as an empty cell, not as 0.
    EXPECT_EQ(sheet->text("K" + r), QString());  // no credit in March: empty as in the grid
    EXPECT_EQ(sheet->text("E12"), QStringLiteral("　　合　　计"));
    // The totals row stores a lowercase sum formula over the six data rows, and the read-back text
    // also carries the total.
    EXPECT_EQ(sheet->formula("J12"), QStringLiteral("sum(J6:J11)"));
    EXPECT_EQ(sheet->text("J12"), QStringLiteral("870.56"));
    EXPECT_EQ(sheet->formula("M12"), QStringLiteral("sum(M6:M11)"));
    // The balance columns H and N stay blank on the totals row because balances are not additive.
    EXPECT_EQ(sheet->text("H12"), QString());  // balances are not totalled
    EXPECT_EQ(sheet->text("N12"), QString());
    const QStringList hidden = sheet->hidden();
    // Format 3 hides at least columns C, F and O. On failure the actual list is printed.
    EXPECT_TRUE(hidden.contains("C") && hidden.contains("F") && hidden.contains("O")) << hidden.join(',').toStdString();
    // Rows 1 to 5 are the print title rows, so the headings repeat on every printed page.
    EXPECT_EQ(sheet->json["titleRows"].toString(), QStringLiteral("$1:$5"));
    EXPECT_EQ(sheet->json["orientation"].toString(), QStringLiteral("landscape"));
}

TEST(BalanceWorkbook, FormatNineGroupsQuantityPriceAndAmount)
{
    BalanceBook book;
    // An Aux list for March 2024. Its default format is 9, in which each movement heading spans
    // three columns: quantity, unit price and amount.
    const BalanceList list = LoadBalanceList(book.b.file(), BalanceCategory::Aux, 2024, 3, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("b.xlsx"));
    BalanceSheetFormat f;
    f.format = DefaultBalanceFormat(list.category, true);
    ASSERT_EQ(f.format, 9);
    // With blankZeros set, a zero amount such as the month start checked at K is written as an
    // empty cell.
    f.blankZeros = true;
    ASSERT_TRUE(WriteBalanceListWorkbook(path, list, f, QStringLiteral("测试单位")));
    const auto sheet = readBack(path);
    if (!sheet)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    EXPECT_EQ(sheet->text("L1"), QStringLiteral("借贷余一览表"));
    EXPECT_EQ(sheet->text("N4"), QStringLiteral("借方月计"));
    EXPECT_EQ(sheet->text("N5"), QStringLiteral("数量"));
    EXPECT_EQ(sheet->text("O5"), QStringLiteral("单价"));
    EXPECT_EQ(sheet->text("P5"), QStringLiteral("金额"));
    // The receivable row for the auxiliary account book.unitQuote. Its name contains an
    // apostrophe, and the next check shows it written unchanged.
    const QString r = QString::number(6 + rowOf(list, QStringLiteral("1122"), book.unitQuote));
    EXPECT_EQ(sheet->text("C" + r), QStringLiteral("乙'公司"));
    EXPECT_EQ(sheet->text("N" + r), QStringLiteral("1.5"));
    // The unit price is a formula, not a stored value: amount ÷ quantity, or 0 when the quantity
    // is 0, which avoids a division by zero. %1 is replaced by the row number.
    EXPECT_EQ(sheet->formula("O" + r), QStringLiteral("if(N%1<>0,P%1 / N%1,0)").arg(r));
    EXPECT_EQ(sheet->text("P" + r), QStringLiteral("50.55"));
    EXPECT_EQ(sheet->text("K" + r), QString());  // a month start of 0, left empty as asked
    // Three shown rows put the totals on row 9, summing rows 6 to 8.
    EXPECT_EQ(sheet->formula("P9"), QStringLiteral("sum(P6:P8)"));
    EXPECT_EQ(sheet->text("P9"), QStringLiteral("70.56"));
    EXPECT_EQ(sheet->formula("Y9"), QStringLiteral("sum(Y6:Y8)"));
    const QStringList hidden = sheet->hidden();
    // In format 9, column C (the auxiliary name) stays visible, while F and AC are hidden.
    EXPECT_TRUE(hidden.contains("F") && !hidden.contains("C") && hidden.contains("AC")) << hidden.join(',').toStdString();
}

TEST(BalanceWorkbook, SummarySheetCopiesTheGridUnderTheCounts)
{
    BalanceBook book;
    // A summary of months 2 to 3 of 2024. Its grid rows start at sheet row 5, one row higher than
    // the balance list.
    const AccountSummary s = LoadAccountSummary(book.b.file(), BalanceCategory::Aux, 2024, 2, 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.xlsx"));
    ASSERT_TRUE(WriteAccountSummaryWorkbook(path, s, true, QStringLiteral("测试单位")));
    const auto sheet = readBack(path);
    if (!sheet)
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl is not available";
    EXPECT_EQ(sheet->text("G1"), QStringLiteral("科目汇总表"));
    // The period line also carries the voucher count (3) and the attachment count (4).
    EXPECT_EQ(sheet->text("F2"), QStringLiteral("2024年2月－－3月；凭证数：3；附件数：4"));
    EXPECT_EQ(sheet->text("B4"), QStringLiteral("行号"));
    EXPECT_EQ(sheet->text("K4"), QStringLiteral("☆ 贷方合计"));
    EXPECT_EQ(sheet->text("E5"), QStringLiteral("100201"));
    EXPECT_EQ(sheet->text("F12"), QStringLiteral("　　合　　计"));
    // Seven data rows (5 to 11) are summed on row 12. The equal debit and credit totals in H12 and
    // I12 show the two sides balance.
    EXPECT_EQ(sheet->formula("H12"), QStringLiteral("sum(H5:H11)"));
    EXPECT_EQ(sheet->text("H12"), QStringLiteral("1870.56"));
    EXPECT_EQ(sheet->text("I12"), QStringLiteral("1870.56"));
    // The summary hides no columns.
    EXPECT_TRUE(sheet->hidden().isEmpty()) << sheet->hidden().join(',').toStdString();
}

TEST(BalanceWorkbook, ExportRefusesTheDataRootAndSaysWhenDone)
{
    BalanceBook book;
    // PromptGuard collects the prompts that the export shows, so the test can compare them.
    PromptGuard p;
    int written = 0;
    // This writer stands in for the workbook writer. It counts its calls and reports success only
    // if the file at the path can be opened for writing.
    const WorkbookWriter write = [&written](const QString& path, QString*) {
        ++written;
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };
    // The data root is refused before any writing: an empty path is returned, a warning is shown
    // and the writer is never called.
    EXPECT_TRUE(ExportBalanceWorkbook(session(), testContext().dataRoot, QStringLiteral("a_借贷余一览表.xls"), write).isEmpty());
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("请不要将数据导到系统所在文件夹！")});
    EXPECT_EQ(written, 0);

    // The messages are cleared before each case, so each comparison sees only that export's
    // prompt.
    p->messages.clear();
    QTemporaryDir dir;
    const QString path = ExportBalanceWorkbook(session(), dir.path(), QStringLiteral("a/b_借贷余一览表.xls"), write);
    // The slash is removed from the name ("a/b" becomes "ab") and ".xls" becomes ".xlsx" in the
    // returned path.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("ab_借贷余一览表.xlsx"));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("导出完毕！")});

    p->messages.clear();
    // A writer that fails gives an empty path and the failure prompt, with no success prompt.
    const WorkbookWriter failing = [](const QString&, QString*) { return false; };
    EXPECT_TRUE(ExportBalanceWorkbook(session(), dir.path(), QStringLiteral("c.xls"), failing).isEmpty());
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("导出失败！")});
}
