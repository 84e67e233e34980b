/*
 * Builds a test book on a preset chart and fills that preset's statement workbook for a chosen
 * month. The constructor copies the preset's accounts from cwFrm.mdb into the book, and opening
 * and voucher then add rows dated in the book's year. statements copies the pristine template the
 * preset names. It applies the report formulas over January through the month and reads the filled
 * file back. The remaining helpers find rows by line number or caption and parse cells as numbers.
 */
#include "reports/PresetStatements.h"

#include "database/Database.h"
#include "reports/ReportFormula.h"
#include "reports/ReportFunctions.h"

#include <QFile>
#include <gtest/gtest.h>

namespace korvel::test {

PresetBook::PresetBook(int zdbh, int year)
    : book_(QStringLiteral("4333"), year, 1)
    , zdbh_(zdbh)
    , year_(year)
{
    Connection frm(book_.root().file(QStringLiteral("cwFrm.mdb")));
    // Accounts are loaded in code order.
    Statement st(frm, QStringLiteral("select dm, mc, lb, fx, sx, mj, hb from kjkmGL0 where zdbh = ?1 order by dm"), {zdbh});
    while (st.step()) {
        // mj and hb become true when nonzero.
        book_.account(AccountRow{st.value(0).toString(), st.value(1).toString(), st.value(2).toInt(), st.value(3).toInt(),
                                 st.value(4).toInt(), st.value(5).toInt() != 0, st.value(6).toInt() != 0});
    }
}

void PresetBook::opening(const char* code, double amount)
{
    // The opening amount fills both ncJE and JE, dated January.
    book_.opening(OpeningRow{.year = year_, .month = 1, .kjdm = QString::fromLatin1(code), .ncJE = amount, .JE = amount});
}

void PresetBook::voucher(int month, std::initializer_list<Posting> lines)
{
    // Voucher numbers start at 1 in each month, so February's first voucher is 1 whatever January
    // held. All lines are dated the 15th.
    const int pzh = ++vouchers_[month];
    for (const Posting& p : lines) {
        book_.line(LineRow{.year = year_, .month = month, .day = 15, .pzh = pzh, .kjdm = QString::fromLatin1(p.code),
                           .jfje = p.debit, .dfje = p.credit, .zy = QStringLiteral("业务")});
    }
}

excel::XlsxBook PresetBook::statements(int month)
{
    Connection frm(book_.root().file(QStringLiteral("cwFrm.mdb")));
    const QString name = frm.scalar(QStringLiteral("select bbXls from zdGL0 where zdbh = ?1"), {zdbh_}).toString();
    const QString copy = book_.root().file(QStringLiteral("filled.xlsx"));
    // The old fill is removed first, since QFile::copy does not overwrite an existing file.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/") + name, copy)) << qPrintable(name);
    // Makes the copy writable for the owner, since a copied file can keep the template's
    // permissions.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    ReportContext context;
    context.database = book_.file();
    context.dwmc = QStringLiteral("测试单位");
    context.year = year_;
    context.month = month;
    // m1 to m2 spans January through the requested month.
    context.m1 = 1;
    context.m2 = month;
    context.beginYear = year_;
    context.beginMonth = 1;
    context.monetaryCodes = ReadMonetaryCodes(book_.db());
    ReportFunctions functions(book_.db(), context);
    // An empty returned string means every formula applied.
    EXPECT_EQ(ApplyReportFormulas(functions.caller(), SequenceSource{&book_.db(), year_}, copy), QString());
    QString error;
    const auto filled = excel::ReadXlsx(copy, &error);
    EXPECT_TRUE(filled) << qPrintable(error);
    // On a read failure it returns an empty book, so the caller's sheet-count ASSERT fails instead
    // of indexing nothing.
    return filled ? *filled : excel::XlsxBook{};
}

double CellNumber(const excel::XlsxSheet& sheet, int row, int column)
{
    // A blank cell counts as 0, and any other text must parse as a number.
    const QString text = sheet.text(row, column).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double v = text.toDouble(&ok);
    EXPECT_TRUE(ok) << qPrintable(sheet.name) << " row " << row << " column " << column << ": " << qPrintable(text);
    return v;
}

// Returns the first row whose line column holds exactly the number. If none does, it records a
// failure and returns 0.
int RowOfLine(const excel::XlsxSheet& sheet, int lineColumn, int line)
{
    for (int row = 1; row <= sheet.lastRow; ++row) {
        if (sheet.text(row, lineColumn).trimmed() == QString::number(line))
            return row;
    }
    ADD_FAILURE() << qPrintable(sheet.name) << ": no line " << line;
    return 0;
}

int RowOfCaption(const excel::XlsxSheet& sheet, int column, const QString& caption)
{
    for (int row = 1; row <= sheet.lastRow; ++row) {
        // Strips ASCII spaces and U+3000 before the prefix match. Returns 0 without a failure when
        // no row matches.
        if (sheet.text(row, column).remove(QLatin1Char(' ')).remove(QChar(0x3000)).startsWith(caption))
            return row;
    }
    return 0;
}

} // namespace korvel::test
