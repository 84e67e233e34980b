/*
 * Tests stored queries, which are .sql files loaded into a database under their file names that
 * statements can then use as tables. ExpandStoredQueries puts each referenced query in front of
 * the statement as a WITH entry. The statement's bound values flow through, so a query's numbered
 * placeholders receive them. The tests check that queries chain, that loading rejects a broken
 * query, and that a name counts as a query only where a table is expected, not as a column, alias,
 * function or text.
 */
#include "database/MyDBUtils.h"
#include "database/StoredQueries.h"

#include "support/TempDataRoot.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::TempDataRoot;

namespace {

void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    // The ASSERT ends only this helper; if the open fails, no file is written and the caller
    // carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// A database with voucher lines and two stored queries, one built on the other.
class StoredQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Six voucher lines: two in 2024/1, three in 2024/2 and one in 2025/1.
        auto c = Connection::create(root.file(QStringLiteral("q.mdb")));
        c->execScript(QStringLiteral(
            "CREATE TABLE pzGL (year INTEGER, month INTEGER, kjdm TEXT, jfje REAL, dfje REAL);"
            "INSERT INTO pzGL VALUES (2024,1,'1001',100,0),(2024,1,'6001',0,100),(2024,2,'1001',0.1,0),"
            "(2024,2,'1001',0.2,0),(2024,2,'6001',0,0.3),(2025,1,'1001',5,0);"));
        // The directory and its files are removed when SetUp returns, yet the queries stay usable
        // through q.mdb, so loading keeps their text in the database.
        QTemporaryDir dir;
        // Month_Lines takes ?1 as the year and ?2 as the month; the file also carries a leading
        // comment and a trailing semicolon.
        writeFile(dir.filePath(QStringLiteral("Month_Lines.sql")),
                  QStringLiteral("-- Lines of one month: ?1 year, ?2 month.\nselect * from pzGL where year = ?1 and month = ?2;\n"));
        // Month_Totals names month_lines in lowercase, so one query is built on the other. It ends
        // in a line comment with no newline.
        writeFile(dir.filePath(QStringLiteral("Month_Totals.sql")),
                  QStringLiteral("select kjdm, round(sum(jfje), 2) as jf, round(sum(dfje), 2) as df from month_lines "
                                 "group by kjdm -- per account"));
        LoadStoredQueries(*c, dir.path());
    }
    TempDataRoot root;
};

} // namespace

TEST_F(StoredQueriesTest, QueriesUsedAsTablesTakeTheStatementsValues)
{
    DatasetVar ds;
    // Year 2024 and month 2 reach month_lines through month_totals: 1001 sums 0.1 + 0.2 = 0.3 in
    // debits, and 6001 has 0.3 in credits.
    ASSERT_TRUE(OpenQuery(ds, QStringLiteral("q.mdb"), QStringLiteral("select * from MONTH_TOTALS order by kjdm"), {2024, 2}));
    ASSERT_EQ(ds->recordCount(), 2);
    EXPECT_DOUBLE_EQ(ds->number(QStringLiteral("jf")), 0.3);
    ds->next();
    EXPECT_DOUBLE_EQ(ds->number(QStringLiteral("df")), 0.3);

    // Unnumbered values of the statement keep their order.
    EXPECT_EQ(CountRecords(QStringLiteral("q.mdb"), QStringLiteral("select * from month_lines where kjdm = ?3"),
                           {2024, 2, QStringLiteral("1001")}),
              2);
    // A plain statement with two ? placeholders gets 2024/1 and finds the two January lines.
    EXPECT_EQ(CountRecords(QStringLiteral("q.mdb"), QStringLiteral("select * from pzGL where year = ? and month = ?"), {2024, 1}),
              2);
    // A statement with its own WITH clause.
    EXPECT_EQ(CountRecords(QStringLiteral("q.mdb"),
                           QStringLiteral("with t as (select * from month_lines) select * from t"), {2025, 1}),
              1);
    // Names inside literals are not queries.
    EXPECT_EQ(CountRecords(QStringLiteral("q.mdb"), QStringLiteral("select 'month_lines' as x")), 1);
}

TEST_F(StoredQueriesTest, ABrokenQueryIsRefusedWhenLoaded)
{
    QTemporaryDir dir;
    // nosuch is not a column of pzGL, so loading must throw DbError.
    writeFile(dir.filePath(QStringLiteral("bad.sql")), QStringLiteral("select nosuch from pzGL"));
    auto c = std::make_unique<Connection>(QStringLiteral("q.mdb"));
    EXPECT_THROW(LoadStoredQueries(*c, dir.path()), DbError);
}

TEST_F(StoredQueriesTest, OnlyNamesWhereATableStandsAreQueries)
{
    // Queries named like a column (kjdm) and like a cell reference (A3); kjdm names its own column,
    // which is no reference to itself.
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("kjdm.sql")), QStringLiteral("select kjdm, count(*) as n from pzGL group by kjdm"));
    // A3 sums debits per account and uses a3 as a table alias inside its own text.
    writeFile(dir.filePath(QStringLiteral("A3.sql")), QStringLiteral("select kjdm as A3, sum(jfje) as jf from pzGL a3 group by kjdm"));
    auto c = std::make_unique<Connection>(QStringLiteral("q.mdb"));
    ASSERT_NO_THROW(LoadStoredQueries(*c, dir.path()));

    // Each case lists the queries that should be prepended. The loop reads their names from the
    // lines that open WITH entries and sorts them.
    const struct {
        const char* sql;
        QStringList expanded;  // the queries put in front, by name
    } cases[] = {
        {"select kjdm, jfje as A3 from pzGL", {}},
        {"select kjdm.year, A3(kjdm) from pzGL kjdm where kjdm.kjdm = 'a3'", {}},
        {"select count(*) from pzGL as a3 group by kjdm order by kjdm", {}},
        {"select * from pzGL, A3", {"A3"}},
        {"select * from pzGL p join kjdm k on k.kjdm = p.kjdm, A3 where p.year = 1", {"A3", "kjdm"}},
        {"select * from (select * from A3) x, (pzGL p left join kjdm using (kjdm))", {"A3", "kjdm"}},
        {"select kjdm from pzGL where kjdm in (select A3 from A3)", {"A3"}},
    };
    // Expansion must leave the original statement intact at the end and add only the WITH prefix.
    for (const auto& t : cases) {
        const QString sql = QString::fromUtf8(t.sql);
        const QString out = ExpandStoredQueries(*c, sql);
        QStringList ctes;
        // The pattern matches 'WITH name AS (' for the first entry and 'name AS (' at the start of
        // later lines, so the check relies on each entry starting its own line.
        static const QRegularExpression cte(QStringLiteral("^(?:WITH )?(\\w+) AS \\("), QRegularExpression::MultilineOption);
        for (auto m = cte.globalMatch(out); m.hasNext();)
            ctes << m.next().captured(1);
        ctes.sort();
        EXPECT_EQ(ctes, t.expanded) << t.sql;
        EXPECT_TRUE(out.endsWith(sql)) << t.sql;
    }
    // The expanded statements run.
    EXPECT_EQ(c->scalar(QStringLiteral("select jf from pzGL p join A3 on A3.A3 = p.kjdm where p.year = 2025")).toDouble(), 105.3);
    // 6001 appears twice in pzGL, so its n is 2.
    EXPECT_EQ(c->scalar(QStringLiteral("select n from pzGL, kjdm where kjdm.kjdm = '6001' limit 1")).toInt(), 2);
}
