/*
 * Runs GenerateAutomaticVouchers end to end on a Book and checks what it posts and reports.
 * define, formulaLine and fromAccount write definition heads into pzAutoMcGL2 and their lines into
 * pzAutoDyGL2. generate runs the generator for one month inside a Transaction. autoLines reads
 * back the month's IsAuto rows of pzGL as compact strings. Each test sets up a chart, openings and
 * manual vouchers, runs generate, then compares those strings, the voucher summaries and the memo.
 * Several tests run generate twice on the same month, so a rerun has to replace the month's
 * automatic rows rather than add to them.
 */
#include "vouchers/AutoVouchers.h"

#include "database/Database.h"
#include "database/StoredQueries.h"
#include "support/Book.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::AccountRow;
using korvel::test::Book;
using korvel::test::LineRow;
using korvel::test::OpeningRow;

namespace {

// Each field feeds one column of pzAutoMcGL2. lb is written as text, and the defaults give a
// definition with no target and no cost-of-sales accounts.
struct Head {
    int bh = 0;
    const char* lb = "0";
    QString zy{};
    int when = 0;
    QString toKjdm{};
    int toKjfx = 0, toUseYe = 0;
    QString kmSp{}, kmSr{}, kmCb{};
    int kmDj = 0;
    QString bz{};
};

// xh and bh are both bound from ?1, so generation order follows bh. fjs is always 1 and iWhere
// always 0; FormulaAndBalancingAmountMakeABalancedVoucher checks that fjs 1 reaches the posted
// rows.
void define(Book& b, const Head& h)
{
    b.db().exec(QStringLiteral("insert into pzAutoMcGL2 (xh, bh, LB, zy0, fjs, iWhere, iWhen, km_sp, km_sr, km_cb, km_dj, toKjdm, "
                               "toKjfx, toUseYe, bz) values (?1, ?1, ?2, ?3, 1, 0, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)"),
                {h.bh, QString::fromLatin1(h.lb), h.zy, h.when, h.kmSp, h.kmSr, h.kmCb, h.kmDj, h.toKjdm, h.toKjfx, h.toUseYe,
                 h.bz});
}

// A line of a user-defined voucher: account, debit text, credit text.
void formulaLine(Book& b, int bh, int row, const QString& kjdm, const QString& jf, const QString& df, qint64 aux = 0)
{
    // jf and df hold formula text. The side a line does not use is passed as an empty string, and
    // aux goes into zdy_Fzdm1.
    b.db().exec(QStringLiteral("insert into pzAutoDyGL2 (bh, zdy_XhInBH, zdy_Kjdm, zdy_Fzdm1, zdy_jfje, zdy_dfje) "
                               "values (?1, ?2, ?3, ?4, ?5, ?6)"),
                {bh, row, kjdm, aux, jf, df});
}

void fromAccount(Book& b, int bh, const QString& code)
{
    // A from-line names one account whose amounts a carry-forward definition moves to its toKjdm.
    b.db().exec(QStringLiteral("insert into pzAutoDyGL2 (bh, fromKjdm) values (?1, ?2)"), {bh, code});
}

// The context spans months 1 to month of the given year, with the book starting in January 2024.
// The four names end up in zdRen, shRen, jzRen and zgRen in that order. commit() is reached only
// if generation returns; ADatabaseFailureLeavesNothingBehind shows that a throw leaves the earlier
// rows untouched.
AutoVoucherResult generate(Book& b, int year, int month)
{
    ReportContext context;
    context.database = b.file();
    // The comma operator simply sequences these assignments.
    context.year = year, context.month = month, context.m1 = 1, context.m2 = month;
    context.beginYear = 2024, context.beginMonth = 1;
    Transaction t(b.db());
    AutoVoucherResult r = GenerateAutomaticVouchers(b.db(), context, {"操作员", "审核", "记账", "主管"});
    t.commit();
    return r;
}

QString number(double v) { return QString::number(v, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$"))); }

// The automatic lines of a month: "pzh:XhInPzh code/aux sx D debit C credit", with quantities and
// prices when there are, and "adj" for an adjustment line.
QStringList autoLines(Book& b, int year, int month)
{
    // Sorting by id after pzh and XhInPzh keeps rows that share a line number, such as the two
    // "2:1" lines, in insert order.
    Statement st(b.db(), QStringLiteral("select pzh, XhInPzh, kjdm, fzdm1, kjsx, jfje, dfje, jfsl, jfdj, dfsl, dfdj, bz from pzGL "
                                        "where IsAuto = 1 and year = ?1 and month = ?2 order by pzh, XhInPzh, id"),
                 {year, month});
    QStringList out;
    while (st.step()) {
        QString s = QStringLiteral("%1:%2 %3/%4 sx%5 D%6 C%7")
                        .arg(st.value(0).toInt())
                        .arg(st.value(1).toInt())
                        .arg(st.value(2).toString())
                        .arg(st.value(3).toLongLong())
                        .arg(st.value(4).toInt())
                        .arg(number(st.value(5).toDouble()), number(st.value(6).toDouble()));
        // Quantity and price are appended only when the quantity is nonzero, so amount-only lines
        // stay short.
        if (st.value(7).toDouble() != 0)
            s += QStringLiteral(" jq") + number(st.value(7).toDouble()) + QStringLiteral("@") + number(st.value(8).toDouble());
        if (st.value(9).toDouble() != 0)
            s += QStringLiteral(" dq") + number(st.value(9).toDouble()) + QStringLiteral("@") + number(st.value(10).toDouble());
        // A bz of "1" is shown as " adj".
        if (st.value(11).toString() == QLatin1String("1"))
            s += QStringLiteral(" adj");
        out << s;
    }
    return out;
}

// A manual voucher of two lines.
void manual(Book& b, int month, int pzh, const QString& debit, const QString& credit, double amount)
{
    // Both lines share pzh and day 5, giving a balanced two-line manual voucher.
    b.line({.year = 2024, .month = month, .day = 5, .pzh = pzh, .kjdm = debit, .jfje = amount});
    b.line({.year = 2024, .month = month, .day = 5, .pzh = pzh, .kjdm = credit, .dfje = amount});
}

// Cash, bank with a sub-account, income, tax and expense accounts.
void smallChart(Book& b)
{
    b.account({.dm = "1001", .mc = "库存现金", .hb = true});
    // 1002 is not a leaf because it has the child 100201; the faulty-definition cases post to it
    // on purpose.
    b.account({.dm = "1002", .mc = "银行存款", .mj = false});
    b.account({.dm = "100201", .mc = "工行", .hb = true});
    b.account({.dm = "2221", .mc = "应交税费", .lb = 1, .fx = 1});
    b.account({.dm = "3103", .mc = "本年利润", .lb = 2, .fx = 1});
    b.account({.dm = "5001", .mc = "主营业务收入", .lb = 3, .fx = 1});
    b.account({.dm = "5051", .mc = "其他业务收入", .lb = 3, .fx = 1});
    b.account({.dm = "5403", .mc = "营业税金及附加", .lb = 5});
    b.account({.dm = "5602", .mc = "管理费用", .lb = 5});
}

} // namespace

TEST(AutoVouchers, CostOfSalesAtMovingAveragePrice)
{
    Book b;
    b.account({.dm = "1001", .mc = "库存现金"});
    b.account({.dm = "1405", .mc = "库存商品", .sx = 4});
    b.account({.dm = "5001", .mc = "主营业务收入", .lb = 3, .fx = 1, .sx = 4});
    b.account({.dm = "5401", .mc = "主营业务成本", .lb = 5});
    // aux returns the new auxiliary ids, which appear after the slash in autoLines.
    const qint64 a = b.aux(3, QStringLiteral("甲商品")), c = b.aux(3, QStringLiteral("乙商品"));
    b.opening({.year = 2024, .kjdm = "1405", .fzdm1 = a, .ncJE = 200, .ncSL = 100, .JE = 200, .SL = 100});
    b.opening({.year = 2024, .kjdm = "1405", .fzdm1 = c, .ncJE = 300, .ncSL = 100, .JE = 300, .SL = 100});
    b.line({.year = 2024, .month = 3, .pzh = 1, .kjdm = "1001", .jfje = 125});
    b.line({.year = 2024, .month = 3, .pzh = 1, .kjdm = "5001", .dfje = 50, .fzdm1 = a, .dfsl = 10, .dfdj = 5});
    b.line({.year = 2024, .month = 3, .pzh = 1, .kjdm = "5001", .dfje = 75, .fzdm1 = c, .dfsl = 15, .dfdj = 5});
    define(b, {.bh = 1, .lb = "1", .zy = "结转销售成本", .kmSp = "1405", .kmSr = "5001", .kmCb = "5401"});

    const AutoVoucherResult r = generate(b, 2024, 3);
    const QString sa = QString::number(a), sc = QString::number(c);
    // Average prices come from the openings: goods a are 200/100 = 2 per unit, so 10 sold gives
    // 20, and goods c are 300/100 = 3, so 15 sold gives 45. The total of 65 goes to 5401 as
    // voucher 2, after manual voucher 1.
    EXPECT_EQ(autoLines(b, 2024, 3), (QStringList{"2:0 5401/0 sx0 D65 C0", "2:1 1405/" + sa + " sx4 D0 C20 dq10@2",
                                                  "2:1 1405/" + sc + " sx4 D0 C45 dq15@3"}));
    ASSERT_EQ(r.vouchers.size(), 1);
    EXPECT_EQ(r.vouchers[0].pzh, 2);
    EXPECT_EQ(r.vouchers[0].lines, 3);
    EXPECT_EQ(r.vouchers[0].debitCents, 6500);
    EXPECT_EQ(r.vouchers[0].creditCents, 6500);

    // An inventory account without quantities is a faulty definition, not a posting.
    b.db().exec(QStringLiteral("update kjkmGL set sx = 0 where dm = '1405'"));
    const AutoVoucherResult faulty = generate(b, 2024, 3);
    EXPECT_TRUE(faulty.vouchers.isEmpty());
    EXPECT_TRUE(autoLines(b, 2024, 3).isEmpty());
    EXPECT_TRUE(faulty.memo.contains(QStringLiteral("　　[结转销售成本] 错误，没有自动生成，")));
}

TEST(AutoVouchers, DepreciationStopsAtTheNetValue)
{
    Book b;
    b.account({.dm = "1601", .mc = "固定资产", .sx = 14});
    b.account({.dm = "1602", .mc = "累计折旧", .fx = 1, .sx = 13});
    b.account({.dm = "5602", .mc = "管理费用", .lb = 5});
    const qint64 lathe = b.aux(13, QStringLiteral("车床")), van = b.aux(13, QStringLiteral("货车"));
    // Every fzkmGL row gets expense account 5602, a period from 2024-1 to 2030-12, and a monthly
    // amount of 100 for the lathe or 50 for the other card.
    b.db().exec(QStringLiteral("update fzkmGL set f_kjdm = '5602', f_y1 = 2024, f_m1 = 1, f_y2 = 2030, f_m2 = 12, "
                               "f_per_per = case id when ?1 then 100 else 50 end"),
                {lathe});
    b.opening({.year = 2024, .kjdm = "1601", .fzdm1 = lathe, .ncJE = 10000, .ncSL = 1, .JE = 10000, .SL = 1});
    b.opening({.year = 2024, .kjdm = "1601", .fzdm1 = van, .ncJE = 1000, .ncSL = 1, .JE = 1000, .SL = 1});
    b.opening({.year = 2024, .kjdm = "1602", .fzdm1 = van, .ncJE = 970, .JE = 970});
    define(b, {.bh = 1, .lb = "3", .zy = "计提折旧", .bz = "1"});

    const AutoVoucherResult r = generate(b, 2024, 3);
    const QString sl = QString::number(lathe), sv = QString::number(van);
    // The cards come by name: 车床 before 货车.
    EXPECT_EQ(autoLines(b, 2024, 3),
              (QStringList{"1:1 5602/0 sx0 D130 C0", "1:2 1602/" + sl + " sx13 D0 C100", "1:3 1602/" + sv + " sx13 D0 C30"}));
    ASSERT_EQ(r.vouchers.size(), 1);
    EXPECT_EQ(r.vouchers[0].debitCents, 13000);

    // An expense account that takes no postings is a fault of that voucher.
    b.account({.dm = "560201", .mc = "折旧费", .lb = 5});
    // With 5602 no longer a leaf (mj 0) and a child under it, the definition fails and the earlier
    // automatic rows are cleared.
    b.db().exec(QStringLiteral("update kjkmGL set mj = 0 where dm = '5602'"));
    EXPECT_TRUE(generate(b, 2024, 3).vouchers.isEmpty());
    EXPECT_TRUE(autoLines(b, 2024, 3).isEmpty());
}

TEST(AutoVouchers, FormulaAndBalancingAmountMakeABalancedVoucher)
{
    Book b;
    smallChart(b);
    manual(b, 3, 1, "1001", "5001", 1000);
    // The tax on the month's income, then its payment: the second reads the first's voucher.
    define(b, {.bh = 1, .zy = "计提税金"});
    // 5% of the 1000 credited to 5001 gives 50. The credit line's "平衡数" takes whatever amount
    // balances the voucher.
    formulaLine(b, 1, 1, "5403", "?cw(5001,6)*0.05", "");
    formulaLine(b, 1, 2, "2221", "", "平衡数");
    define(b, {.bh = 2, .zy = "缴纳税金"});
    // The second definition reads 2221 after the first voucher has posted its 50 credit, so it
    // pays exactly 50. This formula starts with a full-width question mark.
    formulaLine(b, 2, 1, "2221", "？cw(2221,6)", "");
    formulaLine(b, 2, 2, "1001", "", "平衡数");

    const AutoVoucherResult r = generate(b, 2024, 3);
    EXPECT_EQ(autoLines(b, 2024, 3), (QStringList{"2:1 5403/0 sx0 D50 C0", "2:2 2221/0 sx0 D0 C50", "3:1 2221/0 sx0 D50 C0",
                                                  "3:2 1001/0 sx0 D0 C50"}));
    ASSERT_EQ(r.vouchers.size(), 2);
    EXPECT_EQ(r.vouchers[1].zy, QStringLiteral("缴纳税金"));
    EXPECT_EQ(r.vouchers[1].creditCents, 5000);
    EXPECT_FALSE(r.memo.join(QString()).contains(QStringLiteral("▲")));
    // Day, attachments, people and the automatic mark.
    Statement st(b.db(), QStringLiteral("select distinct day, fjs, zdRen, shRen, jzRen, zgRen, IsAuto, zy from pzGL where pzh = 2"));
    ASSERT_TRUE(st.step());
    // Automatic vouchers are dated on the month's last day, which is 31 for March.
    EXPECT_EQ(st.value(0).toInt(), 31);
    EXPECT_EQ(st.value(1).toInt(), 1);
    EXPECT_EQ(QStringList({st.value(2).toString(), st.value(3).toString(), st.value(4).toString(), st.value(5).toString()}),
              (QStringList{"操作员", "审核", "记账", "主管"}));
    EXPECT_EQ(st.value(6).toInt(), 1);
    EXPECT_EQ(st.value(7).toString(), QStringLiteral("计提税金"));
    EXPECT_FALSE(st.step());
}

TEST(AutoVouchers, AFaultyDefinitionLeavesOnlyItsOwnVoucherOut)
{
    struct Case {
        const char* name;
        QString kjdm, debit;
        qint64 aux = 0;
    };
    // Every case breaks only definition 2, and each runs in a fresh Book.
    const Case cases[] = {
        {"formula error", "5403", "?1+"},
        {"not a number", "5403", "?单位()"},
        {"sequence", "5403", "?会计科目代码序列()"},
        {"missing account", "9999", "10"},
        {"account with sub-accounts", "1002", "10"},
        {"auxiliary on an account without property", "5403", "10", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b;
        smallChart(b);
        b.aux(1, QStringLiteral("张三"));
        manual(b, 3, 1, "1001", "5001", 1000);
        define(b, {.bh = 1, .zy = "第一"});
        formulaLine(b, 1, 1, "5403", "10", "");
        formulaLine(b, 1, 2, "2221", "", "10");
        define(b, {.bh = 2, .zy = "有错"});
        formulaLine(b, 2, 1, c.kjdm, c.debit, "", c.aux);
        formulaLine(b, 2, 2, "2221", "", "平衡数");
        define(b, {.bh = 3, .zy = "第三"});
        formulaLine(b, 3, 1, "5403", "20", "");
        formulaLine(b, 3, 2, "2221", "", "20");

        const AutoVoucherResult r = generate(b, 2024, 3);
        // Definitions 1 and 3 become vouchers 2 and 3 after manual voucher 1; the failed one uses
        // up no number.
        EXPECT_EQ(autoLines(b, 2024, 3), (QStringList{"2:1 5403/0 sx0 D10 C0", "2:2 2221/0 sx0 D0 C10", "3:1 5403/0 sx0 D20 C0",
                                                      "3:2 2221/0 sx0 D0 C20"}));
        ASSERT_EQ(r.vouchers.size(), 2);
        EXPECT_EQ(r.vouchers[1].zy, QStringLiteral("第三"));
        // Each failed definition gets its own line in the memo, placed after the "▲错误：" heading
        // and followed by the advice line.
        const int at = static_cast<int>(r.memo.indexOf(QStringLiteral("　　[有错] 错误，没有自动生成，")));
        ASSERT_GT(at, 0);
        EXPECT_EQ(r.memo[at - 1], QStringLiteral("　▲错误："));
        EXPECT_TRUE(r.memo.contains(QStringLiteral("　　请到[基础设置－－期末自动生成凭证设置]去检查。")));
    }
}

TEST(AutoVouchers, AnUnbalancedVoucherIsWrittenAndReported)
{
    Book b;
    smallChart(b);
    define(b, {.bh = 1, .zy = "不平"});
    formulaLine(b, 1, 1, "5403", "100", "");
    formulaLine(b, 1, 2, "2221", "", "90");
    const AutoVoucherResult r = generate(b, 2024, 3);
    // An unbalanced voucher is still written, and is also listed under the error heading. The
    // first memo entry appears here because the month has no manual lines.
    EXPECT_EQ(autoLines(b, 2024, 3), (QStringList{"1:1 5403/0 sx0 D100 C0", "1:2 2221/0 sx0 D0 C90"}));
    EXPECT_EQ(r.memo, (QStringList{"　△提示：本期没有数据！（系统允许没有数据）", "　▲错误：", "　　[不平] 生成后借贷不平；",
                                   "　　请到[基础设置－－期末自动生成凭证设置]去检查。", ""}));
    ASSERT_EQ(r.vouchers.size(), 1);
    EXPECT_EQ(r.vouchers[0].debitCents, 10000);
    EXPECT_EQ(r.vouchers[0].creditCents, 9000);
}

TEST(AutoVouchers, NumbersFollowTheManualVouchersAndARerunWritesTheSameRows)
{
    Book b;
    smallChart(b);
    // Manual vouchers 1 to 12 alternate between 5001 and 5051, so the automatic ones must continue
    // at 13 and 14.
    for (int pzh = 1; pzh <= 12; ++pzh)
        manual(b, 3, pzh, "1001", pzh % 2 ? "5001" : "5051", 100 * pzh);
    manual(b, 3, 3, "5602", "1001", 40);  // a second pair under number 3
    define(b, {.bh = 1, .lb = "2", .zy = "结转收入", .toKjdm = "3103", .toKjfx = 1});
    fromAccount(b, 1, "5001");
    fromAccount(b, 1, "5051");
    define(b, {.bh = 2, .lb = "2", .zy = "结转费用", .toKjdm = "3103", .toKjfx = 0});
    fromAccount(b, 2, "5602");

    const AutoVoucherResult first = generate(b, 2024, 3);
    ASSERT_EQ(first.vouchers.size(), 2);
    EXPECT_EQ(first.vouchers[0].pzh, 13);
    EXPECT_EQ(first.vouchers[1].pzh, 14);
    const QString all = QStringLiteral("select year, month, day, pzh, XhInPzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, jfje, dfje, jfsl, "
                                       "jfdj, dfsl, dfdj, bz, zdRen, shRen, jzRen, zgRen, IsAuto from pzGL order by pzh, XhInPzh, id");
    // Reads every column of all pzGL rows, so the comparison after the rerun catches any change in
    // numbers, dates, people or amounts.
    const auto rows = [&] {
        QList<QVariantList> out;
        Statement st(b.db(), all);
        while (st.step()) {
            QVariantList r;
            for (int i = 0; i < st.columnCount(); ++i)
                r << st.value(i);
            out << r;
        }
        return out;
    };
    const auto before = rows();
    const AutoVoucherResult again = generate(b, 2024, 3);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(again.memo, first.memo);
}

TEST(AutoVouchers, DefinitionsNotDueThisMonthAreNamed)
{
    Book b;
    smallChart(b);
    const auto head = [&](int bh, const char* zy, int when) {
        define(b, {.bh = bh, .zy = QString::fromUtf8(zy), .when = when});
        formulaLine(b, bh, 1, "5403", "1", "");
        formulaLine(b, bh, 2, "2221", "", "1");
    };
    // A when of 1 is generated in June but not in February, a when of 2 only in December, and a
    // when of 3 not at all. The four heads with when 3 share one memo line, and the lineless bh 7
    // gets its own.
    head(1, "季度", 1);
    head(2, "年度", 2);
    head(3, "暂停一", 3);
    head(4, "暂停二", 3);
    head(5, "暂停三", 3);
    head(6, "暂停四", 3);
    define(b, {.bh = 7, .zy = "空的"});

    AutoVoucherResult r = generate(b, 2024, 2);
    EXPECT_TRUE(r.vouchers.isEmpty());
    EXPECT_EQ(r.memo, (QStringList{"　△提示：本期没有数据！（系统允许没有数据）", "　△提示：自动凭证 [季度] 本月没做(季末才做)",
                                   "　△提示：自动凭证 [年度]本月没做(年末才做)", "　△提示：一些自动生成的凭证被设置了暂停，故本月没做。",
                                   "  △提示：自动生成的凭证 [空的] 没有定义内容！"}));
    r = generate(b, 2024, 6);
    ASSERT_EQ(r.vouchers.size(), 1);
    EXPECT_EQ(r.vouchers[0].zy, QStringLiteral("季度"));
    r = generate(b, 2024, 12);
    ASSERT_EQ(r.vouchers.size(), 2);
    EXPECT_EQ(r.vouchers[1].zy, QStringLiteral("年度"));
    // With only one head of when 3 left, the memo names it instead of giving the shared line.
    b.db().exec(QStringLiteral("delete from pzAutoMcGL2 where bh <> 3"));
    EXPECT_TRUE(generate(b, 2024, 2).memo.contains(QStringLiteral("　△提示：自动凭证 [暂停一]本月没做(因设了暂停)")));
}

TEST(AutoVouchers, IncomeCarriedToProfitOnTheCreditSide)
{
    // toUseYe 0 and 1 give the same lines here. 5001 comes before 5051 even though it was added
    // second, and the target 3103 is credited 1000 + 500 = 1500.
    for (const int toUseYe : {0, 1}) {
        SCOPED_TRACE(toUseYe);
        Book b;
        smallChart(b);
        manual(b, 3, 1, "1001", "5001", 1000);
        manual(b, 3, 2, "1001", "5051", 500);
        define(b, {.bh = 1, .lb = "2", .zy = "结转收入", .toKjdm = "3103", .toKjfx = 1, .toUseYe = toUseYe});
        fromAccount(b, 1, "5051");
        fromAccount(b, 1, "5001");
        const AutoVoucherResult r = generate(b, 2024, 3);
        EXPECT_EQ(autoLines(b, 2024, 3), (QStringList{"3:1 5001/0 sx0 D1000 C0", "3:2 5051/0 sx0 D500 C0", "3:3 3103/0 sx0 D0 C1500"}));
        ASSERT_EQ(r.vouchers.size(), 1);
        EXPECT_EQ(r.vouchers[0].debitCents, 150000);
    }
}

TEST(AutoVouchers, APresetClosesTheMonthWithItsOwnDefinitions)
{
    Book b(QStringLiteral("4333"), 2025, 1);
    {
        Connection frm(b.root().file(QStringLiteral("cwFrm.mdb")));
        Statement st(frm, QStringLiteral("select dm, mc, lb, fx, sx, mj, hb from kjkmGL0 where zdbh = 1 order by dm"));
        while (st.step())
            b.account(AccountRow{st.value(0).toString(), st.value(1).toString(), st.value(2).toInt(), st.value(3).toInt(),
                                 st.value(4).toInt(), st.value(5).toInt() != 0, st.value(6).toInt() != 0});
        // The preset's heads and lines are copied through an attached database, so every column
        // listed passes unchanged.
        b.db().exec(QStringLiteral("attach database ?1 as frm"), {frm.file()});
        b.db().execScript(QStringLiteral(
            "insert into pzAutoMcGL2 (xh, bh, LB, zy0, fjs, iWhere, iWhen, toKjdm, toKjfx, toFzdm1, toUseYe, bz) "
            "select xh, bh, LB, zy0, fjs, iWhere, iWhen, toKjdm, toKjfx, toFzdm1, toUseYe, bz from frm.pzAutoMcGL2_0 where zdbh = 1;"
            "insert into pzAutoDyGL2 (bh, fromKjdm, fromKjfx, fromFzdm1) "
            "select bh, fromKjdm, fromKjfx, fromFzdm1 from frm.pzAutoDyGL2_0 where zdbh = 1;"
            "detach database frm"));
    }
    // The lowest leaf code under 1001 and under 5602 is used, because the preset chart may split
    // these accounts into children.
    const QString cash = b.db().scalar(QStringLiteral("select min(dm) from kjkmGL where mj <> 0 and dm like '1001%'")).toString();
    const QString admin = b.db().scalar(QStringLiteral("select min(dm) from kjkmGL where mj <> 0 and dm like '5602%'")).toString();
    b.line({.year = 2025, .month = 3, .pzh = 1, .kjdm = cash, .jfje = 10000});
    b.line({.year = 2025, .month = 3, .pzh = 1, .kjdm = "5001", .dfje = 10000});
    b.line({.year = 2025, .month = 3, .pzh = 2, .kjdm = admin, .jfje = 3000});
    b.line({.year = 2025, .month = 3, .pzh = 2, .kjdm = cash, .dfje = 3000});

    const AutoVoucherResult r = generate(b, 2025, 3);
    ASSERT_EQ(r.vouchers.size(), 2);
    EXPECT_EQ(r.vouchers[0].zy, QStringLiteral("结转本月收入"));
    EXPECT_EQ(r.vouchers[0].pzh, 3);
    EXPECT_EQ(r.vouchers[1].zy, QStringLiteral("结转本月成本费用"));
    EXPECT_FALSE(r.memo.join(QString()).contains(QStringLiteral("▲")));
    Statement st(b.db(), ExpandStoredQueries(b.db(), QStringLiteral("select b.kjdm, k.lb, b.jeYE from JDY_YM_Kmfz5 b "
                                                                     "join kjkmGL k on k.dm = b.kjdm")),
                 {"0", "z", 2025, 3});
    int seen = 0;
    while (st.step()) {
        const QString code = st.value(0).toString();
        if (st.value(1).toInt() == 3 || st.value(1).toInt() == 5) {
            EXPECT_EQ(st.value(2).toDouble(), 0) << qPrintable(code);
            ++seen;
        }
        if (code == QLatin1String("3103"))
            EXPECT_EQ(st.value(2).toDouble(), 7000);
    }
    EXPECT_EQ(seen, 2);
}

TEST(AutoVouchers, ADatabaseFailureLeavesNothingBehind)
{
    Book b;
    smallChart(b);
    manual(b, 3, 1, "1001", "5001", 1000);
    define(b, {.bh = 1, .lb = "2", .zy = "结转收入", .toKjdm = "3103", .toKjfx = 1});
    fromAccount(b, 1, "5001");
    generate(b, 2024, 3);
    const QStringList before = autoLines(b, 2024, 3);
    ASSERT_EQ(before.size(), 2);
    // The trigger aborts every insert into pzGL, so the rerun throws DbError. The earlier
    // automatic rows must survive, which means removing them is undone as well.
    b.db().execScript(QStringLiteral("create trigger boom before insert on pzGL begin select raise(abort, 'injected'); end;"));
    EXPECT_THROW(generate(b, 2024, 3), DbError);
    EXPECT_EQ(autoLines(b, 2024, 3), before);
}

TEST(AutoVouchers, GoodsCarriedAtTheStartMonthsOpeningWithMirrorLines)
{
    Book b;
    b.account({.dm = "1405", .mc = "库存商品", .sx = 3});
    b.account({.dm = "1406", .mc = "发出商品", .sx = 4});
    b.account({.dm = "5602", .mc = "管理费用", .lb = 5});
    const qint64 a = b.aux(3, QStringLiteral("甲商品")), c = b.aux(3, QStringLiteral("乙商品"));
    b.opening({.year = 2024, .kjdm = "1406", .fzdm1 = a, .ncJE = 200, .ncSL = 10, .JE = 200, .SL = 10});
    b.opening({.year = 2024, .kjdm = "1406", .fzdm1 = c, .ncJE = 50, .JE = 50});
    // A movement of the start month itself: the previous month's balance is the opening.
    b.line({.year = 2024, .month = 1, .pzh = 1, .kjdm = "1406", .jfje = 100, .fzdm1 = a, .jfsl = 5, .jfdj = 20});
    b.line({.year = 2024, .month = 1, .pzh = 1, .kjdm = "5602", .dfje = 100});
    define(b, {.bh = 1, .lb = "2", .zy = "转回库存", .toKjdm = "1405", .toKjfx = 0, .toUseYe = 2});
    fromAccount(b, 1, "1406");

    generate(b, 2024, 1);
    const QString sa = QString::number(a), sc = QString::number(c);
    // For January, the carried amount is the opening of 1406, 10 units at 20, not counting the
    // January debit. Each credit on 1406 is followed by a matching debit on 1405 with the same
    // aux. The quantity-less line for goods c is marked adj and shares number 2 with a's 1405
    // line.
    EXPECT_EQ(autoLines(b, 2024, 1), (QStringList{"2:1 1406/" + sa + " sx4 D0 C200 dq10@20", "2:2 1405/" + sa + " sx3 D200 C0",
                                                  "2:2 1406/" + sc + " sx4 D0 C50 adj", "2:3 1405/" + sc + " sx3 D50 C0"}));

    // A receiving account whose property the carried account does not share is a fault.
    fromAccount(b, 1, "5602");
    const AutoVoucherResult r = generate(b, 2024, 1);
    EXPECT_TRUE(r.vouchers.isEmpty());
    EXPECT_TRUE(r.memo.contains(QStringLiteral("　　[转回库存] 错误，没有自动生成，")));
}
