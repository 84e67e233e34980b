/*
 * Tests the synthetic book generator. CreateSyntheticAccountSet registers a new set in cwSys.mdb
 * and fills that set's own database. GenerateBook fills a file the caller has prepared, here a
 * copy of the blank cwWrk.mdb. The rules of the books are checked by SQL queries that count
 * offending rows and must all return zero. Further tests check that one seed reproduces one book
 * row for row, that a failed creation leaves no file and no registry row, that a leftover file is
 * passed over, and that default names take the next free number.
 */
#include "database/MyDBUtils.h"
#include "devtools/SyntheticBook.h"

#include "support/TestSession.h"
#include "support/TempDataRoot.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::testContext;
using korvel::test::TempDataRoot;
using korvel::test::copyPristine;

namespace {

// 300 lines, 45 last-level accounts and 12 auxiliary entries for 2023. The seed defaults to 5, so
// two calls without an argument ask for the same book.
SyntheticBookOptions smallBook(quint64 seed = 5)
{
    SyntheticBookOptions o;
    o.lines = 300;
    o.accounts = 45;
    o.aux = 12;
    o.year = 2023;
    o.seed = seed;
    return o;
}

// Opens the file and returns the first value of the query as a 64-bit integer.
qint64 number(const QString& file, const QString& sql)
{
    Connection c(file);
    return c.scalar(sql).toLongLong();
}

// Every row of the tables the generator writes, as text.
QStringList dump(const QString& file)
{
    QStringList out;
    for (const char* table : {"kjkmGL", "fzkmGL", "yeGL", "pzGL"}) {
        // Ordering by id lets two dumps be compared row by row, whatever order the rows were
        // stored in.
        const Dataset ds(file, QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)));
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList cells;
            for (const QVariant& v : ds.row(r))
                cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The account-set databases with their journals, and the work files of creations.
QStringList accountSetFiles(const TempDataRoot& root)
{
    // "cw*.mdb*" also matches files that sit beside a database, and "cwnew_*" matches creation
    // work files. Sorting by name makes two listings comparable as whole lists.
    return QDir(root.path()).entryList({QStringLiteral("cw*.mdb*"), QStringLiteral("cwnew_*")}, QDir::Files, QDir::Name);
}

} // namespace

