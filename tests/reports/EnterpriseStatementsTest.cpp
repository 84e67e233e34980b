// The enterprise preset's statements over a small company's year: they fill without a formula
// error and add up — the balance sheet balances before and after closing, the net profit is what
// the profit-carrying equity gained, and the net cash flow is the change of the monetary accounts.
#include "reports/PresetStatements.h"

#include "database/Database.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace korvel::test {
namespace {

constexpr int kEnterprise = 2;
constexpr int kYear = 2025;

// Balance sheet columns: 资产 | 行次 | 期末余额 | 年初余额 | 负债和所有者权益 | 行次 | 期末余额 | 年初余额.
constexpr int kAssetLines = 2, kAssetEnd = 3, kAssetStart = 4, kEquityLines = 6, kEquityEnd = 7, kEquityStart = 8;
// Income and cash flow statements: 项目 | 行次 | 本月 | 本年累计.
constexpr int kLines = 2, kMonth = 3, kToDate = 4;
constexpr int kFlowLines = 20;  // lines with a cash flow call: each may round by half a cent

struct Leaf {
    QString code;
    int kind = 0;  // lb: 3 income, 5 expense
    bool money = false;
};

std::vector<Leaf> Leaves(const Connection& c)
{
    std::vector<Leaf> leaves;
    Statement st(c, QStringLiteral("select dm, lb, hb from kjkmGL where mj <> 0 order by dm"));
    while (st.step())
        leaves.push_back({st.value(0).toString(), st.value(1).toInt(), st.value(2).toInt() != 0});
    return leaves;
}

double Sum(const Connection& c, const char* sql, int month, bool toDate = true)
{
    return c.scalar(QString::fromUtf8(sql), {kYear, toDate ? 1 : month, month}).toDouble();
}

// Lines of (year, month from, month to) of the accounts that hold money.
constexpr const char* kMoneyMoved =
    "select coalesce(sum(jfje - dfje), 0) from pzGL where year = ?1 and month between ?2 and ?3 "
    "and substr(kjdm, 1, 4) in ('1001', '1002', '1012')";
// The equity that carries profit: 本年利润, 利润分配 and the income and expense accounts not yet carried.
constexpr const char* kProfitEquityMoved =
    "select coalesce(sum(dfje - jfje), 0) from pzGL where year = ?1 and month between ?2 and ?3 "
    "and (kjdm like '4103%' or kjdm like '4104%' or kjdm like '6%')";
// 以前年度损益调整 lowers that equity without being this year's profit.
constexpr const char* kPriorYearAdjusted =
    "select coalesce(sum(jfje), 0) from pzGL where year = ?1 and month between ?2 and ?3 and kjdm like '6901%'";

class Company {
public:
    Company()
        : leaves_(Leaves(book_.book().db()))
    {
        for (const auto& [code, amount] :
             std::initializer_list<std::pair<const char*, double>>{
                 {"1001", 5000},      {"1002", 300000},   {"1012001", 20000}, {"1122", 80000},   {"1231", 4000},
                 {"1221", 5000},      {"1403", 60000},    {"1405", 90000},    {"1601", 500000},  {"1602", 120000},
                 {"1701", 100000},    {"1702", 20000},    {"2001", 100000},   {"2202", 70000},   {"2211001", 30000},
                 {"2221002", 12000},  {"2501", 200000},   {"4001", 500000},   {"4002", 50000},   {"4101001", 30000},
                 {"4104006", 24000}})
            book_.opening(code, amount);
    }

    PresetBook& book() { return book_; }
    const std::vector<Leaf>& leaves() const { return leaves_; }

