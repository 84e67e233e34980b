// Cash inflow and outflow and the flow between two accounts, on a small book whose figures are
// worked out by hand below.
#include "reports/FlowFunctions.h"

#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

// Report period 2024-03 (quarter from January). Cash 1001 and bank 1002 are monetary.
//   2023-12 #1: cash 5000 from sales 6001.
//   2024-01 #1: cash 300 and a red cash -100 debited, 6602 50 against 6051 250: per account the
//               cash is a debit of 200, so no money goes out to 6602.
//   2024-02 #1…#3: each cash 10 and receivable 1122 20 debited against payables 2202 10 and
//                  other payables 2241 20: a third of the cash (3.333… each) comes from 2202.
//   2024-03 #1…#3: cash 10000, 20000, 30000 from 112201, 6001, 6051 (the help's example).
//   2024-03 #4: a red debit of -500 to cash against expenses 6602 500.
//   2024-03 #5: 800 from cash to bank.
//   2024-03 #6: cash 100 from 2202 30 and 2241 70.
//   2024-03 #7: expenses 6602 30.58 debited against 2241.
struct FlowBook {
    Book book;

    FlowBook()
    {
        for (auto [dm, mc, hb] : {std::tuple{"1001", "库存现金", true}, {"1002", "银行存款", true}, {"1122", "应收账款", false},
                                  {"112201", "甲", false}, {"2202", "应付账款", false}, {"2241", "其他应付款", false},
                                  {"6001", "主营业务收入", false}, {"6051", "其他业务收入", false}, {"6602", "管理费用", false}})
            book.account({.dm = QString::fromLatin1(dm), .mc = QString::fromUtf8(mc), .hb = hb});
        auto line = [&](int year, int month, int pzh, const char* kjdm, double jf, double df) {
            book.line({.year = year, .month = month, .pzh = pzh, .kjdm = QString::fromLatin1(kjdm), .jfje = jf, .dfje = df});
        };
        line(2023, 12, 1, "1001", 5000, 0);
        line(2023, 12, 1, "6001", 0, 5000);
        line(2024, 1, 1, "1001", 300, 0);
        line(2024, 1, 1, "6602", 50, 0);
        line(2024, 1, 1, "1001", -100, 0);
        line(2024, 1, 1, "6051", 0, 250);
        for (int pzh = 1; pzh <= 3; ++pzh) {
            line(2024, 2, pzh, "1001", 10, 0);
            line(2024, 2, pzh, "1122", 20, 0);
            line(2024, 2, pzh, "2202", 0, 10);
            line(2024, 2, pzh, "2241", 0, 20);
        }
        line(2024, 3, 1, "1001", 10000, 0);
        line(2024, 3, 1, "112201", 0, 10000);
        line(2024, 3, 2, "1001", 20000, 0);
        line(2024, 3, 2, "6001", 0, 20000);
        line(2024, 3, 3, "1001", 30000, 0);
        line(2024, 3, 3, "6051", 0, 30000);
        line(2024, 3, 4, "1001", -500, 0);
        line(2024, 3, 4, "6602", 500, 0);
        line(2024, 3, 5, "1002", 800, 0);
        line(2024, 3, 5, "1001", 0, 800);
        line(2024, 3, 6, "1001", 100, 0);
        line(2024, 3, 6, "2202", 0, 30);
        line(2024, 3, 6, "2241", 0, 70);
        line(2024, 3, 7, "6602", 30.58, 0);
        line(2024, 3, 7, "2241", 0, 30.58);
    }

    ReportContext context(int month = 3) const
    {
        ReportContext cx;
        cx.database = book.file();
        cx.year = 2024;
        cx.month = month;
        cx.m1 = 3;
        cx.m2 = 3;
        cx.beginYear = 2023;
        cx.beginMonth = 1;
        cx.monetaryCodes = {QStringLiteral("1001"), QStringLiteral("1002")};
        return cx;
    }
};

QString Call(FlowFunctions& f, const QString& name, const QStringList& args)
{
    QString value;
    bool handled = false;
    EXPECT_TRUE(f.call(name, args, value, handled)) << qPrintable(name);
    EXPECT_TRUE(handled) << qPrintable(name);
    return value;
}

