// An account set made with older stored queries and triggers takes the current ones from the
// cwWrk.mdb beside it when it is opened, keeping its data.
#include "books/BooksDefinitions.h"
#include "database/MyDBUtils.h"
#include "books/TotalsCheck.h"
#include "support/Book.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

#include <map>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

QStringList rows(const Connection& db, const QString& sql)
{
    QStringList out;
    Statement st(db, sql);
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << st.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

const QString kDefinitions = QStringLiteral(
    "select type, name, sql from sqlite_master where type = 'trigger' or tbl_name in ('pzSum', 'pzYear') "
    "union all select 'query', name, sql from sysQueries order by 1, 2");
const QString kData = QStringLiteral("select * from pzGL order by id");

struct OldBook {
    Book book;
    QString path;
    OldBook()
    {
        book.account({"1001", "库存现金"});
        book.account({"6001", "主营业务收入", 3, 1});
        book.line({.year = 2024, .month = 2, .kjdm = "1001", .jfje = 250.5});
        book.line({.year = 2024, .month = 2, .kjdm = "6001", .dfje = 250.5});
        // As an older program left it: no version, a trigger it did not have, another query
        // text, and totals the missing trigger let drift.
        book.db().execScript(QStringLiteral(
            "DROP TABLE sysDefinitions; DROP TRIGGER pzGL_sum_insert;"
            "UPDATE sysQueries SET sql = 'select 1 as old' WHERE name = 'kmj8';"
            "INSERT INTO pzGL (year, month, kjdm, jfje) VALUES (2024, 3, '1001', 7)"));
        path = book.file();
    }
};

TEST(DefinitionsRefresh, AnOldAccountSetTakesTheCurrentDefinitionsWhenOpened)
{
    OldBook old;
    const Connection mould(old.book.root().file(QStringLiteral("cwWrk.mdb")));
    const QStringList current = rows(mould, kDefinitions);
    const QStringList data = rows(old.book.db(), kData);
    ASSERT_NE(rows(old.book.db(), kDefinitions), current);
    ASSERT_FALSE(CheckTotals(old.book.db()).isEmpty());

    // The first query on it already sees the current stored query.
    DatasetVar ds;
    ASSERT_TRUE(OpenQuery(ds, old.book.file(), QStringLiteral("select * from kmj8")));
    EXPECT_FALSE(ds->fieldNames().contains(QStringLiteral("old")));

    const Connection db(old.book.file());
    EXPECT_EQ(rows(db, kDefinitions), current);
    EXPECT_EQ(db.scalar(QStringLiteral("select version from sysDefinitions")).toInt(), kBooksDefinitionsVersion);
    EXPECT_EQ(rows(db, kData), data);
    EXPECT_TRUE(CheckTotals(db).isEmpty());
    // The triggers keep the totals again.
    old.book.line({.year = 2024, .month = 4, .kjdm = "1001", .jfje = 1});
    EXPECT_TRUE(CheckTotals(db).isEmpty());
}

TEST(DefinitionsRefresh, WithoutAMouldBesideItAnAccountSetOpensAsItIs)
{
    OldBook old;
    const QStringList before = rows(old.book.db(), kDefinitions);
    QFile::remove(old.book.root().file(QStringLiteral("cwWrk.mdb")));
    const Connection db(old.path);
    EXPECT_EQ(rows(db, kDefinitions), before);
}

TEST(DefinitionsRefresh, ChangedDefinitionsRaiseTheVersion)
{
    // Account sets are refreshed only when the version rises: a change of the stored queries or
    // triggers must come with a higher kBooksDefinitionsVersion and its fingerprint here.
    const std::map<int, QString> fingerprints = {{1, QStringLiteral("b1ebe91cdf40fd5d5cac0dd3f6c0747b29f12d1f")}};
    Book book;
    const Connection mould(book.root().file(QStringLiteral("cwWrk.mdb")));
    const QString fingerprint = QString::fromLatin1(
        QCryptographicHash::hash(rows(mould, kDefinitions).join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex());
    ASSERT_TRUE(fingerprints.count(kBooksDefinitionsVersion));
    EXPECT_EQ(fingerprints.at(kBooksDefinitionsVersion), fingerprint);
}

} // namespace
