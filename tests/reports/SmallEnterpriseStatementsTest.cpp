// The statements of the small-enterprise preset over a company's first months: they must add up
// whether or not the month's income and expenses were carried to 本年利润.
#include "database/Database.h"
#include "foundation/Rounding.h"
#include "reports/PresetStatements.h"

#include <QRegularExpression>
#include <QSet>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace korvel;
using korvel::test::CellNumber;
using korvel::test::Posting;
using korvel::test::PresetBook;
using korvel::test::RowOfCaption;
using korvel::test::RowOfLine;

namespace {

const QString kWorkbook = QStringLiteral("报表定义_小企业会计准则.xlsx");

// Balance sheet: line numbers in B and F, end-of-month and start-of-year amounts beside them.
// Income and cash flow statements: line numbers in B, C 本年累计金额, D 本月金额.
enum Column { LeftLine = 2, LeftEnd = 3, LeftStart = 4, RightLine = 6, RightEnd = 7, RightStart = 8 };
enum { Line = 2, YearToDate = 3, ThisMonth = 4 };

const char* const kIncome[] = {"5001", "5051", "5111", "5301"};

bool IsIncome(const std::string& code)
{
    for (const char* p : kIncome)
        if (code.starts_with(p))
            return true;
    return false;
}

// The opening balances are given in the account's own direction.
bool CreditSide(const std::string& code)
{
    return code.starts_with('2') || code.starts_with('3') || code == "1602";
}

// The books and, beside them, what was posted, so that the expected figures are known.
class SmallCompany {
public:
    SmallCompany()
    {
        for (const auto& [code, amount] : kOpening) {
            book_.opening(code, amount);
            opening_[code] = AmountCents(amount);
        }
    }

    void post(int month, std::initializer_list<Posting> lines)
    {
        book_.voucher(month, lines);
        for (const Posting& p : lines)
            moves_[p.code][month] += AmountCents(p.debit) - AmountCents(p.credit);
    }

    // Carries every income and expense account to 本年利润, one voucher per account, as the
    // period-end vouchers do: red amounts stay on the account's own side.
    void close(int month)
    {
        for (auto& [code, byMonth] : moves_) {
            if (!code.starts_with('5'))
                continue;
            const double balance = Debit(code, month) / 100.0;
            if (balance == 0)
                continue;
            if (IsIncome(code))
                book_.voucher(month, {{code.c_str(), -balance, 0}, {"3103", 0, -balance}});
            else
                book_.voucher(month, {{code.c_str(), 0, balance}, {"3103", balance, 0}});
            moves_["3103"][month] += AmountCents(balance);
            byMonth[month] -= AmountCents(balance);
        }
    }

    // The balance debit minus credit at the end of the month (month 0: the opening), of the
    // accounts beginning with prefix.
    qint64 Debit(const std::string& prefix, int month) const
    {
        qint64 cents = 0;
        for (const auto& [code, byMonth] : moves_) {
            if (code.starts_with(prefix))
                for (int m = 1; m <= month; ++m)
                    cents += byMonth[m];
        }
        for (const auto& [code, amount] : opening_)
            if (code.starts_with(prefix))
                cents += CreditSide(code) ? -amount : amount;
        return cents;
    }

