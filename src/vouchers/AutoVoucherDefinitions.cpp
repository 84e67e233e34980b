/*
 * Checks, saves, deletes, reorders and reads automatic-voucher definitions, each kept as one head
 * row in pzAutoMcGL2 plus line rows in pzAutoDyGL2 that share its bh. SaveAutoVoucherDefinition
 * checks the right and the type, then opens one transaction. Inside it, checkDefinition dispatches
 * on the type to the user-defined, cost-of-sales or carry-forward checks, or to the
 * single-instance rule. writeDefinition then writes the head and rebuilds its lines. A Refusal
 * carries the message and, where one applies, the 1-based grid row, so the caller can point at it.
 * The read functions each open their own connection and return plain rows.
 */
#include "vouchers/AutoVoucherDefinitions.h"

#include "books/Kinds.h"
#include "database/Database.h"
#include "foundation/Prompt.h"
#include "frame/Rights.h"

namespace korvel {

namespace {

constexpr int kBasicSettings = 30;
constexpr int kRightAddModify = 41;
constexpr int kRightDelete = 42;

const QString kBalancing = QStringLiteral("平衡数");

// Takes the first character of the trimmed LB text; typeNumber turns it into a number, e.g. " 3x"
// gives "3" and then 3, and gives -1 when that character is not a digit.
QString typeOf(const QString& lb) { return lb.trimmed().left(1); }

int typeNumber(const QString& lb)
{
    bool ok = false;
    const int t = typeOf(lb).toInt(&ok);
    return ok ? t : -1;
}

// row is the 1-based row of the line grid that caused the refusal, or 0 when it concerns the whole
// definition; SaveAutoVoucherDefinition copies it into its outcome.
struct Refusal {
    QString message;
    int row = 0;
};

// mc is the trimmed account name; lb and sx are the class and property numbers that the type
// checks compare.
struct LeafAccount {
    QString mc;
    int lb = 0, sx = 0;
};

// The last-level account with this code; nothing when it is missing or has children.
std::optional<LeafAccount> leafAccount(const Connection& c, const QString& code)
{
    // Only rows with a nonzero mj count as last-level; when several rows share the code, the first
    // one stepped is used.
    Statement st(c, QStringLiteral("select mc, lb, sx from kjkmGL where dm = ?1 and mj <> 0"), {code});
    if (!st.step())
        return std::nullopt;
    return LeafAccount{st.value(0).toString().trimmed(), st.value(1).toInt(), st.value(2).toInt()};
}

// With row 0, the default, the message names no row; the cost-of-sales and carry-forward checks
// use that form.
QString notLeaf(const QString& code, int row = 0)
{
    return (row > 0 ? QStringLiteral("第 ") + QString::number(row) + QStringLiteral(" 行的会计科目：") : QStringLiteral("会计科目："))
        + code + QStringLiteral("\r\n不存在或不是最末级科目！请更改。");
}

// Why the auxiliary account does not suit an account of property sx; empty when it does. An
// account with a property needs an auxiliary account of its kind.
QString auxMismatch(int sx, std::optional<int> auxKind)
{
    // Canonical kind 0 means the account has no property, so any chosen auxiliary account is
    // refused. Kinds 1, 3 and 13 have their own messages, and every other kind shares the last
    // one.
    const int canonical = CanonicalKind(sx);
    if (canonical == 0)
        return auxKind ? QStringLiteral("没有属性，但辅助科目列却有内容！不对！请更改。") : QString();
    if (auxKind && CanonicalKind(*auxKind) == canonical)
        return QString();
    switch (canonical) {
    case 1: return QStringLiteral("属性为户头或日记账，但辅助科目列的内容却不是户头！请更改。");
    case 3: return QStringLiteral("属性为实物或实物数量，但辅助科目列的内容却不是实物！请更改。");
    case 13: return QStringLiteral("属性为固定资产，但辅助科目列的内容却不是固定资产！请更改。");
    default: return QStringLiteral("属性为部门、项目或单位，但辅助科目列的内容却不是！请更改。");
    }
}

// A row has data when it has an account code and at least one of the debit or credit formulas.
bool hasData(const AutoVoucherLine& l)
{
    return !l.kjdm.trimmed().isEmpty() && (!l.jfje.trimmed().isEmpty() || !l.dfje.trimmed().isEmpty());
}

// The rows kept: up to the last one with an account and a formula.
size_t keptRows(const std::vector<AutoVoucherLine>& lines)
{
    // Trailing rows without data are dropped, rows in between are not: for rows [data, empty,
    // data, empty] this gives 3, and checkUserDefined then refuses row 2.
    size_t kept = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (hasData(lines[i]))
            kept = i + 1;
    return kept;
}

std::optional<Refusal> checkUserDefined(const Connection& c, const AutoVoucherDefinition& d)
{
    const size_t kept = keptRows(d.lines);
    int withData = 0;
    for (size_t i = 0; i < kept; ++i)
        withData += hasData(d.lines[i]) ? 1 : 0;
    // Rows with data are counted first, so the message can report how many there are before any
    // gap is looked for.
    if (withData < 2)
        return Refusal{QStringLiteral("符合要求的行数只有：") + QString::number(withData) + QStringLiteral("行！至少应该有两行有合法数据！")};
    for (size_t i = 0; i < kept; ++i) {
        if (!hasData(d.lines[i]))
            return Refusal{QStringLiteral("中间不能有空行！\r\n第 ") + QString::number(i + 1) + QStringLiteral(" 行是空行！")
                               + QStringLiteral("\r\n注：如果无法在辅助科目列选择相应的内容，\r\n　　须先再选择会计科目，才能选择对应的辅助科目！"),
                           int(i + 1)};
    }
    int balancing = 0;
    for (size_t i = 0; i < kept; ++i) {
        const AutoVoucherLine& l = d.lines[i];
        const int row = int(i + 1);
        const QString code = l.kjdm.trimmed();
        const auto account = leafAccount(c, code);
        if (!account)
            return Refusal{notLeaf(code, row), row};
        std::optional<int> auxKind;
        // An fzdm1 of 0 or less means no auxiliary account was chosen. An id with no fzkmGL row
        // still counts as chosen, with kind -1, so an account without a property refuses it.
        if (l.fzdm1 > 0) {
            const QVariant bh = c.scalar(QStringLiteral("select bh from fzkmGL where id = ?1"), {l.fzdm1});
            auxKind = bh.isNull() ? -1 : bh.toInt();
        }
        const QString why = auxMismatch(account->sx, auxKind);
        if (!why.isEmpty())
            return Refusal{QStringLiteral("会计科目与辅助科目不匹配！\r\n第 ") + QString::number(row) + QStringLiteral(" 行的会计科目：") + code
                               + QLatin1Char(' ') + account->mc + QStringLiteral("\r") + QStringLiteral("\n") + why,
                           row};
        // The marker is counted in both the debit and the credit cells, and the limit is checked
        // only after the loop, so account errors on any row are reported before a second marker
        // is.
        balancing += (l.jfje.trimmed() == kBalancing ? 1 : 0) + (l.dfje.trimmed() == kBalancing ? 1 : 0);
    }
    if (balancing > 1)
        return Refusal{QStringLiteral("一份凭证里面最多只能有一个[平衡数]！")};
    return std::nullopt;
}

std::optional<Refusal> checkCostOfSales(const Connection& c, const AutoVoucherDefinition& d)
{
    // All three codes must be chosen before any is looked up; each lookup then refuses a missing
    // or non-leaf code without naming a row.
    if (d.kmSp.trimmed().isEmpty() || d.kmSr.trimmed().isEmpty() || d.kmCb.trimmed().isEmpty())
        return Refusal{QStringLiteral("三类科目都必须选择！")};
    std::optional<LeafAccount> accounts[3];
    const QString codes[3] = {d.kmSp.trimmed(), d.kmSr.trimmed(), d.kmCb.trimmed()};
    for (int i = 0; i < 3; ++i) {
        accounts[i] = leafAccount(c, codes[i]);
        if (!accounts[i])
            return Refusal{notLeaf(codes[i])};
    }
    // The stock and income accounts need property 4; the cost account may have property 0, 3 or 4.
    if (accounts[0]->sx != 4)
        return Refusal{QStringLiteral("记录商品库存的科目必须是设置了[实物加数量]属性！")};
    if (accounts[1]->sx != 4)
        return Refusal{QStringLiteral("记录销售收入的科目必须是设置了[实物加数量]属性！")};
    const int cost = accounts[2]->sx;
    if (cost != 0 && cost != 3 && cost != 4)
        return Refusal{QStringLiteral("记录销售成本的科目，其属性必须是以下之一：\r\n没有属性、实物、实物加数量！")};
    return std::nullopt;
}

std::optional<Refusal> checkCarryForward(const Connection& c, const AutoVoucherDefinition& d)
{
    // toKjfx 0 puts the target on the debit side and 1 on the credit side, as CarryForwardPreview
    // shows. toUseYe must be 0 to 2, the codes AutoVoucherAmountName knows.
    if (d.toKjfx != 0 && d.toKjfx != 1)
        return Refusal{QStringLiteral("转入方向没有选择！")};
    if (d.toKjdm.trimmed().isEmpty())
        return Refusal{QStringLiteral("转入方没有选择！")};
    if (d.toUseYe < 0 || d.toUseYe > 2)
        return Refusal{QStringLiteral("转出数额没有选择！")};
    if (d.fromKjdm.isEmpty())
        return Refusal{QStringLiteral("转出方科目必须要勾选至少一个！")};
    const QString toCode = d.toKjdm.trimmed();
    const auto to = leafAccount(c, toCode);
    if (!to)
        return Refusal{notLeaf(toCode)};
    std::vector<LeafAccount> from;
    for (const QString& code : d.fromKjdm) {
        const auto a = leafAccount(c, code.trimmed());
        if (!a)
            return Refusal{notLeaf(code.trimmed())};
        from.push_back(*a);
    }
    // Sources of class 3 may not be mixed with sources of class 4 or 5; sources of one side only,
    // or of other classes, pass.
    bool income = false, expense = false;
    for (const LeafAccount& a : from) {
        income = income || a.lb == 3;
        expense = expense || a.lb == 4 || a.lb == 5;
    }
    if (income && expense)
        return Refusal{QStringLiteral("不能同时勾选：收入科目和费用（或成本）科目！\r\n\r\n否则结转凭证会不正确！")};
    // A target with a property needs every source to share it, or a property-3 target with all
    // sources of property 4. For example, a target of 3 with sources {4, 4} passes, while {4, 3}
    // fails both tests.
    if (to->sx != 0) {
        bool same = true, goodsFromQuantities = to->sx == 3;
        for (const LeafAccount& a : from) {
            same = same && a.sx == to->sx;
            goodsFromQuantities = goodsFromQuantities && a.sx == 4;
        }
        if (!same && !goodsFromQuantities)
            return Refusal{QStringLiteral("转入方的会计科目：") + toCode + QLatin1Char(' ') + to->mc + QStringLiteral("\r")
                           + QStringLiteral("设置了属性，所以必须满足以下条件：") + QStringLiteral("\n")
                           + QStringLiteral("1)转出方所有科目的属性与转入方的属性完全一致；或者：") + QStringLiteral("\n")
                           + QStringLiteral("2)转入方的属性是[实物]，转出方所有科目的属性是[实物加数量]。")};
    }
    return std::nullopt;
}

std::optional<Refusal> checkDefinition(const Connection& c, const AutoVoucherDefinition& d)
{
    const QString zy0 = d.zy0.trimmed();
    if (zy0.isEmpty())
        return Refusal{QStringLiteral("凭证摘要不能为空！")};
    // The trimmed summary must be unique among the other heads; id <> d.id keeps a saved
    // definition from clashing with itself, and a new one has id 0.
    if (c.scalar(QStringLiteral("select count(*) from pzAutoMcGL2 where trim(zy0) = ?1 and id <> ?2"), {zy0, d.id}).toInt() > 0)
        return Refusal{QStringLiteral("凭证摘要不能与别的自动凭证的摘要重复！")};
    switch (d.type) {
    // Both public callers refuse types outside the user-defined to depreciation range first, so
    // the default branch handles only the depreciation type.
    case kAutoUserDefined: return checkUserDefined(c, d);
    case kAutoCostOfSales: return checkCostOfSales(c, d);
    case kAutoCarryForward: return checkCarryForward(c, d);
    default:
        // Only one may exist: a changed definition turned into this kind counts like a new one.
        if (c.scalar(QStringLiteral("select count(*) from pzAutoMcGL2 where substr(trim(LB), 1, 1) = '3' and id <> ?1"), {d.id}).toInt()
            > 0)
            return Refusal{QStringLiteral("已经存在一个自动计提折旧的设置了！\n\n只允许有一个！所以不能再增加了！")};
        return std::nullopt;
    }
}

// Fields that the type does not use are stored as null rather than keeping whatever the form held.
QVariant textOrNull(bool used, const QString& text) { return used ? QVariant(text.trimmed()) : QVariant(); }

void writeDefinition(Connection& c, AutoVoucherDefinition& d)
{
    const bool cost = d.type == kAutoCostOfSales, carry = d.type == kAutoCarryForward, depreciation = d.type == kAutoDepreciation;
    // The order matches ?1 to ?12 in both the insert and the update below. bz stores
    // assetsOfLastMonth inverted, "0" when true, and ReadAutoVoucherDefinition reads any value
    // other than "1" as true.
    const Params head{QString::number(d.type),
                      d.zy0.trimmed(),
                      d.fjs,
                      d.iWhen,
                      textOrNull(cost, d.kmSp),
                      textOrNull(cost, d.kmSr),
                      textOrNull(cost, d.kmCb),
                      cost ? d.kmDj : 0,
                      textOrNull(carry, d.toKjdm),
                      carry ? d.toKjfx : 0,
                      carry ? d.toUseYe : 0,
                      depreciation ? QVariant(d.assetsOfLastMonth ? QStringLiteral("0") : QStringLiteral("1")) : QVariant()};
    if (d.id == 0) {
        // Lines left behind by a lost head must not join the new one.
        d.bh = c.scalar(QStringLiteral("select max(m) from (select max(bh) as m from pzAutoMcGL2 union all "
                                       "select max(bh) from pzAutoDyGL2)"))
                   .toInt()
            + 1;
        Params values = head;
        values << d.bh;
        c.exec(QStringLiteral("insert into pzAutoMcGL2 (LB, zy0, fjs, iWhen, km_sp, km_sr, km_cb, km_dj, toKjdm, toKjfx, toUseYe, bz,"
                              " bh, xh, iWhere, km_cb_Fzdm1, toFzdm1) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0, 0, 0, 0)"),
               values);
        // The new id is written back into the definition; SaveAutoVoucherDefinition copies it to
        // the caller only after the commit.
        d.id = c.lastInsertId();
    } else {
        Params values = head;
        values << d.id;
        // The update must touch exactly one row; otherwise the DbError leaves the transaction
        // uncommitted and SaveAutoVoucherDefinition reports the save as failed.
        if (c.exec(QStringLiteral("update pzAutoMcGL2 set LB = ?1, zy0 = ?2, fjs = ?3, iWhen = ?4, km_sp = ?5, km_sr = ?6, km_cb = ?7,"
                                  " km_dj = ?8, toKjdm = ?9, toKjfx = ?10, toUseYe = ?11, bz = ?12 where id = ?13"),
                   values)
            != 1)
            throw DbError("the definition is no longer there");
        // The stored bh is read back and all of its old lines are deleted, so lines are always
        // rebuilt from scratch; cost-of-sales and depreciation definitions end with none.
        d.bh = c.scalar(QStringLiteral("select bh from pzAutoMcGL2 where id = ?1"), {d.id}).toInt();
        c.exec(QStringLiteral("delete from pzAutoDyGL2 where bh = ?1"), {d.bh});
    }
    if (d.type == kAutoUserDefined) {
        Statement insert(c, QStringLiteral("insert into pzAutoDyGL2 (bh, zdy_XhInBH, zdy_zy1, zdy_Kjdm, zdy_Fzdm1, zdy_jfje, zdy_dfje,"
                                           " zdy_jfsl, zdy_dfsl, fromKjfx, fromFzdm1) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, '', '', 0, 0)"));
        const size_t kept = keptRows(d.lines);
        for (size_t i = 0; i < kept; ++i) {
            const AutoVoucherLine& l = d.lines[i];
            // A line without its own summary takes the head's; zdy_XhInBH stores the 1-based
            // position that the reader orders by.
            const QString zy = l.zy.trimmed().isEmpty() ? d.zy0.trimmed() : l.zy.trimmed();
            insert.rebind({d.bh, int(i + 1), zy, l.kjdm.trimmed(), l.fzdm1, l.jfje.trimmed(), l.dfje.trimmed()});
            insert.step();
        }
    } else if (carry) {
        Statement insert(c, QStringLiteral("insert into pzAutoDyGL2 (bh, fromKjdm, fromKjfx, fromFzdm1) values (?1, ?2, 0, 0)"));
        for (const QString& code : d.fromKjdm) {
            insert.rebind({d.bh, code.trimmed()});
            insert.step();
        }
    }
}

} // namespace

// Each of these name functions returns an empty string for a code it does not know;
// ReadAutoVoucherList uses them for its display columns.
QString AutoVoucherTypeName(int type)
{
    switch (type) {
    case kAutoUserDefined: return QStringLiteral("自定义类");
    case kAutoCostOfSales: return QStringLiteral("商品销售成本结转类");
    case kAutoCarryForward: return QStringLiteral("通用结转类");
    case kAutoDepreciation: return QStringLiteral("计提折旧类");
    default: return QString();
    }
}

QString AutoVoucherWhenName(int iWhen)
{
    switch (iWhen) {
    case 0: return QStringLiteral("每月末");
    case 1: return QStringLiteral("每季度末");
    case 2: return QStringLiteral("年末");
    case 3: return QStringLiteral("暂停");
    default: return QString();
    }
}

QString AutoVoucherAmountName(int toUseYe)
{
    switch (toUseYe) {
    case 0: return QStringLiteral("余额");
    case 1: return QStringLiteral("发生额");
    case 2: return QStringLiteral("上月余额");
    default: return QString();
    }
}

std::vector<AutoVoucherListRow> ReadAutoVoucherList(const QString& file)
{
    Connection c(file);
    // Rows come sorted by the xh that SaveAutoVoucherOrder assigns, then by type text and bh.
    Statement st(c, QStringLiteral("select id, xh, bh, LB, zy0, iWhen, toUseYe, toKjdm, toKjfx from pzAutoMcGL2 order by xh, LB, bh"));
    std::vector<AutoVoucherListRow> rows;
    while (st.step()) {
        AutoVoucherListRow r;
        r.id = st.value(0).toLongLong();
        r.xh = st.value(1).toInt();
        r.bh = st.value(2).toInt();
        r.type = typeNumber(st.value(3).toString());
        r.typeName = AutoVoucherTypeName(r.type);
        r.zy0 = st.value(4).toString();
        r.iWhen = st.value(5).toInt();
        r.whenName = AutoVoucherWhenName(r.iWhen);
        // Only carry-forward rows get an amount name and a target text; the others leave both
        // empty.
        if (r.type == kAutoCarryForward) {
            r.amountName = AutoVoucherAmountName(st.value(6).toInt());
            r.target = st.value(7).toString().trimmed() + QStringLiteral(" 的")
                + (st.value(8).toInt() == 0 ? QStringLiteral("借方") : QStringLiteral("贷方"));
        }
        rows.push_back(r);
    }
    return rows;
}

std::optional<AutoVoucherDefinition> ReadAutoVoucherDefinition(const QString& file, int bh)
{
    Connection c(file);
    // Heads are found by bh; if several share one, the lowest id is taken.
    Statement head(c, QStringLiteral("select id, LB, zy0, fjs, iWhen, km_sp, km_sr, km_cb, km_dj, toKjdm, toKjfx, toUseYe, bz"
                                     " from pzAutoMcGL2 where bh = ?1 order by id limit 1"),
                   {bh});
    if (!head.step())
        return std::nullopt;
    AutoVoucherDefinition d;
    d.id = head.value(0).toLongLong();
    d.bh = bh;
    d.type = typeNumber(head.value(1).toString());
    d.zy0 = head.value(2).toString();
    d.fjs = head.value(3).toInt();
    d.iWhen = head.value(4).toInt();
    d.kmSp = head.value(5).toString();
    d.kmSr = head.value(6).toString();
    d.kmCb = head.value(7).toString();
    d.kmDj = head.value(8).toInt();
    d.toKjdm = head.value(9).toString();
    d.toKjfx = head.value(10).toInt();
    d.toUseYe = head.value(11).toInt();
    d.assetsOfLastMonth = head.value(12).toString().trimmed() != QLatin1String("1");
    if (d.type == kAutoUserDefined) {
        Statement st(c, QStringLiteral("select zdy_zy1, zdy_Kjdm, zdy_Fzdm1, zdy_jfje, zdy_dfje from pzAutoDyGL2 where bh = ?1"
                                       " order by zdy_XhInBH, id"),
                     {bh});
        while (st.step())
            d.lines.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toLongLong(), st.value(3).toString(),
                               st.value(4).toString()});
    } else if (d.type == kAutoCarryForward) {
        // Carry-forward sources come back sorted by code, not in the order they were saved.
        Statement st(c, QStringLiteral("select fromKjdm from pzAutoDyGL2 where bh = ?1 order by fromKjdm"), {bh});
        while (st.step())
            d.fromKjdm << st.value(0).toString().trimmed();
    }
    return d;
}