TEST(FlowFunctions, CashFlowsOfEachPeriod)
{
    FlowBook b;
    FlowFunctions f(b.book.db(), b.context());
    const struct {
        const char* name;
        QStringList args;
        const char* expected;
    } cases[] = {
        // The help's example, with the patterns joined into one argument as the evaluator passes them.
        {"本年本月现金流入", {"112,6001,6051"}, "60000"},
        {"CASHIN_THIS_YM", {"6051*"}, "30000"},
        // A red debit to cash is money going out.
        {"本年本月现金流出", {"6602"}, "500"},
        // A transfer from cash to bank is cash in when the cash account is itself a pattern.
        {"本年本月现金流入", {"1001"}, "800"},
        {"本年本月现金流出", {"1002"}, "800"},
        // A voucher with two credits shares its cash by their proportion.
        {"本年本月现金流入", {"2202"}, "30"},
        {"本年本月现金流入", {"2241"}, "70"},
        // Three shares of 3.333… add up to 10, not to three rounded 3.33; the last voucher of
        // February counts like the others.
        {"本年上月现金流入", {"2202"}, "10"},
        {"本年一月至本月现金流入", {"2202", "6001"}, "20040"},
        {"CASHIN", {"6001"}, "20000"},
        {"本年一月至本月现金流出", {"6602"}, "500"},
        // The only voucher of last year is also the last one of its set.
        {"上年全年现金流入", {"6001"}, "5000"},
        {"上年本月现金流入", {"6001"}, "0"},
        {"本年本月现金流入", {"*"}, "0"},
        {"本年本月现金流入", {""}, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(f, QString::fromUtf8(c.name), c.args), QLatin1String(c.expected)) << c.name << " " << qPrintable(c.args.join(','));
}

TEST(FlowFunctions, PreviousMonthOfJanuaryIsLastDecember)
{
    FlowBook b;
    FlowFunctions f(b.book.db(), b.context(1));
    EXPECT_EQ(Call(f, QStringLiteral("CASHIN_THIS_YM0"), {"6001"}), QLatin1String("5000"));
}

TEST(FlowFunctions, RangeOfNoMonthsAndNoMonetaryAccountsGiveZero)
{
    FlowBook b;
    ReportContext cx = b.context();
    cx.m1 = cx.m2 = 0;
    FlowFunctions noRange(b.book.db(), cx);
    EXPECT_EQ(Call(noRange, QStringLiteral("现金流入"), {"6001"}), QLatin1String("0"));
    EXPECT_EQ(Call(noRange, QStringLiteral("上年同期科目流动"), {"2241", "6602"}), QLatin1String("0"));
    cx = b.context();
    cx.monetaryCodes.clear();
    FlowFunctions noMoney(b.book.db(), cx);
    EXPECT_EQ(Call(noMoney, QStringLiteral("本年本月现金流入"), {"6001"}), QLatin1String("0"));
}

TEST(FlowFunctions, AccountFlowFromTheFirstAccountToTheSecond)
{
    FlowBook b;
    FlowFunctions f(b.book.db(), b.context());
    const struct {
        const char* name;
        QStringList args;
        const char* expected;
    } cases[] = {
        {"科目流动", {"2241", "6602"}, "30.58"},
        {"科目流动", {"6602", "2241"}, "0"},
        // Either code may be the longer one.
        {"本年本月科目流动", {"224101", "66*"}, "30.58"},
        // As stored: the red debit of -500 against 6602 500 leaves a total debit of 0.
        {"FLOW_THIS_YM", {"1001", "6602"}, "0"},
        {"科目流动", {"*", "6602"}, "0"},
        {"科目流动", {"2241", ""}, "0"},
        {"上年全年科目流动", {"6001", "1001"}, "5000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(f, QString::fromUtf8(c.name), c.args), QLatin1String(c.expected)) << c.name;
}

TEST(FlowFunctions, OtherNamesAreNotHandled)
{
    FlowBook b;
    FlowFunctions f(b.book.db(), b.context());
    QString value;
    bool handled = true;
    EXPECT_TRUE(f.call(QStringLiteral("CW"), {"1001", "6"}, value, handled));
    EXPECT_FALSE(handled);
}

TEST(FlowFunctions, UnreadableVouchersFailTheCall)
{
    FlowBook b;
    b.book.db().exec(QStringLiteral("drop table pzGL"));
    FlowFunctions f(b.book.db(), b.context());
    QString value;
    bool handled = false;
    EXPECT_FALSE(f.call(QStringLiteral("本年本月现金流入"), {"6001"}, value, handled));
    EXPECT_TRUE(handled);
}

} // namespace
