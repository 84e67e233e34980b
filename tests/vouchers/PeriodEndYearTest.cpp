// A whole year closed month by month on an account set of each preset chart, with its own
// automatic vouchers: income and expenses are carried every month, and December's closing
// balances become the next year's openings.
#include "vouchers/PeriodEnd.h"

#include "database/Database.h"
#include "datastore/AccountSetCreation.h"
#include "support/TempDataRoot.h"
#include "support/TestSession.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;

namespace {

// One chart preset with the level-1 codes the test posts to. The codes differ by preset, as the
// cases list shows, so each account is looked up rather than hard-coded.
struct PresetCase {
    int preset;
    const char* bank;     // level-1 codes; the lines go to their first leaf
    const char* income;
    const char* expense;
};

// Takes the smallest code among rows with mj set whose first four characters are the level-1 code.
// A level-1 account that has sub-accounts therefore still yields a code that lines can be posted
// to.
QString FirstLeaf(Connection& c, const QString& level1)
{
    return c.scalar(QStringLiteral("select min(dm) from kjkmGL where mj and substr(dm, 1, 4) = ?1"), {level1}).toString();
}

// XhInPzh is one past the highest already used in that month's voucher, so the first line gets 1
// and the second gets 2. kjsx is copied from the account's sx, and every line is dated the 10th of
// 2025.
void Line(Connection& c, int month, int pzh, const QString& kjdm, double jfje, double dfje)
{
    c.exec(QStringLiteral("insert into pzGL (year, month, day, pzh, XhInPzh, zy, kjdm, kjsx, jfje, dfje, zdRen) values "
                          "(2025, ?1, 10, ?2, (select coalesce(max(XhInPzh), 0) + 1 from pzGL where year = 2025 and month = ?1 "
                          "and pzh = ?2), '业务', ?3, (select sx from kjkmGL where dm = ?3), ?4, ?5, '管理员')"),
           {month, pzh, kjdm, jfje, dfje});
}

// Closing balance in cents of every (account, auxiliary account) pair with lines in 2025, on
// the account's own side.
QHash<QString, qint64> ClosingCents(Connection& c)
{
    // Keyed "kjdm|fzdm1". Debit minus credit is taken in cents on each line before summing, so
    // float sums cannot drift. The sign is flipped when fx is not 0, which puts each balance on
    // the account's own side.
    QHash<QString, qint64> out;
    Statement st(c, QStringLiteral("select p.kjdm, p.fzdm1, sum(cast(round(p.jfje * 100) as integer) - cast(round(p.dfje * 100) as integer)), "
                                   "k.fx from pzGL p join kjkmGL k on k.dm = p.kjdm where p.year = 2025 group by p.kjdm, p.fzdm1"));
    while (st.step()) {
        const qint64 debit = st.value(2).toLongLong();
        // Zero balances are left out, which drops the income and expense accounts that were
        // carried to nil.
        if (debit != 0)
            out.insert(st.value(0).toString() + QLatin1Char('|') + st.value(1).toString(), st.value(3).toInt() == 0 ? debit : -debit);
    }
    return out;
}

} // namespace