    double cash(int month) const { return (Debit("1001", month) + Debit("1002", month) + Debit("1012", month)) / 100.0; }
    PresetBook& book() { return book_; }

private:
    static constexpr std::pair<const char*, double> kOpening[] = {
        {"1001", 5000},     {"1002", 300000},    {"1122", 80000},     {"1403", 50000},    {"1405", 120000},
        {"1601", 400000},   {"1602", 60000},     {"2202", 70000},     {"2221002", 15000}, {"2211001", 30000},
        {"2001", 100000},   {"3001", 500000},    {"3101001", 50000},  {"3104005", 130000}};
    PresetBook book_{1};
    std::map<std::string, std::array<qint64, 13>> moves_;
    std::map<std::string, qint64> opening_;
};

void PostTheYear(SmallCompany& c)
{
    // January: sales on credit and collected, a purchase, an advance to the supplier beyond what
    // is owed, wages, depreciation, cash drawn, last year's VAT paid. Not closed.
    c.post(1, {{"1122", 113000, 0}, {"5001", 0, 100000}, {"2221001", 0, 13000}});
    c.post(1, {{"1002", 90000, 0}, {"1122", 0, 90000}});
    c.post(1, {{"1403", 40000, 0}, {"2221001", 5200, 0}, {"1002", 0, 45200}});
    c.post(1, {{"2202", 90000, 0}, {"1002", 0, 90000}});
    c.post(1, {{"5602004", 20000, 0}, {"5601008", 10000, 0}, {"2211001", 0, 30000}});
    c.post(1, {{"2211001", 30000, 0}, {"1002", 0, 30000}});
    c.post(1, {{"1001", 3000, 0}, {"1002", 0, 3000}});
    c.post(1, {{"5401", 70000, 0}, {"1405", 0, 70000}});
    c.post(1, {{"5602005", 4000, 0}, {"5601009", 1000, 0}, {"1602", 0, 5000}});
    c.post(1, {{"5602006", 1234.56, 0}, {"1001", 0, 1234.56}});
    c.post(1, {{"2221002", 15000, 0}, {"1002", 0, 15000}});
    // February: a long-term loan, a machine, goods on credit, a cash sale, interest paid and
    // received (in red), bank charges, surtaxes, cash and bank moved both ways. Closed.
    c.post(2, {{"1002", 200000, 0}, {"2501", 0, 200000}});
    c.post(2, {{"1601", 150000, 0}, {"2221001", 19500, 0}, {"1002", 0, 169500}});
    c.post(2, {{"1405", 60000, 0}, {"2221001", 7800, 0}, {"2202", 0, 67800}});
    c.post(2, {{"1002", 56500.50, 0}, {"5001", 0, 50000.44}, {"2221001", 0, 6500.06}});
    c.post(2, {{"5401", 35000, 0}, {"1405", 0, 35000}});
    c.post(2, {{"5603001", 800, 0}, {"1002", 0, 800}});
    c.post(2, {{"1002", 123.45, 0}, {"5603002", -123.45, 0}});
    c.post(2, {{"5603003", 50, 0}, {"1002", 0, 50}});
    c.post(2, {{"5403002", 300, 0}, {"5403009", 150, 0}, {"2221007", 0, 300}, {"2221011", 0, 150}});
    c.post(2, {{"1001", 2000, 0}, {"1002", 0, 2000}});
    c.post(2, {{"1002", 500, 0}, {"1001", 0, 500}});
    c.close(2);
    // March: more sales and purchases, other business income, a government grant, a fine, income
    // tax, a loan partly repaid, the owner's new capital, advertising, entertainment, bank charges,
    // a surtax, interest receivable. Not closed, so every kind of income and expense is left open.
    c.post(3, {{"1122", 226000, 0}, {"5001", 0, 200000}, {"2221001", 0, 26000}});
    c.post(3, {{"1001", 1130, 0}, {"5051", 0, 1000}, {"2221001", 0, 130}});
    c.post(3, {{"5402", 600, 0}, {"1403", 0, 600}});
    c.post(3, {{"1405", 100000, 0}, {"2221001", 13000, 0}, {"2202", 0, 113000}});
    c.post(3, {{"5401", 120000, 0}, {"1405", 0, 120000}});
    c.post(3, {{"1002", 150000, 0}, {"1122", 0, 150000}});
    c.post(3, {{"2202", 100000, 0}, {"1002", 0, 100000}});
    c.post(3, {{"2001", 50000, 0}, {"1002", 0, 50000}});
    c.post(3, {{"1002", 8000, 0}, {"5301002", 0, 8000}});
    c.post(3, {{"5711007", 500, 0}, {"1001", 0, 500}});
    c.post(3, {{"5801", 3000, 0}, {"2221005", 0, 3000}});
    c.post(3, {{"2221005", 3000, 0}, {"1002", 0, 3000}});
    c.post(3, {{"1002", 100000, 0}, {"3001", 0, 100000}});
    c.post(3, {{"5601002", 2000, 0}, {"2221001", 120, 0}, {"1002", 0, 2120}});
    c.post(3, {{"5602002", 888.88, 0}, {"1001", 0, 888.88}});
    c.post(3, {{"5603003", 30, 0}, {"1002", 0, 30}});
    c.post(3, {{"5403002", 100, 0}, {"2221007", 0, 100}});
    c.post(3, {{"1132", 200, 0}, {"5111", 0, 200}});
    // April: money put into the investment account and shares bought from it, a dividend, a cash
    // sale, wages with income tax withheld, production, a profit paid out, part of the long-term
    // loan repaid with its interest, an old machine sold. Closed.
    c.post(4, {{"1012006", 50000, 0}, {"1002", 0, 50000}});
    c.post(4, {{"1101001", 20000, 0}, {"1012006", 0, 20000}});
    c.post(4, {{"1012006", 1500, 0}, {"5111", 0, 1500}});
    c.post(4, {{"1002", 33900, 0}, {"5001", 0, 30000}, {"2221001", 0, 3900}});
    c.post(4, {{"5401", 18000, 0}, {"1405", 0, 18000}});
    c.post(4, {{"5602005", 5000, 0}, {"1602", 0, 5000}});
    c.post(4, {{"5602004", 12000, 0}, {"4001001", 8000, 0}, {"2211001", 0, 20000}});
    c.post(4, {{"2211001", 20000, 0}, {"1002", 0, 18500}, {"2221013", 0, 1500}});
    c.post(4, {{"2221013", 1500, 0}, {"1002", 0, 1500}});
    c.post(4, {{"3104003", 10000, 0}, {"2232", 0, 10000}});
    c.post(4, {{"2232", 10000, 0}, {"1002", 0, 10000}});
    c.post(4, {{"2501", 20000, 0}, {"5603001", 1000, 0}, {"1002", 0, 21000}});
    c.post(4, {{"1606", 8000, 0}, {"1602", 12000, 0}, {"1601", 0, 20000}});
    c.post(4, {{"1002", 9000, 0}, {"1606", 0, 9000}});
    c.post(4, {{"1606", 1000, 0}, {"5301001", 0, 1000}});
    c.close(4);
}

const excel::XlsxSheet& Sheet(const excel::XlsxBook& book, const char* name)
{
    static const excel::XlsxSheet none;
    const int i = book.indexOf(QString::fromUtf8(name));
    EXPECT_GE(i, 0) << name;
    return i >= 0 ? book.sheets[i] : none;
}

double At(const excel::XlsxSheet& sheet, int lineColumn, int line, int column)
{
    return CellNumber(sheet, RowOfLine(sheet, lineColumn, line), column);
}

// The column has the heading above the first line.
void ExpectHeading(const excel::XlsxSheet& sheet, int column, const char* caption)
{
    const int row = RowOfCaption(sheet, column, QString::fromUtf8(caption));
    EXPECT_GT(row, 0) << qPrintable(sheet.name) << ": " << caption;
    EXPECT_LT(row, RowOfLine(sheet, Line, 1)) << qPrintable(sheet.name) << ": " << caption;
}

} // namespace