std::vector<AutoVoucherAccount> ReadAutoVoucherAccounts(const QString& file)
{
    Connection c(file);
    Statement st(c, QStringLiteral("select dm, mc, lb, sx from kjkmGL where mj <> 0 order by dm"));
    std::vector<AutoVoucherAccount> rows;
    while (st.step())
        rows.push_back({st.value(0).toString().trimmed(), st.value(1).toString().trimmed(), st.value(2).toInt(), st.value(3).toInt()});
    return rows;
}

QHash<qint64, QString> ReadAuxiliaryNames(const QString& file)
{
    Connection c(file);
    Statement st(c, QStringLiteral("select id, mc from fzkmGL"));
    QHash<qint64, QString> names;
    while (st.step())
        names.insert(st.value(0).toLongLong(), st.value(1).toString().trimmed());
    return names;
}

// The code is padded to 20 characters before the name; leftJustified does not cut longer codes, so
// they push the name right.
QString AutoVoucherAccountText(const AutoVoucherAccount& a) { return a.dm.leftJustified(20, QLatin1Char(' ')) + a.mc; }

// Only direction 0 or 1 gives a preview; any other value gives an empty string.
QString CarryForwardPreview(const QString& toAccountText, int toKjfx)
{
    if (toKjfx == 0)
        return QStringLiteral("　借：") + toAccountText + QStringLiteral("　　贷：(左侧打勾的转出方科目)");
    if (toKjfx == 1)
        return QStringLiteral("　借：(左侧打勾的转出方科目)") + QStringLiteral("　　贷：") + toAccountText;
    return QString();
}

