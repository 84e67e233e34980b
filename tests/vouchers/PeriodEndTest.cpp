/*
 * Drives month-end closing on a test book and its registry database cwSys.mdb, whose ztGL rows
 * hold each account set's database name and bookkeeping period jzYear/jzMonth. Helpers read and
 * move that period, clone a set and copy a preset report definition. Other helpers dump tables as
 * text so that a run can be compared before and after. The tests cover refusals and the password
 * question, December carrying closing balances into next year's opening rows in yeGL, and a
 * failure that leaves one set untouched while the next still closes. They also cover report
 * writing and voucher renumbering, a missing definition, a busy database and an empty selection.
 */
#include "vouchers/PeriodEnd.h"

#include "foundation/ReportFileNames.h"
#include "frame/Operators.h"
#include "support/Book.h"
#include "support/TestSession.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;
using korvel::test::PromptGuard;

namespace {

// A fresh registry connection is opened on each call.
Connection sys(Book& book) { return Connection(book.root().file(QStringLiteral("cwSys.mdb"))); }

qint64 IdOf(Book& book, const QString& dbname)
{
    return sys(book).scalar(QStringLiteral("select id from ztGL where dbname = ?1"), {dbname}).toLongLong();
}

// Moving the bookkeeping period directly is how each test puts a set into the state it needs.
void SetPeriod(Book& book, qint64 id, int jzYear, int jzMonth)
{
    sys(book).exec(QStringLiteral("update ztGL set jzYear = ?1, jzMonth = ?2 where id = ?3"), {jzYear, jzMonth, id});
}

Period PeriodOf(Book& book, qint64 id)
{
    Connection c = sys(book);
    Statement st(c, QStringLiteral("select jzYear, jzMonth from ztGL where id = ?1"), {id});
    // Records a failure when the set has no registry row.
    EXPECT_TRUE(st.step());
    return {st.value(0).toInt(), st.value(1).toInt()};
}

// A second account set in the same data root: a copy of the first one's database.
qint64 AddSet(Book& book, const QString& name, const QString& dbname)
{
    // The file is copied before the registry row is inserted. The new row takes the first set's
    // dates and period as they stand, so the clone matches the first set only if it is made after
    // that set is prepared.
    QFile::copy(book.file(), book.root().file(dbname));
    sys(book).exec(QStringLiteral("insert into ztGL (mc, dwmc, beginYear, beginMonth, jzYear, jzMonth, kjgs, bbMode, dbname) "
                                  "select ?1, dwmc, beginYear, beginMonth, jzYear, jzMonth, kjgs, bbMode, ?2 from ztGL where dbname = 'cw1.mdb'"),
                   {name, dbname});
    return IdOf(book, dbname);
}

// Balances that are simple to tell: a debit-normal cash account, a receivable with persons and an income account.
void SmallChart(Book& book)
{
    book.account({.dm = "1001", .mc = "库存现金", .lb = 1, .fx = 0, .hb = true});
    book.account({.dm = "1002", .mc = "银行存款", .lb = 1, .fx = 0, .hb = true});
    // Only 1122 sets sx, and its opening row later carries 1 in both kjsx and fzsx.
    book.account({.dm = "1122", .mc = "应收账款", .lb = 1, .fx = 0, .sx = 1});
    book.account({.dm = "6001", .mc = "主营业务收入", .lb = 5, .fx = 1});
}

// What a check compares: every row of a table, as text.
QStringList Rows(Connection& c, const QString& sql)
{
    // Each row's cells are joined with '|', so whole tables compare as string lists. The row order
    // is whatever the SQL gives.
    QStringList out;
    Statement st(c, sql);
    while (st.step()) {
        QStringList cells;
        for (int i = 0; i < st.columnCount(); ++i)
            cells << st.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList OpeningRows(Book& book, int year)
{
    // Ordering by account and auxiliary account keeps the comparison independent of insertion
    // order.
    return Rows(book.db(), QStringLiteral("select month, kjdm, fzdm1, kjsx, fzsx, ncJE, ncSL, JE, SL from yeGL where year = %1 "
                                          "order by kjdm, fzdm1").arg(year));
}

bool MemoHas(const PeriodEndOutcome& o, const QString& text)
{
    // Any line that contains the text as a substring counts.
    for (const QString& line : o.memo)
        if (line.contains(text))
            return true;
    return false;
}

// A preset's definition as the account set's own.
void GiveDefinition(Book& book, qint64 id)
{
    // The first preset in the pristine directory is used, and the test stops if there is none.
    const QStringList presets = QDir(QStringLiteral(KORVEL_PRISTINE_DIR)).entryList({QStringLiteral("报表定义_*.xlsx")});
    ASSERT_FALSE(presets.isEmpty());
    const QString name = presets.first();
    const QString to = book.root().file(ReportDefinitionFileName(id));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/") + name, to)) << qPrintable(name);
    // QFile::copy carries over the source's permissions, so the copy is made owner-writable in
    // case the preset is read-only.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    // A marker value makes an absent file fail the comparison visibly instead of looking like
    // empty content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

// Each case sets the bookkeeping period, may replace the database name and queues a password
// answer when one is expected. It then closes the requested month and checks the status, a memo
// line, whether the password question was shown and the resulting period.
TEST(PeriodEnd, ValidationRefusesOrAsks)
{
    struct Case {
        const char* what;
        int jzYear, jzMonth, year, month;
        QString dbname;                      // replaces cw1.mdb when not empty
        // The outer optional says whether the question is expected. The inner one holds the answer
        // typed, or nullopt for a cancel.
        std::optional<std::optional<QString>> password;  // asked, and answered so (nullopt inside: cancelled)
        PeriodEndStatus status;
        QString memo;
    };
    const QString right = QStringLiteral("Secret");  // compared lower-cased
    const std::vector<Case> cases{
        {"before the start period", 2024, 3, 2023, 12, {}, {}, PeriodEndStatus::Skipped, QStringLiteral("不能小于该账套的启用年月")},
        {"after the bookkeeping period", 2024, 3, 2024, 5, {}, {}, PeriodEndStatus::Skipped, QStringLiteral("如：可以输入　2024年3月")},
        {"the bookkeeping period itself", 2024, 3, 2024, 3, {}, {}, PeriodEndStatus::Ok, QStringLiteral("●账套之：测试账套")},
        {"an earlier year, password cancelled", 2025, 6, 2024, 3, {}, std::optional<QString>{}, PeriodEndStatus::Skipped,
         QStringLiteral("　△提示：本次没有处理！")},
        {"an earlier year, wrong password", 2025, 6, 2024, 3, {}, std::optional<QString>{QStringLiteral("other")},
         PeriodEndStatus::Skipped, QStringLiteral("要求确认的密码不符，没有处理！")},
        {"an earlier year, right password", 2025, 6, 2024, 3, {}, std::optional<QString>{QStringLiteral("SECRET")}, PeriodEndStatus::Ok,
         QStringLiteral("●账套之")},
        {"November before a March: no question", 2025, 3, 2024, 11, {}, {}, PeriodEndStatus::Ok, QStringLiteral("●账套之")},
        {"no database named", 2024, 3, 2024, 3, QStringLiteral(" "), {}, PeriodEndStatus::Skipped,
         QStringLiteral("　▲严重错误：账套没有对应的数据库！")},
        {"database missing", 2024, 3, 2024, 3, QStringLiteral("cw9.mdb"), {}, PeriodEndStatus::Skipped,
         QStringLiteral("　▲严重错误：账套对应的数据库不存在！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Book book;
        PromptGuard prompt;
        // The session's password hash is built from the normalized right password, so "SECRET"
        // passes and "other" does not.
        test::testContext().userPasswordHash = *HashPassword(NormalizePassword(right));
        const qint64 id = IdOf(book, QStringLiteral("cw1.mdb"));
        SetPeriod(book, id, c.jzYear, c.jzMonth);
        // A single space is not empty, so it is written and counts as no database.
        if (!c.dbname.isEmpty())
            sys(book).exec(QStringLiteral("update ztGL set dbname = ?1 where id = ?2"), {c.dbname, id});
        if (c.password)
            prompt->textAnswers.push_back(*c.password);

        const PeriodEndOutcome o = ClosePeriod(test::session(), id, {c.year, c.month});
        EXPECT_EQ(o.status, c.status) << qPrintable(o.reason);
        EXPECT_TRUE(MemoHas(o, c.memo)) << qPrintable(o.memo.join(QLatin1Char('\n')));
        EXPECT_EQ(prompt->messages.contains(QStringLiteral("你要处理的月份比较早，为防止误操作，请输入你的登录密码：")),
                  c.password.has_value());
        // A successful close sets the period to the month after the one closed, and December gives
        // January of the next year. This holds even when the new period is earlier than before:
        // closing March 2024 from June 2025 leaves April 2024. A close that does not succeed
        // leaves the period as it was.
        const Period expected = c.status == PeriodEndStatus::Ok
            ? (c.month == 12 ? Period{c.year + 1, 1} : Period{c.year, c.month + 1})
            : Period{c.jzYear, c.jzMonth};
        EXPECT_EQ(PeriodOf(book, id), expected);
        EXPECT_EQ(o.period, expected);
    }
}

TEST(PeriodEnd, DecemberOpensNextYearFromTheClosingBalances)
{
    Book book;
    PromptGuard prompt;
    SmallChart(book);
    const qint64 person = book.aux(1, QStringLiteral("张三"), 1);
    const qint64 id = IdOf(book, QStringLiteral("cw1.mdb"));
    book.opening({.year = 2024, .kjdm = "1001", .ncJE = 100, .JE = 100});
    book.opening({.year = 2024, .kjdm = "1002", .ncJE = 30, .JE = 30});
    book.line({.year = 2024, .month = 5, .pzh = 1, .kjdm = "1001", .jfje = 50.125});
    book.line({.year = 2024, .month = 5, .pzh = 1, .kjdm = "6001", .dfje = 50.125});
    book.line({.year = 2024, .month = 12, .pzh = 1, .kjdm = "1122", .jfje = 80, .fzdm1 = person});
    book.line({.year = 2024, .month = 12, .pzh = 1, .kjdm = "6001", .dfje = 80});
    book.line({.year = 2024, .month = 12, .pzh = 2, .kjdm = "6001", .jfje = 30});  // 1002 comes to nothing
    book.line({.year = 2024, .month = 12, .pzh = 2, .kjdm = "1002", .dfje = 30});
    book.opening({.year = 2025, .kjdm = "1001", .ncJE = 999, .JE = 999});  // an earlier run's row, replaced
    SetPeriod(book, id, 2024, 12);

    // Worked through: cash 100 + 50.125 = 150.125 → 150.12. Income 50.125 + 80 − 30 = 100.125 →
    // 100.12. The receivable's 80 sits on its auxiliary row. Bank 30 − 30 = 0 gives no row at all,
    // so there are three rows, all for month 1.
    PeriodEndOutcome o = ClosePeriod(test::session(), id, {2024, 12});
    ASSERT_EQ(o.status, PeriodEndStatus::Ok) << qPrintable(o.memo.join(QLatin1Char('\n')));
    // Amounts rounded half to even; the stored 50.125 carries no binary excess past 2 decimals.
    const QStringList expected{QStringLiteral("1|1001|0|0|0|150.12|0|150.12|0"),
                               QStringLiteral("1|1122|%1|1|1|80|0|80|0").arg(person),
                               QStringLiteral("1|6001|0|0|0|100.12|0|100.12|0")};
    EXPECT_EQ(OpeningRows(book, 2025), expected);
    EXPECT_EQ(o.openingRows, 3);
    EXPECT_EQ(PeriodOf(book, id), (Period{2025, 1}));
    EXPECT_EQ(o.period, (Period{2025, 1}));

    // Run again after a change: the rows are replaced, not added to.
    book.line({.year = 2024, .month = 12, .pzh = 3, .kjdm = "1001", .jfje = 10});
    book.line({.year = 2024, .month = 12, .pzh = 3, .kjdm = "6001", .dfje = 10});
    // The new voucher adds 10 to cash and to income, giving 160.12 and 110.12.
    o = ClosePeriod(test::session(), id, {2024, 12});
    ASSERT_EQ(o.status, PeriodEndStatus::Ok);
    EXPECT_EQ(OpeningRows(book, 2025),
              (QStringList{QStringLiteral("1|1001|0|0|0|160.12|0|160.12|0"), QStringLiteral("1|1122|%1|1|1|80|0|80|0").arg(person),
                           QStringLiteral("1|6001|0|0|0|110.12|0|110.12|0")}));
}

// Each case plants an aborting trigger, either on the books' yeGL inserts or on the registry
// update of this set's row. It then runs both sets together. The first set must fail with its
// lines, openings, period and last report unchanged, while the second set closes.
TEST(PeriodEnd, AFailureChangesNothingAndTheNextSetStillCloses)
{
    struct Case {
        const char* what;
        bool onSystem;  // the trigger sits on the registry, else on the books
        const char* trigger;
    };
    const std::vector<Case> cases{
        {"opening rows refused", false, "create trigger boom before insert on yeGL begin select raise(abort, 'injected'); end"},
        {"period move refused", true, "create trigger boom before update on ztGL when old.dbname = 'cw1.mdb' "
                                      "begin select raise(abort, 'injected'); end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Book book;
        PromptGuard prompt;
        SmallChart(book);
        const qint64 id = IdOf(book, QStringLiteral("cw1.mdb"));
        book.opening({.year = 2024, .kjdm = "1001", .ncJE = 100, .JE = 100});
        book.line({.year = 2024, .month = 12, .pzh = 2, .kjdm = "1001", .jfje = 5});  // a gap to close
        book.line({.year = 2024, .month = 12, .pzh = 2, .kjdm = "6001", .dfje = 5});
        book.line({.year = 2024, .month = 12, .pzh = 3, .kjdm = "1001", .jfje = 7, .isAuto = true});  // last run's
        book.line({.year = 2024, .month = 12, .pzh = 3, .kjdm = "6001", .dfje = 7, .isAuto = true});
        // A 2025 opening row that a successful run would replace.
        book.opening({.year = 2025, .kjdm = "1001", .ncJE = 1, .JE = 1});
        SetPeriod(book, id, 2024, 12);
        // The copy is taken before the trigger is created, and the registry trigger matches only
        // cw1.mdb, so nothing stands in the second set's way.
        const qint64 second = AddSet(book, QStringLiteral("第二账套"), QStringLiteral("cw2.mdb"));
        GiveDefinition(book, id);
        // A report from the last good run, which a failed run must leave byte for byte.
        const QString lastReport = book.root().file(GeneratedReportFileName(id, 2024, 12));
        {
            QFile f(lastReport);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("last good report");
        }
        if (c.onSystem)
            sys(book).execScript(QString::fromLatin1(c.trigger));
        else
            book.db().execScript(QString::fromLatin1(c.trigger));

        const QString lines = QStringLiteral("select year, month, pzh, kjdm, jfje, dfje, IsAuto from pzGL order by id");
        const QString openings = QStringLiteral("select * from yeGL order by id");
        const QStringList pzBefore = Rows(book.db(), lines), yeBefore = Rows(book.db(), openings);

        const PeriodEndRun run = RunPeriodEnd(test::session(), {id, second}, {2024, 12, true});
        ASSERT_EQ(run.sets.size(), 2);
        EXPECT_TRUE(run.failed);
        EXPECT_EQ(run.sets[0].status, PeriodEndStatus::Failed);
        EXPECT_TRUE(MemoHas(run.sets[0], QStringLiteral("▲错误：期末处理没有完成")));
        // Identical dumps show the whole run for this set was undone: last run's automatic lines
        // stay and the 2025 opening row is not replaced.
        EXPECT_EQ(Rows(book.db(), lines), pzBefore);
        EXPECT_EQ(Rows(book.db(), openings), yeBefore);
        EXPECT_EQ(PeriodOf(book, id), (Period{2024, 12}));
        EXPECT_EQ(FileBytes(lastReport), QByteArray("last good report"));
        EXPECT_EQ(run.sets[1].status, PeriodEndStatus::Ok);
        EXPECT_EQ(PeriodOf(book, second), (Period{2025, 1}));
        // The closing message reports the failure.
        EXPECT_TRUE(prompt->messages.last().contains(QStringLiteral("失败")));
    }
}

// The single March voucher, numbered 4, must end up numbered 1, with the memo saying so. The
// month's report file must be written from the copied definition.
TEST(PeriodEnd, ReportIsPlacedAfterTheCommitAndRenumberingIsSaid)
{
    Book book;
    PromptGuard prompt;
    SmallChart(book);
    const qint64 id = IdOf(book, QStringLiteral("cw1.mdb"));
    book.line({.year = 2024, .month = 3, .pzh = 4, .kjdm = "1001", .jfje = 5});
    book.line({.year = 2024, .month = 3, .pzh = 4, .kjdm = "6001", .dfje = 5});
    SetPeriod(book, id, 2024, 3);
    GiveDefinition(book, id);
    const PeriodEndRun run = RunPeriodEnd(test::session(), {id}, {2024, 3, true});
    ASSERT_EQ(run.sets.size(), 1);
    const PeriodEndOutcome& o = run.sets[0];
    ASSERT_EQ(o.status, PeriodEndStatus::Ok) << qPrintable(o.memo.join(QLatin1Char('\n')));
    EXPECT_TRUE(o.renumbered);
    EXPECT_TRUE(MemoHas(o, QStringLiteral("☆3月份的凭证号已经重排。")));
    // A single distinct value means every March line now carries number 1.
    EXPECT_EQ(book.db().scalar(QStringLiteral("select distinct pzh from pzGL where month = 3")).toInt(), 1);
    EXPECT_TRUE(o.report.written);
    EXPECT_TRUE(QFile::exists(book.root().file(GeneratedReportFileName(id, 2024, 3))));
    EXPECT_FALSE(o.report.sheets.isEmpty());
    EXPECT_FALSE(run.failed);
    EXPECT_EQ(prompt->messages.last(), QStringLiteral("期末处理已经完成，请看界面上的说明。"));
}

// A bare book with no report definition and no monetary accounts chosen still closes May and moves
// to June. The memo explains each gap.
TEST(PeriodEnd, WithoutDefinitionTheMonthClosesAndSaysSo)
{
    Book book;
    PromptGuard prompt;
    const qint64 id = IdOf(book, QStringLiteral("cw1.mdb"));
    SetPeriod(book, id, 2024, 5);
    const PeriodEndOutcome o = ClosePeriod(test::session(), id, {2024, 5});
    EXPECT_EQ(o.status, PeriodEndStatus::Ok);
    EXPECT_TRUE(MemoHas(o, QStringLiteral("　　不存在！所以本月报表没有生成。")));
    EXPECT_TRUE(MemoHas(o, QStringLiteral("　　你没有选择货币性代码(即现金/银行存款等科目)")));
    EXPECT_FALSE(o.report.written);
    EXPECT_EQ(PeriodOf(book, id), (Period{2024, 6}));
}

// Another connection holds an open transaction on the same file while the month closes. The close
// fails, both automatic lines stay and the period stays at January.
TEST(PeriodEnd, ABusyBookIsReportedAndLeftAlone)
{
    Book book;
    PromptGuard prompt;
    SmallChart(book);
    const qint64 id = IdOf(book, QStringLiteral("cw1.mdb"));
    book.line({.year = 2024, .month = 1, .pzh = 1, .kjdm = "1001", .jfje = 5, .isAuto = true});
    book.line({.year = 2024, .month = 1, .pzh = 1, .kjdm = "6001", .dfje = 5, .isAuto = true});
    Connection other(book.file());  // another program writing the same books
    other.begin();
    const PeriodEndOutcome o = ClosePeriod(test::session(), id, {2024, 1});
    // The transaction is rolled back only after the close, so the book stays busy throughout.
    other.rollback();
    EXPECT_EQ(o.status, PeriodEndStatus::Failed);
    EXPECT_TRUE(MemoHas(o, QStringLiteral("账套数据正被他人使用")));
    EXPECT_EQ(book.db().scalar(QStringLiteral("select count(*) from pzGL where IsAuto = 1")).toInt(), 2);
    EXPECT_EQ(PeriodOf(book, id), (Period{2024, 1}));
}

// An empty selection processes nothing and shows exactly one prompt.
TEST(PeriodEnd, NothingTickedIsSaid)
{
    PromptGuard prompt;
    const PeriodEndRun run = RunPeriodEnd(test::session(), {}, {2024, 1});
    EXPECT_TRUE(run.sets.isEmpty());
    EXPECT_EQ(prompt->messages, QStringList{QStringLiteral("请勾选账套，可以多选。")});
}
