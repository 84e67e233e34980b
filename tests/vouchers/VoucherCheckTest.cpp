/*
 * Tests CheckAccountSet and RunVoucherCheck on Book fixtures. The cases cover gap hints and
 * renumbering, repairs to line numbers and attachment counts, and rollback of a failed repair.
 * They also cover account code rules and leaf flags, unbalanced vouchers, and a damaged book whose
 * figures must survive. The last cases are faulty period-end auto voucher definitions and a run
 * that includes a set whose database is missing. Helpers find the set's id in cwSys.mdb, build a
 * small chart and two-line vouchers, and read one column back. Sums captures the totals that no
 * repair may change.
 */
#include "vouchers/VoucherCheck.h"

#include "support/Book.h"
#include "support/TestSession.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;
using korvel::test::PromptGuard;

namespace {

qint64 SetId(Book& book)
{
    // The set is found in the book root's cwSys.mdb by its dbname, cw1.mdb.
    return Connection(book.root().file(QStringLiteral("cwSys.mdb")))
        .scalar(QStringLiteral("select id from ztGL where dbname = 'cw1.mdb'"))
        .toLongLong();
}

// May 2024 of a book whose bookkeeping period is June: only the vouchers are checked unless basic.
VoucherCheckOutcome Check(Book& book, bool basic = false, bool renumber = false, int from = 5, int to = 5)
{
    // The defaults check only May 2024, without the basic checks and without renumbering.
    VoucherCheckRequest q;
    q.year = 2024, q.fromMonth = from, q.toMonth = to;
    q.basic = basic;
    q.renumber = renumber;
    return CheckAccountSet(test::session(), SetId(book), q);
}

void SmallChart(Book& book)
{
    book.account({.dm = "1001", .mc = "库存现金", .lb = 1, .fx = 0, .hb = true});
    book.account({.dm = "1122", .mc = "应收账款", .lb = 1, .fx = 0, .sx = 1});
    book.account({.dm = "2202", .mc = "应付账款", .lb = 2, .fx = 1});
    book.account({.dm = "6001", .mc = "主营业务收入", .lb = 3, .fx = 1});
}

void Voucher(Book& book, int pzh, double amount, const QString& debit = QStringLiteral("1001"),
             const QString& credit = QStringLiteral("6001"), qint64 aux = 0)
{
    // fzdm1 is set only on a 1122 line, the one account SmallChart gives sx 1; every other line
    // gets 0.
    book.line({.year = 2024, .month = 5, .pzh = pzh, .kjdm = debit, .jfje = amount, .fzdm1 = debit == "1122" ? aux : 0, .zy = "销售"});
    book.line({.year = 2024, .month = 5, .pzh = pzh, .kjdm = credit, .dfje = amount, .fzdm1 = credit == "1122" ? aux : 0, .zy = "销售"});
}

QStringList Column(Book& book, const QString& sql)
{
    QStringList out;
    Statement st(book.db(), sql);
    while (st.step())
        out << st.value(0).toString();
    return out;
}

} // namespace

