/*
 * Tests the database utilities against scratch SQLite files under a temporary data root. It covers
 * batch execution with prompts, counting and executing statements with distinguishable errors,
 * catalogue look-ups, the custom SQL functions on connections, compaction, and loading the
 * account-set picker from the cwSys.mdb registry. Bare file names resolve against the data root,
 * as t.mdb created through root.file shows. Several tests damage a file, zero a page or hold an
 * exclusive lock, then check that the failure is reported with a specific DbFailure and message
 * rather than read as an empty result. PromptGuard captures prompt messages so each test can
 * assert exactly what the user is told.
 */
#include "database/MyDBUtils.h"

#include "database/SqlFunctions.h"
#include "foundation/AppContext.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;
using korvel::test::copyPristine;

namespace {

// A scratch database "t.mdb" in the data root with one table.
class DbUtils : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mc is NOCASE, so the update below that matches 'X' finds row 'x'. n defaults to 0.
        Connection::create(root.file(QStringLiteral("t.mdb")))
            ->execScript(QStringLiteral("CREATE TABLE a (id INTEGER PRIMARY KEY AUTOINCREMENT, mc TEXT COLLATE NOCASE, "
                                        "je REAL, n INTEGER NOT NULL DEFAULT 0);"
                                        "INSERT INTO a (mc, je) VALUES ('x', 1.5), ('y', 2.25);"));
    }
    // -1 marks a failed count, so an error can be told apart from zero rows.
    qint64 count(const QString& sql) { return CountRecords(QStringLiteral("t.mdb"), sql).value_or(-1); }
    TempDataRoot root;
};

// Adds one ztGL row with the given mc, xh and flags. The other columns are fixed, so every
// registered set points at cw1.mdb. An ASSERT in a void helper returns only from the helper, so
// the caller keeps running after a failure.
void registerSet(const QString& mc, const QString& xh, bool hidden, bool paused)
{
    ASSERT_TRUE(ExecuteSql(QStringLiteral("cwSys.mdb"),
                           QStringLiteral("insert into ztGL (mc, xh, IsSelect, pause, dbname, beginYear, beginMonth, "
                                          "jzYear, jzMonth) values (?, ?, ?, ?, 'cw1.mdb', 2024, 7, 2024, 9)"),
                           {mc, xh, hidden, paused}));
}

// Overwrites one page with zeros, as a torn write leaves it; the file still opens.
void zeroPage(const QString& file, int page)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are taken as 4096 bytes and numbered from 1, so page 3 starts at byte 8192.
    ASSERT_TRUE(f.seek(qint64(page - 1) * 4096));
    ASSERT_EQ(f.write(QByteArray(4096, '\0')), 4096);
}

} // namespace

TEST_F(DbUtils, ExecuteBatchIsAllOrNothing)
{
    PromptGuard p;
    const QString t = root.file(QStringLiteral("t.mdb"));
    // The first insert succeeds and the blank entry is skipped, but the third statement fails. The
    // insert must then be rolled back: the count stays 2 and only the failure text is shown.
    EXPECT_FALSE(ExecuteBatch(t,
                              {QStringLiteral("insert into a (mc) values ('z')"), QStringLiteral("  "),
                               QStringLiteral("insert into nosuch values (1)")},
                              *p, QStringLiteral("修改失败！"), QStringLiteral("成功")));
    EXPECT_EQ(count(QStringLiteral("select * from a")), 2);
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("修改失败！")});

    p->messages.clear();
    // Both statements commit, one insert and one delete, which leaves 2 rows. The empty failure
    // text is never needed.
    EXPECT_TRUE(ExecuteBatch(t, {QStringLiteral("insert into a (mc) values ('z')"), QStringLiteral("delete from a where mc='x'")},
                             *p, QString(), QStringLiteral("成功")));
    EXPECT_EQ(count(QStringLiteral("select * from a")), 2);
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("成功")});

    p->messages.clear();
    // An empty list counts as a failure, but a list of only blank statements succeeds. A missing
    // file fails without being created. These three calls leave a single message between them.
    EXPECT_FALSE(ExecuteBatch(t, {}, *p, QStringLiteral("失败"), QStringLiteral("成功")));
    EXPECT_TRUE(ExecuteBatch(t, {QStringLiteral(" "), QString()}, *p, QString(), QString()));
    EXPECT_FALSE(ExecuteBatch(root.file(QStringLiteral("missing.mdb")), {QStringLiteral("select 1")}, *p, QStringLiteral("失败"), QString()));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("失败")});
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("missing.mdb"))));
}