// Runs the same checks as a save but without a right check or a transaction; an empty result means
// the definition passes, and the refusal row is dropped.
QString AutoVoucherDefinitionFault(const Connection& c, const AutoVoucherDefinition& d)
{
    if (d.type < kAutoUserDefined || d.type > kAutoDepreciation)
        return QStringLiteral("请选择一个类别！");
    const std::optional<Refusal> refusal = checkDefinition(c, d);
    return refusal ? refusal->message : QString();
}

AutoVoucherSaveOutcome SaveAutoVoucherDefinition(const Session& s, const QString& file, AutoVoucherDefinition& d)
{
    AutoVoucherSaveOutcome out;
    // A denied right or a bad type returns the outcome with its defaults, so saved stays false.
    if (!CheckRight(s, kBasicSettings, kRightAddModify))
        return out;
    if (d.type < kAutoUserDefined || d.type > kAutoDepreciation) {
        ShowMessage(s.prompt, QStringLiteral("请选择一个类别！"));
        return out;
    }
    // The write works on a copy, so the caller's id and bh change only after a commit; if an
    // insert runs but the commit fails, d.id stays 0 and the next save inserts again.
    AutoVoucherDefinition written = d;
    std::optional<Refusal> refusal;
    try {
        Connection c(file);
        // The checks run inside the write, so that what they saw still holds when it commits.
        Transaction t(c);
        refusal = checkDefinition(c, written);
        if (!refusal) {
            writeDefinition(c, written);
            t.commit();
        }
    } catch (const DbError&) {
        ShowMessage(s.prompt, QStringLiteral("保存失败！"));
        return out;
    }
    if (refusal) {
        ShowMessage(s.prompt, refusal->message);
        out.row = refusal->row;
        return out;
    }
    d.id = written.id;
    d.bh = written.bh;
    ShowMessage(s.prompt, QStringLiteral("保存成功！"));
    out.saved = true;
    return out;
}

