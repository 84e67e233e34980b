// Every view of the same voucher lines gives the same figures to the cent: the balance lists, the
// balances per auxiliary account, the general, detail and auxiliary ledgers, the voucher lists,
// the voucher and month totals and the year end each add the lines rounded half to even to cents.
#include "database/Dataset.h"
#include "support/Book.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

using namespace korvel;
using korvel::test::Book;
using korvel::test::OpeningRow;

namespace {

qint64 centsOf(const QVariant& v) { return std::llround(v.toDouble() * 100); }

// One view of the lines of a level-1 account in one month: a statement over a stored query that
// gives debit, credit and the balance at the end of the month (NULL where the view has none).
// Values: ?1, ?2 code bounds (the whole chart, or the account and its sub-accounts), ?3 year,
// ?4 month, ?5 the level-1 code; the year end takes the year as ?1.
struct View {
    const char* name;
    const char* sql;
    enum Bounds { WholeChart, AccountAndBelow, YearFirst } bounds;
};

const View kViews[] = {
    {"balance list", "select total(\"借方月计\"), total(\"贷方月计\"), total(\"余额\") from JDY_YM_kmmx2"
                     " where substr(\"科目代码\", 1, 4) = ?5", View::WholeChart},
    {"level-1 balance list", "select \"借方月计\", \"贷方月计\", \"余额\" from JDY_YM_kmzz2 where \"科目代码\" = ?5",
     View::WholeChart},
    {"report balances", "select total(jfYJ), total(dfYJ), total(ye) from JDY_YM_Kmmx1 where substr(kjdm, 1, 4) = ?5",
     View::WholeChart},
    {"auxiliary balances", "select total(jfjeYJ), total(dfjeYJ), total(jeYE) from JDY_YM_Kmfz5"
                           " where substr(kjdm, 1, 4) = ?5", View::WholeChart},
    {"general ledger month", "select jfje, dfje, yeje from zbzz13 where flag = 8 and month = ?4", View::AccountAndBelow},
    {"general ledger vouchers", "select total(jfje), total(dfje), null from zbzz13 where flag = 3 and month = ?4",
     View::AccountAndBelow},
    // A sub-account or auxiliary account without lines in the month has no month line: the
    // ledgers per account show no balance of the whole account.
    {"detail ledger months", "select total(jfje), total(dfje), null from zbmxA13 where flag = 8 and month = ?4",
     View::AccountAndBelow},
    {"detail ledger lines", "select total(jfje), total(dfje), null from zbmxA13 where flag = 3 and month = ?4",
     View::AccountAndBelow},
    {"auxiliary ledger months", "select total(jfje), total(dfje), null from zbmf14 where flag = 8 and month = ?4",
     View::AccountAndBelow},
    {"voucher list", "select total(jfje), total(dfje), null from A4 where month = ?4", View::AccountAndBelow},
    {"universal totals source", "select total(jfJE), total(dfJE), null from A3 where month = ?4",
     View::AccountAndBelow},
    {"voucher totals", "select total(jfjeHJ), total(dfjeHJ), null from JD_YM_Pzh where month = ?4",
     View::AccountAndBelow},
    {"month totals", "select jfjeHJ, dfjeHJ, null from JD_YM where month = ?4", View::AccountAndBelow},
    {"level-1 summary", "select jfjeHJ, dfjeHJ, null from JD_YM_kmzz where kjdm = ?5 and month = ?4", View::WholeChart},
    {"account summary", "select total(jfjeHJ), total(dfjeHJ), null from JD_YM_kmmx1"
                        " where substr(kjdm, 1, 4) = ?5 and month = ?4", View::WholeChart},
    {"auxiliary summary", "select total(jfjeHJ), total(dfjeHJ), null from JD_YM_kmfz1"
                          " where substr(kjdm, 1, 4) = ?5 and month = ?4", View::WholeChart},
    {"year end", "select null, null, total(JE) from Nc6 where substr(kjdm, 1, 4) = ?2", View::YearFirst},
};

// Debit, credit and balance in cents; no balance where the view shows none.
using Figures = std::tuple<std::optional<qint64>, std::optional<qint64>, std::optional<qint64>>;

// The view's figures, or nothing when it has no row for them.
std::optional<Figures> figures(Book& book, const View& view, const QString& level1, int year, int month)
{
    const Params params = view.bounds == View::YearFirst ? Params{QString::number(year), level1}
                                                         : Params{view.bounds == View::WholeChart ? "0" : level1,
                                                                  view.bounds == View::WholeChart ? "z" : level1 + "z",
                                                                  QString::number(year), month, level1};
    Dataset ds(book.file(), QString::fromUtf8(view.sql), params);
    if (ds.isEmpty())
        return std::nullopt;
    EXPECT_EQ(ds.recordCount(), 1) << view.name;
    auto at = [&ds](int c) { return ds.value(c).isNull() ? std::nullopt : std::optional<qint64>(centsOf(ds.value(c))); };
    return Figures{at(0), at(1), at(2)};
}

// Checks every view against the figures expected of it; a view without a row shows zeros.
void expectEveryView(Book& book, const QString& level1, int year, int month, qint64 debit, qint64 credit,
                     qint64 balance, bool yearEnd)
{
    for (const View& view : kViews) {
        if (view.bounds == View::YearFirst && !yearEnd)
            continue;
        SCOPED_TRACE(std::string(view.name) + " of " + level1.toStdString() + " in month " + std::to_string(month));
        const std::optional<Figures> f = figures(book, view, level1, year, month);
        const auto [d, c, b] = f.value_or(Figures{0, 0, std::nullopt});
        if (d) {
            EXPECT_EQ(*d, debit);
        }
        if (c) {
            EXPECT_EQ(*c, credit);
        }
        if (b) {
            EXPECT_EQ(*b, balance);
        }
    }
}

// A chart under code structure 4222: a debit account, a debit account with two sub-accounts, a
// credit account and a credit account with two sub-accounts and auxiliary accounts.
void chart(Book& book)
{
    book.account({.dm = "1001", .mc = "库存现金"});
    book.account({.dm = "1002", .mc = "银行存款", .mj = false});
    book.account({.dm = "100201", .mc = "工行"});
    book.account({.dm = "100202", .mc = "建行"});
    book.account({.dm = "2202", .mc = "应付账款", .lb = 1, .fx = 1, .sx = 7});
    book.account({.dm = "6001", .mc = "主营业务收入", .lb = 3, .fx = 1, .mj = false});
    book.account({.dm = "600101", .mc = "产品", .lb = 3, .fx = 1});
    book.account({.dm = "600102", .mc = "劳务", .lb = 3, .fx = 1});
}

} // namespace