TEST(SmallEnterpriseStatements, AddUpOverTheMonthsClosedOrNot)
{
    SmallCompany company;
    PostTheYear(company);
    const double openingCash = company.cash(0);

    for (const int month : {1, 2, 3, 4}) {
        SCOPED_TRACE(month);
        const excel::XlsxBook filled = company.book().statements(month);
        ASSERT_EQ(filled.sheets.size(), 3);
        EXPECT_EQ(filled.sheets[0].name, QStringLiteral("资产负债表"));
        EXPECT_EQ(filled.sheets[1].name, QStringLiteral("利润表"));
        EXPECT_EQ(filled.sheets[2].name, QStringLiteral("现金流量表"));
        for (const excel::XlsxSheet& sheet : filled.sheets) {
            for (const auto& [at, cell] : sheet.cells) {
                EXPECT_FALSE(cell.text.startsWith(QLatin1Char('?'))) << qPrintable(sheet.name) << " row " << at.first;
                EXPECT_FALSE(cell.text.contains(QStringLiteral("公式错误"))) << qPrintable(sheet.name) << " row " << at.first;
            }
        }

        const excel::XlsxSheet& balance = Sheet(filled, "资产负债表");
        ExpectHeading(balance, LeftEnd, "期末余额");
        ExpectHeading(balance, LeftStart, "年初余额");
        EXPECT_GT(RowOfCaption(balance, 1, QStringLiteral("编制单位：测试单位")), 0);
        EXPECT_NEAR(At(balance, LeftLine, 30, LeftEnd), At(balance, RightLine, 53, RightEnd), 0.001);
        EXPECT_NEAR(At(balance, LeftLine, 30, LeftStart), At(balance, RightLine, 53, RightStart), 0.001);
        EXPECT_NEAR(At(balance, LeftLine, 30, LeftStart), 895000, 0.001);
        EXPECT_NEAR(At(balance, LeftLine, 1, LeftEnd), company.cash(month), 0.001);
        EXPECT_NEAR(At(balance, LeftLine, 1, LeftStart), openingCash, 0.001);
        EXPECT_NEAR(At(balance, RightLine, 51, RightStart), 130000, 0.001);

        // Net profit of the year = what 未分配利润 gained, plus the profit paid out in April.
        const excel::XlsxSheet& income = Sheet(filled, "利润表");
        ExpectHeading(income, YearToDate, "本年累计金额");
        ExpectHeading(income, ThisMonth, "本月金额");
        const double distributed = month >= 4 ? 10000 : 0;
        EXPECT_NEAR(At(income, Line, 32, YearToDate),
                    At(balance, RightLine, 51, RightEnd) - At(balance, RightLine, 51, RightStart) + distributed, 0.001);
        const double profitBefore = -(company.Debit("3103", month - 1) + company.Debit("5", month - 1)) / 100.0;
        const double profitNow = -(company.Debit("3103", month) + company.Debit("5", month)) / 100.0;
        EXPECT_NEAR(At(income, Line, 32, ThisMonth), profitNow - profitBefore, 0.001);

        // Net increase of cash = the change of the monetary accounts; each flow line may be a
        // cent off from sharing a voucher out.
        const excel::XlsxSheet& flows = Sheet(filled, "现金流量表");
        ExpectHeading(flows, YearToDate, "本年累计金额");
        const double slack = 0.01 * 16;
        EXPECT_NEAR(At(flows, Line, 20, ThisMonth), company.cash(month) - company.cash(month - 1), slack);
        EXPECT_NEAR(At(flows, Line, 20, YearToDate), company.cash(month) - openingCash, slack);
        EXPECT_NEAR(At(flows, Line, 21, ThisMonth), company.cash(month - 1), 0.001);
        EXPECT_NEAR(At(flows, Line, 21, YearToDate), openingCash, 0.001);
        EXPECT_NEAR(At(flows, Line, 22, ThisMonth), company.cash(month), 0.001);
    }
}

