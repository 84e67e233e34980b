// The statements of 民间非营利组织会计制度 (preset 3) filled from a small organisation's year: they
// must add up, balance and agree with the books in months closed and not yet closed.
#include "reports/PresetStatements.h"

#include "database/Database.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace korvel;
using namespace korvel::test;

namespace {

// Passed to PresetBook and used as zdbh when reading the preset's chart.
constexpr int kPreset = 3;
const QString kBalance = QStringLiteral("资产负债表");
const QString kActivity = QStringLiteral("业务活动表");
const QString kCash = QStringLiteral("现金流量表");

// Balance sheet: line numbers in B and F, 年初数 in C and G, 期末数 in D and H.
// Activity statement: line numbers in B, 本月数 C–E and 本年累计数 F–H (非限定性, 限定性, 合计).
// Cash flows: line numbers in B, 本月金额 in C, 本年累计金额 in D.
enum Column { B = 2, C, D, E, F, G, H };

// Returns true when a code's opening amount is booked as a credit. That covers codes starting with
// 2, 3 or 4, and codes whose first four characters are one of the five listed. Expects a non-empty
// code, since it reads code[0].
bool CreditSide(const std::string& code)
{
    static const QSet<QString> contra = {"1102", "1131", "1202", "1421", "1502"};
    return code[0] == '2' || code[0] == '3' || code[0] == '4' || contra.contains(QString::fromStdString(code.substr(0, 4)));
}

// The books kept a second time, plainly, to check the statements against.
class Organisation {
public:
    Organisation() : books_(kPreset) {}
    PresetBook& books() { return books_; }

    // Stores the opening under month 0 as debit minus credit, so "1502" with 40000 is kept as
    // -40000.
    void opening(const char* code, double amount)
    {
        books_.opening(code, amount);
        debit_[0][code] += CreditSide(code) ? -amount : amount;
    }
    // Adds debit - credit per code to the month's totals. {"1002", 50000, 0} adds +50000, and
    // {"4101001", 0, 50000} adds -50000.
    void voucher(int month, std::initializer_list<Posting> lines)
    {
        books_.voucher(month, lines);
        for (const Posting& p : lines)
            debit_[month][p.code] += p.debit - p.credit;
    }
    // The debit-side balance at the end of a month (0: the start of the year) of the accounts
    // whose codes begin with prefix.
    double debitBalance(const std::string& prefix, int month) const
    {
        double sum = 0;
        // Sums months 0 through month inclusive, so month 0 holds only the openings. Months
        // without vouchers are skipped. Matching is by prefix, so "4" takes every code starting
        // with 4.
        for (int m = 0; m <= month; ++m) {
            const auto it = debit_.find(m);
            if (it == debit_.end())
                continue;
            for (const auto& [code, amount] : it->second)
                if (code.starts_with(prefix))
                    sum += amount;
        }
        return sum;
    }
    // A credit balance is the negated debit balance.
    double creditBalance(const std::string& prefix, int month) const { return -debitBalance(prefix, month); }