TEST_F(DbUtils, StatementErrorsAreTellableFromEmptyResults)
{
    // A query with no rows gives 0, while a bad table or a missing file gives no value at all.
    EXPECT_EQ(CountRecords(QStringLiteral("t.mdb"), QStringLiteral("select * from a where 0")), 0);
    EXPECT_FALSE(CountRecords(QStringLiteral("t.mdb"), QStringLiteral("select * from nosuch")).has_value());
    EXPECT_FALSE(CountRecords(QStringLiteral("missing.mdb"), QStringLiteral("select 1")).has_value());
    // ExecuteSql returns false for a missing file but throws DbError for a bad statement;
    // ExecuteCommand returns false for the same bad statement.
    EXPECT_FALSE(ExecuteSql(QStringLiteral("missing.mdb"), QStringLiteral("select 1")));
    EXPECT_THROW(ExecuteSql(QStringLiteral("t.mdb"), QStringLiteral("insert into nosuch values (1)")), DbError);
    EXPECT_FALSE(ExecuteCommand(QStringLiteral("t.mdb"), QStringLiteral("insert into nosuch values (1)")));
    // The NOCASE collation lets 'X' match the row stored as 'x'.
    EXPECT_TRUE(ExecuteCommand(QStringLiteral("t.mdb"), QStringLiteral("update a set je = ? where mc = ?"), {9.5, QStringLiteral("X")}));
    EXPECT_EQ(count(QStringLiteral("select * from a where je = 9.5")), 1);
}

TEST_F(DbUtils, CatalogueLookUps)
{
    // TableExistsOn fills the empty ConnectionVar, which is then passed to FieldExists.
    ConnectionVar c;
    const QString t = QStringLiteral("t.mdb");
    // Table names match regardless of case: 'A' finds a.
    EXPECT_TRUE(TableExists(t, QStringLiteral("A")));
    EXPECT_FALSE(TableExists(t, QStringLiteral("b")));
    EXPECT_TRUE(TableExistsOn(c, t, QStringLiteral("a")));
    EXPECT_TRUE(c != nullptr);
    EXPECT_TRUE(FieldExists(c, t, QStringLiteral("a"), QStringLiteral("JE")));
    EXPECT_FALSE(FieldExists(c, t, QStringLiteral("a"), QStringLiteral("jfje")));

    const QString wrk = QStringLiteral("cwWrk.mdb");
    // cwWrk.mdb holds the stored query KMJ8. It is found in either case under StoredQuery or Any,
    // but not as a Table. sysQueries is not reported as a table either.
    EXPECT_TRUE(ObjectExists(wrk, QStringLiteral("KMJ8"), ObjectKind::StoredQuery));
    EXPECT_TRUE(ObjectExists(wrk, QStringLiteral("kmj8"), ObjectKind::Any));
    EXPECT_FALSE(ObjectExists(wrk, QStringLiteral("kmj8"), ObjectKind::Table));
    EXPECT_FALSE(ObjectExists(wrk, QStringLiteral("sysQueries"), ObjectKind::Table));
    EXPECT_TRUE(ObjectExists(t, QStringLiteral("a"), ObjectKind::Table));
    EXPECT_FALSE(ObjectExists(t, QStringLiteral("a"), ObjectKind::StoredQuery));
    EXPECT_FALSE(ObjectExists(QStringLiteral("missing.mdb"), QStringLiteral("a"), ObjectKind::Any));
}