// Figures worked out by hand: the lines read the right accounts on the right side.
TEST(SmallEnterpriseStatements, LinesReadTheirAccounts)
{
    SmallCompany company;
    PostTheYear(company);
    struct Case {
        int month;
        const char* sheet;
        int lineColumn, line, column;
        double expected;
    } const cases[] = {
        // An advance beyond what the supplier is owed is shown as 预付账款, not as a negative payable.
        {1, "资产负债表", LeftLine, 5, LeftEnd, 20000},
        {1, "资产负债表", RightLine, 33, RightEnd, 0},
        {2, "资产负债表", LeftLine, 5, LeftEnd, 0},
        {2, "资产负债表", RightLine, 33, RightEnd, 47800},
        {1, "资产负债表", LeftLine, 20, LeftEnd, 335000},
        {4, "资产负债表", LeftLine, 2, LeftEnd, 20000},
        {4, "资产负债表", LeftLine, 11, LeftEnd, 8000},
        {4, "资产负债表", LeftLine, 9, LeftEnd, 89400 + 37000 + 8000},
        {2, "资产负债表", RightLine, 36, RightEnd, 13000 - 5200 - 19500 - 7800 + 6500.06 + 450},
        {2, "利润表", Line, 1, YearToDate, 150000.44},
        {3, "利润表", Line, 1, ThisMonth, 201000},
        {2, "利润表", Line, 18, ThisMonth, 726.55},
        {2, "利润表", Line, 19, ThisMonth, 676.55},
        {2, "利润表", Line, 3, YearToDate, 450},
        {2, "利润表", Line, 10, YearToDate, 150},
        {3, "利润表", Line, 13, ThisMonth, 2000},
        {3, "利润表", Line, 16, ThisMonth, 888.88},
        {3, "利润表", Line, 23, ThisMonth, 8000},
        {3, "利润表", Line, 29, ThisMonth, 500},
        {3, "利润表", Line, 18, ThisMonth, 30},
        {3, "利润表", Line, 18, YearToDate, 756.55},
        {3, "利润表", Line, 20, YearToDate, 200},
        {3, "资产负债表", LeftLine, 7, LeftEnd, 200},
        {4, "利润表", Line, 20, ThisMonth, 1500},
        {2, "利润表", Line, 32, YearToDate, 7589.33},
        {1, "现金流量表", Line, 1, ThisMonth, 90000},
        {1, "现金流量表", Line, 3, ThisMonth, 40000 + 90000},
        {1, "现金流量表", Line, 5, ThisMonth, 5200 + 15000},
        {1, "现金流量表", Line, 4, ThisMonth, 30000},
        {2, "现金流量表", Line, 2, ThisMonth, 123.45},
        {2, "现金流量表", Line, 17, ThisMonth, 850},
        {2, "现金流量表", Line, 12, ThisMonth, 150000},
        {2, "现金流量表", Line, 14, ThisMonth, 200000},
        {3, "现金流量表", Line, 15, ThisMonth, 100000},
        {3, "现金流量表", Line, 16, ThisMonth, 50000},
        {4, "现金流量表", Line, 4, ThisMonth, 18500},
        {4, "现金流量表", Line, 9, ThisMonth, 1500},
        {4, "现金流量表", Line, 10, ThisMonth, 9000},
        {4, "现金流量表", Line, 11, ThisMonth, 20000},
        {4, "现金流量表", Line, 16, ThisMonth, 20000},
        {4, "现金流量表", Line, 18, ThisMonth, 10000},
        {4, "现金流量表", Line, 14, YearToDate, 200000},
    };
    std::map<int, excel::XlsxBook> byMonth;
    for (const Case& c : cases) {
        if (!byMonth.contains(c.month))
            byMonth[c.month] = company.book().statements(c.month);
        EXPECT_NEAR(At(Sheet(byMonth[c.month], c.sheet), c.lineColumn, c.line, c.column), c.expected, 0.001)
            << "month " << c.month << " " << c.sheet << " line " << c.line << " column " << c.column;
    }
}

