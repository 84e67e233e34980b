/*
 * Builds, once, the fixed table of report functions that users can type, each row giving its
 * formula form, the period it reads, the figure it gives and a remark. The `add` helper appends
 * one row and numbers it from the current row count. Because of this, the order of the calls in
 * `build` is also the numbering shown to users. The item rows come from `kItems`. The cash and
 * flow rows come from `kCashPeriods`. The name and amount sequence rows come from the auxiliary
 * kinds listed inline. `ReportFunctionList` keeps the built vector in a function-local static and
 * hands out references to it.
 */
#include "reports/FunctionList.h"

#include <QStringList>

namespace korvel {

namespace {

// `kCommon` fills the common column of flagged rows. `kSame` is the remark of a row that repeats
// the remark of the row above. `kRowLimit` is that same-as-above remark extended with the allowed
// row-count range.
const QString kCommon = QStringLiteral("常用");
const QString kSame = QStringLiteral("同上");
const QString kRowLimit = QStringLiteral("同上；限制取得行数：1--500");

// One row template per item code. The texts point at static UTF-16 literals, so the table can be
// constexpr and needs no allocation.
struct ItemText {
    int item;
    const char16_t* time;
    const char16_t* content;
};

// The period and figure of each item code of cw().
constexpr ItemText kItems[] = {
    {1, u"本年、年初", u"余额"},
    {2, u"本年、本月", u"发生额(借方)"},
    {3, u"本年、本月", u"发生额(贷方)"},
    {4, u"本年、一月至本月", u"发生额(借方)"},
    {5, u"本年、一月至本月", u"发生额(贷方)"},
    {6, u"本年、本月月末", u"余额"},
    {7, u"上年、年初", u"余额"},
    {8, u"上年、本月", u"发生额(借方)"},
    {9, u"上年、本月", u"发生额(贷方)"},
    {10, u"上年、一月至本月", u"发生额(借方)"},
    {11, u"上年、一月至本月", u"发生额(贷方)"},
    {12, u"上年、本月月末", u"余额"},
    {13, u"本年、本月月初", u"余额"},
    {14, u"本年、上月", u"发生额(借方)"},
    {15, u"本年、上月", u"发生额(贷方)"},
    {16, u"上年、全年", u"发生额(借方)"},
    {17, u"上年、全年", u"发生额(贷方)"},
    {32, u"本年、本季度", u"发生额(借方)"},
    {33, u"本年、本季度", u"发生额(贷方)"},
    {62, u"上年、本季度", u"发生额(借方)"},
    {63, u"上年、本季度", u"发生额(贷方)"},
};

// Linear search over `kItems`. An unknown code falls back to the first entry (item 1) rather than
// failing. The only callers pass 1, 6, 7, 12 and 13, and all of them are present.
const ItemText& itemText(int item)
{
    for (const ItemText& t : kItems)
        if (t.item == item)
            return t;
    return kItems[0];
}

// For example, cw(3) gives "cw(会计科目代码, 3)".
QString cw(int item) { return QStringLiteral("cw(会计科目代码, %1)").arg(item); }

// The periods of the cash and account flows, as their names begin.
struct Period {
    const char16_t* name;
    const char16_t* time;
};

// The order of these entries is the order of the cash-flow and account-flow rows. Each `name` is
// prefixed to a function name, as in "本年本月现金流入(...)".
constexpr Period kCashPeriods[] = {
    {u"本年本月", u"本年、本月"},     {u"本年一月至本月", u"本年、一月至本月"},
    {u"本年本季度", u"本年、本季度"}, {u"本年上月", u"本年、上月"},
    {u"上年本月", u"上年、本月"},     {u"上年一月至本月", u"上年、一月至本月"},
    {u"上年本季度", u"上年、本季度"}, {u"上年全年", u"上年、全年"},
};

// Inserting or moving an `add` call renumbers every row after it.
std::vector<FunctionListRow> build()
{
    std::vector<FunctionListRow> rows;
    const auto add = [&rows](const QString& formula, const QString& time, const QString& content,
                             const QString& remark, bool common = false) {
        // The number is the row count before the push, plus one, padded with '0' to at least three
        // digits. The first row is "001" and the twelfth is "012". Width 3 is a minimum, so a
        // thousandth row would be "1000".
        rows.push_back({QStringLiteral("%1").arg(rows.size() + 1, 3, 10, QLatin1Char('0')), formula, time, content,
                        common ? kCommon : QString(), remark});
    };

    for (const ItemText& t : kItems) {
        // Only codes 32, 33, 62 and 63 are at or above 32, and they get the remark about the start
        // month. Codes 1 to 6 are flagged common.
        const bool quarter = t.item >= 32;
        add(cw(t.item), QString::fromUtf16(t.time), QString::fromUtf16(t.content),
            quarter ? QStringLiteral("时间跨度不能早于启用年月") : QString(), t.item <= 6);
    }

    // The signed balance items: 1xx keeps a debit-side balance, 2xx a credit-side one, 3xx turns
    // a credit-side balance positive.
    for (int base : {1, 6, 7, 12, 13}) {
        // For base 6 this produces the rows cw(106), cw(206) and cw(306). Each takes the period of
        // item 6 and carries a remark comparing it with cw(…, 6).
        const QString compare = QStringLiteral("请比较：? cw(会计科目代码,  %1)").arg(base);
        const QString time = QString::fromUtf16(itemText(base).time);
        add(cw(100 + base), time, QStringLiteral("余额>0才取出，否则为0"), compare);
        add(cw(200 + base), time, QStringLiteral("余额<0才取出，否则为0"), compare);
        add(cw(300 + base), time, QStringLiteral("余额<0才取出并转为正数，否则为0"), compare);
    }

    const QString shifted = QStringLiteral("年、月由移动月份决定");
    const QString shiftRemark = QStringLiteral("移动月份：0表示本月；1表示本年1月、2表示本年2月、、、；-1表示上月、-2表示上上月、、、");
    // The five texts line up with items 2 to 6 through `shiftedContents[item - 2]`. Index 0
    // belongs to item 2 and index 4 to item 6.
    const QString shiftedContents[] = {QStringLiteral("发生额(借方)"), QStringLiteral("发生额(贷方)"),
                                       QStringLiteral("一月至该月发生额(借方)"), QStringLiteral("一月至该月发生额(贷方)"),
                                       QStringLiteral("月末余额")};
    for (int item = 2; item <= 6; ++item)
        add(QStringLiteral("cw(会计科目代码, %1, 移动月份)").arg(item), shifted, shiftedContents[item - 2], shiftRemark);

    const QString byItem = QStringLiteral("由取数代号决定");
    const QString auxShort = QStringLiteral("取数代号同 cw()；辅助科目名称须完全相同");
    const QString auxLong = QStringLiteral("辅助科目的前几位只要与公式中[辅助科目名称]符合即可");
    // Each of the three auxiliary figures gets two rows: the plain form, with the period chosen by
    // the item code, and the month-shifted form ending in ", 1".
    for (const auto& [name, content] : {std::pair{QStringLiteral("辅助金额"), QStringLiteral("辅助科目金额")},
                                        std::pair{QStringLiteral("辅助数量"), QStringLiteral("辅助科目数量")},
                                        std::pair{QStringLiteral("辅助单价"), QStringLiteral("辅助科目单价")}}) {
        add(name + QStringLiteral("(会计科目代码, 辅助科目名称, 取数代号)"), byItem, content, auxShort);
        add(name + QStringLiteral("(会计科目代码, 辅助科目名称, 取数代号, 移动月份, 1)"), shifted, content, auxLong);
    }

    // All eight inflow rows come first, then all eight outflow rows. Within each group only the
    // first row carries the full remark; the rest say `kSame`. Only the "上年全年" row of each group
    // is flagged common.
    for (const bool in : {true, false}) {
        bool first = true;
        for (const Period& p : kCashPeriods) {
            const QString name = QString::fromUtf16(p.name);
            const QString remark = !first ? kSame
                : in ? QStringLiteral("所列科目贷方对应货币资金借方的金额；科目可列多个，以逗号分开")
                     : QStringLiteral("所列科目借方对应货币资金贷方的金额；科目可列多个，以逗号分开");
            add(name + (in ? QStringLiteral("现金流入(科目1,科目2,...)") : QStringLiteral("现金流出(科目1,科目2,...)")),
                QString::fromUtf16(p.time), in ? QStringLiteral("现金流入额") : QStringLiteral("现金流出额"), remark,
                name == QStringLiteral("上年全年"));
            first = false;
        }
    }

    // Account-flow rows skip the "本年上月" period, so there are seven of them. Only the first of
    // these carries the worked example.
    bool firstFlow = true;
    for (const Period& p : kCashPeriods) {
        if (QString::fromUtf16(p.name) == QStringLiteral("本年上月"))
            continue;
        add(QString::fromUtf16(p.name) + QStringLiteral("科目流动(贷：科目1,借：科目2)"), QString::fromUtf16(p.time),
            QStringLiteral("从科目1流到科目2的金额"),
            firstFlow ? QStringLiteral("借：科目A  30.58  贷：科目B  30.58，则：?科目流动(科目B,科目A) 取出 30.58，"
                                       "?科目流动(科目A,科目B) 取出 0")
                      : kSame);
        firstFlow = false;
    }

    // The `km` rows take no period, so their time column is empty.
    add(QStringLiteral("km(代码)"), QString(), QStringLiteral("会计科目名称"), QStringLiteral("? km(2171001002)----已交税金"));
    add(QStringLiteral("km(代码,1)"), QString(), QStringLiteral("一级科目名称"), QStringLiteral("? km(2171001002,1)--应交税金"));
    add(QStringLiteral("km(代码,2)"), QString(), QStringLiteral("上级科目名称"), QStringLiteral("? km(2171001002,2)--应交增值税"));
    add(QStringLiteral("km(代码,3)"), QString(), QStringLiteral("一级至本级科目名称"),
        QStringLiteral("? km(2171001002,3)--应交税金－应交增值税－已交税金"));

    const QString shiftedMonths = QStringLiteral("年、月由移动月数决定");
    add(QStringLiteral("单位()"), QString(), QStringLiteral("单位名称"), QString(), true);
    add(QStringLiteral("单位2()"), QString(), QStringLiteral("编制单位：单位名称"), QString(), true);
    add(QStringLiteral("主管()"), QString(), QStringLiteral("单位主管"), QString(), true);
    add(QStringLiteral("会计()"), QString(), QStringLiteral("会计主管"), QString(), true);
    add(QStringLiteral("年()"), QStringLiteral("本年"), QStringLiteral("××××年."), QString(), true);
    add(QStringLiteral("年月()"), QStringLiteral("本年、本月"), QStringLiteral("××××年×月."), QString(), true);
    // The month-shift forms share one time text that says the year and month follow the shift.
    add(QStringLiteral("年月(移动月数)"), shiftedMonths, QStringLiteral("××××年×月."),
        QStringLiteral("例：年月(-1)   返回上个月份，如：2007年4月；可以取值 0,-1,-2,...,-11"));
    add(QStringLiteral("年月(移动月数,1)"), shiftedMonths, QStringLiteral("×月.（跨年时为××××年×月.）"),
        QStringLiteral("例：年月(-1,1) 如果年份还是本年，那么只返回月份，如：5月"));
    add(QStringLiteral("年月日()"), QStringLiteral("本年、本月月末"), QStringLiteral("××××年×月×日."), QString(), true);
    add(QStringLiteral("季度()"), QStringLiteral("本年、本季度"), QStringLiteral("××××年第×季度"), QString());

    // The same six kinds feed three groups of rows, so each group has six rows in this order.
    const QStringList kinds = {QStringLiteral("户头"), QStringLiteral("实物"), QStringLiteral("项目"),
                               QStringLiteral("部门"), QStringLiteral("单位"), QStringLiteral("固定资产")};
    const QString listed = QStringLiteral("本年及上年用到的");
    for (const QString& kind : kinds)
        add(QStringLiteral("辅助科目名称序列(%1)").arg(kind), QString(), listed + kind + QStringLiteral("名称"),
            QStringLiteral("从公式所在格子起向下逐行填入"));
    for (const QString& kind : kinds)
        add(QStringLiteral("辅助科目名称序列(%1,行数)").arg(kind), QString(), listed + kind + QStringLiteral("名称"),
            kRowLimit);
    for (const QString& kind : kinds)
        add(QStringLiteral("辅助科目名称序列(%1,行数,会计代码串)").arg(kind), QString(),
            QStringLiteral("会计代码串下用到的") + kind + QStringLiteral("名称"), kRowLimit);

    const QString rowsRemark = QStringLiteral("与辅助科目名称序列逐行对应；取数代号同 cw()");
    for (const auto& [name, content] : {std::pair{QStringLiteral("辅助科目金额序列"), QStringLiteral("各辅助科目金额")},
                                        std::pair{QStringLiteral("辅助科目数量序列"), QStringLiteral("各辅助科目数量")},
                                        std::pair{QStringLiteral("辅助科目单价序列"), QStringLiteral("各辅助科目单价")}}) {
        // The price sequence has no form that takes only a row count. Amount and quantity
        // therefore get three rows each, and price gets two.
        const bool price = name == QStringLiteral("辅助科目单价序列");
        add(name + QStringLiteral("(会计科目代码,取数代号)"), byItem, content, rowsRemark);
        if (!price)
            add(name + QStringLiteral("(会计科目代码,取数代号,行数)"), byItem, content, kRowLimit);
        add(name + QStringLiteral("(会计科目代码,取数代号,行数,会计代码串)"), byItem, content, kRowLimit);
    }

    // The keyword forms of the account sequences share one argument text and one remark. The "()"
    // forms take no period.
    const QString accountKeys = QStringLiteral("(过滤科目=会计代码,取数级别=级数)");
    const QString accountRemark = QStringLiteral("过滤科目：只列其下级科目；取数级别：列到第几级");
    add(QStringLiteral("会计科目名称序列()"), QString(), QStringLiteral("各会计科目名称(按级缩进)"),
        QStringLiteral("从公式所在格子起向下逐行填入全部会计科目"));
    add(QStringLiteral("会计科目名称序列") + accountKeys, QString(), QStringLiteral("各会计科目名称(按级缩进)"), accountRemark);
    add(QStringLiteral("会计科目代码序列()"), QString(), QStringLiteral("各会计科目代码"), kSame);
    add(QStringLiteral("会计科目代码序列") + accountKeys, QString(), QStringLiteral("各会计科目代码"), accountRemark);
    add(QStringLiteral("会计科目方向序列()"), QString(), QStringLiteral("各会计科目方向(借方/贷方)"), kSame);
    add(QStringLiteral("会计科目方向序列") + accountKeys, QString(), QStringLiteral("各会计科目方向(借方/贷方)"), accountRemark);
    add(QStringLiteral("会计科目金额序列()"), QStringLiteral("本年、本月月末"), QStringLiteral("各会计科目余额"),
        QStringLiteral("与会计科目名称序列逐行对应"));
    add(QStringLiteral("会计科目金额序列(过滤科目=会计代码,取数级别=级数,取数代号=代号,取数月份=移动月份)"), byItem,
        QStringLiteral("各会计科目金额"), QStringLiteral("同上；取数代号同 cw()，缺省为6；取数月份同 cw() 的移动月份"));

    // `auxKeys` is the short filter. `auxLongKeys` adds the row and year filters. `amountKeys` is
    // appended after `auxLongKeys` for the amount and price forms.
    const QString auxKeys = QStringLiteral("过滤科目=会计代码串");
    const QString auxLongKeys = QStringLiteral("过滤科目=会计代码串,过滤行数=行数,过滤年份=1或2");
    const QString amountKeys = QStringLiteral(",取数科目=会计科目代码,取数代号=代号,取数月份=移动月份");
    const QString lineUp = QStringLiteral("名称列与金额列的过滤科目须相同，才能逐行对应");
    add(QStringLiteral("辅助科目名称序列2(%1)").arg(auxKeys), QString(), QStringLiteral("会计代码串下用到的辅助科目名称"), lineUp);
    add(QStringLiteral("辅助科目名称序列2(%1)").arg(auxLongKeys), QString(), QStringLiteral("会计代码串下用到的辅助科目名称"),
        QStringLiteral("同上；过滤年份：1只取本年，2取本年及上年"));
    add(QStringLiteral("辅助科目金额序列2(%1,取数代号=代号)").arg(auxKeys), byItem, QStringLiteral("各辅助科目金额"), lineUp);
    add(QStringLiteral("辅助科目金额序列2(%1%2)").arg(auxLongKeys, amountKeys), shifted, QStringLiteral("各辅助科目金额"),
        QStringLiteral("同上；取数科目缺省为全部科目"));
    add(QStringLiteral("辅助科目单价序列2(%1,取数代号=代号)").arg(auxKeys), byItem, QStringLiteral("各辅助科目单价"), lineUp);
    add(QStringLiteral("辅助科目单价序列2(%1%2)").arg(auxLongKeys, amountKeys), shifted, QStringLiteral("各辅助科目单价"),
        QStringLiteral("同上；取数科目缺省为全部科目"));
    return rows;
}

} // namespace

// The function-local static is built on the first call. The language makes that first build happen
// once, even under concurrent calls. The returned reference stays valid until the program ends.
const std::vector<FunctionListRow>& ReportFunctionList()
{
    static const std::vector<FunctionListRow> rows = build();
    return rows;
}

} // namespace korvel