    // Sums the three prefixes. At month 0 that is 5000 + 300000 = 305000.
    double cash(int month) const { return debitBalance("1001", month) + debitBalance("1002", month) + debitBalance("1009", month); }
    // Net assets with the income and expenses not yet carried to them.
    double restricted(int month) const
    {
        // At month 0 only 3102's 80000 counts. By month 1 it is 110000, since 3102 gains 30000 and
        // 4101002 nets to zero after the carry.
        return creditBalance("3102", month) + creditBalance("4101002", month) + creditBalance("4401002", month);
    }
    double unrestricted(int month) const
    {
        // Expense balances under 5 are subtracted because open months leave them uncarried. At
        // month 1 everything is carried: 339000 + 60000 - 20800 = 378200.
        return creditBalance("3101", month) + creditBalance("4", month) - creditBalance("4101002", month)
            - creditBalance("4401002", month) - debitBalance("5", month);
    }

private:
    PresetBook books_;
    // Maps month to code to net debit posted, with the openings kept under month 0.
    std::map<int, std::map<std::string, double>> debit_;
};

void KeepTheBooks(Organisation& o)
{
    // The openings balance. Debits 590000, less the credits on 1131 and 1502 (41000), give 549000.
    // Credits 12000 + 18000 + 100000 + 339000 + 80000 also make 549000.
    o.opening("1001", 5000);
    o.opening("1002", 300000);
    o.opening("1121", 20000);
    o.opening("1131", 1000);
    o.opening("1201", 15000);
    o.opening("1401", 50000);
    o.opening("1501", 200000);
    o.opening("1502", 40000);
    o.opening("2202", 12000);
    o.opening("2204", 18000);
    o.opening("2501", 100000);
    o.opening("3101", 339000);
    o.opening("3102", 80000);

    // January, carried to net assets at its end.
    o.voucher(1, {{"1002", 50000, 0}, {"4101001", 0, 50000}});
    o.voucher(1, {{"1002", 30000, 0}, {"4101002", 0, 30000}});
    o.voucher(1, {{"1002", 11300, 0}, {"4501", 0, 10000}, {"2206001", 0, 1300}});
    o.voucher(1, {{"1201", 8000, 0}, {"2206001", 1040, 0}, {"1002", 0, 9040}});
    o.voucher(1, {{"5101", 12000, 0}, {"5201001", 6000, 0}, {"2204", 0, 18000}});
    o.voucher(1, {{"2204", 18000, 0}, {"1002", 0, 18000}});
    o.voucher(1, {{"5201005", 2000, 0}, {"1502", 0, 2000}});
    o.voucher(1, {{"1001", 3000, 0}, {"1002", 0, 3000}});
    o.voucher(1, {{"5201002", 800, 0}, {"1001", 0, 800}});
    // 4101001 and 4501 (60000 together) go to 3101, and 4101002's 30000 goes to 3102. The next
    // voucher then clears 20800 of expenses out of 3101, leaving the 4 and 5 codes at zero.
    o.voucher(1, {{"4101001", 50000, 0}, {"4501", 10000, 0}, {"3101", 0, 60000}});
    o.voucher(1, {{"4101002", 30000, 0}, {"3102", 0, 30000}});
    o.voucher(1, {{"3101", 20800, 0}, {"5101", 0, 12000}, {"5201001", 0, 6000}, {"5201005", 0, 2000}, {"5201002", 0, 800}});

    // February, left open.
    o.voucher(2, {{"1002", 60000, 0}, {"2101", 0, 60000}});
    o.voucher(2, {{"1501", 45000, 0}, {"1002", 0, 45000}});
    o.voucher(2, {{"1002", 40000, 0}, {"4401002", 0, 40000}});
    o.voucher(2, {{"1121", 8000, 0}, {"4301", 0, 8000}});
    o.voucher(2, {{"1002", 15000, 0}, {"1121", 0, 15000}});
    o.voucher(2, {{"1001", 2000, 0}, {"4201", 0, 2000}});
    o.voucher(2, {{"5301001", 600, 0}, {"1002", 0, 600}});
    o.voucher(2, {{"1002", 1500, 0}, {"1001", 0, 1500}});
    o.voucher(2, {{"2202", 12000, 0}, {"1002", 0, 12000}});
    o.voucher(2, {{"3102", 25000, 0}, {"3101", 0, 25000}});
    o.voucher(2, {{"5101", 20000, 0}, {"1002", 0, 20000}});
    o.voucher(2, {{"5201005", 2000, 0}, {"1502", 0, 2000}});

    // March, carrying February's and March's income and expenses.
    o.voucher(3, {{"1002", 3500, 0}, {"4601", 0, 3500}});
    o.voucher(3, {{"1001", 300, 0}, {"4901", 0, 300}});
    o.voucher(3, {{"5401", 400, 0}, {"1001", 0, 400}});
    o.voucher(3, {{"2206001", 260, 0}, {"1002", 0, 260}});
    o.voucher(3, {{"5101", 6000, 0}, {"1201", 0, 6000}});
    o.voucher(3, {{"2101", 10000, 0}, {"5301001", 300, 0}, {"1002", 0, 10300}});
    o.voucher(3, {{"5201005", 2000, 0}, {"1502", 0, 2000}});
    // February and March income carried together: 8000 + 2000 + 3500 + 300 = 13800.
    o.voucher(3, {{"4301", 8000, 0}, {"4201", 2000, 0}, {"4601", 3500, 0}, {"4901", 300, 0}, {"3101", 0, 13800}});
    o.voucher(3, {{"4401002", 40000, 0}, {"3102", 0, 40000}});
    // 5101 clears 26000, made of February's 20000 and March's 6000. 5301001 clears 900 (600 +
    // 300), for 31300 in all.
    o.voucher(3, {{"3101", 31300, 0}, {"5101", 0, 26000}, {"5201005", 0, 4000}, {"5301001", 0, 900}, {"5401", 0, 400}});

    // April, left open.
    o.voucher(4, {{"1002", 5000, 0}, {"4101001", 0, 5000}});
    o.voucher(4, {{"5201002", 1200, 0}, {"1002", 0, 1200}});
    o.voucher(4, {{"1001", 1000, 0}, {"1002", 0, 1000}});
    o.voucher(4, {{"1141", 2000, 0}, {"1002", 0, 2000}});
    o.voucher(4, {{"1002", 10000, 0}, {"4101002", 0, 10000}});
    o.voucher(4, {{"1002", 2260, 0}, {"4501", 0, 2000}, {"2206001", 0, 260}});
    o.voucher(4, {{"1002", 700, 0}, {"4601", 0, 700}});
    o.voucher(4, {{"1001", 150, 0}, {"4901", 0, 150}});
    o.voucher(4, {{"5401", 90, 0}, {"1001", 0, 90}});
}

// Looks a sheet up by name. A missing sheet records a failure and returns a static empty sheet, so
// the reference stays valid.
const excel::XlsxSheet& Sheet(const excel::XlsxBook& book, const QString& name)
{
    static const excel::XlsxSheet none;
    const int i = book.indexOf(name);
    EXPECT_GE(i, 0) << qPrintable(name);
    return i >= 0 ? book.sheets[i] : none;
}

// The balance sheet's right half, columns G and H, numbers its lines in F; every other case uses
// B. For example, Figure(balance, 120, G) finds "120" in F and reads G.
double Figure(const excel::XlsxSheet& sheet, int line, int column)
{
    const int lineColumn = sheet.name == kBalance && column >= G ? F : B;
    return CellNumber(sheet, RowOfLine(sheet, lineColumn, line), column);
}

// The sheet is held by reference to the file-scope names, which outlive every table of these.
struct Expected {
    int month;
    const QString& sheet;
    int line, column;
    double value;
};

} // namespace

