// The functions on one auxiliary account and the per-row functions of the auxiliary sequences,
// on a small book whose figures are worked out by hand below.
#include "reports/AuxiliaryFunctions.h"

#include "support/Book.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::Book;

namespace {

// Begins 2024-01; report period 2024-03.
//   1122 receivables by unit: 甲公司 opens at 1000 and is debited 500 in March; 甲公司二部 opens at
//        200 and is debited 300 in March.
//   2202 payables by unit: 甲公司 opens at 50.
//   1405 goods: 钢材 debited 200 for 10 t in February and 1000 for 30 t in March.
struct AuxBook {
    Book book;
    qint64 jia = 0, jiaBranch = 0, steel = 0;

    AuxBook()
    {
        book.account({.dm = QStringLiteral("1122"), .mc = QStringLiteral("应收账款"), .sx = 7});
        book.account({.dm = QStringLiteral("1405"), .mc = QStringLiteral("库存商品"), .sx = 3});
        book.account({.dm = QStringLiteral("2202"), .mc = QStringLiteral("应付账款"), .lb = 1, .fx = 1, .sx = 7});
        jia = book.aux(7, QStringLiteral("甲公司"));
        jiaBranch = book.aux(7, QStringLiteral("甲公司二部"));
        steel = book.aux(3, QStringLiteral("钢材"));
        book.db().exec(QStringLiteral("update fzkmGL set bz = '老客户' where id = ?1"), {jia});
        book.db().exec(QStringLiteral("update fzkmGL set dwmc = '吨' where id = ?1"), {steel});
        book.opening({.year = 2024, .month = 1, .kjdm = QStringLiteral("1122"), .fzdm1 = jia, .ncJE = 1000, .JE = 1000});
        book.opening({.year = 2024, .month = 1, .kjdm = QStringLiteral("1122"), .fzdm1 = jiaBranch, .ncJE = 200, .JE = 200});
        book.opening({.year = 2024, .month = 1, .kjdm = QStringLiteral("2202"), .fzdm1 = jia, .ncJE = 50, .JE = 50});
        book.line({.year = 2024, .month = 2, .pzh = 1, .kjdm = QStringLiteral("1405"), .jfje = 200, .fzdm1 = steel, .jfsl = 10});
        book.line({.year = 2024, .month = 3, .pzh = 1, .kjdm = QStringLiteral("1122"), .jfje = 500, .fzdm1 = jia});
        book.line({.year = 2024, .month = 3, .pzh = 2, .kjdm = QStringLiteral("1122"), .jfje = 300, .fzdm1 = jiaBranch});
        book.line({.year = 2024, .month = 3, .pzh = 3, .kjdm = QStringLiteral("1405"), .jfje = 1000, .fzdm1 = steel, .jfsl = 30});
    }

