/*
 * Exercises the dataset that OpenQuery fills against a scratch SQLite file. It covers navigation
 * and typed field access on a snapshot of rows, and edits, appends and deletes that are written
 * back to the file. SetUp gives each test a fresh t.mdb with two tables: a, which has an
 * autoincrement key, and nokey, which has none, so its rows must be located by their values. The
 * later tests open a second query over the same table to show that changes reached the file, not
 * only the snapshot.
 */
#include "database/MyDBUtils.h"

#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::TempDataRoot;

namespace {

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // kjdm is NOCASE and IsAuto defaults to 0, so the boolean read below sees false without
        // the insert setting it.
        Connection::create(root.file(QStringLiteral("t.mdb")))
            ->execScript(QStringLiteral(
                "CREATE TABLE a (id INTEGER PRIMARY KEY AUTOINCREMENT, kjdm TEXT COLLATE NOCASE, je REAL, "
                "IsAuto INTEGER NOT NULL DEFAULT 0);"
                "INSERT INTO a (kjdm, je) VALUES ('1001', 100.5), ('1002', 20), ('0100', 7);"
                // No key: rows are found by their values.
                "CREATE TABLE nokey (mc TEXT, n INTEGER); INSERT INTO nokey VALUES ('x', 1), ('y', NULL);"));
    }
    // A failed open fails the test but still returns the dataset, which is then null.
    DatasetVar open(const QString& sql, const Params& p = {})
    {
        DatasetVar ds;
        EXPECT_TRUE(OpenQuery(ds, QStringLiteral("t.mdb"), sql, p));
        return ds;
    }
    TempDataRoot root;
};

} // namespace

TEST_F(DatasetTest, SnapshotNavigationAndTypedFields)
{
    // je > 10 and kjdm like '10%' leave rows 1001 and 1002. Row 0100 fails the like and the amount
    // test.
    auto ds = open(QStringLiteral("select * from a where je > ? and kjdm like ? order by id"), {10, QStringLiteral("10%")});
    ASSERT_EQ(ds->recordCount(), 2);
    // Field names resolve regardless of case: KJDM, Je and isauto all find their columns.
    EXPECT_EQ(ds->text(QStringLiteral("KJDM")), QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(ds->number(QStringLiteral("Je")), 100.5);
    EXPECT_FALSE(ds->boolean(QStringLiteral("isauto")));
    ds->next();
    // integer() on the REAL value 20 gives 20.
    EXPECT_EQ(ds->integer(QStringLiteral("je")), 20);
    ds->next();
    EXPECT_TRUE(ds->eof());
    // An unknown field name throws DbError instead of returning an empty value.
    EXPECT_THROW(ds->value(QStringLiteral("nosuch")), DbError);
    ds->first();
    EXPECT_EQ(ds->recNo(), 0);

    // Codes bound as text keep their leading zero; values beyond the parameters are ignored.
    EXPECT_EQ(open(QStringLiteral("select * from a where kjdm = ?"), {QStringLiteral("0100")})->recordCount(), 1);
    // Four values against a statement with no placeholders still run and return all 3 rows.
    EXPECT_EQ(open(QStringLiteral("select * from a"), {1, 2, 3, 4})->recordCount(), 3);

    // A failed open returns false and leaves the dataset null.
    DatasetVar bad;
    EXPECT_FALSE(OpenQuery(bad, QStringLiteral("t.mdb"), QStringLiteral("select * from nosuch")));
    EXPECT_EQ(bad, nullptr);
}

TEST_F(DatasetTest, EditsAppendsAndDeletesGoToTheFile)
{
    auto ds = open(QStringLiteral("select id, kjdm, je from a order by id"));
    // The edit is posted on the first row, and the snapshot then shows the new value.
    ds->edit();
    ds->setValue(QStringLiteral("je"), 99.99);
    ds->post();
    EXPECT_DOUBLE_EQ(ds->number(QStringLiteral("je")), 99.99);

    ds->append();
    ds->setValue(QStringLiteral("kjdm"), QStringLiteral("2202"));
    ds->setValue(QStringLiteral("je"), 5);
    ds->post();
    EXPECT_EQ(ds->recordCount(), 4);
    // The appended row gets id 4 from the autoincrement after ids 1 to 3.
    EXPECT_EQ(ds->integer(QStringLiteral("id")), 4);  // the new key is read back

    // Index 1 is the 1002 row; deleting it leaves 1001, 0100 and 2202.
    ds->moveTo(1);
    ds->deleteRecord();
    EXPECT_EQ(ds->recordCount(), 3);

    auto check = open(QStringLiteral("select kjdm, je from a order by id"));
    std::vector<std::pair<QString, double>> rows;
    for (; !check->eof(); check->next())
        rows.emplace_back(check->text(QStringLiteral("kjdm")), check->number(QStringLiteral("je")));
    EXPECT_EQ(rows, (std::vector<std::pair<QString, double>>{{"1001", 99.99}, {"0100", 7}, {"2202", 5}}));
}

TEST_F(DatasetTest, RowsWithoutKeyAreFoundByTheirValues)
{
    // After next() the current row is 'y', whose n is NULL, so locating it by its values must
    // handle a null.
    auto ds = open(QStringLiteral("select mc, n from nokey order by mc"));
    ds->next();
    ds->edit();
    ds->setValue(QStringLiteral("n"), 7);
    ds->post();
    auto check = open(QStringLiteral("select n from nokey where mc = 'y'"));
    EXPECT_EQ(check->integer(QStringLiteral("n")), 7);

    // A row changed behind the snapshot's back is not overwritten blindly.
    ASSERT_TRUE(ExecuteSql(QStringLiteral("t.mdb"), QStringLiteral("update nokey set n = 2 where mc = 'x'")));
    // The snapshot still holds n = 1 for row x while the file now has 2, so posting 3 must throw
    // DbError.
    ds->first();
    ds->edit();
    ds->setValue(QStringLiteral("n"), 3);
    EXPECT_THROW(ds->post(), DbError);
}

TEST_F(DatasetTest, ComputedColumnsCannotBePosted)
{
    // dbl is computed and has no source column in a, so posting a change to it throws.
    auto ds = open(QStringLiteral("select kjdm, je * 2 as dbl from a"));
    ds->edit();
    ds->setValue(QStringLiteral("dbl"), 1);
    EXPECT_THROW(ds->post(), DbError);
}