bool DeleteAutoVoucherDefinition(const Session& s, const QString& file, qint64 id, int bh, const QString& zy0)
{
    if (!CheckRight(s, kBasicSettings, kRightDelete))
        return false;
    if (!AskYesNo(s.prompt, QStringLiteral("确实要删除该项吗？\r\n\r\n") + QStringLiteral("【") + zy0 + QStringLiteral("】")))
        return false;
    try {
        Connection c(file);
        Transaction t(c);
        // The head is deleted by id and its lines by the bh the caller passes, in one transaction,
        // so both go or neither does; the caller must pass the bh belonging to that id.
        c.exec(QStringLiteral("delete from pzAutoMcGL2 where id = ?1"), {id});
        c.exec(QStringLiteral("DELETE FROM pzAutoDyGL2 WHERE bh = ?1"), {bh});
        t.commit();
    } catch (const DbError&) {
        ShowMessage(s.prompt, QStringLiteral("删除失败！"));
        return false;
    }
    ShowMessage(s.prompt, QStringLiteral("删除成功！"));
    return true;
}

bool SaveAutoVoucherOrder(const Session& s, const QString& file, const std::vector<qint64>& idsInOrder)
{
    if (!CheckRight(s, kBasicSettings, kRightAddModify))
        return false;
    try {
        Connection c(file);
        Transaction t(c);
        Statement update(c, QStringLiteral("update pzAutoMcGL2 set xh = ?1 where id = ?2"));
        // Positions start at 1 in the given order; heads whose ids are not listed keep their old
        // xh, and ids with no row change nothing.
        int xh = 0;
        for (const qint64 id : idsInOrder) {
            update.rebind({++xh, id});
            update.step();
        }
        t.commit();
    } catch (const DbError&) {
        ShowMessage(s.prompt, QStringLiteral("排序保存失败！"));
        return false;
    }
    ShowMessage(s.prompt, QStringLiteral("新的排序已生效。"));
    return true;
}

} // namespace korvel