TEST(PeriodEndYear, EachPresetClosesTwelveMonthsIntoNextYearsOpenings)
{
    // Each preset uses the same bank code but its own income and expense codes.
    const std::vector<PresetCase> cases{{1, "1002", "5001", "5602"}, {2, "1002", "6001", "6602"}, {3, "1002", "4101", "5201"}};
    for (const PresetCase& pc : cases) {
        SCOPED_TRACE(pc.preset);
        TempDataRoot root;
        PromptGuard prompt;
        NewAccountSet n;
        n.name = QStringLiteral("年度账套");
        n.unit = QStringLiteral("测试单位");
        n.head = n.chief = n.auditor = n.bookkeeper = QStringLiteral("甲");
        n.beginYear = 2025;
        n.beginMonth = 1;
        n.preset = pc.preset;
        n.kjgs = FindPreset(test::session(), pc.preset)->kjgs;
        const auto made = CreateAccountSet(test::session(), n);
        ASSERT_TRUE(made);
        Connection books(made->path);
        const QString bank = FirstLeaf(books, QString::fromLatin1(pc.bank));
        const QString income = FirstLeaf(books, QString::fromLatin1(pc.income));
        const QString expense = FirstLeaf(books, QString::fromLatin1(pc.expense));

        // Running profit in cents. Month 1: sale 1000.05 gives 100005 and cost 301.25 gives 30125,
        // so profit is 69880.
        qint64 profit = 0;  // cents
        for (int month = 1; month <= 12; ++month) {
            SCOPED_TRACE(month);
            // Sales grow by 1000.05 a month and costs by 1, so no two months post the same
            // figures.
            const double sale = 1000.05 * month, cost = 300.25 + month;
            Line(books, month, 1, bank, sale, 0);
            Line(books, month, 1, income, 0, sale);
            Line(books, month, 2, expense, cost, 0);
            Line(books, month, 2, bank, 0, cost);
            profit += qRound64(sale * 100) - qRound64(cost * 100);

            // Each month is closed right after its lines are posted, and its memo becomes the
            // failure message if the close fails.
            const PeriodEndOutcome o = ClosePeriod(test::session(), made->id, {2025, month});
            ASSERT_EQ(o.status, PeriodEndStatus::Ok) << qPrintable(o.memo.join(QLatin1Char('\n')));
            // December's close rolls the period into January 2026.
            EXPECT_EQ(o.period, (month == 12 ? Period{2026, 1} : Period{2025, month + 1}));
            // Carried every month: nothing stays on income or expense accounts.
            for (const QString& code : {income, expense})
                EXPECT_EQ(books.scalar(QStringLiteral("select sum(cast(round(jfje * 100) as integer) - cast(round(dfje * 100) as integer)) "
                                                      "from pzGL where year = 2025 and month = ?1 and kjdm = ?2"),
                                       {month, code})
                              .toLongLong(),
                          0)
                    << qPrintable(code);
            // Every voucher of the month balances, the automatic ones too.
            EXPECT_EQ(books.scalar(QStringLiteral("select count(*) from (select pzh from pzGL where year = 2025 and month = ?1 group by pzh "
                                                  "having sum(cast(round(jfje * 100) as integer)) <> sum(cast(round(dfje * 100) as integer)))"),
                                   {month})
                          .toInt(),
                      0);
        }

        // Next year opens with exactly the closing balances, in cents.
        const QHash<QString, qint64> closing = ClosingCents(books);
        QHash<QString, qint64> openings;
        // Every 2026 balance row must open in month 1 with ncJE equal to JE. Zero rows are skipped
        // so the hash lines up with ClosingCents, which also drops zeros.
        Statement st(books, QStringLiteral("select kjdm, fzdm1, cast(round(ncJE * 100) as integer), cast(round(JE * 100) as integer), month "
                                           "from yeGL where year = 2026"));
        while (st.step()) {
            EXPECT_EQ(st.value(2).toLongLong(), st.value(3).toLongLong());
            EXPECT_EQ(st.value(4).toInt(), 1);
            if (st.value(2).toLongLong() != 0)
                openings.insert(st.value(0).toString() + QLatin1Char('|') + st.value(1).toString(), st.value(2).toLongLong());
        }
        EXPECT_EQ(openings, closing);
        // The bank lines carry no fzdm1 and are keyed with 0. Every sale is banked and every cost
        // is paid from the bank, so the bank's balance equals the profit.
        EXPECT_EQ(closing.value(bank + QStringLiteral("|0")), profit);
        // The year's profit sits in equity (category 2), whichever accounts the preset carries it to.
        qint64 equity = 0;
        // Sums every closing balance whose account has lb 2.
        for (auto it = closing.cbegin(); it != closing.cend(); ++it)
            if (books.scalar(QStringLiteral("select lb from kjkmGL where dm = ?1"), {it.key().section(QLatin1Char('|'), 0, 0)}).toInt() == 2)
                equity += it.value();
        EXPECT_EQ(equity, profit);
        // Only two pairs may be left: the bank, and the one equity account that holds the profit.
        EXPECT_EQ(closing.size(), 2) << qPrintable(QStringList(closing.keys()).join(QLatin1Char(',')));
    }
}