TEST_F(DbUtils, SqlFunctionsOnEveryConnection)
{
    // A plain Connection already has the custom functions, so round, cents, qty4, len, mid and the
    // gbk collation all work on it.
    Connection c(QStringLiteral("t.mdb"));
    // Ties are decided on the decimal value and go to the even digit: 2.675 rounds up to 2.68 and
    // 0.125 rounds down to 0.12. The cents and qty4 results below follow the same rule.
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("select round(2.675, 2)")).toDouble(), 2.68);
    EXPECT_DOUBLE_EQ(c.scalar(QStringLiteral("select round(0.125, 2)")).toDouble(), 0.12);
    // Amounts in cents and quantities in ten-thousandths, as integers rounded the same way.
    EXPECT_EQ(c.scalar(QStringLiteral("select group_concat(typeof(v) || ' ' || v, ', ') from (select cents(2.675) as v"
                                      " union all select cents(-0.125) union all select cents(0.135)"
                                      " union all select qty4(1.23455) union all select qty4(-0.00015))"))
                  .toString(),
              QStringLiteral("integer 268, integer -12, integer 14, integer 12346, integer -2"));
    // cents passes NULL through as NULL.
    EXPECT_TRUE(c.scalar(QStringLiteral("select cents(null)")).isNull());
    // len counts characters, so the two Chinese characters plus A give 3.
    EXPECT_EQ(c.scalar(QStringLiteral("select len('会计A')")).toInt(), 3);
    // mid is 1-based: position 5 of 1002001 starts 001. Without a length it runs to the end.
    EXPECT_EQ(c.scalar(QStringLiteral("select mid('1002001', 5, 3)")).toString(), QStringLiteral("001"));
    EXPECT_EQ(c.scalar(QStringLiteral("select mid('1002001', 5)")).toString(), QStringLiteral("001"));
    // GB2312 characters order by pinyin under the gbk collation: 阿 (a) < 北 (b) < 中 (z).
    c.execScript(QStringLiteral("create table n (mc text); insert into n values ('中'),('阿'),('北');"));
    // group_concat joins the sorted names into one value, so a single comparison checks the whole
    // order.
    Statement st(c, QStringLiteral("select group_concat(mc, '') from (select mc from n order by mc collate gbk)"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.value(0).toString(), QStringLiteral("阿北中"));
}

TEST_F(DbUtils, RefusedRegistrationIsAnError)
{
    Connection c(QStringLiteral("t.mdb"));
    // Opening a connection turns on recursive_triggers.
    EXPECT_EQ(c.scalar(QStringLiteral("PRAGMA recursive_triggers")).toInt(), 1);
    // SQLite refuses to replace a function while a statement using it runs.
    Statement running(c, QStringLiteral("select round(column1) from (values (1.5), (2.5))"));
    // One step leaves the statement active, so registering round again on the same handle fails
    // and must surface as DbError.
    ASSERT_TRUE(running.step());
    EXPECT_THROW(RegisterSqlFunctions(c.handle()), DbError);
}