TEST(VoucherCheck, GapsAreHintedAndRenumberingClosesThem)
{
    Book book;
    SmallChart(book);
    PromptGuard prompt;
    for (int pzh : {2, 3, 5})
        Voucher(book, pzh, 100);

    const VoucherCheckOutcome hinted = Check(book);
    EXPECT_EQ(hinted.status, VoucherCheckStatus::Ok);
    // Vouchers 2, 3 and 5 give two gap hints, 0 to 2 and 3 to 5. Without renumbering the numbers
    // stay as they are.
    EXPECT_TRUE(hinted.memo.contains(QStringLiteral("　△提示：中间断号的凭证号: 2024.5 凭证号: 0 跳到 2")));
    EXPECT_TRUE(hinted.memo.contains(QStringLiteral("　△提示：中间断号的凭证号: 2024.5 凭证号: 3 跳到 5")));
    EXPECT_EQ(hinted.hints, 2);
    EXPECT_EQ(Column(book, "select distinct pzh from pzGL order by pzh"), QStringList({"2", "3", "5"}));

    // With renumbering, 2, 3 and 5 become 1, 2 and 3 as one repair, and a second check finds no
    // gaps.
    const VoucherCheckOutcome renumbered = Check(book, false, true);
    EXPECT_EQ(renumbered.memo.last(), QStringLiteral("　☆5月份的凭证号已经重排。"));
    EXPECT_EQ(renumbered.repairs, 1);
    EXPECT_EQ(Column(book, "select distinct pzh from pzGL order by pzh"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(Check(book).hints, 0);
}

TEST(VoucherCheck, AttachmentsAndLineNumbersFollowTheVoucher)
{
    Book book;
    SmallChart(book);
    PromptGuard prompt;
    for (int pzh : {1, 2, 3}) {
        Voucher(book, pzh, 100);
        // A third, zero-amount line per voucher gives the repairs three lines to work on.
        book.line({.year = 2024, .month = 5, .pzh = pzh, .kjdm = "6001", .dfje = 0.0, .zy = "销售"});
    }
    // pzh 1: the first line gets 2 attachments and the rest get 0. pzh 2: every line is numbered
    // 0. pzh 3: the lines are shifted to 5, 6 and 7.
    book.db().exec(QStringLiteral("update pzGL set fjs = case XhInPzh when 1 then 2 else 0 end where pzh = 1"));
    book.db().exec(QStringLiteral("update pzGL set XhInPzh = 0 where pzh = 2"));
    book.db().exec(QStringLiteral("update pzGL set XhInPzh = XhInPzh + 4 where pzh = 3"));

    const VoucherCheckOutcome o = Check(book);
    EXPECT_EQ(o.status, VoucherCheckStatus::Ok);
    EXPECT_EQ(Column(book, "select fjs from pzGL where pzh = 1 order by id"), QStringList({"2", "2", "2"}));
    EXPECT_EQ(Column(book, "select XhInPzh from pzGL where pzh = 2 order by id"), QStringList({"1", "2", "3"}));
    // Numbers that start at 5 but run on without a break are left alone; only pzh 2's zeros count
    // as one repaired voucher.
    EXPECT_EQ(Column(book, "select XhInPzh from pzGL where pzh = 3 order by id"), QStringList({"5", "6", "7"}));
    EXPECT_TRUE(o.memo.contains(QStringLiteral("　☆已重排1笔凭证中分录的序号。")));
    EXPECT_TRUE(o.memo.contains(QStringLiteral("　☆已更正2条分录的附件数，使之与所在凭证的第一条分录一致。")));
}

TEST(VoucherCheck, FailedRepairIsRolledBackAndSaid)
{
    Book book;
    SmallChart(book);
    PromptGuard prompt;
    Voucher(book, 1, 100);
    book.db().exec(QStringLiteral("update pzGL set XhInPzh = 0"));
    book.db().exec(QStringLiteral("update pzGL set fjs = 3 where id = (select min(id) from pzGL)"));
    // Line numbers are zeroed and the first line gets fjs 3, so both repairs are due. The trigger
    // then aborts any update of fjs.
    book.db().exec(QStringLiteral("create trigger boom before update of fjs on pzGL begin select raise(abort, 'injected'); end"));

    const VoucherCheckOutcome o = Check(book);
    EXPECT_EQ(o.status, VoucherCheckStatus::Failed);
    EXPECT_TRUE(o.memo.contains(QStringLiteral("　▲错误：修复没有完成，该项数据没有改变：")));
    EXPECT_EQ(o.repairs, 0);
    // The line numbers were repaired in the same transaction and went back with it.
    EXPECT_EQ(Column(book, "select XhInPzh || '/' || fjs from pzGL order by id"), QStringList({"0/3", "0/0"}));
}

TEST(VoucherCheck, CodeStructureAndLeafFlag)
{
    // In a book made with "4333", 100101 breaks the coding rule while 1001001 does not.
    Book book(QStringLiteral("4333"));
    PromptGuard prompt;
    book.account({.dm = "1001", .mc = "库存现金", .lb = 1, .fx = 0, .hb = true});
    book.account({.dm = "100101", .mc = "人民币", .lb = 1, .fx = 0, .hb = true});
    book.account({.dm = "1001001", .mc = "美元", .lb = 1, .fx = 0, .hb = true});
    book.account({.dm = "2202", .mc = "应付账款", .lb = 2, .fx = 1});
    book.account({.dm = "2202001002", .mc = "甲公司", .lb = 2, .fx = 1});

    const VoucherCheckOutcome o = Check(book, true);
    EXPECT_TRUE(o.memo.contains(QStringLiteral("　▲错误　　：会计科目表中代码[100101]不符合编码规则！")));
    EXPECT_TRUE(o.memo.contains(QStringLiteral("　▲错误　　：会计科目表中代码 [2202001002] 没有上一级！")));
    // 1001001 has 1001 above it and so is not reported; 2202001002 has no matching parent and is.
    EXPECT_FALSE(o.memo.contains(QStringLiteral("　▲错误　　：会计科目表中代码 [1001001] 没有上一级！")));
    EXPECT_TRUE(o.memo.contains(QStringLiteral("　☆会计科目[1001]的末级标志已更正为：否")));
    // 1001 and 2202 have codes under them, so their mj flag is cleared.
    EXPECT_EQ(Column(book, "select mj from kjkmGL where dm in ('1001', '2202') order by dm"), QStringList({"0", "0"}));
    // The code that breaks the rule gets jc 1.
    EXPECT_EQ(Column(book, "select jc from kjkmGL where dm = '100101'"), QStringList({"1"}));
}

TEST(VoucherCheck, UnbalancedVoucherIsAnError)
{
    Book book;
    SmallChart(book);
    PromptGuard prompt;
    Voucher(book, 1, 100);
    Voucher(book, 2, 100);
    book.line({.year = 2024, .month = 5, .pzh = 3, .kjdm = "1001", .jfje = 100});
    book.line({.year = 2024, .month = 5, .pzh = 3, .kjdm = "6001", .dfje = 99.99});

    const VoucherCheckOutcome o = Check(book);
    EXPECT_TRUE(o.memo.contains(QStringLiteral("　▲错误：借贷不平的凭证号: 2024.5 #3")));
    // 100 against 99.99 counts as one error, but the status stays Ok: errors are reported, not
    // treated as failure.
    EXPECT_EQ(o.errors, 1);
    EXPECT_EQ(o.status, VoucherCheckStatus::Ok);
}

// What the check must never change: the figures of the lines and the openings.
struct Sums {
    QString lines, openings;
    bool operator==(const Sums&) const = default;
};
Sums SumsOf(Book& book)
{
    // Each table's totals and row count are joined into one string, so a single comparison covers
    // them all.
    return {book.db().scalar(QStringLiteral("select total(cents(jfje)) || '/' || total(cents(dfje)) || '/' || count(*) from pzGL")).toString(),
            book.db().scalar(QStringLiteral("select total(cents(ncJE)) || '/' || total(cents(JE)) || '/' || total(qty4(ncSL)) from yeGL")).toString()};
}

TEST(VoucherCheck, DamagedBookKeepsEveryFigure)
{
    Book book;
    SmallChart(book);
    PromptGuard prompt;
    // a and copy share a name and kind. twin has the same name under kind 2, and gone is deleted
    // further down, which leaves pzh 4 pointing at nothing.
    const qint64 a = book.aux(1, QStringLiteral("甲公司"));
    const qint64 twin = book.aux(2, QStringLiteral("甲公司"));    // the same person under the paired kind
    const qint64 copy = book.aux(1, QStringLiteral("甲公司"));    // and once more
    const qint64 gone = book.aux(1, QStringLiteral("乙公司"));
    Voucher(book, 1, 100, QStringLiteral("1122"), QStringLiteral("6001"), a);
    Voucher(book, 2, 200, QStringLiteral("1122"), QStringLiteral("6001"), twin);
    Voucher(book, 3, 300, QStringLiteral("1122"), QStringLiteral("6001"), copy);
    Voucher(book, 4, 400, QStringLiteral("1122"), QStringLiteral("6001"), gone);
    book.db().exec(QStringLiteral("delete from fzkmGL where id = ?1"), {gone});     // an orphan auxiliary account
    // Month 13 and year 0 lines are expected to move into 2024.1. #7 of year 0 becomes #1 and
    // 2024.13 #1 becomes #2, which is why month 1 then holds pzh 1 and 2.
    book.line({.year = 2024, .month = 13, .pzh = 1, .kjdm = "1001", .jfje = 50});   // dated month 13
    book.line({.year = 2024, .month = 13, .pzh = 1, .kjdm = "6001", .dfje = 50});
    book.line({.year = 0, .month = 0, .pzh = 7, .kjdm = "1001", .jfje = 60});       // no date at all
    book.line({.year = 0, .month = 0, .pzh = 7, .kjdm = "6001", .dfje = 60});
    // The openings for 1001 merge to 500 + 70.25 + 0.5 = 570.75, and those for 2202 to 570.75 +
    // 15.
    book.opening({.year = 2024, .kjdm = "1001", .ncJE = 500, .JE = 500});
    book.opening({.year = 2024, .kjdm = "1001", .ncJE = 70.25, .JE = 70.25});       // duplicates with other figures
    book.opening({.year = 2024, .kjdm = "1001", .ncJE = 0.5, .JE = 0.5});
    book.opening({.year = 2024, .kjdm = "2202", .ncJE = 570.75, .JE = 570.75});
    // Once copy is merged into a, the 1122 rows with 10 and 5 become one with 15.
    book.opening({.year = 2024, .kjdm = "1122", .fzdm1 = copy, .ncJE = 10, .JE = 10});
    book.opening({.year = 2024, .kjdm = "1122", .fzdm1 = a, .ncJE = 5, .JE = 5});   // merges with the one above
    book.opening({.year = 2024, .kjdm = "2202", .ncJE = 15, .JE = 15});
    book.opening({.year = 2024, .kjdm = "9999", .ncJE = 33, .JE = 33});             // account gone, figures kept
    book.opening({.year = 2024, .kjdm = "9998"});                                    // account gone, empty: removed
    book.opening({.year = 2024, .kjdm = "1122", .fzdm1 = gone, .ncJE = 8, .JE = 8}); // auxiliary account gone
    const Sums before = SumsOf(book);

    const VoucherCheckOutcome o = Check(book, true, false, 1, 12);
    const QStringList memo = o.memo;
    // Merging adds figures and only drops an all-zero row, so the totals and the line count stay
    // the same.
    EXPECT_EQ(SumsOf(book), before);
    Statement unbalanced(book.db(), QStringLiteral("select year, month, pzh from pzGL group by year, month, pzh "
                                                   "having total(cents(jfje)) <> total(cents(dfje))"));
    EXPECT_FALSE(unbalanced.step());
    EXPECT_EQ(Column(book, "select count(*) from pzGL where month < 1 or month > 12 or year < 1"), QStringList({"0"}));
    EXPECT_EQ(Column(book, "select distinct pzh from pzGL where year = 2024 and month = 1 order by pzh"), QStringList({"1", "2"}));
    // Only a survives: copy and twin are merged into it, and gone was deleted beforehand.
    EXPECT_EQ(Column(book, "select id from fzkmGL order by id"), QStringList({QString::number(a)}));
    EXPECT_EQ(Column(book, "select distinct fzdm1 from pzGL where kjdm = '1122' order by fzdm1"),
              QStringList({QString::number(a), QString::number(gone)}));
    EXPECT_EQ(Column(book, "select ncJE from yeGL where kjdm = '1001'"), QStringList({"570.75"}));
    // Ordered by fzdm1: a with the merged 15, then gone with its kept 8.
    EXPECT_EQ(Column(book, "select ncJE from yeGL where kjdm = '1122' order by fzdm1"), QStringList({"15", "8"}));
    EXPECT_EQ(Column(book, "select count(*) from yeGL where kjdm = '9998'"), QStringList({"0"}));

    for (const QString& finding :
         {QStringLiteral("　☆辅助科目[甲公司]有2个重复的记录，已合并到编号%1，凭证和余额中的引用随之更改。").arg(a),
          QStringLiteral("　▲错误：以下凭证中有辅助科目不存在的分录（已保留，未删除）："), QStringLiteral("　　2024.5 #4"),
          QStringLiteral("　☆年月非法的凭证 0.0 #7 已移到记账年月，凭证号为：2024.1 #1"),
          QStringLiteral("　☆年月非法的凭证 2024.13 #1 已移到记账年月，凭证号为：2024.1 #2"),
          QStringLiteral("　☆年初余额中 2024年 [1001] 的3条重复记录已合并为一条（数字相加）。"),
          QStringLiteral("　☆年初余额中 2024年 [2202] 的2条重复记录已合并为一条（数字相加）。"),
          QStringLiteral("　▲错误：年初余额中有以下记录的科目已不存在（记录已保留）："), QStringLiteral("　　2024年 [9999] 会计科目不存在"),
          QStringLiteral("　　2024年 [1122] 的辅助科目(编号%1)不存在").arg(gone),
          QStringLiteral("　☆已删除1条科目已不存在、数字全为0的年初余额记录。"), QStringLiteral("　▲错误：辅助科目非法的凭证号: 2024.5 #4"),
          QStringLiteral("　　报表未定义！这样每个月的报表就无法生成了！")})
        EXPECT_TRUE(memo.contains(finding)) << finding.toStdString() << "\n" << memo.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(o.status, VoucherCheckStatus::Ok);
    // Errors are found but the status is still Ok.
    EXPECT_GT(o.errors, 0);
}

TEST(VoucherCheck, FaultyDefinitionIsReportedAndKept)
{
    Book book;
    SmallChart(book);
    PromptGuard prompt;
    book.account({.dm = "3103", .mc = "本年利润", .lb = 2, .fx = 1});
    // Head 1 carries its amounts to 3103 with toKjfx 0, while 3103 was set up with fx 1.
    book.db().exec(QStringLiteral("insert into pzAutoMcGL2 (bh, xh, LB, zy0, toKjdm, toKjfx) values (1, 1, '2', '结转收入', '3103', 0)"));
    // 6099 is not in the chart, so it is reported. Line bh 9 has no head row, so it is deleted.
    book.db().exec(QStringLiteral("insert into pzAutoDyGL2 (bh, fromKjdm) values (1, '6001'), (1, '6099')"));
    book.db().exec(QStringLiteral("insert into pzAutoDyGL2 (bh, fromKjdm) values (9, '6001')"));  // a line of no head

    const VoucherCheckOutcome o = Check(book, true);
    const QString memo = o.memo.join(QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(QStringLiteral("　▲错误：\n　　[基础设置-期末自动生成凭证设置]中：\n　　[结转收入]：\n　　会计科目：6099")));
    EXPECT_TRUE(memo.contains(QStringLiteral("　　[基础设置-期末自动生成凭证设置(结转类)]中结转方向可能有误：")));
    EXPECT_TRUE(memo.contains(QStringLiteral("　☆已删除不属于任何项目的期末自动凭证设置行（编号9）。")));
    EXPECT_EQ(Column(book, "select count(*) from pzAutoMcGL2"), QStringList({"1"}));
    // The faulty 6099 line is kept next to 6001.
    EXPECT_EQ(Column(book, "select fromKjdm from pzAutoDyGL2 order by fromKjdm"), QStringList({"6001", "6099"}));
}

TEST(VoucherCheck, SetsWithoutDatabaseAreSkippedAndTheOthersChecked)
{
    Book book;
    SmallChart(book);
    PromptGuard prompt;
    Connection sys(book.root().file(QStringLiteral("cwSys.mdb")));
    // A set whose database file gone.mdb does not exist.
    sys.exec(QStringLiteral("insert into ztGL (mc, beginYear, beginMonth, jzYear, jzMonth, kjgs, dbname) values ('丢失账套', 2024, 1, 2024, 1, '4222', 'gone.mdb')"));
    const qint64 lost = sys.lastInsertId();
    VoucherCheckRequest q;
    q.year = 2024, q.fromMonth = 5, q.toMonth = 5, q.basic = false;

    // Sets are reported in the order their ids are given, so the missing one comes first.
    const VoucherCheckRun run = RunVoucherCheck(test::session(), {lost, SetId(book)}, q);
    ASSERT_EQ(run.sets.size(), 2);
    EXPECT_EQ(run.sets[0].status, VoucherCheckStatus::Failed);
    EXPECT_TRUE(run.sets[0].memo.contains(QStringLiteral("　▲严重错误：账套对应的数据库不存在！")));
    EXPECT_EQ(run.sets[1].status, VoucherCheckStatus::Ok);
    // The whole run's memo ends with its timing line.
    EXPECT_TRUE(run.memo.last().startsWith(QStringLiteral("---------- 本次检查共耗时：")));

    // An empty id list gets the same tick-a-set prompt as the windows.
    RunVoucherCheck(test::session(), {}, q);
    EXPECT_EQ(prompt->messages.last(), QStringLiteral("请勾选账套，可以多选。"));
}