// Every account of the chart with a balance of its own, at the start of the year and at the end of
// January: an account left out of the balance sheet, counted twice or with the wrong sign leaves
// the two sides apart.
TEST(SmallEnterpriseStatements, EveryAccountIsOnTheBalanceSheet)
{
    PresetBook preset(1);
    struct Account {
        std::string leaf;
        bool credit;
    };
    std::vector<Account> accounts;
    {
        Connection frm(preset.book().root().file(QStringLiteral("cwFrm.mdb")));
        Statement st(frm,
                     QStringLiteral("select (select min(s.dm) from kjkmGL0 s where s.zdbh = t.zdbh and s.mj and "
                                    "substr(s.dm, 1, 4) = t.dm), t.fx from kjkmGL0 t where t.zdbh = ?1 and t.jc = 1 "
                                    "and t.dm <> '3001' order by t.dm"),
                     {1});
        while (st.step())
            accounts.push_back({st.value(0).toString().toStdString(), st.value(1).toInt() == 1});
    }
    ASSERT_EQ(accounts.size(), 65);
    qint64 debits = 0;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const double amount = 100 + static_cast<double>(i);
        preset.opening(accounts[i].leaf.c_str(), amount);
        debits += AmountCents(accounts[i].credit ? -amount : amount);
        preset.voucher(1, {{accounts[i].leaf.c_str(), 10 + amount, 0}, {"3001", 0, 10 + amount}});
    }
    preset.opening("3001", debits / 100.0);

    const excel::XlsxBook filled = preset.statements(1);
    const excel::XlsxSheet& balance = Sheet(filled, "资产负债表");
    EXPECT_NEAR(At(balance, LeftLine, 30, LeftStart), At(balance, RightLine, 53, RightStart), 0.001);
    EXPECT_NEAR(At(balance, LeftLine, 30, LeftEnd), At(balance, RightLine, 53, RightEnd), 0.001);
}