    ReportContext context() const
    {
        ReportContext cx;
        cx.database = book.file();
        cx.year = 2024;
        cx.month = 3;
        cx.m1 = 3;
        cx.m2 = 3;
        cx.beginYear = 2024;
        cx.beginMonth = 1;
        return cx;
    }
};

QString Call(AuxiliaryFunctions& f, const QString& name, const QStringList& args)
{
    QString value;
    bool handled = false;
    EXPECT_TRUE(f.call(name, args, value, handled)) << qPrintable(name) << " " << qPrintable(args.join(','));
    EXPECT_TRUE(handled) << qPrintable(name);
    return value;
}

struct Case {
    const char* name;
    QStringList args;
    const char* expected;
};

TEST(AuxiliaryFunctions, OneAuxiliaryAccountByName)
{
    AuxBook b;
    AuxiliaryFunctions f(b.book.db(), b.context());
    const Case cases[] = {
        {"辅助金额", {"1122", "甲公司", "6"}, "1500"},
        // With the fifth argument the name is a prefix: 甲公司二部 counts too.
        {"辅助金额", {"1122", "甲公司", "6", "0", "1"}, "2000"},
        {"辅助金额", {"11*", "甲公司", "1"}, "1000"},
        {"辅助金额", {"1122", "甲公司", "2"}, "500"},
        {"辅助金额", {"1122", "甲公司", "106"}, "1500"},
        {"辅助金额", {"1122", "甲公司", "206"}, "0"},
        {"辅助金额", {"2202", "甲公司", "206"}, "0"},
        {"辅助金额", {"1405", "钢材", "2", "-1"}, "200"},
        {"辅助金额", {"1405", "钢材", "2", "2"}, "200"},
        {"辅助金额", {"1405", "钢材", "13"}, "200"},
        {"辅助金额", {"1405", "钢材", "32"}, "1200"},
        {"辅助金额", {"1405", "钢材", "34"}, "1000"},
        {"辅助金额", {"*", "甲公司", "6"}, "0"},
        {"辅助金额", {"1405", "甲公司", "6"}, "0"},
        {"辅助数量", {"1405", "钢材", "6"}, "40"},
        {"辅助数量", {"1405", "钢材", "2"}, "30"},
        {"辅助单价", {"1405", "钢材", "6"}, "30"},
        {"辅助单价", {"1405", "钢材", "2"}, "33.3333"},
        // No quantity: no price.
        {"辅助单价", {"1122", "甲公司", "6"}, "0"},
        // An item outside the table on no row at all.
        {"辅助金额", {"1122", "乙公司", "20"}, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(f, QString::fromUtf8(c.name), c.args), QLatin1String(c.expected))
            << c.name << " " << qPrintable(c.args.join(','));
}

TEST(AuxiliaryFunctions, ItemOutsideTheTableOnAMatchingRowFails)
{
    AuxBook b;
    AuxiliaryFunctions f(b.book.db(), b.context());
    QString value;
    bool handled = false;
    EXPECT_FALSE(f.call(QStringLiteral("辅助金额"), {"1122", "甲公司", "20"}, value, handled));
    EXPECT_TRUE(handled);
}

TEST(AuxiliaryFunctions, SequenceRowsByAuxiliaryAccountId)
{
    AuxBook b;
    AuxiliaryFunctions f(b.book.db(), b.context());
    const QString jia = QString::number(b.jia), steel = QString::number(b.steel);
    const Case cases[] = {
        {"辅助科目名称序列", {jia, "单位", "50", "1122"}, "甲公司"},
        {"辅助科目备注横向序列", {jia, "单位"}, "老客户"},
        {"辅助科目计量单位序列", {steel, "实物"}, "吨"},
        {"辅助科目金额序列", {jia, "1122", "6", "50"}, "1500"},
        {"辅助科目金额序列", {jia, "1122", "32"}, "500"},
        {"辅助科目数量横向序列", {steel, "1405", "6"}, "40"},
        {"辅助科目单价序列", {steel, "1405", "2"}, "33.3333"},
        {"辅助科目名称序列2", {jia, "过滤科目=1122"}, "甲公司"},
        {"辅助科目金额序列2", {jia, "取数科目=1122", "取数代号=6"}, "1500"},
        // Without an account the first row of the auxiliary account counts (1122, not 2202 too).
        {"辅助科目金额序列2", {jia}, "1500"},
        {"辅助科目金额横向序列2", {steel, "取数代号=2", "取数月份=-1"}, "200"},
        // Another month is read when asked for, and February again after it.
        {"辅助科目金额横向序列2", {steel, "取数代号=2", "取数月份=1"}, "0"},
        {"辅助科目数量序列2", {steel, "取数代号=2", "取数月份=2"}, "10"},
        {"辅助科目单价序列2", {steel, "科目代码=1405"}, "30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(f, QString::fromUtf8(c.name), c.args), QString::fromUtf8(c.expected)) << c.name;
}

TEST(AuxiliaryFunctions, OtherNamesAreNotHandled)
{
    AuxBook b;
    AuxiliaryFunctions f(b.book.db(), b.context());
    for (const char* name : {"CW", "会计科目名称序列", "辅助科目序列", "本年本月现金流入"}) {
        QString value;
        bool handled = true;
        EXPECT_TRUE(f.call(QString::fromUtf8(name), {"1122"}, value, handled));
        EXPECT_FALSE(handled) << name;
    }
}

TEST(AuxiliaryFunctions, UnreadableResultSetFailsTheCall)
{
    AuxBook b;
    b.book.db().exec(QStringLiteral("drop table fzkmGL"));
    AuxiliaryFunctions f(b.book.db(), b.context());
    QString value;
    bool handled = false;
    EXPECT_FALSE(f.call(QStringLiteral("辅助金额"), {"1122", "甲公司", "6"}, value, handled));
    EXPECT_TRUE(handled);
}

} // namespace