TEST_F(DbUtils, CompactDatabaseKeepsDataAndReports)
{
    PromptGuard p;
    // A missing file yields two messages: first that it does not exist, then that compaction
    // failed.
    EXPECT_FALSE(CompactDatabase(root.file(QStringLiteral("missing.mdb")), &*p));
    const QString missing = root.file(QStringLiteral("missing.mdb"));
    EXPECT_EQ(p->messages, (QStringList{QStringLiteral("要压缩的文件<") + missing + QStringLiteral(">不存在！"),
                                        QStringLiteral("数据库<") + missing + QStringLiteral(">压缩修复失败！")}));
    p->messages.clear();
    // Success keeps the rows and leaves no .bak file next to t.mdb.
    EXPECT_TRUE(CompactDatabase(root.file(QStringLiteral("t.mdb")), &*p));
    EXPECT_EQ(p->messages.value(0), QStringLiteral("数据库<") + root.file(QStringLiteral("t.mdb")) + QStringLiteral(">压缩修复成功！"));
    EXPECT_EQ(count(QStringLiteral("select * from a")), 2);
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("t.mdb.bak"))));

    // Not a database: the file is left as it was.
    QFile junk(root.file(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, just some text that is long enough");
    junk.close();
    // A null prompt is accepted, and the text file must come back byte for byte.
    EXPECT_FALSE(CompactDatabase(root.file(QStringLiteral("junk.mdb")), nullptr));
    ASSERT_TRUE(junk.open(QIODevice::ReadOnly));
    EXPECT_EQ(junk.readAll(), QByteArray("not a database at all, just some text that is long enough"));
}

TEST_F(DbUtils, AnUnreadableRegistryIsSaidSoNotShownEmpty)
{
    registerSet(QStringLiteral("甲公司"), QStringLiteral("1"), false, false);
    // The registry is corrupted after a set is registered, so an empty list would hide real data.
    root.damage(QStringLiteral("cwSys.mdb"));
    // With paused sets included or excluded, the result must be the same: the unreadable prefix
    // plus the damaged text, a null dataset, and the old name list cleared.
    for (const bool includePaused : {true, false}) {
        PromptGuard p;
        DatasetVar ds;
        QStringList names = {QStringLiteral("旧")};
        EXPECT_FALSE(LoadAccountSetPicker(ds, names, includePaused, root.file(QStringLiteral("cwSys.mdb")), *p));
        EXPECT_EQ(p->messages, QStringList{kRegistryUnreadable + QStringLiteral("\n数据库 cwSys.mdb 已损坏(damaged)！")});
        EXPECT_FALSE(ds);
        EXPECT_TRUE(names.isEmpty());
    }
}

TEST_F(DbUtils, AccountSetPickersHideHiddenAndPausedSets)
{
    PromptGuard p;
    DatasetVar ds;
    QStringList names;
    // With no sets registered, the call that includes paused sets tells the user where to create
    // one.
    EXPECT_FALSE(LoadAccountSetPicker(ds, names, true, root.file(QStringLiteral("cwSys.mdb")), *p));
    EXPECT_EQ(p->messages.value(0), QStringLiteral("系统中没有帐套！\n\n请在[帐套管理]-[创建帐套]中增加！"));

    // One paused set and one hidden set are added. Neither is listed when paused sets are
    // excluded, so the message also says where paused sets can be restored.
    registerSet(QStringLiteral("乙公司"), QStringLiteral("2"), false, true);
    registerSet(QStringLiteral("隐藏"), QStringLiteral("0"), true, false);
    p->messages.clear();
    EXPECT_FALSE(LoadAccountSetPicker(ds, names, false, root.file(QStringLiteral("cwSys.mdb")), *p));
    EXPECT_EQ(p->messages.value(0),
              QStringLiteral("系统中没有帐套  或 \n\n帐套被暂停而无法更改其中的数据！\n\n注：可在[帐套管理]-[创建帐套]中增加帐套；\n"
                             "　　可在[帐套管理]-[删除或暂停帐套]中恢复被暂停的帐套。"));

    registerSet(QStringLiteral("甲公司"), QStringLiteral("1"), false, false);
    // With paused sets included, 甲公司 and 乙公司 are listed and the hidden set is not. Excluding
    // paused sets leaves only 甲公司 and a one-row dataset.
    EXPECT_TRUE(LoadAccountSetPicker(ds, names, true, root.file(QStringLiteral("cwSys.mdb")), *p));
    EXPECT_EQ(names, (QStringList{QStringLiteral("甲公司"), QStringLiteral("乙公司")}));
    EXPECT_TRUE(LoadAccountSetPicker(ds, names, false, root.file(QStringLiteral("cwSys.mdb")), *p));
    EXPECT_EQ(names, QStringList{QStringLiteral("甲公司")});
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST_F(DbUtils, AccountSetDbExists)
{
    PromptGuard p;
    // An existing file passes without a message, and a missing one shows the message once. An
    // empty path with a null prompt just returns false.
    EXPECT_TRUE(AccountSetDbExists(root.file(QStringLiteral("t.mdb")), &*p));
    EXPECT_FALSE(AccountSetDbExists(root.file(QStringLiteral("cw9.mdb")), &*p));
    EXPECT_FALSE(AccountSetDbExists(QString(), nullptr));
    EXPECT_EQ(p->messages, QStringList{QStringLiteral("账套所对应的数据库不存在!")});
}

TEST_F(DbUtils, AFileThatCannotBeReadIsSaidAsSuch)
{
    // zeroed.mdb is the registry with page 3 zeroed; text.mdb is a damaged copy of cwWrk.mdb.
    copyPristine(QStringLiteral("cwSys.mdb"), root.file(QStringLiteral("zeroed.mdb")));
    zeroPage(root.file(QStringLiteral("zeroed.mdb")), 3);
    copyPristine(QStringLiteral("cwWrk.mdb"), root.file(QStringLiteral("text.mdb")));
    root.damage(QStringLiteral("text.mdb"));
    // Each row holds a file, what DatabaseProblem reports for it, what ObjectExists reports while
    // looking for a stored query, and the text for whichever failure applies.
    struct Case {
        const char* file;
        std::optional<DbFailure> problem;       // DatabaseProblem
        std::optional<DbFailure> lookingForKmj8;  // ObjectExists of a stored query
        const char* said;
    };
    const Case cases[] = {
        {"cwWrk.mdb", std::nullopt, std::nullopt, nullptr},
        {"t.mdb", std::nullopt, DbFailure::NotAccountSet, "文件 t.mdb 不是账套数据库(not an account-set database)！"},
        {"text.mdb", DbFailure::Damaged, DbFailure::Damaged, "数据库 text.mdb 已损坏(damaged)！"},
        {"zeroed.mdb", DbFailure::Damaged, DbFailure::NotAccountSet, "数据库 zeroed.mdb 已损坏(damaged)！"},
        {"missing.mdb", DbFailure::Other, DbFailure::Other, "无法读取数据库 missing.mdb！"},
    };
    // cwWrk.mdb shows no failure. t.mdb opens, but the stored-query look-up reports NotAccountSet.
    // zeroed.mdb is Damaged to DatabaseProblem yet NotAccountSet to the look-up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = root.file(QString::fromLatin1(c.file));
        EXPECT_EQ(DatabaseProblem(file), c.problem);
        std::optional<DbFailure> failure;
        EXPECT_FALSE(ObjectExists(file, QStringLiteral("kmj8_none"), ObjectKind::StoredQuery, &failure));
        EXPECT_EQ(failure, c.lookingForKmj8);
        // The text is checked for the DatabaseProblem failure when there is one, otherwise for the
        // look-up failure. The healthy file has neither and skips the check.
        if (const auto kind = c.problem ? c.problem : c.lookingForKmj8)
            EXPECT_EQ(DbFailureText(file, *kind), QString::fromUtf8(c.said));
    }
}

TEST_F(DbUtils, ARegistryLockedByAnotherProgramIsSaidBusyNotEmpty)
{
    registerSet(QStringLiteral("甲公司"), QStringLiteral("1"), false, false);
    // A second connection holds an exclusive transaction, so the picker cannot read the registry.
    Connection other(root.file(QStringLiteral("cwSys.mdb")));
    other.execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    PromptGuard p;
    DatasetVar ds;
    QStringList names;
    // Waits out the busy timeout once.
    EXPECT_FALSE(LoadAccountSetPicker(ds, names, true, root.file(QStringLiteral("cwSys.mdb")), *p));
    // Lock contention is reported as busy, which is distinct from the damaged message.
    EXPECT_EQ(p->messages, QStringList{kRegistryUnreadable + QStringLiteral("\n数据库 cwSys.mdb 正被其他程序使用(busy)，请稍后再试！")});
    EXPECT_FALSE(ds);
    EXPECT_TRUE(names.isEmpty());
}
