// A table function takes over a caller's ORDER BY only when it would sort as SQLite does: by the
// columns' own collations. Any other collation is left to SQLite.
#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;

namespace {

QStringList column(Connection& db, const QString& sql)
{
    QStringList out;
    Statement st(db, sql);
    while (st.step())
        out << st.value(0).toString();
    return out;
}

TEST(TableFunctionOrder, ForeignCollationIsSortedBySqlite)
{
    // Codes differ in case and names are Chinese, so each collation gives its own order:
    // gbk puts 阿 (a) < 北 (b) < 中 (z); the UTF-8 bytes put 中 < 北 < 阿; NOCASE puts a01 < B01.
    Book book;
    book.account({"a01", "中"});
    book.account({"B01", "阿"});
    book.account({"c01", "北"});
    for (const char* dm : {"a01", "B01", "c01"})
        book.line({.year = 2024, .month = 3, .kjdm = QString::fromLatin1(dm), .jfje = 10});

    const QString pairs = QStringLiteral("select %1 from pair_balances('0', 'z', 2024, 3) order by %2");
    const QString yearEnd = QStringLiteral("select kjdm from year_end_balances(2024) order by %1");
    const struct {
        QString sql;
        QStringList expected;
    } cases[] = {
        {pairs.arg(QStringLiteral("kjkmmc"), QStringLiteral("kjkmmc collate gbk")), {"阿", "北", "中"}},
        {pairs.arg(QStringLiteral("kjkmmc"), QStringLiteral("kjkmmc collate gbk desc")), {"中", "北", "阿"}},
        {pairs.arg(QStringLiteral("kjkmmc"), QStringLiteral("kjkmmc")), {"中", "北", "阿"}},
        {pairs.arg(QStringLiteral("kjdm"), QStringLiteral("kjdm collate binary")), {"B01", "a01", "c01"}},
        {pairs.arg(QStringLiteral("kjdm"), QStringLiteral("kjdm")), {"a01", "B01", "c01"}},
        {yearEnd.arg(QStringLiteral("kjdm collate binary")), {"B01", "a01", "c01"}},
        {yearEnd.arg(QStringLiteral("kjdm collate nocase")), {"a01", "B01", "c01"}},
        {yearEnd.arg(QStringLiteral("kjdm")), {"a01", "B01", "c01"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(book.db(), c.sql), c.expected) << c.sql.toStdString();
}

} // namespace