    // Every non-monetary account once against the bank, each with its own amount (twice that
    // into the bank, so that every account is left with a balance), in the way income and expense
    // accounts are written (a reduction as a red figure on their own side). 本年利润 and 利润分配
    // are left out: they carry profit only.
    void sweep(int month, int pzh, bool outward)
    {
        qint64 total = 0;
        int i = 0;
        auto line = [&](const QString& code, double debit, double credit) {
            book_.book().line(LineRow{.year = kYear, .month = month, .day = 20, .pzh = pzh, .kjdm = code,
                                      .jfje = debit, .dfje = credit, .zy = QStringLiteral("核对")});
        };
        for (const Leaf& l : leaves_) {
            if (l.money || l.code.startsWith(QLatin1String("4103")) || l.code.startsWith(QLatin1String("4104")))
                continue;
            const qint64 cents = (100 + 7 * ++i) * (outward ? 1 : 2);
            const double x = cents / 100.0;
            total += cents;
            if (l.kind == 3)
                line(l.code, 0, outward ? -x : x);
            else if (l.kind == 5)
                line(l.code, outward ? x : -x, 0);
            else
                line(l.code, outward ? x : 0, outward ? 0 : x);
        }
        line(QStringLiteral("1002"), outward ? 0 : total / 100.0, outward ? total / 100.0 : 0);
    }

    // Carries the income and expense balances to 本年利润 (以前年度损益调整 to 利润分配).
    void close(int month, int pzh)
    {
        const Connection& c = book_.book().db();
        double profit = 0;
        auto line = [&](const QString& code, double debit, double credit) {
            book_.book().line(LineRow{.year = kYear, .month = month, .day = 31, .pzh = pzh, .kjdm = code,
                                      .jfje = debit, .dfje = credit, .zy = QStringLiteral("结转损益")});
        };
        for (const Leaf& l : leaves_) {
            if (l.kind != 3 && l.kind != 5)
                continue;
            const double debitBalance =
                c.scalar(QStringLiteral("select coalesce(round(sum(jfje - dfje), 2), 0) from pzGL where year = ?1 "
                                        "and month <= ?2 and kjdm = ?3"),
                         {kYear, month, l.code})
                    .toDouble();
            if (debitBalance == 0)
                continue;
            if (l.kind == 3) {
                line(l.code, -debitBalance, 0);
                profit -= debitBalance;
            } else if (l.code.startsWith(QLatin1String("6901"))) {
                line(l.code, 0, debitBalance);
                line(QStringLiteral("4104006"), debitBalance, 0);
            } else {
                line(l.code, 0, debitBalance);
                profit -= debitBalance;
            }
        }
        line(QStringLiteral("4103"), 0, std::round(profit * 100) / 100);
    }

private:
    PresetBook book_{kEnterprise, kYear};
    std::vector<Leaf> leaves_;
};

void ExpectFilled(const excel::XlsxBook& statements, int month)
{
    for (const excel::XlsxSheet& sheet : statements.sheets) {
        for (const auto& [at, cell] : sheet.cells) {
            const QString text = sheet.text(at.first, at.second);
            EXPECT_FALSE(text.startsWith(QLatin1Char('?')) || text.contains(QStringLiteral("错误")))
                << "month " << month << " " << qPrintable(sheet.name) << " row " << at.first << " column " << at.second
                << ": " << qPrintable(text);
        }
    }
}

double Figure(const excel::XlsxSheet& sheet, int lineColumn, int line, int column)
{
    return CellNumber(sheet, RowOfLine(sheet, lineColumn, line), column);
}

// The patterns of each cash flow line that calls exactly one flow function of the given direction.
std::vector<QStringList> FlowLines(const excel::XlsxSheet& sheet, const QString& direction)
{
    const QRegularExpression month(QStringLiteral("^\\?本年本月现金%1\\(([^()]*)\\)$").arg(direction));
    const QRegularExpression toDate(QStringLiteral("^\\?本年累计现金%1\\(([^()]*)\\)$").arg(direction));
    std::vector<QStringList> lines;
    for (int row = 1; row <= sheet.lastRow; ++row) {
        const auto m = month.match(sheet.text(row, kMonth));
        if (!m.hasMatch())
            continue;
        const auto y = toDate.match(sheet.text(row, kToDate));
        EXPECT_TRUE(y.hasMatch() && y.captured(1) == m.captured(1)) << "row " << row;
        lines.push_back(m.captured(1).split(QLatin1Char(',')));
    }
    return lines;
}

TEST(EnterpriseStatements, EveryNonMonetaryAccountFlowsThroughOneInflowAndOneOutflowLine)
{
    PresetBook book(kEnterprise, kYear);
    const std::vector<Leaf> leaves = Leaves(book.book().db());
    Connection frm(book.book().root().file(QStringLiteral("cwFrm.mdb")));
    const QString name = frm.scalar(QStringLiteral("select bbXls from zdGL0 where zdbh = ?1"), {kEnterprise}).toString();
    QString error;
    const auto definition = excel::ReadXlsx(QStringLiteral(KORVEL_PRISTINE_DIR "/") + name, &error);
    ASSERT_TRUE(definition) << qPrintable(error);
    const int at = definition->indexOf(QStringLiteral("现金流量表"));
    ASSERT_GE(at, 0);

    for (const QString& direction : {QStringLiteral("流入"), QStringLiteral("流出")}) {
        const std::vector<QStringList> lines = FlowLines(definition->sheets[at], direction);
        EXPECT_GE(lines.size(), 8u) << qPrintable(direction);
        for (const QStringList& patterns : lines) {
            for (const QString& p : patterns) {
                EXPECT_TRUE(std::any_of(leaves.begin(), leaves.end(), [&](const Leaf& l) { return l.code.startsWith(p); }))
                    << qPrintable(direction) << " " << qPrintable(p) << " matches no account";
            }
        }
        for (const Leaf& leaf : leaves) {
            const auto listed = std::count_if(lines.begin(), lines.end(), [&](const QStringList& patterns) {
                return std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) { return leaf.code.startsWith(p); });
            });
            EXPECT_EQ(listed, leaf.money ? 0 : 1) << qPrintable(direction) << " " << qPrintable(leaf.code);
        }
    }
}