TEST(SyntheticBookTest, CreatesARegisteredBalancedBook)
{
    TempDataRoot root;
    // An empty name asks for the default name.
    const SyntheticAccountSet set = CreateSyntheticAccountSet(testContext().dataRoot, QString(), smallBook());
    EXPECT_EQ(set.name, QStringLiteral("合成账套"));
    EXPECT_EQ(set.file, QStringLiteral("cw%1.mdb").arg(set.id));
    EXPECT_EQ(set.stats.lines, 300);
    // lastLevel equals the accounts option of 45.
    EXPECT_EQ(set.stats.lastLevel, 45);
    EXPECT_EQ(set.stats.aux, 12);

    DatasetVar reg;
    ASSERT_TRUE(OpenQuery(reg, QStringLiteral("cwSys.mdb"), QStringLiteral("select * from ztGL where id = ?1"), {set.id}));
    ASSERT_EQ(reg->recordCount(), 1);
    EXPECT_EQ(reg->text(QStringLiteral("mc")), set.name);
    EXPECT_EQ(reg->text(QStringLiteral("dbname")), set.file);
    EXPECT_EQ(reg->text(QStringLiteral("bbXls")), QStringLiteral("报表定义_帐套%1.xlsx").arg(set.id));
    EXPECT_EQ(reg->text(QStringLiteral("kjgs")), QStringLiteral("4222"));
    EXPECT_EQ(reg->integer(QStringLiteral("bbMode")), 82);
    for (const char* col : {"beginYear", "jzYear"})
        EXPECT_EQ(reg->integer(QString::fromLatin1(col)), 2023);
    for (const char* col : {"beginMonth", "jzMonth"})
        EXPECT_EQ(reg->integer(QString::fromLatin1(col)), 1);
    EXPECT_FALSE(reg->text(QStringLiteral("dwmc")).isEmpty());

    const QString f = set.file;
    // Each check counts the rows that break a rule of the books.
    const struct {
        const char* rule;
        const char* sql;
    } broken[] = {
        {"voucher whose debits and credits differ in cents",
         "select count(*) from (select month, pzh from pzGL group by month, pzh "
         "having sum(cast(round(jfje * 100) as integer)) <> sum(cast(round(dfje * 100) as integer)))"},
        {"voucher of fewer than 2 or more than 6 lines",
         "select count(*) from (select month, pzh from pzGL group by month, pzh having count(*) not between 2 and 6)"},
        {"month whose numbers do not run 1..n",
         "select count(*) from (select month from pzGL group by month "
         "having min(pzh) <> 1 or max(pzh) <> count(distinct pzh))"},
        {"voucher whose lines do not run 1..n",
         "select count(*) from (select month, pzh from pzGL group by month, pzh "
         "having min(XhInPzh) <> 1 or max(XhInPzh) <> count(*) or count(distinct XhInPzh) <> count(*))"},
        {"voucher whose days or attachments differ between lines",
         "select count(*) from (select month, pzh from pzGL group by month, pzh "
         "having count(distinct day) <> 1 or count(distinct fjs) <> 1 or count(distinct zy) <> 1)"},
        {"line outside the year, days 1-28 or without maker",
         "select count(*) from pzGL where year <> 2023 or month not between 1 and 12 or day not between 1 and 28 "
         "or zdRen <> '管理员' or IsAuto <> 0"},
        {"line with both sides or no amount, or more than 2 decimals",
         "select count(*) from pzGL where (jfje <> 0) = (dfje <> 0) or jfje < 0 or dfje < 0 "
         "or round(jfje, 2) <> jfje or round(dfje, 2) <> dfje"},
        {"line not on a last-level account, or whose kjsx is not the account's",
         "select count(*) from pzGL p left join kjkmGL k on k.dm = p.kjdm where k.mj is not 1 or k.sx <> p.kjsx"},
        {"line whose auxiliary account is missing or of the wrong kind",
         "select count(*) from pzGL p left join fzkmGL a on a.id = p.fzdm1 where "
         "(p.kjsx = 0 and p.fzdm1 <> 0) or (p.kjsx <> 0 and (a.id is null or a.bh <> "
         "case p.kjsx when 2 then 1 when 4 then 3 else p.kjsx end)) or p.fzsx <> coalesce(a.sx, 0)"},
        {"goods line without quantity and price, or other line with one",
         "select count(*) from pzGL where (kjsx = 4) <> (jfsl + dfsl > 0) or (jfsl > 0 and jfdj <= 0) "
         "or (dfsl > 0 and dfdj <= 0)"},
        {"journal line without counterpart and bill, or other line with them",
         "select count(*) from pzGL where (kjsx = 2) <> (fzdm2 > 0 and coalesce(qtxx1, '') <> '' and length(coalesce(qtxx2, '')) = 8)"},
        {"income debited or expense credited",
         "select count(*) from pzGL p join kjkmGL k on k.dm = p.kjdm where (k.lb = 3 and p.jfje <> 0) "
         "or (k.lb = 5 and p.dfje <> 0)"},
        {"opening row of another year or period, on a non-last-level account or with a wrong kjsx",
         "select count(*) from yeGL y left join kjkmGL k on k.dm = y.kjdm where y.year <> 2023 or y.month <> 1 "
         "or k.mj is not 1 or k.sx <> y.kjsx or y.ncJE <> y.JE or y.ncSL <> y.SL or y.JE <= 0"},
        {"account whose level or parent does not fit the code structure 4222",
         "select count(*) from kjkmGL k where length(dm) <> case jc when 1 then 4 when 2 then 6 when 3 then 8 end "
         "or (jc > 1 and not exists (select 1 from kjkmGL p where p.dm = substr(k.dm, 1, length(k.dm) - 2) and p.mj = 0)) "
         "or (mj = 0 and not exists (select 1 from kjkmGL c where c.dm like k.dm || '__'))"},
    };
    for (const auto& b : broken)
        EXPECT_EQ(number(f, QString::fromUtf8(b.sql)), 0) << b.rule;

    // Each count repeats an option: 300 lines over all 12 months and 45 last-level accounts.
    EXPECT_EQ(number(f, QStringLiteral("select count(*) from pzGL")), 300);
    EXPECT_EQ(number(f, QStringLiteral("select count(distinct month) from pzGL")), 12);
    EXPECT_EQ(number(f, QStringLiteral("select count(*) from kjkmGL where mj = 1")), 45);
    // The chart asks for every auxiliary kind it has, and the lines use them.
    EXPECT_EQ(number(f, QStringLiteral("select count(distinct kjsx) from pzGL where kjsx <> 0")), 3);
    // Opening balances: the debit side equals the credit side.
    EXPECT_EQ(number(f, QStringLiteral("select sum(case k.fx when 0 then cast(round(y.JE * 100) as integer) "
                                       "else -cast(round(y.JE * 100) as integer) end) "
                                       "from yeGL y join kjkmGL k on k.dm = y.kjdm")),
              0);
    EXPECT_GT(number(f, QStringLiteral("select count(*) from yeGL")), 5);
}