// Every account but the monetary ones is in exactly one inflow and one outflow line, in both
// columns: what is missing or counted twice would break the net increase of cash.
TEST(SmallEnterpriseStatements, CashFlowLinesCoverTheChartOnce)
{
    PresetBook preset(1);
    QSet<QString> expected;
    {
        Connection frm(preset.book().root().file(QStringLiteral("cwFrm.mdb")));
        Statement st(frm, QStringLiteral("select dm from kjkmGL0 where zdbh = ?1 and jc = 1 and hb = 0"), {1});
        while (st.step())
            expected.insert(st.value(0).toString());
    }
    ASSERT_EQ(expected.size(), 63);

    QString error;
    const auto definition = excel::ReadXlsx(QStringLiteral(KORVEL_PRISTINE_DIR "/") + kWorkbook, &error);
    ASSERT_TRUE(definition) << qPrintable(error);
    const excel::XlsxSheet& flows = Sheet(*definition, "现金流量表");
    static const QRegularExpression call(QStringLiteral("(本年累计|本年本月)现金流(入|出)\\(([^)]*)\\)"));
    for (const int column : {YearToDate, ThisMonth}) {
        for (const QString& direction : {QStringLiteral("入"), QStringLiteral("出")}) {
            std::map<QString, int> lines;  // code -> lines listing it
            for (int row = 1; row <= flows.lastRow; ++row) {
                QList<QRegularExpressionMatch> calls;
                for (auto it = call.globalMatch(flows.text(row, column)); it.hasNext();)
                    calls << it.next();
                // Totals repeat their lines' calls; only a line's own single call counts.
                if (calls.size() != 1 || calls[0].captured(2) != direction)
                    continue;
                EXPECT_EQ(calls[0].captured(1), column == YearToDate ? QStringLiteral("本年累计") : QStringLiteral("本年本月"));
                for (const QString& code : calls[0].captured(3).split(QLatin1Char(',')))
                    ++lines[code.trimmed()];
            }
            for (const QString& code : expected)
                EXPECT_EQ(lines[code], 1) << "流" << qPrintable(direction) << " " << qPrintable(code) << " column " << column;
            for (const auto& [code, count] : lines)
                EXPECT_TRUE(expected.contains(code)) << "流" << qPrintable(direction) << " lists " << qPrintable(code);
        }
    }
}