// For months 1 to 4 it fills the statements and checks the output. No formula may be left
// unfilled, and each sheet must carry the caption. The balance sheet must balance and match the
// shadow ledger. Net asset changes and the cash increase must match both, along with the fixed
// figures for that month.
TEST(NonprofitStatements, AddUpAndAgreeWithTheBooksInEveryMonth)
{
    Organisation o;
    KeepTheBooks(o);
    // Each of the 21 cash flow lines may round by a cent.
    const double flowTolerance = 0.01 * 21;

    const Expected figures[] = {
        {1, kActivity, 1, C, 50000},     {1, kActivity, 1, D, 30000},     {1, kActivity, 1, E, 80000},
        {2, kActivity, 45, C, 25000},    {2, kActivity, 45, D, -25000},   {2, kActivity, 45, E, 0},
        {3, kActivity, 11, H, 143800},   {3, kActivity, 40, H, 52100},    {3, kActivity, 5, G, 40000},
        {4, kActivity, 1, F, 55000},     {4, kActivity, 1, G, 40000},     {4, kActivity, 21, C, 1200},
        {2, kBalance, 3, D, 12000},      {3, kBalance, 33, D, 199000},    {1, kBalance, 65, H, 260},
        {3, kBalance, 65, H, 0},         {2, kBalance, 61, H, 60000},     {2, kBalance, 101, G, 339000},
        {1, kCash, 4, C, 11300},         {1, kCash, 16, C, 8000},         {1, kCash, 15, C, 18000},
        {2, kCash, 45, C, 60000},        {2, kCash, 35, C, 45000},        {2, kCash, 14, C, 20000},
        {2, kCash, 1, D, 80000},         {3, kCash, 51, C, 10000},        {3, kCash, 52, C, 300},
        {3, kCash, 26, C, 3500},         {4, kCash, 16, C, 2000},         {1, kCash, 19, C, 1840},
    };

    // Months 1 and 3 are carried to net assets and months 2 and 4 are not, so both states are
    // covered.
    for (int month = 1; month <= 4; ++month) {
        SCOPED_TRACE(month);
        // statements copies the pristine template on each call, so every month is filled from
        // scratch.
        const excel::XlsxBook book = o.books().statements(month);
        ASSERT_EQ(book.sheets.size(), 3);
        EXPECT_EQ(book.sheets[0].name, kBalance);
        EXPECT_EQ(book.sheets[1].name, kActivity);
        EXPECT_EQ(book.sheets[2].name, kCash);
        for (const excel::XlsxSheet& sheet : book.sheets) {
            for (const auto& [at, cell] : sheet.cells) {
                // A leading '?' is the form in which the function list's remarks write a formula,
                // so no cell may still start that way.
                EXPECT_FALSE(cell.text.startsWith(u'?')) << qPrintable(sheet.name) << " " << qPrintable(cell.text);
                EXPECT_FALSE(cell.text.contains(QStringLiteral("(公式错误)"))) << qPrintable(sheet.name);
            }
            // RowOfCaption drops spaces first, so the caption matches however it is spaced.
            EXPECT_GT(RowOfCaption(sheet, 1, QStringLiteral("编制单位：测试单位")), 0) << qPrintable(sheet.name);
        }
        const excel::XlsxSheet& balance = Sheet(book, kBalance);
        const excel::XlsxSheet& activity = Sheet(book, kActivity);
        const excel::XlsxSheet& cash = Sheet(book, kCash);

        // 资产总计 = 负债和净资产总计 at the start of the year and at the month's end.
        EXPECT_DOUBLE_EQ(Figure(balance, 60, C), 549000);
        EXPECT_DOUBLE_EQ(Figure(balance, 120, G), 549000);
        EXPECT_NEAR(Figure(balance, 60, D), Figure(balance, 120, H), 0.005);
        EXPECT_NEAR(Figure(balance, 1, D), o.cash(month), 0.005);
        EXPECT_NEAR(Figure(balance, 101, H), o.unrestricted(month), 0.005);
        EXPECT_NEAR(Figure(balance, 105, H), o.restricted(month), 0.005);

        // 净资产变动额 = the change of each kind of net assets, this month and since January.
        EXPECT_NEAR(Figure(activity, 50, F), o.unrestricted(month) - o.unrestricted(0), 0.005);
        EXPECT_NEAR(Figure(activity, 50, G), o.restricted(month) - o.restricted(0), 0.005);
        EXPECT_NEAR(Figure(activity, 50, H), Figure(balance, 110, H) - Figure(balance, 110, G), 0.005);
        EXPECT_NEAR(Figure(activity, 50, H), Figure(activity, 11, H) - Figure(activity, 40, H), 0.005);
        // The month columns compare with month - 1. At month 1 that is month 0, the same base as
        // year to date.
        EXPECT_NEAR(Figure(activity, 50, C), o.unrestricted(month) - o.unrestricted(month - 1), 0.005);
        EXPECT_NEAR(Figure(activity, 50, D), o.restricted(month) - o.restricted(month - 1), 0.005);
        EXPECT_NEAR(Figure(activity, 50, E), Figure(activity, 11, E) - Figure(activity, 40, E), 0.005);

        // 现金及现金等价物净增加额 = the change of the monetary accounts.
        EXPECT_NEAR(Figure(cash, 61, C), o.cash(month) - o.cash(month - 1), flowTolerance);
        EXPECT_NEAR(Figure(cash, 61, D), o.cash(month) - o.cash(0), flowTolerance);

        // Each fixed figure is checked only in its own month.
        for (const Expected& e : figures) {
            if (e.month == month)
                EXPECT_NEAR(Figure(Sheet(book, e.sheet), e.line, e.column), e.value, 0.005)
                    << qPrintable(e.sheet) << " line " << e.line << " column " << e.column;
        }
    }
}