TEST(SyntheticBookTest, ASeedAlwaysGivesTheSameBook)
{
    TempDataRoot root;
    QStringList files;
    // Three copies of the blank database, filled with seeds 9, 9 and 10.
    for (int i = 0; i < 3; ++i) {
        files << root.file(QStringLiteral("g%1.mdb").arg(i));
        copyPristine(QStringLiteral("cwWrk.mdb"), files.last());
    }
    GenerateBook(files[0], smallBook(9));
    GenerateBook(files[1], smallBook(9));
    GenerateBook(files[2], smallBook(10));
    EXPECT_EQ(dump(files[0]), dump(files[1]));
    EXPECT_NE(dump(files[0]), dump(files[2]));

    // A database that already holds books is refused and left as it was.
    EXPECT_THROW(GenerateBook(files[0], smallBook(9)), DbError);
    EXPECT_EQ(dump(files[0]), dump(files[1]));
}

TEST(SyntheticBookTest, AFailedCreationLeavesNoFileAndNoRow)
{
    // Each case gets a fresh root that already holds one set, 合成账套. After the case's preparation,
    // it snapshots the files and the registry row count and expects both to be unchanged once the
    // creation has thrown DbError.
    const struct {
        const char* what;
        QString name;
        SyntheticBookOptions options;
        std::function<void(const TempDataRoot&)> prepare;
    } cases[] = {
        {"name taken (with surrounding blanks)", QStringLiteral("  合成账套 "), smallBook(), [](const TempDataRoot&) {}},
        {"one voucher line", QString(), [] { auto o = smallBook(); o.lines = 1; return o; }(), [](const TempDataRoot&) {}},
        {"blank database missing", QString(), smallBook(),
         [](const TempDataRoot& r) { QFile::remove(r.file(QStringLiteral("cwWrk.mdb"))); }},
        {"blank database without the voucher table", QString(), smallBook(),
         [](const TempDataRoot& r) { Connection(r.file(QStringLiteral("cwWrk.mdb"))).execScript(QStringLiteral("drop table pzGL")); }},
        {"blank database that is not a database", QString(), smallBook(),
         [](const TempDataRoot& r) {
             QFile f(r.file(QStringLiteral("cwWrk.mdb")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write("not a database");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataRoot root;
        CreateSyntheticAccountSet(testContext().dataRoot, QStringLiteral("合成账套"), smallBook());
        c.prepare(root);
        const QStringList files = accountSetFiles(root);
        const qint64 rows = number(QStringLiteral("cwSys.mdb"), QStringLiteral("select count(*) from ztGL"));
        EXPECT_THROW(CreateSyntheticAccountSet(testContext().dataRoot, c.name, c.options), DbError);
        EXPECT_EQ(accountSetFiles(root), files);
        EXPECT_EQ(number(QStringLiteral("cwSys.mdb"), QStringLiteral("select count(*) from ztGL")), rows);
    }
}

// A database no row names, under the name the next book would get, is skipped and untouched.
TEST(SyntheticBookTest, AnOrphanFileDoesNotBlockTheNextBook)
{
    TempDataRoot root;
    QFile stray(root.file(QStringLiteral("cw1.mdb")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("left by a killed creation");
    stray.close();
    // With the file cw1.mdb already present, the new set gets id 2 and cw2.mdb, and the existing
    // file keeps its bytes.
    const SyntheticAccountSet set = CreateSyntheticAccountSet(testContext().dataRoot, QString(), smallBook());
    EXPECT_EQ(set.id, 2);
    EXPECT_EQ(set.file, QStringLiteral("cw2.mdb"));
    EXPECT_EQ(number(root.file(set.file), QStringLiteral("select count(*) from pzGL")), 300);
    ASSERT_TRUE(stray.open(QIODevice::ReadOnly));
    EXPECT_EQ(stray.readAll(), QByteArray("left by a killed creation"));
    // Only the new database is added beside the orphan and the three system databases; no work
    // file is left.
    EXPECT_EQ(accountSetFiles(root), (QStringList{QStringLiteral("cw1.mdb"), QStringLiteral("cw2.mdb"), QStringLiteral("cwFrm.mdb"),
                                                   QStringLiteral("cwSys.mdb"), QStringLiteral("cwWrk.mdb")}));
}

TEST(SyntheticBookTest, DefaultNamesTakeTheNextFreeNumber)
{
    TempDataRoot root;
    // The first default name carries no number and later ones start at 2. An explicit 合成账套3 takes
    // 3, so the next free default name is 合成账套4.
    EXPECT_EQ(CreateSyntheticAccountSet(testContext().dataRoot, QString(), smallBook()).name, QStringLiteral("合成账套"));
    EXPECT_EQ(CreateSyntheticAccountSet(testContext().dataRoot, QString(), smallBook()).name, QStringLiteral("合成账套2"));
    EXPECT_EQ(CreateSyntheticAccountSet(testContext().dataRoot, QStringLiteral("合成账套3"), smallBook()).name, QStringLiteral("合成账套3"));
    EXPECT_EQ(FreeSyntheticAccountSetName(testContext().dataRoot), QStringLiteral("合成账套4"));
}
