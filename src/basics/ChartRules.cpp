/*
 * Checks the account dialog's values without touching the database and derives the level-1 code of
 * an account. ValidateChartAccount trims the texts, then runs its checks in a fixed order and
 * returns the message of the first that fails, so that order decides which message a user sees
 * when several values are wrong.
 */
#include "basics/ChartRules.h"

#include "books/Codes.h"

#include <algorithm>

namespace korvel {

QString TopCode(const QString& kjgs, const QString& code)
{
    if (kjgs.isEmpty())
        return code;
    // The first digit of kjgs is the level-1 length: kjgs "4222" and code "100201" give "1002". A
    // first character that is not a positive digit (digitValue gives -1 or 0) keeps the whole
    // code, and left() also keeps a code that is shorter.
    const int first = kjgs[0].digitValue();
    return first > 0 ? code.left(first) : code;
}

ChartAccount TrimmedAccount(const ChartAccount& a)
{
    ChartAccount t = a;
    t.dm = a.dm.trimmed();
    t.mc = a.mc.trimmed();
    t.bz = a.bz.trimmed();
    return t;
}

QString CategoryName(int lb)
{
    switch (lb) {
    case 0: return QStringLiteral("资产");
    case 1: return QStringLiteral("负债");
    case 2: return QStringLiteral("权益");
    case 3: return QStringLiteral("收入");
    case 4: return QStringLiteral("成本");
    default: return QStringLiteral("费用");
    }
}

QString DirectionName(int fx) { return fx == 0 ? QStringLiteral("借方") : QStringLiteral("贷方"); }

// Only 0 to 7, 13 and 14 pass; kFixedAssetUnsettled (12) and every other value fail.
bool IsStoredProperty(int sx) { return (sx >= 0 && sx <= 7) || sx == 13 || sx == 14; }

QString ValidateChartAccount(const QString& kjgs, const ChartAccount& raw, const std::optional<LevelOneValues>& levelOne,
                             bool checkCode)
{
    const ChartAccount a = TrimmedAccount(raw);
    if (a.dm.isEmpty())
        return QStringLiteral("代码不能为空！");
    if (a.mc.isEmpty())
        return QStringLiteral("名称不能为空！");
    if (a.lb < 0 || a.lb > 5)
        return QStringLiteral("科目类别必须确定！");
    if (a.fx != 0 && a.fx != 1)
        return QStringLiteral("科目方向必须确定！");
    if (a.hb != 0 && a.hb != 1)
        return QStringLiteral("必须确定是否货币科目！");
    // Tested before IsStoredProperty, so the unsettled fixed-asset choice gets its own message
    // instead of the generic one.
    if (a.sx == kFixedAssetUnsettled)
        return QStringLiteral("对固定资产属性，还必须选择是[折旧]还是[原值]！");
    if (!IsStoredProperty(a.sx))
        return QStringLiteral("科目属性必须确定！");
    // lb 0 accepts either direction; lb 1 to 3 must be credit (fx 1) and lb 4 to 5 debit (fx 0).
    const bool creditKind = a.lb == 1 || a.lb == 2 || a.lb == 3;
    const bool debitKind = a.lb == 4 || a.lb == 5;
    if ((creditKind && a.fx == 0) || (debitKind && a.fx == 1))
        return QStringLiteral("负债、权益、收入类科目正常余额方向应为贷方，\r\r成本、费用　　　类科目正常余额方向应为借方。");
    // Only codes of level 2 or more compare with the level-1 row; a missing row compares as lb 0,
    // fx 0 and not a money account.
    if (CodeLevel(kjgs, a.dm) >= 2) {
        const LevelOneValues top = levelOne.value_or(LevelOneValues{});
        if (top.lb != a.lb)
            return QStringLiteral("所有明细科目，其[科目类别]必须与一级科目一致！\r\r该科目的一级科目的[科目类别]为：")
                + CategoryName(top.lb);
        if (top.fx != a.fx)
            return QStringLiteral("所有明细科目，其[余额方向]必须与一级科目一致！\r\r该科目的一级科目的[余额方向]为：")
                + DirectionName(top.fx);
        if (top.hb != (a.hb == 1))
            return QStringLiteral("所有明细科目，其[货币科目]必须与一级科目一致！\r\r该科目的一级科目：")
                + (top.hb ? QStringLiteral("是") : QStringLiteral("不是")) + QStringLiteral("货币科目");
    }
    if (checkCode) {
        // The longest allowed code is the sum of the digits in kjgs, non-digits counting 0; e.g.
        // "4222" allows 10 characters.
        int total = 0;
        for (const QChar ch : kjgs)
            total += std::max(0, ch.digitValue());
        if (a.dm.size() > total)
            return QStringLiteral("代码 [") + a.dm + QStringLiteral("] 太长！");
        bool digits = true;
        for (const QChar ch : a.dm)
            digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        // A code of digits still fails when CodeLevel gives 0, i.e. no level for its length.
        if (!digits || CodeLevel(kjgs, a.dm) == 0)
            return QStringLiteral("代码 [") + a.dm + QStringLiteral("] 不符合编码规则！");
    }
    return QString();
}

} // namespace korvel