// Every non-monetary level-1 account stands in exactly one inflow and one outflow line, and the
// year-to-date column lists the same accounts as the month's: otherwise the net flow misses or
// counts twice what the monetary accounts record.
TEST(NonprofitStatements, CashFlowLinesShareOutTheWholeChart)
{
    // Reads the preset's level-1 accounts. A nonzero hb sorts an account into monetary and every
    // other into chart.
    PresetBook preset(kPreset);
    Connection frm(preset.book().root().file(QStringLiteral("cwFrm.mdb")));
    QSet<QString> chart, monetary;
    Statement st(frm, QStringLiteral("select dm, hb from kjkmGL0 where zdbh = ?1 and jc = 1"), {kPreset});
    while (st.step())
        (st.value(1).toInt() ? monetary : chart).insert(st.value(0).toString());
    ASSERT_EQ(chart.size(), 45);
    ASSERT_EQ(monetary.size(), 3);

    QString error;
    // Reads the unfilled template, so the formula texts are still in the cells.
    const auto pristine = excel::ReadXlsx(QStringLiteral(KORVEL_PRISTINE_DIR "/报表定义_民间非营利组织会计制度.xlsx"), &error);
    ASSERT_TRUE(pristine) << qPrintable(error);
    const excel::XlsxSheet& cash = Sheet(*pristine, kCash);

    // Group 1 tells inflow from outflow, and group 2 captures the argument list of account codes.
    static const QRegularExpression call(QStringLiteral("本年本月现金(流入|流出)\\(([^)]*)\\)"));
    std::map<QString, int> inflows, outflows;
    int lines = 0;
    for (int row = 1; row <= cash.lastRow; ++row) {
        const QString month = cash.text(row, C);
        QList<QRegularExpressionMatch> found;
        for (auto it = call.globalMatch(month); it.hasNext();)
            found << it.next();
        // Only cells holding exactly one call count as a flow line.
        if (found.size() != 1)
            continue;  // a total, a heading or a line filled in by hand
        ++lines;
        QString yearToDate = month;
        // The year column must hold the same call, with 本年本月 replaced by 本年累计.
        yearToDate.replace(QStringLiteral("本年本月"), QStringLiteral("本年累计"));
        EXPECT_EQ(cash.text(row, D), yearToDate) << "row " << row;
        auto& counts = found[0].captured(1) == QStringLiteral("流入") ? inflows : outflows;
        // Each trimmed code must be a non-monetary level-1 code, and it is counted under its
        // direction.
        for (const QString& code : found[0].captured(2).split(u',')) {
            EXPECT_TRUE(chart.contains(code.trimmed())) << "row " << row << ": " << qPrintable(code);
            ++counts[code.trimmed()];
        }
    }
    // 21 lines is the same count the tolerance in the first test rests on.
    EXPECT_EQ(lines, 21);
    // operator[] yields 0 for a code no line names, so a code that is missing or listed twice
    // fails.
    for (const QString& code : chart) {
        EXPECT_EQ(inflows[code], 1) << "inflow " << qPrintable(code);
        EXPECT_EQ(outflows[code], 1) << "outflow " << qPrintable(code);
    }
}
