/*
 * Adds, modifies and deletes accounts in an account set's chart (kjkmGL), keeping the last-level
 * flag mj, the balance and journal rows (yeGL, pzGL) and the auxiliary accounts (fzkmGL) in step
 * with the chart. SaveAccount and DeleteAccount each open their own connection, do all checks and
 * questions through the Prompt first, then run every write inside one Transaction and merge a
 * working ChartChangeReport into the caller's report only after the commit. Subtree queries pair a
 * code with its upperBound through subtreeCondition. Property changes of used accounts are first
 * planned as an ordered list of Step statements and only then executed.
 */
#include "basics/ChartEditing.h"

#include "basics/QuickCodes.h"
#include "basics/QuickPick.h"
#include "books/Codes.h"
#include "books/Kinds.h"
#include "foundation/Prompt.h"

#include <map>
#include <set>

namespace korvel {

namespace {

// kFailure is prefixed to a DbError's text in failWith and to the missing-account message;
// kNoChange follows a refusal or an aborted move; kNoConnection is shown by openBooks.
const QString kFailure = QStringLiteral("更新失败！原因如下：\n\n");
const QString kNoChange = QStringLiteral("没有修改！");
const QString kNoConnection = QStringLiteral("因某种原因没有更新成功！");

// Every text that sorts after the codes beginning with code (their upper bound for an index).
QString upperBound(const QString& code) { return code + QString::fromUcs4(U"\U0010FFFF"); }

// col holds code or a code beginning with it: ?a the code, ?b its upper bound. The range lets the
// index find the rows, substr decides.
QString subtreeCondition(const QString& col, int a, int b, bool descendantsOnly)
{
    // Parameters are numbered so one value can be used several times. For example, ("dm", 1, 2,
    // false) gives "(dm >= ?1 and dm < ?2 and substr(dm, 1, length(?1)) = ?1)".
    const QString pa = QStringLiteral("?%1").arg(a), pb = QStringLiteral("?%1").arg(b);
    QString sql = QStringLiteral("(%1 >= %2 and %1 < %3 and substr(%1, 1, length(%2)) = %2").arg(col, pa, pb);
    // The length test leaves out the code itself, so only strict descendants match.
    if (descendantsOnly)
        sql += QStringLiteral(" and length(%1) > length(%2)").arg(col, pa);
    return sql + QLatin1Char(')');
}

bool hasDescendants(Connection& c, const QString& code)
{
    // True when any chart row strictly extends code. The extra ')' closes the exists.
    return c.scalar(QStringLiteral("select exists(select 1 from kjkmGL where ") + subtreeCondition(QStringLiteral("dm"), 1, 2, true)
                        + QLatin1Char(')'),
                    {code, upperBound(code)})
        .toBool();
}

bool codeExists(Connection& c, const QString& code)
{
    return c.scalar(QStringLiteral("select exists(select 1 from kjkmGL where dm = ?1)"), {code}).toBool();
}

void setLeaf(Connection& c, const QString& code, bool leaf, QStringList* changed)
{
    // mj is 1 for a last-level account and 0 for a parent.
    c.exec(QStringLiteral("update kjkmGL set mj = ?1 where dm = ?2"), {leaf ? 1 : 0, code});
    if (changed)
        *changed << code + (leaf ? QStringLiteral(" mj=1") : QStringLiteral(" mj=0"));
}

// The flags of the rows the condition selects, from their sorted codes: a code has descendants
// exactly when the next code in order begins with it.
void refreshSorted(Connection& c, const QString& where, const Params& params, QStringList* changed)
{
    std::vector<std::pair<QString, bool>> rows;
    {
        // The rows are read into memory, and the statement is destroyed at the end of this block,
        // before any setLeaf update runs on the same table.
        Statement st(c, QStringLiteral("select dm, mj from kjkmGL") + where + QStringLiteral(" order by dm"), params);
        while (st.step())
            rows.emplace_back(st.value(0).toString(), st.value(1).toInt() != 0);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString& dm = rows[i].first;
        // In sorted order a descendant comes right after its ancestor. For example, with "1001",
        // "100101", "1002": 1001 is a parent, 100101 is not because "1002" does not begin with it,
        // and the last row can never be a parent.
        const bool parent = i + 1 < rows.size() && rows[i + 1].first.size() > dm.size()
            && rows[i + 1].first.startsWith(dm, Qt::CaseInsensitive);
        // mj 1 with children, or mj 0 without children, is the mismatch; only those rows are
        // written.
        if (rows[i].second == parent)  // stored leaf flag disagrees
            setLeaf(c, dm, !parent, changed);
    }
}

void writeRow(Connection& c, const QString& kjgs, const ChartAccount& a, bool insert)
{
    // A code that CodeLevel rates 0 or below is stored with level 1. hb is reduced to 0/1.
    const int level = CodeLevel(kjgs, a.dm);
    const Params p{a.dm, a.mc, AccountPinyinCode(a.mc), AccountWubiCode(a.mc), level > 0 ? level : 1,
                   a.lb, a.fx, a.sx, a.hb == 1 ? 1 : 0, a.bz};
    if (insert)
        c.exec(QStringLiteral("insert into kjkmGL (dm, mc, py, wb, jc, mj, lb, fx, sx, hb, bz) "
                              "values (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7, ?8, ?9, ?10)"),
               p);
    else if (c.exec(QStringLiteral("update kjkmGL set mc = ?2, py = ?3, wb = ?4, jc = ?5, lb = ?6, fx = ?7, sx = ?8, "
                                   "hb = ?9, bz = ?10 where dm = ?1"),
                    p)
             != 1)
        throw DbError("the account " + a.dm.toStdString() + " is no longer in the chart");
}

// The level-1 account's category, direction and monetary flag govern its whole subtree.
void rewriteSubtree(Connection& c, const QString& kjgs, const ChartAccount& a, ChartChangeReport& r)
{
    // Only a level-1 account pushes its category, direction and monetary flag down; for any other
    // level this does nothing.
    if (CodeLevel(kjgs, a.dm) != 1)
        return;
    // "is not" is SQLite's null-aware inequality, so rows holding nulls are rewritten too, and n
    // counts only rows that really differed.
    const int n = c.exec(QStringLiteral("update kjkmGL set lb = ?3, fx = ?4, hb = ?5 where ")
                             + subtreeCondition(QStringLiteral("dm"), 1, 2, true)
                             + QStringLiteral(" and (lb is not ?3 or fx is not ?4 or hb is not ?5)"),
                         {a.dm, upperBound(a.dm), a.lb, a.fx, a.hb == 1 ? 1 : 0});
    if (n > 0)
        r.notes << QStringLiteral("%1 个下级科目的类别、方向、货币科目随一级科目 %2 改写").arg(n).arg(a.dm);
}

// Dedications to codes that are gone are cleared, and fixed-asset cards charging them are named.
void afterCodesRemoved(Connection& c, const QString& removed, ChartChangeReport& r, QStringList& cards)
{
    // The condition includes the removed code itself and everything under it.
    const Params p{removed, upperBound(removed)};
    // Codes under the removed prefix that still exist in the chart keep their dedications; only
    // codes that are no longer in the chart are cleared.
    const int n = c.exec(QStringLiteral("update fzkmGL set flMC = '' where ") + subtreeCondition(QStringLiteral("flMC"), 1, 2, false)
                             + QStringLiteral(" and not exists (select 1 from kjkmGL where dm = fzkmGL.flMC)"),
                         p);
    if (n > 0)
        r.notes << QStringLiteral("%1 个辅助科目原专用于已删除的科目，其专用设置已清除").arg(n);
    // The fixed-asset cards are only reported, not changed. The caller shows them after the
    // success message, and they are also added to the notes.
    Statement st(c, QStringLiteral("select mc, f_kjdm from fzkmGL where ") + subtreeCondition(QStringLiteral("f_kjdm"), 1, 2, false)
                        + QStringLiteral(" and not exists (select 1 from kjkmGL where dm = fzkmGL.f_kjdm) order by mc"),
                 p);
    while (st.step())
        cards << QStringLiteral("固定资产【%1】的折旧费计入会计科目 %2 已不存在，请在[批量录入固定资产信息]中更改。")
                     .arg(st.value(0).toString(), st.value(1).toString());
    r.notes << cards;
}

// When an account's postings move to another code (a first child added under it, or its only
// child deleted), what names the account for its postings follows them: auxiliary accounts
// dedicated to it (else they would vanish from the pickers of the account now posted to) and the
// fixed-asset cards charging their depreciation to it (else they would charge an account that
// is no longer a last-level one).
void followPostings(Connection& c, const QString& from, const QString& to, ChartChangeReport& r)
{
    // trim lets stored values with surrounding spaces match. Both callers run this after moving
    // the yeGL/pzGL rows, inside the same transaction.
    const int dedicated = c.exec(QStringLiteral("update fzkmGL set flMC = ?1 where trim(flMC) = ?2"), {to, from});
    if (dedicated > 0)
        r.notes << QStringLiteral("%1 个专用于 %2 的辅助科目改为专用于 %3").arg(dedicated).arg(from, to);
    const int cards = c.exec(QStringLiteral("update fzkmGL set f_kjdm = ?1 where trim(f_kjdm) = ?2"), {to, from});
    if (cards > 0)
        r.notes << QStringLiteral("%1 个固定资产的折旧费计入会计科目由 %2 改为 %3").arg(cards).arg(from, to);
}

// A connection to the account set's database; null, and said, when it cannot be opened.
std::unique_ptr<Connection> openBooks(const QString& file, Prompt& prompt)
{
    try {
        // Only a DbError is turned into the message and a null return; any other exception
        // propagates.
        return std::make_unique<Connection>(file);
    } catch (const DbError&) {
        ShowMessage(prompt, kNoConnection);
        return nullptr;
    }
}

void showCards(Prompt& prompt, const QStringList& cards)
{
    if (!cards.isEmpty())
        ShowMessage(prompt, cards.join(QLatin1Char('\n')));
}

// Reads the level-1 ancestor named by TopCode. Returns nullopt when that row is not in the chart.
// This value feeds ValidateChartAccount.
std::optional<LevelOneValues> levelOneOf(Connection& c, const QString& kjgs, const QString& code)
{
    const std::optional<ChartAccount> top = ReadAccount(c, TopCode(kjgs, code));
    if (!top)
        return std::nullopt;
    return LevelOneValues{top->lb, top->fx, top->hb == 1};
}

// One statement of an update set with its values and what its count means.
struct Step {
    QString sql;
    Params params;
    // SaveAccount replaces "%1" in note with the row count, and only when that count is above
    // zero.
    QString note;  // "%1" the rows it changed; empty: not reported
};

// For an account that starts carrying quantities: rows with an amount but zero quantity get
// quantity 1, and in pzGL the unit price is set to the amount. Journal lines whose bz is '1' are
// skipped.
std::vector<Step> quantityDefaults(const QString& code)
{
    auto ye = [&](const QString& sl, const QString& je) {
        // For example, ("SL", "JE") gives "... SET SL = 1 WHERE (kjdm = ?1) and (SL = 0) and (JE
        // <> 0)". The note's arg fills %1 with a literal "%1", giving "yeGL %1 行 SL 设为 1" for the
        // later count.
        return Step{QStringLiteral("UPDATE yeGL SET %1 = 1 WHERE (kjdm = ?1) and (%1 = 0) and (%2 <> 0)").arg(sl, je), {code},
                    QStringLiteral("yeGL %1 行 %2 设为 1").arg(QStringLiteral("%1"), sl)};
    };
    auto pz = [&](const QString& side) {
        // side "jf" targets jfsl, jfdj and jfje; "df" targets the credit columns.
        return Step{QStringLiteral("UPDATE pzGL SET %1sl = 1, %1dj = %1je WHERE (kjdm = ?1) and (coalesce(bz, '') <> '1') "
                                   "and (%1sl = 0) and (%1je <> 0)")
                        .arg(side),
                    {code}, QStringLiteral("pzGL %1 行 %2sl 设为 1").arg(QStringLiteral("%1"), side)};
    };
    return {ye(QStringLiteral("SL"), QStringLiteral("JE")), ye(QStringLiteral("ncSL"), QStringLiteral("ncJE")),
            ye(QStringLiteral("jfslLJ"), QStringLiteral("jfjeLJ")), ye(QStringLiteral("dfslLJ"), QStringLiteral("dfjeLJ")),
            pz(QStringLiteral("jf")), pz(QStringLiteral("df"))};
}

QString auxName(Connection& c, qint64 id)
{
    return c.scalar(QStringLiteral("select mc from fzkmGL where id = ?1"), {id}).toString();
}

QString sharedUseMessage(const QString& code, const QString& other, const QString& aux)
{
    // Names the other account and the shared auxiliary account. Shown by planKindMove when it
    // refuses a kind change.
    return QStringLiteral("●会计科目：") + other + QStringLiteral(" 也占用了辅助科目──→　") + aux + QStringLiteral("\n")
        + QStringLiteral("　必须先消除共用的情况，才能改变属性，因为：") + QStringLiteral("\n") + QStringLiteral("\n")
        + QStringLiteral("　系统在改变 ") + code + QStringLiteral(" 的属性时，会将其用过的所有辅助科目转到新的属性类别中，")
        + QStringLiteral("\n") + QStringLiteral("　这样，") + other + QStringLiteral(" 就无法使用它们了！") + QStringLiteral("\n")
        + QStringLiteral("\n") + QStringLiteral("●特别说明：") + QStringLiteral("\n") + QStringLiteral("\n")
        + QStringLiteral("　如果是要将[固定资产或累计折旧]科目改变为[固定资产]属性，且提示") + QStringLiteral("\n")
        + QStringLiteral("　　　　　　[累计折旧或累计折旧]共用了辅助科目，那么可按照以下顺序操作：") + QStringLiteral("\n")
        + QStringLiteral("\n") + QStringLiteral("　第１步：将[累计折旧]属性改为（无）；") + QStringLiteral("\n")
        + QStringLiteral("　第２步：将[固定资产]属性改为 [固定资产(原值)] 属性；") + QStringLiteral("\n")
        + QStringLiteral("　第３步：将[累计折旧]属性改为 [固定资产(折旧)] 属性。");
}

// A used account's change to another kind: its auxiliary accounts move with it to the new kind's
// list, or the whole old list when no other account uses that kind. False (said) when an
// auxiliary account it used is used by another account too.
bool planKindMove(const Session& s, Connection& c, const QString& code, int oldSx, int newSx, std::vector<Step>& moves)
{
    const Params pc{code};
    // The kind numbers go through CanonicalKind. The new canonical kind is what gets written into
    // fzkmGL.bh.
    const int oldKind = CanonicalKind(oldSx), newKind = CanonicalKind(newSx);
    bool otherHasOldKind = false;
    {
        // Stops at the first other account whose property is compatible with the old kind.
        Statement st(c, QStringLiteral("select sx from kjkmGL where dm <> ?1"), pc);
        while (st.step() && !otherHasOldKind)
            otherHasOldKind = KindsCompatible(st.value(0).toInt(), oldSx, KindMatch::Canonical);
    }
    // Counterpart units (pzGL.fzdm2) of other accounts' journal lines use the units' list too.
    std::map<qint64, QString> counterpartUse;
    if (oldKind == 7) {
        // Maps each auxiliary id used as a counterpart by other accounts to the smallest such
        // account code. That code is named in the refusal message.
        Statement st(c, QStringLiteral("select fzdm2, min(kjdm) from pzGL where fzdm2 > 0 and kjdm <> ?1 group by fzdm2"), pc);
        while (st.step())
            counterpartUse[st.value(0).toLongLong()] = st.value(1).toString();
        otherHasOldKind = otherHasOldKind || !counterpartUse.empty();
    }
    // No other user of the old kind: one statement retypes the whole old-kind list to the new
    // kind. Its note keeps "%1" for the row count.
    if (!otherHasOldKind) {
        moves.push_back({QStringLiteral("UPDATE fzkmGL SET bh = ?1 WHERE ") + KindFilterSql(oldSx), {newKind},
                         QStringLiteral("%1 个辅助科目转入【") + AuxKindName(newSx) + QStringLiteral("】")});
        return true;
    }
    std::vector<qint64> ids;
    {
        const QString ofOld = QStringLiteral(" and fzdm1 in (select id from fzkmGL where ") + KindFilterSql(oldSx) + QStringLiteral(")");
        // The union removes duplicates, so each old-kind auxiliary account this account used
        // appears once.
        Statement st(c, QStringLiteral("select fzdm1 from yeGL where kjdm = ?1 and fzdm1 > 0") + ofOld
                            + QStringLiteral(" union select fzdm1 from pzGL where kjdm = ?1 and fzdm1 > 0") + ofOld,
                     pc);
        while (st.step())
            ids.push_back(st.value(0).toLongLong());
    }
    for (const qint64 id : ids) {
        // Any other account with a property (kjsx > 0) that uses the same auxiliary id blocks the
        // change. limit 1 only supplies a name for the message.
        QString other = c.scalar(QStringLiteral("select kjdm from (select kjdm from yeGL where kjdm <> ?1 and kjsx > 0 and fzdm1 = ?2 "
                                                "union all select kjdm from pzGL where kjdm <> ?1 and kjsx > 0 and fzdm1 = ?2) limit 1"),
                                 {code, id})
                            .toString();
        // A counterpart use is checked only when no direct use was found.
        if (other.isEmpty() && counterpartUse.count(id))
            other = counterpartUse[id];
        if (!other.isEmpty()) {
            ShowMessage(s.prompt, sharedUseMessage(code, other, auxName(c, id)));
            // Refuses at the first shared id. Nothing has been written yet; planned moves are only
            // collected, never run here.
            return false;
        }
        // The kind filter in the WHERE makes each statement retype the id only while it is still
        // of the old kind.
        moves.push_back({QStringLiteral("UPDATE fzkmGL SET bh = ?1 WHERE id = ?2 and ") + KindFilterSql(oldSx), {newKind, id},
                         QStringLiteral("辅助科目 ") + auxName(c, id) + QStringLiteral(" 转入【") + AuxKindName(newSx)
                             + QStringLiteral("】(%1)")});
    }
    return true;
}

// What a property change of a used account writes, decided (with its questions) before the
// transaction. False: the change stops (its message shown).
bool planPropertyChange(const Session& s, Connection& c, const ChartAccount& oldRow, const ChartAccount& a,
                        const ChartQuestions& q, std::vector<Step>& steps)
{
    const QString code = a.dm, name = a.mc;
    const int oldSx = oldRow.sx, newSx = a.sx;
    const Params pc{code};
    // The leading "%1" is kept for the row count that is filled in later.
    const QString kjsxNote = QStringLiteral("%1 行 kjsx 改为 ") + QString::number(newSx);
    auto kjsxUpdate = [&] {
        // kjsx is rewritten in both tables for every row of this account.
        steps.push_back({QStringLiteral("UPDATE yeGL SET kjsx = ?2 WHERE (kjdm = ?1)"), {code, newSx}, QStringLiteral("yeGL ") + kjsxNote});
        steps.push_back({QStringLiteral("UPDATE pzGL SET kjsx = ?2 WHERE (kjdm = ?1)"), {code, newSx}, QStringLiteral("pzGL ") + kjsxNote});
    };
    if (newSx == 0) {  // old > 0
        // Dropping the property only rewrites kjsx after confirmation; fzdm1 values are left as
        // they are.
        if (!AskYesNo(s.prompt, code + QStringLiteral(" ") + name + QStringLiteral("\n") + QStringLiteral("\n")
                                     + QStringLiteral("本会计科目事实上已用了辅助核算，") + QStringLiteral("\n") + QStringLiteral("\n")
                                     + QStringLiteral("是否仍然将其核算属性变成【无】？")))
            return false;
        kjsxUpdate();
        return true;
    }
    const bool sameKind = CanonicalKind(oldSx) == CanonicalKind(newSx);
    // No question is asked when the old property is 0 or when both properties are 2 or below. For
    // example, 1→2 and 0→5 pass silently; 3→5 is asked.
    if (oldSx > 0 && !(oldSx <= 2 && newSx <= 2)
        && !AskYesNo(s.prompt, code + QStringLiteral(" ") + name + QStringLiteral("\n") + QStringLiteral("\n")
                                   + QStringLiteral("目前的属性是：    ") + KindName(oldSx) + QStringLiteral("\n") + QStringLiteral("\n")
                                   + QStringLiteral("是否要将属性改为：") + KindName(newSx)))
        return false;

    // A kind change that shared auxiliary accounts forbid is refused before anything is asked.
    std::vector<Step> moves;
    // Runs only for a real kind change away from a set property. It may show the shared-use
    // message and stop.
    if (oldSx > 0 && !sameKind && !planKindMove(s, c, code, oldSx, newSx, moves))
        return false;

    // Rows whose auxiliary account will not be of the new kind are treated like rows without one:
    // after the change they would name an account of another list.
    QString keptKinds = KindFilterSql(newSx);
    // Old-kind auxiliary accounts also count as kept, because the moves run after the fzdm1
    // rewrite and still see them as old kind.
    if (oldSx > 0 && !sameKind)
        keptKinds = QStringLiteral("(") + keptKinds + QStringLiteral(" or ") + KindFilterSql(oldSx) + QStringLiteral(")");
    // These are rows of this account with no auxiliary account (null or 0), or with one outside
    // the kept kinds.
    const QString lacking = QStringLiteral("(kjdm = ?1) and (coalesce(fzdm1, 0) = 0 or fzdm1 not in (select id from fzkmGL where ")
        + keptKinds + QStringLiteral("))");
    const bool anyLacking = c.scalar(QStringLiteral("select exists(select 1 from yeGL where ") + lacking
                                         + QStringLiteral(") or exists(select 1 from pzGL where ") + lacking + QStringLiteral(")"),
                                     pc)
                                .toBool();
    if (anyLacking) {
        // The picker offers only auxiliary accounts of the new kind, ordered by name.
        const Dataset choices(c.file(), QStringLiteral("select id,bh,mc,sx from fzkmGL where ") + KindFilterSql(newSx)
                                            + QStringLiteral(" order by mc"));
        const QString title = QStringLiteral("要对已使用的科目( ") + code + QStringLiteral(" ") + name + QStringLiteral(" )设置属性");
        // Without a chooser callback there is no id, so the change is refused with kNoChange.
        const std::optional<qint64> id = q.chooseAuxAccount ? q.chooseAuxAccount(title, choices) : std::nullopt;
        bool valid = false;
        // The chosen id is checked again in the database, so an id that is not of the new kind is
        // refused.
        if (id)
            valid = c.scalar(QStringLiteral("select exists(select 1 from fzkmGL where id = ?1 and ") + KindFilterSql(newSx)
                                 + QStringLiteral(")"),
                             {*id})
                        .toBool();
        if (!valid) {
            ShowMessage(s.prompt, kNoChange);
            return false;
        }
        for (const QString& t : {QStringLiteral("yeGL"), QStringLiteral("pzGL")})
            steps.push_back({QStringLiteral("UPDATE %1 SET fzdm1 = ?2, fzsx = 0 WHERE ").arg(t) + lacking, {code, *id},
                             t + QStringLiteral(" %1 行转到辅助科目 ") + auxName(c, *id)});
    }
    kjsxUpdate();
    // Quantity defaults are added only when the account gains quantities, never when it keeps or
    // loses them.
    if (CarriesQuantity(newSx) && !CarriesQuantity(oldSx))
        for (Step& st : quantityDefaults(code))
            steps.push_back(st);
    // The kind moves go last so the fzdm1 statements above still find the old-kind accounts that
    // keptKinds relies on.
    steps.insert(steps.end(), moves.begin(), moves.end());
    return true;
}

QString leafConfirmation(const ChartAccount& a, bool leaf, const QString& leafText, const QString& parentText)
{
    // The confirmation text starts with the code and name on one line, then the leaf text or the
    // parent text.
    return a.dm + QStringLiteral(" ") + a.mc + QStringLiteral("\n") + QStringLiteral("\n") + (leaf ? leafText : parentText);
}

// Always returns false, so callers can return its result directly. noChange adds a second message.
bool failWith(Prompt& prompt, const DbError& e, bool noChange = false)
{
    ShowMessage(prompt, kFailure + QString::fromUtf8(e.what()));
    if (noChange)
        ShowMessage(prompt, kNoChange);
    return false;
}

} // namespace

// mode 0: postings on the code itself. mode 1: postings on its parent. mode -1: postings on strict
// descendants only. mode -2: postings on the code or its descendants. Any other mode returns
// false. pzGL is checked before yeGL.
bool IsAccountUsed(Connection& c, const QString& code, int mode, const QString& kjgs)
{
    QString cond;
    Params p;
    switch (mode) {
    case 0:
        cond = QStringLiteral("kjdm = ?1");
        p = {code};
        break;
    case 1: {
        QString parent;
        if (!kjgs.isEmpty())
            parent = ParentCode(kjgs, code);
        else
            parent = c.scalar(QStringLiteral("select dm from kjkmGL where length(dm) < length(?1) and substr(?1, 1, length(dm)) = dm "
                                             "order by length(dm) desc limit 1"),
                              {code})
                         .toString();
        // A level-1 code has no parent, so it counts as unused.
        if (parent.isEmpty())
            return false;
        cond = QStringLiteral("kjdm = ?1");
        p = {parent};
        break;
    }
    case -1:
    case -2:
        cond = subtreeCondition(QStringLiteral("kjdm"), 1, 2, mode == -1);
        p = {code, upperBound(code)};
        break;
    default:
        return false;
    }
    for (const QString& t : {QStringLiteral("pzGL"), QStringLiteral("yeGL")})
        if (c.scalar(QStringLiteral("select exists(select 1 from %1 where %2)").arg(t, cond), p).toBool())
            return true;
    return false;
}

void RefreshLeafFlag(Connection& c, const QString& code, QStringList* changed)
{
    // A null result means the code is not in the chart, and nothing is written.
    const QVariant mj = c.scalar(QStringLiteral("select mj from kjkmGL where dm = ?1"), {code});
    if (mj.isNull())
        return;
    const bool leaf = !hasDescendants(c, code);
    // Writes only when the stored flag differs from whether the code has descendants.
    if ((mj.toInt() != 0) != leaf)
        setLeaf(c, code, leaf, changed);
}

void RefreshLeafFlagsUnder(Connection& c, const QString& top, QStringList* changed)
{
    // The range includes top itself, so its own flag is refreshed along with everything below it.
    refreshSorted(c, QStringLiteral(" where ") + subtreeCondition(QStringLiteral("dm"), 1, 2, false), {top, upperBound(top)}, changed);
}

void RefreshAllLeafFlags(Connection& c, QStringList* changed) { refreshSorted(c, QString(), {}, changed); }

QString ChartCodeChangeNote()
{
    return QStringLiteral("注意：期末结转的定义（期末处理）和报表的设计都按会计科目代码取数，"
                          "它们预设的是默认的科目代码。增加或修改了科目代码之后，请检查期末结转定义和报表公式是否仍然正确。");
}

std::optional<ChartAccount> ReadAccount(Connection& c, const QString& code)
{
    Statement st(c, QStringLiteral("select dm, mc, bz, lb, fx, sx, hb from kjkmGL where dm = ?1"), {code});
    if (!st.step())
        return std::nullopt;
    ChartAccount a;
    a.dm = st.value(0).toString();
    a.mc = st.value(1).toString();
    a.bz = st.value(2).toString();
    a.lb = st.value(3).toInt();
    a.fx = st.value(4).toInt();
    a.sx = st.value(5).toInt();
    // hb is reduced to 0/1, as writeRow also does.
    a.hb = st.value(6).toInt() != 0 ? 1 : 0;
    return a;
}

bool ReadChart(DatasetVar& rows, const QString& file)
{
    return OpenQuery(rows, file, QStringLiteral("select * from kjkmGL order by dm"));
}

std::vector<int> FilterChart(const Dataset& rows, const QString& text)
{
    // The filter searches code, the two name-derived codes (py, wb) and the name, with the text
    // trimmed first.
    const PickFilter filter(rows, {QStringLiteral("dm"), QStringLiteral("py"), QStringLiteral("wb"), QStringLiteral("mc")});
    return filter.matching(text.trimmed());
}

bool SaveAccount(const Session& s, const AccountSetContext& set, ChartDialogMode mode, const ChartAccount& oldIn,
                 const ChartAccount& edited, const ChartQuestions& q, ChartChangeReport* reportOut, QString* savedCode)
{
    ChartChangeReport local;
    // A local report stands in when the caller passes none, so r can be written to without checks.
    ChartChangeReport& r = reportOut ? *reportOut : local;
    Prompt& prompt = s.prompt;
    const QString& kjgs = set.kjgs;
    // The trimmed copy is the one validated, compared and written.
    const ChartAccount a = TrimmedAccount(edited);
    const std::unique_ptr<Connection> conn = openBooks(set.dbname, prompt);
    if (!conn)
        return false;
    Connection& c = *conn;
    try {
        if (mode == ChartDialogMode::Add) {
            const QString v = ValidateChartAccount(kjgs, a, levelOneOf(c, kjgs, a.dm), true);
            if (!v.isEmpty()) {
                ShowMessage(prompt, v);
                return false;
            }
            // Duplicate codes are refused before any question about moving postings.
            if (codeExists(c, a.dm)) {
                ShowMessage(prompt, QStringLiteral("非法：该代码已经存在，不能增加！"));
                return false;
            }
            const QString parent = ParentCode(kjgs, a.dm);
            std::optional<ChartAccount> parentRow;
            if (!parent.isEmpty()) {
                parentRow = ReadAccount(c, parent);
                if (!parentRow) {
                    ShowMessage(prompt, QStringLiteral("非法：该代码的上级不存在，不能增加！"));
                    return false;
                }
            }
            // Adding under a parent that has its own postings moves those postings to the new
            // child, which becomes the last-level account.
            const bool move = parentRow && IsAccountUsed(c, parent, 0);
            if (move) {
                const QString title = QStringLiteral("要在已使用的科目下增加下级科目：") + a.dm + QStringLiteral(" ") + a.mc;
                if (!q.confirmMoveToChild || !q.confirmMoveToChild(title)) {
                    ShowMessage(prompt, kNoChange);
                    return false;
                }
                // The new child must have the parent's property, because the parent's rows carry
                // it.
                if (parentRow->sx != a.sx) {
                    ShowMessage(prompt, QStringLiteral("要增加的那个代码的核算属性一定要与其上级保持一致！"));
                    ShowMessage(prompt, kNoChange);
                    return false;
                }
            }
            try {
                // The working report w is merged into r only after the commit, so a failure leaves
                // the caller's report untouched.
                ChartChangeReport w;
                Transaction t(c);
                if (move) {
                    w.movedYeGL = c.exec(QStringLiteral("UPDATE yeGL SET kjdm = ?1 WHERE kjdm = ?2"), {a.dm, parent});
                    w.movedPzGL = c.exec(QStringLiteral("UPDATE pzGL SET kjdm = ?1 WHERE kjdm = ?2"), {a.dm, parent});
                    followPostings(c, parent, a.dm, w);
                }
                writeRow(c, kjgs, a, true);
                // The parent is refreshed after the insert, so it becomes mj = 0 once it has a
                // child.
                RefreshLeafFlag(c, a.dm, &w.leafFlagsChanged);
                if (!parent.isEmpty())
                    RefreshLeafFlag(c, parent, &w.leafFlagsChanged);
                t.commit();
                r.movedPzGL += w.movedPzGL;
                r.movedYeGL += w.movedYeGL;
                r.leafFlagsChanged << w.leafFlagsChanged;
                r.notes << w.notes;
            } catch (const DbError& e) {
                // When postings were to move, the failure also says nothing was changed.
                return failWith(prompt, e, move);
            }
            r.notes << ChartCodeChangeNote();
            if (savedCode)
                *savedCode = a.dm;
            ShowMessage(prompt, QStringLiteral("增加成功！"));
            return true;
        }

        // Modify.
        const ChartAccount old = TrimmedAccount(oldIn);
        // Every compared field is unchanged, so there is nothing to save.
        if (old.dm == a.dm && old.mc == a.mc && old.lb == a.lb && old.fx == a.fx && old.hb == a.hb && old.sx == a.sx
            && old.bz == a.bz) {
            ShowMessage(prompt, QStringLiteral("未做任何修改！"));
            return false;
        }
        // The account is read by its old code; if another edit removed it, the save stops.
        const std::optional<ChartAccount> stored = ReadAccount(c, old.dm);
        if (!stored) {
            ShowMessage(prompt, kFailure + QStringLiteral("会计科目 ") + old.dm + QStringLiteral(" 已不在科目表中。"));
            return false;
        }
        const bool codeChanged = old.dm != a.dm;
        // The old subtree is deleted, so a new code inside it (for example, 1001 → 100101) would
        // lose its own parent.
        if (codeChanged && a.dm.startsWith(old.dm)) {
            ShowMessage(prompt, QStringLiteral("不允许将上级直接变成下级！"));
            return false;
        }
        const bool leaf = !hasDescendants(c, old.dm);
        // This hint does not stop the save.
        if (!codeChanged && a.sx > 0 && !leaf)
            ShowMessage(prompt, QStringLiteral("提示【不是错误】：\n\n对不是末级的科目设置属性，不会起作用， \n        "
                                               "[ 注：可以设置，只是不起作用！]\n\n只有对末级的科目设置属性，才会起作用。"));

        // A code change deletes the old code and its whole subtree and inserts the new row. It is
        // allowed only when nothing in the old subtree has postings (mode -2).
        if (codeChanged) {
            if (!AskYesNo(prompt, leafConfirmation(old, leaf, QStringLiteral("这个代码被修改，意味着：该代码将被删除，确认吗？"),
                                                   QStringLiteral("这个代码有下级科目，它被修改，意味着：") + QStringLiteral("\n")
                                                       + QStringLiteral("该代码及其下级都将被删除，确认吗？"))))
                return false;
            if (IsAccountUsed(c, old.dm, -2)) {
                ShowMessage(prompt, old.dm + QStringLiteral(" ") + old.mc + QStringLiteral("\n") + QStringLiteral("\n")
                                        + QStringLiteral("非法：该代码或其下级已经使用过，不能修改！"));
                return false;
            }
            // The old subtree is going: the level-1 ancestor of the new code is read as it will be.
            std::optional<LevelOneValues> top;
            // A level-1 ancestor that lies inside the old subtree will be deleted, so validation
            // gets no level-one values.
            if (!TopCode(kjgs, a.dm).startsWith(old.dm))
                top = levelOneOf(c, kjgs, a.dm);
            const QString v = ValidateChartAccount(kjgs, a, top, true);
            if (!v.isEmpty()) {
                ShowMessage(prompt, v);
                return false;
            }
            const QString prefix = a.dm + QStringLiteral(" ") + a.mc + QStringLiteral("\n") + QStringLiteral("\n");
            if (codeExists(c, a.dm)) {
                ShowMessage(prompt, prefix + QStringLiteral("非法：修改后的这个代码已经存在，不能增加！"));
                return false;
            }
            const QString parent = ParentCode(kjgs, a.dm);
            if (!parent.isEmpty()) {
                // A parent inside the old subtree will be deleted, so it counts as missing.
                if (!codeExists(c, parent) || parent.startsWith(old.dm)) {
                    ShowMessage(prompt, prefix + QStringLiteral("非法：修改后的这个代码的上级不存在，不能增加！"));
                    return false;
                }
                // Unlike Add, a code change never moves postings, so a parent with postings is
                // refused.
                if (IsAccountUsed(c, parent, 0)) {
                    ShowMessage(prompt, QStringLiteral("非法：修改后的这个代码的上级已经使用，不能增加下级了！"));
                    return false;
                }
            }
            QStringList cards;
            try {
                ChartChangeReport w;
                Transaction t(c);
                w.deletedAccounts = c.exec(QStringLiteral("delete from kjkmGL where ") + subtreeCondition(QStringLiteral("dm"), 1, 2, false),
                                           {old.dm, upperBound(old.dm)});
                writeRow(c, kjgs, a, true);
                // The old top's subtree is refreshed so the old parent can become a leaf. The new
                // top's subtree is refreshed as well when it is a different one.
                RefreshLeafFlagsUnder(c, TopCode(kjgs, old.dm), &w.leafFlagsChanged);
                if (TopCode(kjgs, a.dm) != TopCode(kjgs, old.dm))
                    RefreshLeafFlagsUnder(c, TopCode(kjgs, a.dm), &w.leafFlagsChanged);
                rewriteSubtree(c, kjgs, a, w);
                // Runs after the delete and insert, so its not-exists checks see the final chart.
                afterCodesRemoved(c, old.dm, w, cards);
                t.commit();
                r.deletedAccounts += w.deletedAccounts;
                r.leafFlagsChanged << w.leafFlagsChanged;
                r.notes << w.notes;
            } catch (const DbError& e) {
                return failWith(prompt, e);
            }
            r.notes << ChartCodeChangeNote();
            if (savedCode)
                *savedCode = a.dm;
            ShowMessage(prompt, QStringLiteral("修改成功！"));
            showCards(prompt, cards);
            return true;
        }

        const QString v = ValidateChartAccount(kjgs, a, levelOneOf(c, kjgs, a.dm), false);
        if (!v.isEmpty()) {
            ShowMessage(prompt, v);
            return false;
        }
        std::vector<Step> steps;
        // The stored property decides what the data carry, whatever the dialog was opened with.
        const int oldSx = stored->sx;
        // Planning runs only when the stored property changes and the account itself has postings;
        // otherwise the row is simply rewritten.
        if (oldSx != a.sx && IsAccountUsed(c, a.dm, 0)) {
            ChartAccount from = old;
            from.sx = oldSx;
            if (!planPropertyChange(s, c, from, a, q, steps))
                return false;
        }
        try {
            ChartChangeReport w;
            Transaction t(c);
            // Steps run in their planned order, inside the transaction.
            for (const Step& st : steps) {
                const int n = c.exec(st.sql, st.params);
                if (!st.note.isEmpty() && n > 0)
                    w.notes << QString(st.note).replace(QStringLiteral("%1"), QString::number(n));
            }
            // Throws if the row vanished between the checks and the update.
            writeRow(c, kjgs, a, false);
            rewriteSubtree(c, kjgs, a, w);
            t.commit();
            r.notes << w.notes;
        } catch (const DbError& e) {
            return failWith(prompt, e);
        }
        if (savedCode)
            *savedCode = a.dm;
        // The extra guidance is shown only when a property is set for the first time.
        if (oldSx == 0 && a.sx > 0)
            ShowMessage(prompt, QStringLiteral("修改成功！\r\n\r\n你设置了 [") + KindName(a.sx) + QStringLiteral("] 属性，")
                                    + QStringLiteral("\r") + QStringLiteral("\n")
                                    + QStringLiteral("现在可去右侧的 【辅助科目】 处点击 [增加]，") + QStringLiteral("\r")
                                    + QStringLiteral("\n") + QStringLiteral("\n") + QStringLiteral("然后在 [") + AuxKindName(a.sx)
                                    + QStringLiteral("] 类别里增加实际的名称，以便今后使用。"));
        else
            ShowMessage(prompt, QStringLiteral("修改成功！"));
        return true;
    } catch (const DbError& e) {
        return failWith(prompt, e);
    }
}

bool DeleteAccount(const Session& s, const AccountSetContext& set, const QString& codeIn, ChartChangeReport* reportOut)
{
    ChartChangeReport local;
    ChartChangeReport& r = reportOut ? *reportOut : local;
    Prompt& prompt = s.prompt;
    const QString code = codeIn.trimmed();
    const std::unique_ptr<Connection> conn = openBooks(set.dbname, prompt);
    if (!conn)
        return false;
    Connection& c = *conn;
    try {
        // An empty code is not looked up, and gets the same "select an account" message as an
        // unknown code.
        const std::optional<ChartAccount> row = code.isEmpty() ? std::nullopt : ReadAccount(c, code);
        if (!row) {
            ShowMessage(prompt, QStringLiteral("请先选择一个会计科目！"));
            return false;
        }
        const bool leaf = !hasDescendants(c, code);
        if (!AskYesNo(prompt, leafConfirmation(*row, leaf, QStringLiteral("确实要删除该科目吗？"),
                                               QStringLiteral("删除上级科目，其下级也将被一并删除，确认吗？"))))
            return false;
        const QString parent = ParentCode(set.kjgs, code);
        bool moveBack = false;
        if (IsAccountUsed(c, code, -2)) {
            // family counts the parent's subtree including the parent. For example, parent 1001
            // with only child 100101 gives 2, so the delete is allowed; with a sibling 100102 it
            // gives 3, so it is refused.
            const qint64 family = parent.isEmpty()
                ? 0
                : c.scalar(QStringLiteral("select count(*) from kjkmGL where ") + subtreeCondition(QStringLiteral("dm"), 1, 2, false),
                           {parent, upperBound(parent)})
                      .toLongLong();
            // A used subtree can be deleted only when the code is a leaf and is its parent's only
            // child. Its postings then move back to the parent.
            if (parent.isEmpty() || family > 2 || !leaf) {
                ShowMessage(prompt, QStringLiteral(
                    "非法：该代码或其下级已经使用过，不能删除！\r\r注意：[日常业务－－凭证输入]中该科目有凭证、或者\r　　　[基础设置－－初始余额输入]中该科目有数据，\r　　　均表示使用过！\r\r完成以下工作才能删除该科目[即：让它恢复到未使用状态]\r　　　在[凭证输入]中有该科目的凭证改为别的科目、\r　　　在[初始余额输入]中把该科目数据输入0并保存。\r\r如果以前运行了第12月份的期末处理，则该代码已进入下年度了，\r　　　那么在完成上述步骤后，应再运行第12月份的期末处理，\r　　　才能清除掉该代码的下年度数据！"));
                return false;
            }
            moveBack = true;
        }
        QStringList cards;
        try {
            ChartChangeReport w;
            Transaction t(c);
            if (moveBack) {
                // The postings return to the parent first, then the dedications follow them. Both
                // happen before the delete.
                w.movedYeGL = c.exec(QStringLiteral("UPDATE yeGL SET kjdm = ?1 WHERE (kjdm = ?2)"), {parent, code});
                w.movedPzGL = c.exec(QStringLiteral("UPDATE pzGL SET kjdm = ?1 WHERE (kjdm = ?2)"), {parent, code});
                followPostings(c, code, parent, w);
            }
            w.deletedAccounts = c.exec(QStringLiteral("delete from kjkmGL where ") + subtreeCondition(QStringLiteral("dm"), 1, 2, false),
                                       {code, upperBound(code)});
            // The parent has just lost its only child here, so the refresh makes it a leaf again.
            if (!parent.isEmpty())
                RefreshLeafFlag(c, parent, &w.leafFlagsChanged);
            // Runs after the delete so that only codes really gone are cleared.
            afterCodesRemoved(c, code, w, cards);
            t.commit();
            r.movedPzGL += w.movedPzGL;
            r.movedYeGL += w.movedYeGL;
            r.deletedAccounts += w.deletedAccounts;
            r.leafFlagsChanged << w.leafFlagsChanged;
            r.notes << w.notes;
        } catch (const DbError& e) {
            return failWith(prompt, e);
        }
        ShowMessage(prompt, QStringLiteral("删除成功！"));
        showCards(prompt, cards);
        return true;
    } catch (const DbError& e) {
        return failWith(prompt, e);
    }
}

} // namespace korvel