TEST(AmountsAgree, SubCentLinesGiveTheSameFiguresInEveryView)
{
    struct Line {
        const char* kjdm;
        double jfje, dfje;
    };
    struct Case {
        const char* name;
        const char* level1;
        std::vector<Line> lines;     // alternately in vouchers 1 and 2 of March
        qint64 debit, credit, balance;  // cents: each line rounded half to even, then added
    } cases[] = {
        // 0.12 + 0.12 + 0.00 + 0.00 + 2.68; rounded half away from zero, 2.96; their sum rounded, 2.94.
        {"sub-cent debits", "1001", {{"1001", 0.125, 0}, {"1001", 0.125, 0}, {"1001", 0.005, 0}, {"1001", 0.005, 0},
                                     {"1001", 2.675, 0}}, 292, 0, 292},
        // Their sum rounded would give 1.38.
        {"negative and positive debits", "1001",
         {{"1001", 0.125, 0}, {"1001", 0.125, 0}, {"1001", 0.125, 0}, {"1001", -0.015, 0}, {"1001", 1.015, 0}}, 136, 0, 136},
        {"credits on a credit account", "2202",
         {{"2202", 0, 0.145}, {"2202", 0, 0.145}, {"2202", 0, 1.005}, {"2202", 0, 0.025}}, 0, 130, 130},
        {"debits on a credit account", "2202",
         {{"2202", 0.005, 0}, {"2202", 0.005, 0}, {"2202", 0.005, 0}, {"2202", 3.335, 0}}, 334, 0, -334},
        {"both sides over sub-accounts", "1002",
         {{"100201", 0.125, 0}, {"100202", 0.125, 0}, {"100201", 0.125, 0}, {"100202", 0.005, 0}, {"100201", 0, 0.225},
          {"100202", 0, -0.135}}, 36, 8, 28},
        {"credit sub-accounts", "6001",
         {{"600101", 0, 0.115}, {"600102", 0, 0.115}, {"600101", 0, 0.125}, {"600102", 0.095, 0}}, 10, 36, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book book;
        chart(book);
        for (size_t i = 0; i < c.lines.size(); ++i)
            book.line({.year = 2024, .month = 3, .pzh = int(i % 2) + 1, .kjdm = c.lines[i].kjdm,
                       .jfje = c.lines[i].jfje, .dfje = c.lines[i].dfje});
        expectEveryView(book, c.level1, 2024, 3, c.debit, c.credit, c.balance, true);
    }
}

TEST(AmountsAgree, RandomBookAgreesToTheCentForEveryAccountAndMonth)
{
    Book book;
    chart(book);
    const qint64 supplierA = book.aux(7, QStringLiteral("甲公司")), supplierB = book.aux(7, QStringLiteral("乙公司"));
    struct Leaf {
        const char* kjdm;
        const char* level1;
        bool credit;  // the account's direction
        std::vector<qint64> aux;
    };
    const std::vector<Leaf> leaves = {{"1001", "1001", false, {0}}, {"100201", "1002", false, {0}},
                                      {"100202", "1002", false, {0}}, {"2202", "2202", true, {supplierA, supplierB}},
                                      {"600101", "6001", true, {0}}, {"600102", "6001", true, {0}}};

    // Amounts in millionths, so that the rounded cents follow from integers alone: half of them
    // exact halves of a cent, the rest anything with up to six decimals.
    std::mt19937 rng(20240603);
    auto pick = [&rng](qint64 lo, qint64 hi) { return std::uniform_int_distribution<qint64>(lo, hi)(rng); };
    auto randomMillionths = [&] {
        return pick(0, 1) ? pick(-20000, 2000000) * 10000 + 5000 : pick(-500000000, 50000000000);
    };
    auto halfEvenCents = [](qint64 millionths) {
        qint64 q = millionths / 10000, r = millionths % 10000;
        if (r < 0) {
            q -= 1;
            r += 10000;
        }
        return r > 5000 || (r == 5000 && q % 2 != 0) ? q + 1 : q;
    };

    std::map<std::string, qint64> opening;                             // level-1 code → cents
    std::map<std::tuple<std::string, int>, std::pair<qint64, qint64>> moved;  // level-1 code, month → debit, credit
    for (const Leaf& leaf : leaves)
        for (qint64 aux : leaf.aux) {
            const qint64 je = randomMillionths();
            book.opening({.year = 2024, .kjdm = leaf.kjdm, .fzdm1 = aux, .ncJE = je / 1e6, .JE = je / 1e6});
            opening[leaf.level1] += halfEvenCents(je);
        }
    for (int i = 0; i < 300; ++i) {
        const Leaf& leaf = leaves[pick(0, qint64(leaves.size()) - 1)];
        const int month = int(pick(1, 12));
        const qint64 amount = randomMillionths();
        const bool debit = pick(0, 1) == 0;
        book.line({.year = 2024, .month = month, .pzh = int(pick(1, 6)), .kjdm = leaf.kjdm, .jfje = debit ? amount / 1e6 : 0,
                   .dfje = debit ? 0 : amount / 1e6, .fzdm1 = leaf.aux[pick(0, qint64(leaf.aux.size()) - 1)]});
        auto& [d, c] = moved[{leaf.level1, month}];
        (debit ? d : c) += halfEvenCents(amount);
    }

    for (const auto& [level1, openingCents] : opening) {
        const bool credit = level1 == "2202" || level1 == "6001";
        qint64 balance = openingCents;
        for (int month = 1; month <= 12; ++month) {
            const auto [debit, creditSide] = moved[{level1, month}];
            balance += credit ? creditSide - debit : debit - creditSide;
            expectEveryView(book, QString::fromStdString(level1), 2024, month, debit, creditSide, balance, month == 12);
        }
    }
}