TEST(EnterpriseStatements, AYearOfBooksAddsUpInEveryStatement)
{
    Company company;
    PresetBook& b = company.book();

    // January: sales with and without cash, purchases, wages, depreciation, amortisation, a cash
    // withdrawal, bank charges, interest income (a red debit), last month's VAT paid. Not closed.
    b.voucher(1, {{"1002", 113000}, {"6001", 0, 100000}, {"2221001", 0, 13000}});
    b.voucher(1, {{"1122", 56500}, {"6001", 0, 50000}, {"2221001", 0, 6500}});
    b.voucher(1, {{"6401", 50000}, {"1405", 0, 50000}});
    b.voucher(1, {{"1403", 40000}, {"2221001", 5200}, {"1002", 0, 45200}});
    b.voucher(1, {{"5001001", 20000}, {"6602001", 15000}, {"6601001", 10000}, {"2211001", 0, 45000}});
    b.voucher(1, {{"2211001", 30000}, {"1002", 0, 30000}});
    b.voucher(1, {{"6602005", 3000}, {"5101002", 2000}, {"1602", 0, 5000}});
    b.voucher(1, {{"1001", 2000}, {"1002", 0, 2000}});
    b.voucher(1, {{"6602002", 800}, {"1001", 0, 800}});
    b.voucher(1, {{"6603003", 50}, {"1002", 0, 50}});
    b.voucher(1, {{"1002", 120}, {"6603002", -120}});
    b.voucher(1, {{"2221002", 12000}, {"1002", 0, 12000}});
    b.voucher(1, {{"6602006", 1000}, {"1702", 0, 1000}});

    // February: a receivable collected, a loan, a machine bought, sales, a sales return (red
    // credits), interest paid, income tax accrued and paid; closed at the month end.
    b.voucher(2, {{"1002", 100000}, {"1122", 0, 100000}});
    b.voucher(2, {{"1002", 50000}, {"2001", 0, 50000}});
    b.voucher(2, {{"1601", 30000}, {"2221001", 3900}, {"1002", 0, 33900}});
    b.voucher(2, {{"1002", 67800}, {"6001", 0, 60000}, {"2221001", 0, 7800}});
    b.voucher(2, {{"1001", 1130}, {"6051", 0, 1000}, {"2221001", 0, 130}});
    b.voucher(2, {{"6401", 30000}, {"1405", 0, 30000}});
    b.voucher(2, {{"1002", 0, 1130}, {"6001", 0, -1000}, {"2221001", 0, -130}});
    b.voucher(2, {{"6603001", 400}, {"1002", 0, 400}});
    b.voucher(2, {{"6801", 2000}, {"2221005", 0, 2000}});
    b.voucher(2, {{"2221005", 2000}, {"1002", 0, 2000}});
    b.voucher(2, {{"5001001", 18000}, {"6602001", 15000}, {"2211001", 0, 33000}});
    b.voucher(2, {{"2211001", 45000}, {"1002", 0, 45000}});
    b.voucher(2, {{"6602005", 3000}, {"5101002", 2000}, {"1602", 0, 5000}});
    company.close(2, 90);

    // March: every account once out of and once into the bank, a deposit to the bank. Not closed.
    b.voucher(3, {{"1002", 3000}, {"1001", 0, 3000}});
    b.voucher(3, {{"1405", 42000}, {"5001001", 0, 38000}, {"5101002", 0, 4000}});
    company.sweep(3, 91, true);
    company.sweep(3, 92, false);

    // April: interest accrued and paid, a bad debt provided, dividends of an investment, a
    // prior-year adjustment; closed.
    b.voucher(4, {{"6603001", 900}, {"2231", 0, 900}});
    b.voucher(4, {{"2231", 900}, {"1002", 0, 900}});
    b.voucher(4, {{"6702", 1500}, {"1231", 0, 1500}});
    b.voucher(4, {{"1002", 2400}, {"6111", 0, 2400}});
    b.voucher(4, {{"6901", 700}, {"1601", 0, 700}});
    b.voucher(4, {{"1002", 0, 60000}, {"2001", 60000}});
    company.close(4, 93);

    // May: one more sale and the cost of it, not closed.
    b.voucher(5, {{"1002", 22600}, {"6001", 0, 20000}, {"2221001", 0, 2600}});
    b.voucher(5, {{"6401", 12000}, {"1405", 0, 12000}});

    const Connection& c = b.book().db();
    const double cashAtStart = 5000 + 300000 + 20000;
    std::map<int, excel::XlsxBook> filled;
    for (int month = 1; month <= 5; ++month) {
        SCOPED_TRACE(month);
        const excel::XlsxBook& statements = filled[month] = b.statements(month);
        ASSERT_EQ(statements.sheets.size(), 3);
        EXPECT_EQ(statements.sheets[0].name, QStringLiteral("资产负债表"));
        EXPECT_EQ(statements.sheets[1].name, QStringLiteral("利润表"));
        EXPECT_EQ(statements.sheets[2].name, QStringLiteral("现金流量表"));
        ExpectFilled(statements, month);
        const excel::XlsxSheet& balance = statements.sheets[0];
        const excel::XlsxSheet& income = statements.sheets[1];
        const excel::XlsxSheet& cash = statements.sheets[2];

        const double cashAtEnd = cashAtStart + Sum(c, kMoneyMoved, month);
        EXPECT_NEAR(Figure(balance, kAssetLines, 34, kAssetEnd), Figure(balance, kEquityLines, 72, kEquityEnd), 0.001);
        EXPECT_NEAR(Figure(balance, kAssetLines, 34, kAssetStart), Figure(balance, kEquityLines, 72, kEquityStart), 0.001);
        EXPECT_NEAR(Figure(balance, kAssetLines, 34, kAssetStart), 1016000, 0.001);
        EXPECT_NEAR(Figure(balance, kAssetLines, 1, kAssetEnd), cashAtEnd, 0.001);
        EXPECT_NEAR(Figure(balance, kAssetLines, 1, kAssetStart), cashAtStart, 0.001);

        EXPECT_NEAR(Figure(income, kLines, 24, kToDate), Sum(c, kProfitEquityMoved, month) + Sum(c, kPriorYearAdjusted, month),
                    0.001);
        EXPECT_NEAR(Figure(income, kLines, 24, kMonth),
                    Sum(c, kProfitEquityMoved, month, false) + Sum(c, kPriorYearAdjusted, month, false), 0.001);

        EXPECT_NEAR(Figure(cash, kLines, 33, kMonth), Sum(c, kMoneyMoved, month, false), 0.01 * kFlowLines);
        EXPECT_NEAR(Figure(cash, kLines, 33, kToDate), Sum(c, kMoneyMoved, month), 0.01 * kFlowLines);
        EXPECT_NEAR(Figure(cash, kLines, 34, kMonth), cashAtEnd - Sum(c, kMoneyMoved, month, false), 0.001);
        EXPECT_NEAR(Figure(cash, kLines, 34, kToDate), cashAtStart, 0.001);
        EXPECT_NEAR(Figure(cash, kLines, 35, kToDate), cashAtEnd, 0.01 * kFlowLines);
    }

    // The lines a bookkeeper reads first, for January and up to February.
    struct Expected {
        int month;
        int sheet, line, column;
        double value;
    };
    const Expected figures[] = {
        {1, 1, 1, kMonth, 150000},    // 营业收入
        {1, 1, 5, kMonth, 19800},     // 管理费用
        {1, 1, 7, kMonth, -70},       // 财务费用: charges less interest income
        {1, 1, 9, kMonth, 120},       // 利息收入
        {1, 1, 24, kMonth, 70270},    // 净利润
        {1, 2, 1, kMonth, 113000},    // 销售商品、提供劳务收到的现金, VAT included
        {1, 2, 3, kMonth, 120},       // 收到其他与经营活动有关的现金: interest
        {1, 2, 5, kMonth, 45200},     // 购买商品、接受劳务支付的现金, VAT included
        {1, 2, 6, kMonth, 30000},     // 支付给职工以及为职工支付的现金
        {1, 2, 7, kMonth, 12000},     // 支付的各项税费
        {2, 1, 1, kMonth, 60000},     // 营业收入 net of the return
        {2, 1, 1, kToDate, 210000},
        {2, 1, 23, kToDate, 2000},    // 所得税费用
        {2, 2, 17, kMonth, 30000},    // 购建固定资产: its deductible VAT goes with purchases
        {2, 2, 24, kMonth, 50000},    // 取得借款收到的现金
        {2, 2, 7, kToDate, 14000},    // 支付的各项税费
        {4, 1, 16, kMonth, -1500},    // 信用减值损失, shown as a loss
        {4, 1, 11, kMonth, 2400},     // 投资收益
        {4, 2, 12, kMonth, 2400},     // 取得投资收益收到的现金
        {4, 2, 27, kMonth, 60000},    // 偿还债务支付的现金
        {4, 2, 28, kMonth, 900},      // 偿付利息
        {2, 0, 22, kAssetEnd, 500000 - 120000 + 30000 - 10000},  // 固定资产 net of depreciation
    };
    for (const Expected& e : figures) {
        EXPECT_NEAR(Figure(filled.at(e.month).sheets[e.sheet], kLines, e.line, e.column), e.value, 0.001)
            << "month " << e.month << " sheet " << e.sheet << " line " << e.line;
    }
}

} // namespace
} // namespace korvel::test
