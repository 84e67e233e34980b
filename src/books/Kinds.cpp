/*
 * Names, pairs and compares auxiliary kinds. known() defines the accepted values 0–7, 13 and 14.
 * AuxKindName and KindFilterSql check that set first and then work on the canonical member of each
 * pair, so both members of a pair share a name and a filter.
 */
#include "books/Kinds.h"

namespace korvel {

namespace {

bool known(int kind) { return (kind >= 0 && kind <= 7) || kind == 13 || kind == 14; }

} // namespace

QString KindName(int kind, bool emptyForNone)
{
    switch (kind) {
    case 0: return emptyForNone ? QString() : QStringLiteral("(无)");
    case 1: return QStringLiteral("户头");
    case 2: return QStringLiteral("日记账");
    case 3: return QStringLiteral("实物");
    case 4: return QStringLiteral("实物加数量");
    case 5: return QStringLiteral("项目");
    case 6: return QStringLiteral("部门");
    case 7: return QStringLiteral("单位");
    case 13: return QStringLiteral("固定资产折旧");
    case 14: return QStringLiteral("固定资产原值");
    // Any value not listed, including 8–12, gets the same name.
    default: return QStringLiteral("(非法)");
    }
}

QString AuxKindName(int kind, bool emptyForNone)
{
    if (!known(kind))
        return QStringLiteral("(非法)");
    // Both members of a pair get the first member's name here; 13 gets its own name rather than
    // KindName's name for 13.
    switch (CanonicalKind(kind)) {
    case 0: return emptyForNone ? QString() : QStringLiteral("(无)");
    case 1: return QStringLiteral("户头");
    case 3: return QStringLiteral("实物");
    case 13: return QStringLiteral("固定资产");
    default: return KindName(kind);  // 5 项目, 6 部门, 7 单位
    }
}

int CanonicalKind(int kind)
{
    switch (kind) {
    case 2: return 1;
    case 4: return 3;
    case 14: return 13;
    default: return kind;
    }
}

QString KindFilterSql(int kind)
{
    // An unknown kind falls to the kind-0 filter. Example: kind 4 becomes 3 and lists auxiliary
    // accounts with bh 3 or 4.
    switch (known(kind) ? CanonicalKind(kind) : 0) {
    case 1: return QStringLiteral(" ((bh = 1) or (bh = 2)) ");
    case 3: return QStringLiteral(" ((bh = 3) or (bh = 4)) ");
    case 5: return QStringLiteral("  (bh = 5) ");
    case 6: return QStringLiteral("  (bh = 6) ");
    case 7: return QStringLiteral("  (bh = 7) ");
    case 13: return QStringLiteral(" ((bh =13) or (bh =14)) ");
    default: return QStringLiteral("  (bh = 0) ");
    }
}

bool KindsCompatible(int accountKind, int auxKind, KindMatch mode)
{
    switch (mode) {
    case KindMatch::Equal:
        return accountKind == auxKind;
    case KindMatch::Canonical:
        return CanonicalKind(accountKind) == CanonicalKind(auxKind);
    case KindMatch::Loose: {
        // An account kind of 0 accepts any auxiliary kind; unlike Canonical, 13 and 14 are not
        // paired here.
        auto in = [](int k, int a, int b) { return k == a || k == b; };
        return accountKind == 0 || accountKind == auxKind || (in(accountKind, 3, 4) && in(auxKind, 3, 4))
            || (in(accountKind, 1, 2) && in(auxKind, 1, 2));
    }
    }
    // Reached only for a mode value outside the enumerators.
    return false;
}

} // namespace korvel
