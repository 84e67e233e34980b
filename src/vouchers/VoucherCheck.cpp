/*
 * Checks an account set's books and repairs what it can, writing every finding to a memo as lines
 * marked ▲, △ or ☆, which are counted as errors, hints and repairs. RunVoucherCheck calls
 * CheckAccountSet for each ticked set. CheckAccountSet reads the registry row, opens the books and
 * drives a Checker through its checks in a fixed order, after loading the chart and auxiliary
 * tables into caches. Each repair runs in its own transaction through Checker::repair, so one
 * failed repair leaves the others standing. Checks that repair those tables read the caches again.
 */
#include "vouchers/VoucherCheck.h"

#include "basics/QuickCodes.h"
#include "books/Codes.h"
#include "books/Kinds.h"
#include "database/Database.h"
#include "database/MyDBUtils.h"
#include "database/StoredQueries.h"
#include "foundation/Gbk.h"
#include "foundation/Prompt.h"
#include "foundation/ReportFileNames.h"
#include "foundation/Rounding.h"
#include "foundation/Settings.h"
#include "vouchers/AutoVoucherDefinitions.h"
#include "vouchers/RenumberVouchers.h"
#include "vouchers/VoucherRules.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <tuple>
#include <vector>

namespace korvel {

namespace {

const QString kEmpty;
const QString kChartAdvice = QStringLiteral("　　处理方法：请在[基础设置－会计科目与辅助科目设置]中修改。");
const QString kAuxAdvice = QStringLiteral("　　处理方法：请在[基础设置－辅助科目设置]中修改。");
const QString kDefinitionsAt = QStringLiteral("　　[基础设置-期末自动生成凭证设置]中：");

// Formats a voucher as year.month #number, the form the memo lines use to point at one voucher.
QString Voucher(int y, int m, qint64 p) { return QStringLiteral("%1.%2 #%3").arg(y).arg(m).arg(p); }
QString Num(double v) { return ShortestNumberText(v); }
// Rounds to cents before the shortest text, so float residue beyond cents does not show.
QString Money(double v) { return ShortestNumberText(RoundAmount(v)); }

// Code and name in a column of 20 GBK bytes.
QString Column20(const QString& text)
{
    // Both the cut and the padding count GBK bytes, so a Chinese character takes two of the 20
    // columns.
    QString cut = GbkLeft(text, 20);
    return cut + QString(20 - GbkLength(cut), QLatin1Char(' '));
}

// Holds the registry fields this check uses; dbname and kjgs are trimmed on read, and the others
// are kept as stored.
struct RegistryRow {
    QString mc, dbname, dwmc, dwzg, dwkj, dwjz, dwsh, kjgs;
    int beginYear = 0, beginMonth = 0, jzYear = 0, jzMonth = 0;
};

// Opens its own connection to the system database and returns nullopt when no row has this id.
std::optional<RegistryRow> ReadRegistry(const Session& s, qint64 id)
{
    Connection sys(s.app.systemDb());
    Statement st(sys,
                 QStringLiteral("select mc, dbname, dwmc, dwzg, dwkj, dwjz, dwsh, kjgs, beginYear, beginMonth, jzYear, jzMonth "
                                "from ztGL where id = ?1"),
                 {id});
    if (!st.step())
        return std::nullopt;
    RegistryRow r;
    r.mc = st.value(0).toString();
    r.dbname = st.value(1).toString().trimmed();
    r.dwmc = st.value(2).toString(), r.dwzg = st.value(3).toString(), r.dwkj = st.value(4).toString();
    r.dwjz = st.value(5).toString(), r.dwsh = st.value(6).toString();
    r.kjgs = st.value(7).toString().trimmed();
    r.beginYear = st.value(8).toInt(), r.beginMonth = st.value(9).toInt();
    r.jzYear = st.value(10).toInt(), r.jzMonth = st.value(11).toInt();
    return r;
}

// One kjkmGL row, with its text fields trimmed; mj and hb are read as nonzero flags.
struct Account {
    qint64 id = 0;
    QString dm, mc, py, wb;
    int jc = 0, lb = 0, fx = 0, sx = 0;
    bool mj = false, hb = false;
};

// The name and sx of one fzkmGL row, kept by id in Checker's aux_.
struct Aux {
    QString mc;
    int sx = 0;
};

// Codes are matched trimmed and lower-cased, so ' 1001 ' and '1001' find the same account;
// ColumnKey builds the same key straight from a column's bytes for ASCII codes.
QByteArray Key(const QString& code) { return code.trimmed().toLower().toUtf8(); }

// Runs the checks of one account set over one open connection, appending to the memo it was given.
// chart_, byCode_ and aux_ cache kjkmGL and fzkmGL. readChart and readAux must run before the
// checks, and the checks that repair those tables read them again. Every reference it holds must
// outlive it.
class Checker {
public:
    Checker(const Session& s, qint64 id, const RegistryRow& r, const VoucherCheckRequest& q, Connection& c, QStringList& memo)
        : s_(s)
        , id_(id)
        , r_(r)
        , q_(q)
        , c_(c)
        , memo_(memo)
    {
        // The filter of the months checked, its values ?1 year, ?2 and ?3 the months.
        f_ = QStringLiteral("(year = ?1 and month >= ?2 and month <= ?3)");
        // Queries that append f_ must bind fParams_ in this order: year, first month, last month.
        fParams_ = {q.year, q.fromMonth, q.toMonth};
    }

    // Set by repair when any repair rolls back; CheckAccountSet then reports the set failed.
    bool failed = false;

    void readChart()
    {
        // Cleared first so that a re-read after a repair replaces the cache instead of adding to
        // it.
        chart_.clear();
        byCode_.clear();
        // Ordered by dm because chart() relies on it: a code followed by a longer code it prefixes
        // is taken as having children.
        Statement st(c_, QStringLiteral("select id, dm, mc, py, wb, jc, mj, lb, fx, sx, hb from kjkmGL order by dm"));
        while (st.step()) {
            Account a;
            a.id = st.value(0).toLongLong();
            a.dm = st.value(1).toString().trimmed();
            a.mc = st.value(2).toString().trimmed();
            a.py = st.value(3).toString().trimmed();
            a.wb = st.value(4).toString().trimmed();
            a.jc = st.value(5).toInt();
            a.mj = st.value(6).toInt() != 0;
            a.lb = st.value(7).toInt(), a.fx = st.value(8).toInt(), a.sx = st.value(9).toInt();
            a.hb = st.value(10).toInt() != 0;
            chart_.push_back(a);
        }
        // Indices are filled only after the vector is complete; when two codes give the same key,
        // the later row's index wins, since QHash::insert replaces.
        for (size_t i = 0; i < chart_.size(); ++i)
            byCode_.insert(Key(chart_[i].dm), i);
    }

    void readAux()
    {
        aux_.clear();
        Statement st(c_, QStringLiteral("select id, mc, sx from fzkmGL"));
        while (st.step())
            aux_.insert(st.value(0).toLongLong(), {st.value(1).toString().trimmed(), st.value(2).toInt()});
    }

    const Account* account(const QString& code) const
    {
        // Gives nullptr when the code, trimmed and lower-cased, is not in the chart.
        const auto it = byCode_.constFind(Key(code));
        return it == byCode_.cend() ? nullptr : &chart_[*it];
    }

    // Runs one repair in a transaction of its own: its ☆ lines only once committed; a failure rolls
    // it back and says so.
    void repair(const std::function<QStringList()>& write)
    {
        try {
            Transaction t(c_);
            const QStringList done = write();
            t.commit();
            memo_ << done;
        } catch (const DbError& e) {
            // Only DbError is caught here, so the check carries on with its next step, and failed
            // makes the whole set report Failed.
            failed = true;
            memo_ << QStringLiteral("　▲错误：修复没有完成，该项数据没有改变：")
                  << QStringLiteral("　　")
                        + (e.kind == DbFailure::Busy ? QStringLiteral("账套数据正被他人使用，请其退出后再检查。") : QString::fromUtf8(e.what()));
        }
    }

    void accountSetInfo()
    {
        // One hint covers all five fields; the loop returns at the first blank one.
        for (const QString& v : {r_.dwmc, r_.dwzg, r_.dwkj, r_.dwjz, r_.dwsh})
            if (v.trimmed().isEmpty()) {
                memo_ << QStringLiteral("　△提示：") << QStringLiteral("　　单位名称/单位主管/会计主管/记账/审核人有的未输入。") << kEmpty
                      << QStringLiteral("　　处理方法：") << QStringLiteral("　　这些信息不是很重要，但在制作报表时可能有用，")
                      << QStringLiteral("　　可以在 [账套管理－修改账套信息] 中补充输入。");
                return;
            }
    }

    void chart();
    void auxiliaries();
    void fixedAssets();
    void openings();
    void definitions();
    void reportDefinition();
    void incomeExpenseSide();
    void incomeExpense();
    void vouchers();
    void renumber();

private:
    void noticed(const QString& zy0, const QStringList& text);
    void movePeriodless();
    void frozenProperties(const std::vector<QStringList>& voucherLists);

    const Session& s_;
    qint64 id_;
    const RegistryRow& r_;
    const VoucherCheckRequest& q_;
    Connection& c_;
    QStringList& memo_;
    QString f_;
    Params fParams_;
    std::vector<Account> chart_;
    QHash<QByteArray, size_t> byCode_;
    QHash<qint64, Aux> aux_;
};

void Checker::chart()
{
    // An empty chart ends the chart checks here, since there is nothing to repair.
    if (chart_.empty()) {
        memo_ << QStringLiteral("　▲错误　　：会计科目表为空！") << QStringLiteral("　　处理方法：请在[基础设置－会计科目与辅助科目设置]中设置。");
        return;
    }
    int total = 0;
    // The allowed code length is the sum of the nonzero digits in kjgs. For example, digits 4, 2
    // and 2 allow 8 characters, so a 9-character code is reported as too long.
    for (const QChar ch : r_.kjgs)
        total += ch.digitValue() > 0 ? ch.digitValue() : 0;

    struct Change {
        qint64 id;
        QString py, wb;
        int jc;
        bool mj;
    };
    std::vector<Change> changes;
    int codesFilled = 0, levels = 0;
    QStringList leafLines;
    bool emptyCode = false, emptyName = false, debitSide = false, creditSide = false, monetary = false;
    QString monetaryPair;
    for (size_t i = 0; i < chart_.size(); ++i) {
        Account& a = chart_[i];
        // Each Change starts as the stored values, and only one that ends up differing is written.
        Change ch{a.id, a.py, a.wb, a.jc, a.mj};
        if (ch.py.isEmpty())
            ch.py = PinyinCode(a.mc, 1, 6);
        if (ch.wb.isEmpty())
            ch.wb = WubiCode(a.mc, 1, 6);
        // A name beginning 银行 whose pinyin code does not already start with yh gets a pinyin code
        // that does.
        if (a.mc.left(2) == QStringLiteral("银行") && !ch.py.startsWith(QStringLiteral("yh")))
            ch.py = QStringLiteral("yh") + PinyinCode(a.mc, 3, 2);
        // An empty code gets level 0, as does one that CodeLevel rejects; jc is still written as
        // at least 1.
        const int level = a.dm.isEmpty() ? 0 : CodeLevel(r_.kjgs, a.dm);
        ch.jc = level > 1 ? level : 1;
        if (!a.dm.isEmpty()) {
            if (a.dm.size() > total)
                memo_ << QStringLiteral("　▲错误　　：会计科目表中代码[") + a.dm + QStringLiteral("]太长！") << kChartAdvice;
            else if (level == 0)
                memo_ << QStringLiteral("　▲错误　　：会计科目表中代码[") + a.dm + QStringLiteral("]不符合编码规则！") << kChartAdvice;
            // The parent is looked up through byCode_, so a code above level 1 whose parent is not
            // in the chart is reported.
            const QString parent = level > 1 ? ParentCode(r_.kjgs, a.dm) : QString();
            if (!parent.isEmpty() && !account(parent))
                memo_ << QStringLiteral("　▲错误　　：会计科目表中代码 [") + a.dm + QStringLiteral("] 没有上一级！") << kChartAdvice;
        }
        // Codes in order: a code with children is followed by the first of them.
        const bool hasChild = i + 1 < chart_.size() && chart_[i + 1].dm.size() > a.dm.size() && chart_[i + 1].dm.startsWith(a.dm);
        ch.mj = !hasChild;
        // Catches a non-monetary code whose previous row is monetary and a prefix of it; only the
        // last such pair found is named in the message.
        if (i > 0 && chart_[i - 1].hb && !a.hb && !chart_[i - 1].dm.isEmpty() && a.dm.startsWith(chart_[i - 1].dm))
            monetaryPair = QStringLiteral("[") + a.dm + QLatin1Char(' ') + a.mc + QStringLiteral("]");
        emptyCode = emptyCode || a.dm.isEmpty();
        emptyName = emptyName || a.mc.isEmpty();
        debitSide = debitSide || a.fx == 0;
        creditSide = creditSide || a.fx == 1;
        monetary = monetary || a.hb;
        // Only with the categoryDirection switch: categories 1, 2 and 3 are flagged when fx is 0,
        // and categories 4 and 5 when fx is 1, as the message's rule states.
        if (q_.switches.categoryDirection
            && (((a.lb == 1 || a.lb == 2 || a.lb == 3) && a.fx == 0) || ((a.lb == 4 || a.lb == 5) && a.fx == 1)))
            memo_ << QStringLiteral("　△提示：") << kEmpty
                  << QStringLiteral("　　错误　　：会计科目表中代码[") + a.dm + QStringLiteral("]的类别与方向不相配！")
                  << QStringLiteral("　　正常规则：负债、权益、收入类科目正常余额方向应为贷方，")
                  << QStringLiteral("　　　　　　　成本、费用　　　类科目正常余额方向应为借方。") << kChartAdvice;
        if (ch.py != a.py || ch.wb != a.wb || ch.jc != a.jc || ch.mj != a.mj) {
            // Counts for the ☆ lines; each changed row adds at most one to each count.
            codesFilled += ch.py != a.py || ch.wb != a.wb;
            levels += ch.jc != a.jc;
            if (ch.mj != a.mj)
                leafLines << QStringLiteral("　☆会计科目[") + a.dm + QStringLiteral("]的末级标志已更正为：")
                        + (ch.mj ? QStringLiteral("是") : QStringLiteral("否"));
            changes.push_back(ch);
        }
    }
    if (emptyCode)
        memo_ << QStringLiteral("　▲错误　　：会计科目表中有代码为空的。") << kChartAdvice;
    if (emptyName)
        memo_ << QStringLiteral("　▲错误　　：会计科目表中有名称为空的。") << kChartAdvice;
    // Flagged when no account at all is debit-normal, or none is credit-normal.
    if (!(debitSide && creditSide))
        memo_ << QStringLiteral("　▲错误　　：会计科目表中正常余额方向设置错误。") << kChartAdvice;
    const QStringList setMonetary{QStringLiteral("　　处理方法："), QStringLiteral("  　请在[基础设置－会计科目与辅助科目设置]中，"),
                                  QStringLiteral("  　对：[现金、银行存款、其他货币资金]等科目，")};
    if (!monetary)
        memo_ << QStringLiteral("　▲错误　　：") << QStringLiteral("　　你没有选择货币性科目，这样你无法制作现金流量表。") << kEmpty << setMonetary
              << QStringLiteral("  　将它们的货币属性设置为：是");
    if (!monetaryPair.isEmpty())
        memo_ << QStringLiteral("　▲错误　　：") << QStringLiteral("　　存在以下情况：") << QStringLiteral("　　某些货币性科目的货币属性没有设置为 [是]，或者：")
              << QStringLiteral("　　不该是货币性的科目却设置为货币性质，") << QStringLiteral("　　这两种情况都会影响流量表的正确性。") << kEmpty << setMonetary
              << QStringLiteral("  　将它们的上级、下级的货币属性都设置为：是") << QStringLiteral("　　或者：")
              << QStringLiteral("　　将不该是货币性的科目的货币属性设置为：否") << kEmpty
              << QStringLiteral("　　可去检查：") + monetaryPair + QStringLiteral("所在的上下级科目。");
    if (changes.empty())
        return;
    // All changed rows go into one repair, so they are written together or not at all.
    repair([&] {
        Statement update(c_, QStringLiteral("update kjkmGL set py = ?1, wb = ?2, jc = ?3, mj = ?4 where id = ?5"));
        for (const Change& ch : changes) {
            update.rebind({ch.py, ch.wb, ch.jc, ch.mj ? 1 : 0, ch.id});
            update.step();
        }
        QStringList done;
        if (codesFilled > 0)
            done << QStringLiteral("　☆已补全或更正%1个会计科目的拼音码、五笔码。").arg(codesFilled);
        if (levels > 0)
            done << QStringLiteral("　☆已更正%1个会计科目的级次。").arg(levels);
        return done << leafLines;
    });
    // Re-read so that later checks (fixedAssets uses mj) see the stored flags, whether or not the
    // repair committed.
    readChart();
}

void Checker::auxiliaries()
{
    struct Row {
        qint64 id;
        int bh;
        QString mc, py, wb, wbMC;
        int sx;
    };
    std::vector<Row> rows;
    {
        // The survivor search below compares ids, so it does not depend on this order.
        Statement st(c_, QStringLiteral("select id, bh, mc, py, wb, sx, wbMC from fzkmGL order by bh, mc, id"));
        while (st.step())
            rows.push_back({st.value(0).toLongLong(), st.value(1).toInt(), st.value(2).toString().trimmed(), st.value(3).toString().trimmed(),
                            st.value(4).toString().trimmed(), st.value(6).toString().trimmed(), st.value(5).toInt()});
    }
    int kinds = 0, currencies = 0, codes = 0;
    bool emptyName = false;
    std::vector<Row> changed;
    // The lowest id of each kind and name keeps the references of the others.
    QHash<QPair<int, QString>, qint64> survivor;
    for (const Row& r : rows) {
        // Rows are grouped by canonical kind and name, so rows that differ only in a non-canonical
        // bh still merge; rows with an empty name get no survivor.
        const auto key = qMakePair(CanonicalKind(r.bh), r.mc);
        if (!r.mc.isEmpty() && (!survivor.contains(key) || r.id < survivor.value(key)))
            survivor.insert(key, r.id);
    }
    // std::map keeps the merges in order of the kept id, so the ☆ lines come out in that order.
    std::map<qint64, std::vector<qint64>> duplicates;  // survivor → the others
    for (const Row& r : rows) {
        Row n = r;
        n.bh = CanonicalKind(r.bh);
        if (r.mc.isEmpty())
            emptyName = true;
        // Only sx 1 keeps a currency name; any other row has wbMC cleared, and an sx 1 row without
        // a name is reported, not repaired.
        if (r.sx != 1)
            n.wbMC.clear();
        else if (r.wbMC.isEmpty())
            memo_ << QStringLiteral("　▲错误　　：") << QStringLiteral("　　辅助科目表中 ") + r.mc + QStringLiteral(" 设置了外币，却没有输入外币名称！")
                  << QStringLiteral("　　这样在[凭证输入－其他快捷]中将无法生成汇兑损益凭证！")
                  << QStringLiteral("　　处理方法：请在[基础设置－辅助科目设置]中补充输入外币名称。");
        if (n.py.isEmpty())
            n.py = AuxPinyinCode(r.mc);
        if (n.wb.isEmpty())
            n.wb = AuxWubiCode(r.mc);
        // A row with no survivor, such as one with an empty name, keeps itself and is never
        // merged.
        const qint64 keep = survivor.value(qMakePair(n.bh, r.mc), r.id);
        if (keep != r.id) {
            duplicates[keep].push_back(r.id);
            // Duplicates are not corrected themselves, because the merge below deletes them.
            continue;
        }
        if (n.bh != r.bh || n.wbMC != r.wbMC || n.py != r.py || n.wb != r.wb) {
            // Counts for the ☆ lines; one row may add to several of them.
            kinds += n.bh != r.bh;
            currencies += n.wbMC != r.wbMC;
            codes += n.py != r.py || n.wb != r.wb;
            changed.push_back(n);
        }
    }
    if (emptyName)
        memo_ << QStringLiteral("　▲错误　　：辅助科目表中有名称为空的记录！") << kAuxAdvice;
    if (!changed.empty())
        repair([&] {
            Statement update(c_, QStringLiteral("update fzkmGL set bh = ?1, wbMC = ?2, py = ?3, wb = ?4 where id = ?5"));
            for (const Row& n : changed) {
                update.rebind({n.bh, n.wbMC, n.py, n.wb, n.id});
                update.step();
            }
            QStringList done;
            if (kinds > 0)
                done << QStringLiteral("　☆已更正%1个辅助科目的类别。").arg(kinds);
            if (currencies > 0)
                done << QStringLiteral("　☆已清除%1个非外币辅助科目的外币名称。").arg(currencies);
            if (codes > 0)
                done << QStringLiteral("　☆已补全%1个辅助科目的拼音码、五笔码。").arg(codes);
            return done;
        });
    // The corrections commit before the merge starts, as a separate repair, so a failed merge
    // leaves the corrections in place.
    if (!duplicates.empty())
        repair([&] {
            // Every reference moves to the kept account before the duplicates go.
            const QStringList moves{QStringLiteral("update pzGL set fzdm1 = ?1 where fzdm1 = ?2"),
                                    QStringLiteral("update pzGL set fzdm2 = ?1 where fzdm2 = ?2"),
                                    QStringLiteral("update yeGL set fzdm1 = ?1 where fzdm1 = ?2"),
                                    QStringLiteral("update fzkmGL set f_fzdm1 = ?1 where f_fzdm1 = ?2"),
                                    QStringLiteral("update pzAutoDyGL2 set zdy_Fzdm1 = ?1 where zdy_Fzdm1 = ?2"),
                                    QStringLiteral("update pzAutoDyGL2 set fromFzdm1 = ?1 where fromFzdm1 = ?2"),
                                    QStringLiteral("update pzAutoMcGL2 set km_cb_Fzdm1 = ?1 where km_cb_Fzdm1 = ?2"),
                                    QStringLiteral("update pzAutoMcGL2 set toFzdm1 = ?1 where toFzdm1 = ?2"),
                                    QStringLiteral("delete from fzkmGL where id = ?2 and ?1 <> ?2")};
            QStringList done;
            // All duplicates of all names go into this one repair: either every reference moves
            // and every duplicate goes, or nothing changes.
            for (const auto& [keep, others] : duplicates) {
                for (const qint64 other : others)
                    for (const QString& sql : moves)
                        c_.exec(sql, {keep, other});
                // The name is read back from the kept row after the moves, for the ☆ line.
                const QString name = c_.scalar(QStringLiteral("select mc from fzkmGL where id = ?1"), {keep}).toString().trimmed();
                done << QStringLiteral("　☆辅助科目[%1]有%2个重复的记录，已合并到编号%3，凭证和余额中的引用随之更改。").arg(name).arg(others.size()).arg(keep);
            }
            return done;
        });
    // Re-read because merged ids are gone and kinds may have changed; the orphan query below is
    // judged against fzkmGL itself.
    readAux();

    // Lines naming no auxiliary account are kept: deleting them would unbalance their vouchers.
    Statement orphans(c_, QStringLiteral("SELECT year, month, pzh, count(*) FROM pzGL AS a WHERE (a.fzdm1 > 0) and not exists "
                                         "(select * from fzkmGL where a.fzdm1 = fzkmGL.id) group by year, month, pzh order by year, month, pzh"));
    bool first = true;
    int listed = 0;
    while (orphans.step()) {
        if (first)
            memo_ << QStringLiteral("　▲错误：以下凭证中有辅助科目不存在的分录（已保留，未删除）：");
        first = false;
        // Every orphan voucher is counted but only the first 20 are listed, followed by an
        // ellipsis when there were more.
        if (++listed <= 20)
            memo_ << QStringLiteral("　　") + Voucher(orphans.value(0).toInt(), orphans.value(1).toInt(), orphans.value(2).toLongLong());
    }
    if (listed > 20)
        memo_ << QStringLiteral("　　......");
    if (!first)
        memo_ << QStringLiteral("　　处理方法：请在[凭证输入]中对这些分录重新选择辅助科目。");
}

void Checker::fixedAssets()
{
    // The whole check is skipped unless some account, leaf or not, has sx 13 or 14.
    if (c_.scalar(QStringLiteral("select count(*) from kjkmGL where (sx = 13) or (sx = 14)")).toInt() == 0)
        return;
    int cost = 0, depreciation = 0;
    // Only leaf accounts count here: cost counts sx 14 and depreciation counts sx 13.
    for (const Account& a : chart_)
        if (a.mj) {
            cost += a.sx == 14;
            depreciation += a.sx == 13;
        }
    QStringList head;
    // At most one message is given; with neither on a leaf, the first branch is the one shown.
    if (depreciation == 0)
        head << QStringLiteral("　▲错误：") << QStringLiteral("　　在会计科目设置中，只设置了[固定资产原值]属性，")
             << QStringLiteral("　　　　　　　　　　而没有设置[固定资产折旧]属性，");
    else if (cost == 0)
        head << QStringLiteral("　▲错误：") << QStringLiteral("　　在会计科目设置中，只设置了[固定资产折旧]属性，")
             << QStringLiteral("　　　　　　　　　　而没有设置[固定资产原值]属性，");
    else if (depreciation > 1)
        head << QStringLiteral("　▲错误：") << QStringLiteral("　　在会计科目设置中，设置了多个[固定资产折旧]属性，")
             << QStringLiteral("　　　　　　　　　　　（只能对一个会计科目设置该属性！");
    if (!head.isEmpty())
        memo_ << head << QStringLiteral("　　这样就无法自动计提折旧！") << kEmpty << QStringLiteral("　　处理方法：")
              << QStringLiteral("　　如果需要自动计提折旧，请在[基础设置－会计科目设置]中，") << QStringLiteral("　　对[累计折旧]科目设置：[固定资产折旧]属性，")
              << QStringLiteral("　　对[固定资产]科目设置：[固定资产原值]属性，") << kEmpty
              << QStringLiteral("　　注：对非末级的科目设置属性无效！必须设置到末级！");

    bool usable = false;
    {
        Statement st(c_, QStringLiteral("select id, bh, f_per_per, f_kjdm from fzkmGL where (bh = 13) or (bh = 14)"));
        // Stops at the first fixed-asset auxiliary row with a nonzero f_per_per and a trimmed
        // f_kjdm that compares greater than the text 0; finding none gives the hint.
        while (st.step() && !usable)
            usable = st.value(2).toDouble() != 0 && st.value(3).toString().trimmed() > QStringLiteral("0");
    }
    if (!usable)
        memo_ << QStringLiteral("　△提示：") << QStringLiteral("　　在辅助科目设置中，固定资产的信息可能有误，") << QStringLiteral("　　　　这将导致自动计提折旧的数字为 0 。")
              << kEmpty << QStringLiteral("　　处理方法：") << QStringLiteral("　　在[基础设置]-[辅助科目设置]中的[固定资产]类别中，")
              << QStringLiteral("　　如果要让某资产能够计提折旧，那么以下三个信息必须完整：") << QStringLiteral("　　　　[起止折旧年月]、")
              << QStringLiteral("　　　　[每计量单位每月的折旧额]、") << QStringLiteral("　　　　[折旧费计入的会计科目  ]") << kEmpty
              << QStringLiteral("　　这些信息可以在：") << QStringLiteral("　　[基础设置]－[辅助科目设置]－[其他快捷]－")
              << QStringLiteral("　　　　　　　－[批量录入固定资产信息]中录入") << kEmpty;

    {
        // kjsx is fixed at 14, so each kjdm and fzdm1 pair appears once, and ordering by fzdm1
        // puts two codes that share one asset on consecutive rows.
        Statement st(c_, QStringLiteral("SELECT DISTINCT kjdm, fzdm1, kjsx FROM (SELECT DISTINCT kjdm, fzdm1, kjsx FROM yeGL WHERE (kjsx = 14) "
                                        "UNION SELECT DISTINCT kjdm, fzdm1, kjsx FROM pzGL WHERE (kjsx = 14)) ORDER BY fzdm1, kjdm"));
        // Starts at −1 so the first row cannot match; the first shared pair found ends the scan.
        qint64 lastAux = -1;
        QString lastCode;
        while (st.step()) {
            const qint64 fz = st.value(1).toLongLong();
            const QString code = st.value(0).toString().trimmed();
            if (fz == lastAux) {
                memo_ << QStringLiteral("　▲错误：") << QStringLiteral("　　系统允许多个会计科目都设置为：固定资产(原值)属性，")
                      << QStringLiteral("　　但是，不允许这些会计科目共用同一个固定资产，") << QStringLiteral("　　例如：固定资产－－房屋建筑物　　使用了　１号厂房")
                      << QStringLiteral("　　　　　固定资产－－设备　　　　　也用了　１号厂房") << QStringLiteral("　　这是不允许的！")
                      << QStringLiteral("　　这种共用的情况可能会导致：") << QStringLiteral("　　折旧计提错误、固定资产盘存表、固定资产明细账出错。") << kEmpty
                      << QStringLiteral("　　请检测初始余额、及凭证中是否有该情况。") << kEmpty
                      << QStringLiteral("　　本处检查出：会计代码：") + lastCode + QStringLiteral(" 和 ") + code
                      << QStringLiteral("　　　　　　　　共用了资产：") + aux_.value(fz).mc << kEmpty;
                break;
            }
            lastAux = fz;
            lastCode = code;
        }
    }
    // Only the first depreciation target whose account has sx 4 or 14 is named.
    Statement st(c_, QStringLiteral("SELECT a.f_kjdm, b.dm, b.mc, b.sx, b.mj FROM fzkmGL AS a, kjkmGL AS b "
                                    "WHERE (a.f_kjdm = b.dm) and ((b.sx = 4) or (b.sx = 14))"));
    if (st.step())
        memo_ << QStringLiteral(" ▲错误：") << QStringLiteral("　[折旧计入的会计科目]属性不能是[实物加数量]或[固定资产(原值)]。") << kEmpty
              << QStringLiteral("　本处检查出：会计科目：") + st.value(1).toString().trimmed() + QLatin1Char(' ') + st.value(2).toString().trimmed()
              << QStringLiteral("  请到[基础设置－会计科目设置－其他快捷－录入固定资产信息]中更改。");
}

void Checker::openings()
{
    const int y = q_.year;
    // Rows whose account or auxiliary account is gone: reported; only empty ones are removed.
    {
        std::vector<qint64> empty;
        QStringList kept;
        // Column 4 is true when any figure is nonzero, and column 5 when the account exists, which
        // tells a missing auxiliary account from a missing account.
        Statement st(c_, QStringLiteral("SELECT id, year, kjdm, fzdm1, (ncJE <> 0 or ncSL <> 0 or JE <> 0 or SL <> 0 or jfjeLJ <> 0 or "
                                        "dfjeLJ <> 0 or jfslLJ <> 0 or dfslLJ <> 0), "
                                        "exists (select dm from kjkmGL where kjkmGL.dm = yeGL.kjdm) FROM yeGL "
                                        "WHERE not exists (select dm from kjkmGL where kjkmGL.dm = yeGL.kjdm) "
                                        "or (fzdm1 <> 0 and not exists (select id from fzkmGL where fzkmGL.id = yeGL.fzdm1)) ORDER BY year, kjdm, fzdm1"));
        while (st.step()) {
            // Rows whose figures are all zero are queued for removal; rows holding figures are
            // kept and listed.
            if (st.value(4).toInt() == 0) {
                empty.push_back(st.value(0).toLongLong());
                continue;
            }
            const QString where = QStringLiteral("%1年 [%2]").arg(st.value(1).toInt()).arg(st.value(2).toString().trimmed());
            kept << (st.value(5).toInt() != 0 ? QStringLiteral("　　") + where + QStringLiteral(" 的辅助科目(编号%1)不存在").arg(st.value(3).toLongLong())
                                              : QStringLiteral("　　") + where + QStringLiteral(" 会计科目不存在"));
        }
        // At most 20 rows are listed, then an ellipsis.
        if (!kept.isEmpty())
            memo_ << QStringLiteral("　▲错误：年初余额中有以下记录的科目已不存在（记录已保留）：") << kept.mid(0, 20)
                  << (kept.size() > 20 ? QStringList{QStringLiteral("　　......")} : QStringList{})
                  << QStringLiteral("　　处理方法：请恢复这些科目，或在[基础设置-初始余额设置]中检查。");
        if (!empty.empty())
            repair([&] {
                for (const qint64 id : empty)
                    c_.exec(QStringLiteral("delete from yeGL where id = ?1"), {id});
                return QStringList{QStringLiteral("　☆已删除%1条科目已不存在、数字全为0的年初余额记录。").arg(empty.size())};
            });
    }
    // A year that opens in January has no movements before it.
    repair([&] {
        // n is the count of rows changed, so the ☆ line appears only when some month-1 row of the
        // checked year held other figures.
        const int n = c_.exec(QStringLiteral("update yeGL set JE = ncJE, SL = ncSL, jfjeLJ = 0, dfjeLJ = 0, jfslLJ = 0, dfslLJ = 0 "
                                             "where year = ?1 and month = 1 and (JE <> ncJE or SL <> ncSL or jfjeLJ <> 0 or dfjeLJ <> 0 "
                                             "or jfslLJ <> 0 or dfslLJ <> 0)"),
                              {y});
        return n > 0 ? QStringList{QStringLiteral("　☆已更正%1年1月启用的%2条年初余额的月初数和累计数。").arg(y).arg(n)} : QStringList{};
    });
    {
        // Compares the debit and credit totals of the opening; the opening-balance check applies
        // in any year, while the accumulated and month-start checks apply only in the set's
        // starting year.
        Statement st(c_, ExpandStoredQueries(c_, QStringLiteral("SELECT ncjfYE, ncdfYE, jfLJ, dfLJ, jfYE, dfYE FROM YE_NC_YM")),
                     {QStringLiteral("0"), QStringLiteral("z"), y});
        if (st.step()) {
            const QString atStart = QStringLiteral("　　　　　请在[基础设置-初始余额设置]中检查。");
            if (!AmountsEqual(st.value(0).toDouble(), st.value(1).toDouble()))
                memo_ << QStringLiteral("　▲错误：年初余额借贷方不相等！")
                      << (y == r_.beginYear ? atStart : QStringLiteral("　　　　　应从上年度查起，并重做上年12月份的期末处理。"))
                      << QStringLiteral("　　　　　另：[会计科目与辅助科目设置]中余额方向如果设置不正确") << QStringLiteral("　　　　　　　　　 也会导致借贷不相等。");
            if (y == r_.beginYear && !AmountsEqual(st.value(2).toDouble(), st.value(3).toDouble()))
                memo_ << QStringLiteral("　▲错误：启用月初借贷方累计不相等！") << atStart;
            if (y == r_.beginYear && !AmountsEqual(st.value(4).toDouble(), st.value(5).toDouble()))
                memo_ << QStringLiteral("　▲错误：启用月初余额借贷方不相等！") << atStart;
        }
    }
    // Several rows of one pair become one holding their sum, so that no figure built on them moves.
    struct Dup {
        qint64 keep;
        std::vector<qint64> others;
        int year;
        QString kjdm;
        qint64 fzdm1;
        // Holds the figures in column order (ncJE, ncSL, JE, SL, jfjeLJ, dfjeLJ, jfslLJ, dfslLJ);
        // the quantity ones at indexes 1, 3, 6 and 7 are in ten-thousandths and the rest in cents,
        // so the sums are exact.
        long long v[8];
    };
    std::vector<Dup> dups;
    {
        // Only years y − 3 to y + 3 are looked at; ordering by id last makes each pair's first
        // row, the lowest id, the kept one.
        Statement st(c_, QStringLiteral("SELECT id, year, kjdm, fzdm1, ncJE, ncSL, JE, SL, jfjeLJ, dfjeLJ, jfslLJ, dfslLJ FROM yeGL "
                                        "WHERE year >= ?1 and year <= ?2 ORDER BY year, kjdm, fzdm1, id"),
                     {y - 3, y + 3});
        std::optional<Dup> cur;
        // Records the group just finished only when it had more than one row.
        const auto flush = [&] {
            if (cur && !cur->others.empty())
                dups.push_back(*cur);
        };
        while (st.step()) {
            const int year = st.value(1).toInt();
            const QString kjdm = st.value(2).toString();
            const qint64 fz = st.value(3).toLongLong();
            long long v[8];
            for (int i = 0; i < 8; ++i) {
                const double x = st.value(4 + i).toDouble();
                v[i] = (i == 1 || i == 3 || i >= 6) ? QuantityUnits(x) : AmountCents(x);
            }
            // kjdm is compared as stored, not trimmed.
            if (cur && cur->year == year && cur->kjdm == kjdm && cur->fzdm1 == fz) {
                cur->others.push_back(st.value(0).toLongLong());
                for (int i = 0; i < 8; ++i)
                    cur->v[i] += v[i];
                continue;
            }
            flush();
            cur = Dup{st.value(0).toLongLong(), {}, year, kjdm, fz, {}};
            std::copy(v, v + 8, cur->v);
        }
        // Flushes the last group, which no following row would.
        flush();
    }
    if (!dups.empty())
        repair([&] {
            QStringList done;
            for (const Dup& d : dups) {
                Params values;
                for (int i = 0; i < 8; ++i)
                    values << ((i == 1 || i == 3 || i >= 6) ? d.v[i] / 10000.0 : d.v[i] / 100.0);
                values << d.keep;
                // The kept row is updated before the others are deleted, all within one repair.
                c_.exec(QStringLiteral("update yeGL set ncJE = ?1, ncSL = ?2, JE = ?3, SL = ?4, jfjeLJ = ?5, dfjeLJ = ?6, jfslLJ = ?7, "
                                       "dfslLJ = ?8 where id = ?9"),
                        values);
                for (const qint64 other : d.others)
                    c_.exec(QStringLiteral("delete from yeGL where id = ?1"), {other});
                done << QStringLiteral("　☆年初余额中 %1年 [%2]%3 的%4条重复记录已合并为一条（数字相加）。")
                            .arg(d.year)
                            .arg(d.kjdm.trimmed())
                            .arg(d.fzdm1 != 0 ? QStringLiteral(" 辅助科目[") + aux_.value(d.fzdm1).mc + QStringLiteral("]") : QString())
                            .arg(d.others.size() + 1);
            }
            return done;
        });
}

// Frames one definition's fault lines with the shared heading, the item's zy0 and the advice.
void Checker::noticed(const QString& zy0, const QStringList& text)
{
    memo_ << QStringLiteral("　▲错误：") << kDefinitionsAt << QStringLiteral("　　[") + zy0 + QStringLiteral("]：");
    for (const QString& t : text)
        memo_ << QStringLiteral("　　") + t;
    memo_ << kEmpty << QStringLiteral("　　处理方法：") << QStringLiteral("　　请到[基础设置-期末自动生成凭证设置]中检查该项。");
}

void Checker::definitions()
{
    struct Head {
        qint64 id;
        int bh, type, toKjfx;
        QString zy0, toKjdm;
    };
    struct Line {
        qint64 id;
        int bh;
        QString fromKjdm;
    };
    std::vector<Head> heads;
    std::vector<Line> lines;
    {
        Statement st(c_, QStringLiteral("select id, bh, LB, zy0, toKjdm, toKjfx from pzAutoMcGL2 order by xh, lb, bh"));
        while (st.step()) {
            bool ok = false;
            // type is the first character of LB read as a number, or −1 when that character is not
            // a digit.
            const int type = st.value(2).toString().trimmed().left(1).toInt(&ok);
            heads.push_back({st.value(0).toLongLong(), st.value(1).toInt(), ok ? type : -1, st.value(5).toInt(),
                             st.value(3).toString().trimmed(), st.value(4).toString().trimmed()});
        }
        Statement ls(c_, QStringLiteral("select id, bh, fromKjdm from pzAutoDyGL2 order by bh"));
        while (ls.step())
            lines.push_back({ls.value(0).toLongLong(), ls.value(1).toInt(), ls.value(2).toString().trimmed()});
    }
    // With no heads or no lines at all, only the hint is given and nothing is deleted.
    if (heads.empty() || lines.empty()) {
        memo_ << QStringLiteral("　△提示：") << QStringLiteral("　　期末自动生成凭证未定义！") << kEmpty << QStringLiteral("　　处理方法：")
              << QStringLiteral("  　如果你想用手工完成期末结转等所有凭证，") << QStringLiteral("  　那么该定义就不是必须的，这个提示你可以不管它；")
              << QStringLiteral("  　如果你需要由系统自动完成期末结转等凭证的，") << QStringLiteral("  　那么请在[基础设置-期末自动生成凭证设置]中定义它。");
        return;
    }
    QSet<int> headBh, lineBh;
    for (const Head& h : heads)
        headBh.insert(h.bh);
    for (const Line& l : lines)
        lineBh.insert(l.bh);
    std::vector<Head> empty;
    std::vector<Line> stray;
    // A head with no lines counts as empty unless its type is kAutoCostOfSales or
    // kAutoDepreciation, which this check lets stand without lines.
    for (const Head& h : heads)
        if (h.type != kAutoCostOfSales && h.type != kAutoDepreciation && !lineBh.contains(h.bh))
            empty.push_back(h);
    // A line whose bh matches no head belongs to nothing and is removed.
    for (const Line& l : lines)
        if (!headBh.contains(l.bh))
            stray.push_back(l);
    if (!empty.empty() || !stray.empty())
        repair([&] {
            QStringList done;
            for (const Head& h : empty) {
                c_.exec(QStringLiteral("delete from pzAutoMcGL2 where id = ?1"), {h.id});
                done << QStringLiteral("　△提示：") << QStringLiteral("　　[基础设置-期末自动生成凭证设置]中的项目：")
                     << QStringLiteral("　　[") + h.zy0 + QStringLiteral("]内容为空，") << QStringLiteral("　　系统已自动删除了它！") << kEmpty
                     << QStringLiteral("　　处理方法：") << QStringLiteral("　　在[基础设置-期末自动生成凭证设置]中重新设置该项目。")
                     << QStringLiteral("　☆已删除内容为空的期末自动凭证设置：[") + h.zy0 + QStringLiteral("]");
            }
            for (const Line& l : stray) {
                c_.exec(QStringLiteral("delete from pzAutoDyGL2 where id = ?1"), {l.id});
                done << QStringLiteral("　△提示：") << QStringLiteral("　　[基础设置-期末自动生成凭证设置]中的存在不正常的项目，")
                     << QStringLiteral("　　系统已自动删除了它！") << kEmpty << QStringLiteral("　　产生原因：不明。") << kEmpty
                     << QStringLiteral("　　处理方法：") << QStringLiteral("　　系统已自动处理了，不必再做其他处理。")
                     << QStringLiteral("　☆已删除不属于任何项目的期末自动凭证设置行（编号%1）。").arg(l.bh);
            }
            return done;
        });

    // A faulty definition is the user's work: the editor's checks name the fault, nothing is deleted.
    for (const Head& h : heads) {
        // Heads just deleted are skipped; the rest are read back and judged by
        // AutoVoucherDefinitionFault.
        if (std::any_of(empty.begin(), empty.end(), [&](const Head& e) { return e.id == h.id; }))
            continue;
        const auto d = ReadAutoVoucherDefinition(c_.file(), h.bh);
        if (!d)
            continue;
        const QString fault = AutoVoucherDefinitionFault(c_, *d);
        // The fault text may use CRLF, CR or LF, and each line becomes a separate memo line.
        if (!fault.isEmpty())
            noticed(h.zy0, QString(fault).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'))
                               .split(QLatin1Char('\n')));
    }

    // Carry-forwards into equity: income is carried to the credit side, expenses to the debit side.
    for (const Head& h : heads) {
        const Account* to = h.type == kAutoCarryForward ? account(h.toKjdm) : nullptr;
        // Only carry-forward heads whose target account is of category 2 are checked.
        if (!to || to->lb != 2)
            continue;
        for (const Line& l : lines) {
            const Account* from = l.bh == h.bh ? account(l.fromKjdm) : nullptr;
            if (!from)
                continue;
            // Income means a source of category 3 with toKjfx other than 1, and expense a source
            // of category 5 with toKjfx other than 0; either means the target side goes against
            // the rule.
            const bool income = from->lb == 3 && h.toKjfx != 1, expense = from->lb == 5 && h.toKjfx != 0;
            if (!income && !expense)
                continue;
            // The debit and credit lines show the entry as configured: toKjfx 0 puts the target on
            // the debit side.
            const Account* debit = h.toKjfx == 0 ? to : from;
            const Account* credit = h.toKjfx == 0 ? from : to;
            const QString where = income ? QStringLiteral("[基础设置-期末自动生成凭证设置(结转类)]") : QStringLiteral("[基础设置-期末自动生成凭证设置]");
            memo_ << QStringLiteral("　▲错误：") << QStringLiteral("　　") + where + QStringLiteral("中结转方向可能有误：")
                  << QStringLiteral("　　[") + h.zy0 + QStringLiteral("]设置成了： ") << QStringLiteral("　　借：") + debit->dm + QLatin1Char(' ') + debit->mc
                  << QStringLiteral("　　　贷：") + credit->dm + QLatin1Char(' ') + credit->mc << kEmpty << QStringLiteral("　　产生原因：")
                  << QStringLiteral("　　结转方向设置错误！") << kEmpty << QStringLiteral("　　处理方法：")
                  << QStringLiteral("　　在") + where + QStringLiteral("中做以下操作：")
                  << (income ? QStringLiteral("　　对该结转的转入方方向设置为：贷方　　再保存即可。") : QStringLiteral("　　对该结转的转入方方向设置为：借方　　再保存即可。"))
                  << kEmpty << QStringLiteral("　　备注：") << QStringLiteral("　　如果在[基础设置-会计科目与辅助科目设置]中这些科目的类别设置不对，")
                  << QStringLiteral("　　也可能做这些提示，如：科目类别是成本类，却设成费用类。")
                  << QStringLiteral("　　若如此，就需去[会计科目与辅助科目设置]中将这些科目的类别设置正确。");
            // One message per head: the first wrong line ends its scan.
            break;
        }
    }

    if (q_.switches.carryForwardAccounts) {
        QSet<QByteArray> carried;
        for (const Line& l : lines)
            carried.insert(Key(l.fromKjdm));
        QStringList missing;
        // Candidates are leaf accounts of category 3 or 5 that no line carries, leaving out names
        // containing 损益调整 or 利润调整.
        for (const Account& a : chart_)
            if (a.mj && (a.lb == 3 || a.lb == 5) && !a.mc.contains(QStringLiteral("损益调整")) && !a.mc.contains(QStringLiteral("利润调整"))
                && !carried.contains(Key(a.dm)))
                missing << QStringLiteral("　　") + a.dm + QLatin1Char(' ') + a.mc;
        if (!missing.isEmpty()) {
            memo_ << QStringLiteral("　△提示：") << kEmpty << QStringLiteral("　　以下科目可能是需要结转的科目：") << kEmpty << missing.mid(0, 11);
            // At most 11 accounts are shown, and the ellipsis follows whenever 10 or more were
            // shown.
            if (std::min<qsizetype>(missing.size(), 11) > 9)
                memo_ << QStringLiteral("　　......");
            memo_ << kEmpty << QStringLiteral("　　但在[基础设置-期末自动生成凭证设置]中没有打勾，故无法结转。") << kEmpty << QStringLiteral("　　处理方法：")
                  << QStringLiteral("　　在[基础设置－期末自动生成凭证设置]中，") << QStringLiteral("　　点击[查看、修改]按钮，对这些科目打勾；或：")
                  << QStringLiteral("　　如果确实不需要结转这些科目，可以不去管这个提示。");
        }
    }

    if (q_.switches.carryForwardOrder) {
        // Takes carry-forward heads (LB 2) in xh order; the first target outside category 2 that
        // follows one inside it is reported, and the scan stops there.
        Statement st(c_, QStringLiteral("select a.xh, a.toKjDM, a.zy0, b.mc, b.lb from pzAutoMcGL2 as a, kjkmGL as b "
                                        "where (a.toKjDM = b.dm) and (a.LB = ?1) order by a.xh, b.lb, a.toKjDM"),
                     {QStringLiteral("2")});
        bool equitySeen = false;
        while (st.step()) {
            const bool equity = st.value(4).toInt() == 2;
            if (equitySeen && !equity) {
                memo_ << QStringLiteral("　△提示：") << kEmpty << QStringLiteral("　　[基础设置-期末自动生成凭证设置(结转类)]中的结转顺序可能不正确，")
                      << QStringLiteral("　　不正确的结转顺序将可能导致结转数字错误。比如：") << kEmpty << QStringLiteral("　　先结转：借：本年利润")
                      << QStringLiteral("　　　　　　　　贷：主营业务成本") << kEmpty << QStringLiteral("　　再结转：借：主营业务成本")
                      << QStringLiteral("　　　　　　　贷：库存商品") << QStringLiteral("　　顺序就不对了：[库存商品]的转出成本就无法转入[本年利润]科目了。") << kEmpty
                      << QStringLiteral("　　注：所有成本的结转都应该在收、支转入[本年利润]科目之前！") << kEmpty << QStringLiteral("　　处理方法：")
                      << QStringLiteral("　　在[基础设置-期末自动生成凭证设置]中通过鼠标拖动项目，进行正确排序。")
                      << QStringLiteral("　　该项结转的顺序可能有误：【") + st.value(2).toString().trimmed() + QStringLiteral("】") << kEmpty;
                break;
            }
            equitySeen = equitySeen || equity;
        }
    }
}

void Checker::reportDefinition()
{
    // Only the file's presence is checked, under the data root, by the same name that ClosePeriod
    // looks for.
    if (QFileInfo::exists(s_.app.dataRoot + ReportDefinitionFileName(id_)))
        return;
    memo_ << QStringLiteral("　▲错误：") << QStringLiteral("　　报表未定义！这样每个月的报表就无法生成了！") << kEmpty << QStringLiteral("　　产生原因：")
          << QStringLiteral("　　由于各种原因(如：手工移动软件)导致该账套的报表定义表丢失。") << kEmpty << QStringLiteral("　　处理方法：")
          << QStringLiteral("　　进入[基础设置－报表设计]、点击[从别处导入]，") << QStringLiteral("　　这样即可恢复它。");
}

// Shared by both income and expense balance hints, each of which adds its own fifth step after it.
const QStringList kClosedAdvice{QStringLiteral("　　原因：可能对结转设置了暂停、或结账后又修改了凭证、、、"),
                                kEmpty,
                                QStringLiteral("　　处理方法 [可按以下几种方法逐个落实] ："),
                                kEmpty,
                                QStringLiteral("　　　1)进入 [基础设置－期末自动生成凭证设置] 中，"),
                                QStringLiteral("　　　　　　　查看[生成时间]列，"),
                                QStringLiteral("　　　　　　　是否是被设了暂停、按年、按季度结转，"),
                                QStringLiteral("　　　　　　　点击[查看、修改]按钮，把它调整为 [按月] 结转。"),
                                kEmpty,
                                QStringLiteral("　　　2)进入 [基础设置－期末自动生成凭证设置] 中，"),
                                QStringLiteral("　　　　　　　点击[查看、修改]按钮，"),
                                QStringLiteral("　　　　　　　查看是否对该科目打勾了？只有打勾的科目才会被结转。"),
                                kEmpty,
                                QStringLiteral("　　　3)进入 [基础设置－会计科目与辅助科目设置] 中，"),
                                QStringLiteral("　　　　　　　查看下表科目的类别是否错了？"),
                                QStringLiteral("　　　　　　　如：本来是成本类却设置成了费用类，"),
                                QStringLiteral("　　　　　　　　　而不是费用类科目就不会做该检测。"),
                                kEmpty,
                                QStringLiteral("　　　4)下表中这些科目是否有年初余额被结转了，导致现在借贷不等。"),
                                QStringLiteral("　　　　　　　这种情况是正常的，那么该提示可以不予理睬。"),
                                kEmpty};

void Checker::incomeExpense()
{
    // Formats amounts with two decimals, right-justified to 12 characters, to fill the table's
    // columns.
    const auto amount = [](double v) { return QString::number(RoundAmount(v), 'f', 2).rightJustified(12); };
    if (q_.switches.closedMonthsBalance) {
        // The month totals kept with the lines, in cents.
        Statement st(c_, QStringLiteral("SELECT s.month, s.kjdm, b.mc, total(s.jf), total(s.df) FROM pzSum AS s, kjkmGL AS b "
                                        "WHERE (s.kjdm = b.dm) and ((b.lb = 3) or (b.lb = 5)) and s.year = ?1 and s.month >= ?2 and s.month <= ?3 "
                                        "GROUP BY s.kjdm, s.month ORDER BY s.kjdm, s.month"),
                     fParams_);
        // The loop stops once 10 rows are listed; the heading is written with the first one.
        int listed = 0;
        while (st.step() && listed < 10) {
            const int month = st.value(0).toInt();
            // Only months already closed count: any month of a year before the bookkeeping year,
            // or a month before the bookkeeping month in that year.
            if (!(q_.year < r_.jzYear || (q_.year == r_.jzYear && month < r_.jzMonth)))
                continue;
            // The totals are truncated to whole numbers for comparison and shown divided by 100.
            const qint64 jf = qint64(st.value(3).toDouble()), df = qint64(st.value(4).toDouble());
            if (jf == df)
                continue;
            if (listed++ == 0)
                memo_ << kEmpty << QStringLiteral("　△提示：已经结账过的月份收支科目借贷不等") << kEmpty << kClosedAdvice
                      << QStringLiteral("　　　5)从以下不平衡的那个月份起，重做各月的[期末处理]") << kEmpty
                      << QStringLiteral("　　结账后借贷不等的收支科目[最多显示10个]：") << kEmpty
                      << QStringLiteral("　　　年月　　　　　会计科目　　　　　　　　借方　　　　　贷方")
                      << QStringLiteral("　　------- ----------------------- ------------ ------------");
            memo_ << QStringLiteral("　　%1.%2 ").arg(q_.year).arg(month, 2, 10, QLatin1Char('0'))
                    + Column20(st.value(1).toString().trimmed() + QLatin1Char(' ') + st.value(2).toString().trimmed()) + QLatin1Char(' ')
                    + amount(jf / 100.0) + QLatin1Char(' ') + amount(df / 100.0);
        }
    }
    if (q_.switches.closedNoBalance) {
        // Finds the last closed month: bookkeeping month 1 of year Y gives 12 of Y−1, and month 5
        // gives 4 of Y.
        const int y = r_.jzMonth == 1 ? r_.jzYear - 1 : r_.jzYear, m = r_.jzMonth == 1 ? 12 : r_.jzMonth - 1;
        Statement st(c_, ExpandStoredQueries(c_, QStringLiteral("SELECT a.kjdm, b.mc, a.ncYE0, a.ye FROM JDY_YM_Kmmx1 AS a, kjkmGL AS b "
                                                                "WHERE (a.kjdm = b.dm) And ((b.lb = 3) Or (b.lb = 5))")),
                     {QStringLiteral("0"), QStringLiteral("z"), y, m});
        int listed = 0;
        while (st.step() && listed < 10) {
            // A balance that rounds to zero cents is not reported.
            if (AmountCents(st.value(3).toDouble()) == 0)
                continue;
            if (listed++ == 0)
                memo_ << kEmpty << QStringLiteral("　△提示：当前已结账至：%1.%2，但收支科目结账后仍有余额").arg(y).arg(m, 2, 10, QLatin1Char('0')) << kEmpty
                      << kClosedAdvice << QStringLiteral("　　　5)重做本月的[期末处理]") << kEmpty << QStringLiteral("　　结账后仍有余额的收支科目[最多显示10个]：")
                      << kEmpty << QStringLiteral("　　　　　　会计科目　　　　　") + QStringLiteral("年初余额　") + QStringLiteral("月末余额")
                      << QStringLiteral("　　----------------------- ------------ --------------");
            memo_ << QStringLiteral("　　") + Column20(st.value(0).toString().trimmed() + QLatin1Char(' ') + st.value(1).toString().trimmed())
                    + QLatin1Char(' ') + amount(st.value(2).toDouble()) + QLatin1Char(' ') + amount(st.value(3).toDouble());
        }
    }
}

void Checker::incomeExpenseSide()
{
    if (!q_.switches.incomeExpenseSide)
        return;
    // Selects manual lines (isAuto 0) that put category 3 on the debit side or category 5 on the
    // credit side; LIMIT 10 caps the list.
    Statement st(c_, QStringLiteral("SELECT a.year, a.month, a.pzh, a.zy, a.kjdm, b.lb, b.mc, a.jfJE, a.dfJE FROM pzGL AS a, kjkmGL AS b "
                                    "WHERE (a.kjdm = b.dm) and ((b.lb = 3 and a.jfJE <> 0) or (b.lb = 5 and a.dfJE <> 0)) and (a.isAuto = 0) "
                                    "and (a.year = ?1 and a.month >= ?2 and a.month <= ?3) ORDER BY a.year, a.month, a.kjdm LIMIT 10"),
                 fParams_);
    bool first = true;
    while (st.step()) {
        if (first)
            memo_ << kEmpty << QStringLiteral("　△提示：凭证中收支科目记入的方向不对") << kEmpty << QStringLiteral("　　原因：对于不是期末结转的凭证，要求：")
                  << QStringLiteral("　　　　　对于收入科目，平时只能记入贷方，") << QStringLiteral("　　　　　对于费用科目，平时只能记入借方，")
                  << QStringLiteral("　　　　　这样才能确保损益表的正确。") << kEmpty << QStringLiteral("　　处理方法：") << QStringLiteral("　　　　　到[凭证输入]那里调整方向，")
                  << QStringLiteral("　　　　　比如，原来如果是：财务费用   100(贷方)") << QStringLiteral("　　　　　　　　应改为　　：财务费用  -100(借方)") << kEmpty
                  << QStringLiteral("　　凭证中收支科目记入的方向不对的如下：") << kEmpty;
        first = false;
        memo_ << QStringLiteral("　　%1.%2#%3 ").arg(st.value(0).toInt()).arg(st.value(1).toInt()).arg(st.value(2).toLongLong())
                + st.value(3).toString().trimmed() + QStringLiteral("  ") + st.value(4).toString().trimmed() + QLatin1Char(' ')
                + st.value(6).toString().trimmed() + QStringLiteral("(借=") + Money(st.value(7).toDouble()) + QStringLiteral(")(贷=")
                + Money(st.value(8).toDouble()) + QStringLiteral(")");
    }
}

// Lines dated outside any month go to the bookkeeping period, each voucher under a number of its
// own there, so that none joins a voucher already holding that number.
void Checker::movePeriodless()
{
    // Lines are grouped by their old year, month and number (a null number as 0), so each old
    // voucher moves as one.
    std::map<std::tuple<int, int, qint64>, std::vector<qint64>> vouchers;
    {
        Statement st(c_, QStringLiteral("select id, year, month, coalesce(pzh, 0) from pzGL where (year <= 0) or (month <= 0) or (month > 12) "
                                        "or year is null or month is null"));
        while (st.step())
            vouchers[{st.value(1).toInt(), st.value(2).toInt(), st.value(3).toLongLong()}].push_back(st.value(0).toLongLong());
    }
    if (vouchers.empty())
        return;
    repair([&] {
        QStringList done;
        Statement move(c_, QStringLiteral("update pzGL set year = ?1, month = ?2, pzh = ?3 where id = ?4"));
        for (const auto& [from, ids] : vouchers) {
            // Fetched per group, after the earlier groups' lines have moved, so each group gets
            // the next free number. For example, a period holding 1 to 7 gives 8, then 9.
            const int next = c_.scalar(QStringLiteral("select coalesce(max(pzh), 0) + 1 from pzGL where year = ?1 and month = ?2"),
                                       {r_.jzYear, r_.jzMonth})
                                 .toInt();
            for (const qint64 id : ids) {
                move.rebind({r_.jzYear, r_.jzMonth, next, id});
                move.step();
            }
            done << QStringLiteral("　☆年月非法的凭证 ") + Voucher(std::get<0>(from), std::get<1>(from), std::get<2>(from))
                    + QStringLiteral(" 已移到记账年月，凭证号为：") + Voucher(r_.jzYear, r_.jzMonth, next);
        }
        return done;
    });
}

void Checker::frozenProperties(const std::vector<QStringList>& voucherLists)
{
    const int y = q_.year;
    const auto currency = [](int sx) { return sx == 1 ? QStringLiteral("外币") : QStringLiteral("人民币"); };
    // In the starting year the mismatch lies in the opening setup; in a later year the advice
    // points to the previous year's vouchers and December closing.
    const QStringList balanceAdvice = y == r_.beginYear
        ? QStringList{QStringLiteral("　请在[基础设置-初始余额设置]中做[全面检测]检查。")}
        : QStringList{QStringLiteral("　问题出在上个年度，应对上年凭证做此项检查，并根据提示修改，"), QStringLiteral("　然后重做上年12月份的期末处理。")};
    // Prints nothing for an empty list; the "first 20" heading is used exactly when 20 rows came,
    // since every list is capped at 20.
    const auto list = [&](const QStringList& rows, const QString& first20, const QString& some, const QString& columns, const QStringList& advice) {
        if (rows.isEmpty())
            return;
        memo_ << (rows.size() == 20 ? first20 : some) << columns;
        for (const QString& r : rows)
            memo_ << QStringLiteral("　") + r;
        memo_ << advice;
    };
    QStringList accounts, auxes;
    {
        // Compares each account's sx in the chart with kjsx on the checked year's opening rows,
        // taking the first 20.
        Statement st(c_, QStringLiteral("SELECT a.dm, a.mc, a.sx, b.kjsx FROM kjkmGL AS a, yeGL AS b WHERE (a.dm = b.kjdm) And (a.sx <> b.kjsx) "
                                        "and (year = ?1) ORDER BY b.year, b.kjdm LIMIT 20"),
                     {y});
        while (st.step())
            accounts << st.value(0).toString().trimmed() + QStringLiteral("　") + st.value(1).toString().trimmed() + QStringLiteral("__")
                    + KindName(st.value(2).toInt()) + QStringLiteral("________") + KindName(st.value(3).toInt()) + QStringLiteral("(%1年初)").arg(y);
        Statement fz(c_, QStringLiteral("SELECT a.mc, a.sx, b.kjdm, b.fzsx FROM fzkmGL AS a, yeGL AS b WHERE (a.id = b.fzdm1) And (a.sx <> b.fzsx) "
                                        "and (year = ?1) ORDER BY b.year, b.kjdm, a.mc LIMIT 20"),
                     {y});
        while (fz.step())
            auxes << fz.value(2).toString().trimmed() + QStringLiteral("　") + fz.value(0).toString().trimmed() + QStringLiteral("__")
                    + currency(fz.value(1).toInt()) + QStringLiteral("________") + currency(fz.value(3).toInt()) + QStringLiteral("(%1年初)").arg(y);
    }
    list(accounts, QStringLiteral("　▲错误：余额中的会计科目属性与会计科目表中的属性不符的前20个记录："),
         QStringLiteral("　▲错误：余额中的会计科目属性与会计科目表中的属性不符的记录："), QStringLiteral("　会计科目　科目表中属性　余额中的属性"), balanceAdvice);
    // voucherLists holds the kind mismatches, then the currency mismatches, as gathered by
    // vouchers().
    list(voucherLists[0], QStringLiteral("　▲错误：凭证中的会计科目属性与会计科目表中的属性不符的前20个记录："),
         QStringLiteral("　▲错误：凭证中的会计科目属性与会计科目表中的属性不符的记录："), QStringLiteral("　凭证号　　　会计科目　科目表中属性　凭证中的属性"),
         {QStringLiteral("　如果你想以会计科目表中的设置为准，那么："), QStringLiteral("　应逐笔修改以上各笔凭证，即对会计科目重新输入再保存。"),
          QStringLiteral("　如果你想以凭证表中的属性为准，那么："), QStringLiteral("　应在[会计科目与辅助科目设置]中将核算属性调整为与凭证中的一致。")});
    list(auxes, QStringLiteral("　▲错误：余额中的外币属性与辅助科目表中的外币属性不符的前20个记录："),
         QStringLiteral("　▲错误：余额中的外币属性与辅助科目表中的外币属性不符的记录："), QStringLiteral("　会计代码　辅助科目　辅助表属性　余额中的属性"), balanceAdvice);
    list(voucherLists[1], QStringLiteral("　▲错误：凭证中的外币属性与辅助科目表中的外币属性不符的前20个记录："),
         QStringLiteral("　▲错误：凭证中的外币属性与辅助科目表中的外币属性不符的记录："), QStringLiteral("　凭证号　　　会计代码　辅助科目　辅助表中属性　凭证中的属性"),
         {QStringLiteral("　如果你想以辅助科目表中的设置为准，那么："), QStringLiteral("　应逐笔修改以上各笔凭证，即对辅助科目重新输入再保存。"),
          QStringLiteral("　如果你想以凭证表中的属性为准，那么："), QStringLiteral("　应在[辅助科目设置]中将核算属性调整为与凭证中的一致。")});
}

// Reads a text column straight from the statement handle, trimmed; NULL gives an empty string.
QString ColumnText(sqlite3_stmt* h, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(h, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(h, i)).trimmed() : QString();
}

// Works like Key but on the raw bytes: the trim and lower-casing act on ASCII only, which matches
// Key for ASCII codes.
QByteArray ColumnKey(sqlite3_stmt* h, int i)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(h, i));
    return p ? QByteArray(p, sqlite3_column_bytes(h, i)).trimmed().toLower() : QByteArray();
}

// The vouchers of the months: one pass over their lines in voucher order finds everything below.
void Checker::vouchers()
{
    const int y = q_.year;
    {
        // Finds the highest voucher in the whole set, regardless of the months checked.
        Statement last(c_, QStringLiteral("select year, month, pzh from pzGL order by year desc, month desc, pzh desc limit 1"));
        if (last.step())
            memo_ << QStringLiteral("　本账套中年、月、凭证号最大的凭证是: ") + Voucher(last.value(0).toInt(), last.value(1).toInt(), last.value(2).toLongLong());
    }
    // Periodless lines are moved first, so any that land in the checked months are scanned below.
    movePeriodless();
    {
        // Pzh_YMPzhIllegal is a stored query, filtered here to the checked months.
        Statement st(c_, ExpandStoredQueries(c_, QStringLiteral("select year, month, pzh from Pzh_YMPzhIllegal where ") + f_), fParams_);
        while (st.step())
            memo_ << QStringLiteral("　▲错误：非法凭证号: ") + Voucher(st.value(0).toInt(), st.value(1).toInt(), st.value(2).toLongLong());
    }

    QStringList kindRows, currencyRows, gaps, emptySummaries, multi, badCodes, badAux, badUnit, lineData;
    std::vector<std::vector<qint64>> renumberXh;            // the lines of each voucher whose order numbers are redone
    std::vector<std::pair<qint64, qint64>> fjsFix;          // line, fjs
    std::vector<qint64> clearQuantities;
    // The voucher being gathered: its lines, with the codes used on each side.
    struct Open {
        int year = 0, month = 0;
        qint64 pzh = 0;
        std::vector<std::tuple<qint64, qint64, qint64>> lines;  // id, XhInPzh, fjs
        QSet<QByteArray> debit, credit;
    } v;
    bool have = false;
    int lastMonth = 0;
    qint64 lastPzh = 0;
    // Called on each change of voucher and once after the scan; it does nothing before the first
    // line.
    const auto close = [&] {
        if (!have)
            return;
        bool redo = false;
        // A zero order number on any line but the first triggers the redo, and the whole voucher
        // then gets 1, 2, 3 … in scan order.
        for (size_t i = 1; i < v.lines.size(); ++i)
            redo = redo || std::get<1>(v.lines[i]) == 0;
        if (redo) {
            renumberXh.emplace_back();
            for (const auto& l : v.lines)
                renumberXh.back().push_back(std::get<0>(l));
        }
        // The voucher's attachments are those of its first line.
        const auto first = std::min_element(v.lines.begin(), v.lines.end(), [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
        for (const auto& l : v.lines)
            if (std::get<2>(l) != std::get<2>(*first))
                fjsFix.emplace_back(std::get<0>(l), std::get<2>(*first));
        // Flags more than one distinct code on both sides, listed only with the switch and at most
        // 10 times.
        if (q_.switches.multiDebitCredit && v.debit.size() > 1 && v.credit.size() > 1 && multi.size() < 10)
            multi << QStringLiteral("　　") + Voucher(v.year, v.month, v.pzh);
    };
    {
        Statement st(c_, QStringLiteral("select id, year, month, coalesce(pzh, 0), XhInPzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, fzdm2, jfje, dfje, "
                                        "jfsl, jfdj, dfsl, dfdj, bz from pzGL where ") + f_ + QStringLiteral(" order by year, month, pzh, XhInPzh, id"),
                     fParams_);
        sqlite3_stmt* h = st.handle();
        while (st.step()) {
            const qint64 id = sqlite3_column_int64(h, 0);
            const int month = sqlite3_column_int(h, 2);
            const qint64 pzh = sqlite3_column_int64(h, 3);
            // Year is fixed by the filter, so a new voucher starts when the month or the number
            // changes.
            if (!have || month != v.month || pzh != v.pzh) {
                close();
                // lastPzh restarts at 0 each month, so numbers 1, 2, 5 report a jump from 2 to 5,
                // and a month starting at 3 reports a jump from 0 to 3.
                if (month != lastMonth)
                    lastPzh = 0;
                if (pzh != lastPzh + 1)
                    gaps << QStringLiteral("　△提示：中间断号的凭证号: %1.%2 凭证号: %3 跳到 %4").arg(y).arg(month).arg(lastPzh).arg(pzh);
                lastMonth = month;
                lastPzh = pzh;
                // v.year takes the checked year, since the filter allows no other.
                v.year = y, v.month = month, v.pzh = pzh;
                v.lines.clear();
                v.debit.clear();
                v.credit.clear();
                have = true;
            }
            v.lines.emplace_back(id, sqlite3_column_int64(h, 4), sqlite3_column_int64(h, 5));
            const QString here = Voucher(y, month, pzh);
            // Uses the Key form for matching against byCode_; the raw text is what appears in
            // messages.
            const QByteArray code = ColumnKey(h, 7);
            const int kjsx = sqlite3_column_int(h, 8), fzsx = sqlite3_column_int(h, 10);
            const qint64 fzdm1 = sqlite3_column_int64(h, 9), fzdm2 = sqlite3_column_int64(h, 11);
            const double jfje = sqlite3_column_double(h, 12), dfje = sqlite3_column_double(h, 13);
            const double jfsl = sqlite3_column_double(h, 14), jfdj = sqlite3_column_double(h, 15);
            const double dfsl = sqlite3_column_double(h, 16), dfdj = sqlite3_column_double(h, 17);
            if (jfje != 0)
                v.debit.insert(code);
            if (dfje != 0)
                v.credit.insert(code);
            if (q_.switches.emptySummaries && emptySummaries.size() < 10 && ColumnText(h, 6).isEmpty())
                emptySummaries << QStringLiteral("　△提示：摘要为空的凭证号: ") + here;
            // An unknown code is listed every time, but a kind mismatch only up to 20, the cap
            // that frozenProperties relies on.
            const auto a = byCode_.constFind(code);
            if (a == byCode_.cend())
                badCodes << QStringLiteral("　▲错误：代码非法的凭证号: ") + here + QStringLiteral("  代码: ") + ColumnText(h, 7);
            else if (chart_[*a].sx != kjsx && kindRows.size() < 20)
                kindRows << here + QStringLiteral("　") + chart_[*a].dm + QStringLiteral("_") + chart_[*a].mc + QStringLiteral("__")
                        + KindName(chart_[*a].sx) + QStringLiteral("________") + KindName(kjsx);
            // An auxiliary code of 0 means none and is not checked.
            const auto x = fzdm1 != 0 ? aux_.constFind(fzdm1) : aux_.cend();
            if (fzdm1 != 0 && x == aux_.cend())
                badAux << QStringLiteral("　▲错误：辅助科目非法的凭证号: ") + here;
            else if (fzdm1 != 0 && x->sx != fzsx && currencyRows.size() < 20)
                currencyRows << here + QStringLiteral("　") + ColumnText(h, 7) + QStringLiteral("_") + x->mc + QStringLiteral("__")
                        + (x->sx == 1 ? QStringLiteral("外币") : QStringLiteral("人民币")) + QStringLiteral("________")
                        + (fzsx == 1 ? QStringLiteral("外币") : QStringLiteral("人民币"));
            if (fzdm2 != 0 && !aux_.contains(fzdm2))
                badUnit << QStringLiteral("　▲错误：日记账对方单位非法的凭证号: ") + here;

            // kjsx 4 or 14 makes the line goods, and fzsx 1 makes it foreign.
            const bool goods = kjsx == 4 || kjsx == 14, foreign = fzsx == 1;
            const bool adjustment = ColumnText(h, 18) == QLatin1String("1");
            // A goods or foreign line with no quantity on either side is reported unless bz marks
            // it as an adjustment. A line that is neither but carries quantity or price figures is
            // queued for clearing.
            if ((goods || foreign) && !adjustment && jfsl == 0 && dfsl == 0)
                lineData << (goods ? QStringLiteral("　▲错误：你设置了数量核算, 但却没有数量数据！  凭证号: ")
                                   : QStringLiteral("　▲错误：你设置了外币核算, 但却没有外币数据!  凭证号: "))
                        + here;
            else if (!goods && !foreign && (jfsl != 0 || jfdj != 0 || dfsl != 0 || dfdj != 0))
                clearQuantities.push_back(id);
            if (goods || foreign)
                for (const bool debit : {true, false}) {
                    // Each side is checked on rounded figures, and a side whose quantity is 0 is
                    // skipped.
                    const double q = RoundQuantity(debit ? jfsl : dfsl), u = RoundQuantity(debit ? jfdj : dfdj);
                    const double amount = RoundAmount(debit ? jfje : dfje);
                    if (q != 0 && !UnitPriceAgrees(amount, q, u))
                        lineData << QStringLiteral("　▲错误：( 金额 ÷数量 ≠单价 ) 或 ( 金额 ÷外币 ≠ 汇率 )!")
                                 << (debit ? QStringLiteral("　　借方 ") : QStringLiteral("　　贷方 ")) + Num(q) + QLatin1Char(' ') + Num(u)
                                        + QLatin1Char(' ') + Num(amount)
                                 << QStringLiteral("　　凭证号: ") + here;
                }
        }
        // Closes the last voucher, which no later change of voucher would.
        close();
    }

    // Runs after the scan because it prints the mismatch lists the scan gathered.
    frozenProperties({kindRows, currencyRows});
    memo_ << gaps;
    // Order numbers and attachment counts are repaired together in one transaction.
    if (!renumberXh.empty() || !fjsFix.empty())
        repair([&] {
            QStringList done;
            if (!renumberXh.empty()) {
                Statement update(c_, QStringLiteral("update pzGL set XhInPzh = ?1 where id = ?2"));
                for (const std::vector<qint64>& lines : renumberXh)
                    for (size_t k = 0; k < lines.size(); ++k) {
                        // Lines get 1..n in the order they were scanned.
                        update.rebind({qint64(k + 1), lines[k]});
                        update.step();
                    }
                done << QStringLiteral("　☆已重排%1笔凭证中分录的序号。").arg(renumberXh.size());
            }
            if (!fjsFix.empty()) {
                Statement update(c_, QStringLiteral("update pzGL set fjs = ?1 where id = ?2"));
                for (const auto& [id, fjs] : fjsFix) {
                    update.rebind({fjs, id});
                    update.step();
                }
                done << QStringLiteral("　☆已更正%1条分录的附件数，使之与所在凭证的第一条分录一致。").arg(fjsFix.size());
            }
            return done;
        });
    if (!emptySummaries.isEmpty())
        memo_ << emptySummaries << kEmpty << QStringLiteral("　　↑【上述最多显示前10条】");
    {
        // JD_YM_Pzh_Not is a stored query, with ?4 and ?5 restricting it to the checked months; a
        // voucher is listed only when AmountsEqual rejects its two totals.
        Statement st(c_, ExpandStoredQueries(c_, QStringLiteral("select year, month, pzh, jfjeHJ, dfjeHJ from JD_YM_Pzh_Not where "
                                                                "((month >= ?4) and (month <= ?5))")),
                     {QStringLiteral("0"), QStringLiteral("z"), y, q_.fromMonth, q_.toMonth});
        while (st.step())
            if (!AmountsEqual(st.value(3).toDouble(), st.value(4).toDouble()))
                memo_ << QStringLiteral("　▲错误：借贷不平的凭证号: ") + Voucher(st.value(0).toInt(), st.value(1).toInt(), st.value(2).toLongLong());
    }
    if (!multi.isEmpty())
        memo_ << kEmpty << QStringLiteral("　△提示：多借多贷的凭证号（只显示前10个！）：") << kEmpty << multi << kEmpty
              << QStringLiteral("　　注：如果需要由软件自动产生现金流量表,") << QStringLiteral("　　　　应尽量少用多借多贷，以使得报表更加准确。") << kEmpty;
    // These lists are not capped, unlike the ones above.
    memo_ << badCodes << badAux << badUnit << lineData;
    // Clearing comes last, after the other repairs of this step have committed or rolled back.
    if (!clearQuantities.empty())
        repair([&] {
            Statement update(c_, QStringLiteral("update pzGL set jfsl = 0, jfdj = 0, dfsl = 0, dfdj = 0 where id = ?1"));
            for (const qint64 id : clearQuantities) {
                update.rebind({id});
                update.step();
            }
            return QStringList{QStringLiteral("　☆已清除%1条不需要数量或外币的分录中的数量、单价。").arg(clearQuantities.size())};
        });
}

void Checker::renumber()
{
    // Each month is a repair of its own, so one month failing does not undo the others; a month
    // with no change adds no line.
    for (int m = q_.fromMonth; m <= q_.toMonth; ++m)
        repair([&] {
            return RenumberVouchers(c_, q_.year, m, false) ? QStringList{QStringLiteral("　☆%1月份的凭证号已经重排。").arg(m)} : QStringList{};
        });
}

int CountMarked(const QStringList& memo, QChar mark)
{
    int n = 0;
    for (const QString& line : memo) {
        const QString t = QString(line).remove(QChar(0x3000)).trimmed();
        n += t.startsWith(mark);
    }
    return n;
}

} // namespace

VoucherCheckSwitches ReadVoucherCheckSwitches(const QString& settingsFile)
{
    // Reads each switch by its own key from the settings file.
    VoucherCheckSwitches w;
    w.categoryDirection = RunParamOn(settingsFile, QStringLiteral("CheckKjkm_LbFx"));
    w.carryForwardAccounts = RunParamOn(settingsFile, QStringLiteral("CheckQmjz_kjkm"));
    w.carryForwardOrder = RunParamOn(settingsFile, QStringLiteral("CheckQmjz_order"));
    w.emptySummaries = RunParamOn(settingsFile, QStringLiteral("CheckQmjz_zy"));
    w.multiDebitCredit = RunParamOn(settingsFile, QStringLiteral("CheckMultiJD"));
    w.incomeExpenseSide = RunParamOn(settingsFile, QStringLiteral("CheckSzkm_fx"));
    w.closedMonthsBalance = RunParamOn(settingsFile, QStringLiteral("CheckSzkm_jdph"));
    w.closedNoBalance = RunParamOn(settingsFile, QStringLiteral("CheckSzkm_ye0"));
    return w;
}

QString VoucherCheckStatusName(VoucherCheckStatus status)
{
    // Every status other than Ok is named failed.
    return status == VoucherCheckStatus::Ok ? QStringLiteral("ok") : QStringLiteral("failed");
}

QStringList VoucherCheckIntroduction()
{
    return {QStringLiteral("●本功能将检查并自动修复很多错误。"), kEmpty, QStringLiteral("●任何时候均可执行；建议经常运行检查。"), kEmpty,
            QStringLiteral("●每次检查后，如果没有▲、△标记，则表示未检查出错误；"), QStringLiteral("　否则请按照提示修改。"), kEmpty,
            QStringLiteral("●每月在做期末处理之前，应该运行此处直至修改无误为止。")};
}

VoucherCheckOutcome CheckAccountSet(const Session& s, qint64 id, const VoucherCheckRequest& q, const VoucherCheckProgress& progress)
{
    QElapsedTimer clock;
    clock.start();
    VoucherCheckOutcome out;
    out.id = id;
    // Progress is reported as steps out of 12, the last once the checks end.
    const auto step = [&](int done) {
        if (progress)
            progress(QStringLiteral("分进程："), done, 12);
    };
    // Errors, hints and repairs are counted from this set's memo only, at whatever point the check
    // ended.
    const auto finish = [&](VoucherCheckStatus status) {
        out.status = status;
        out.errors = CountMarked(out.memo, QChar(0x25B2));   // ▲
        out.hints = CountMarked(out.memo, QChar(0x25B3));    // △
        out.repairs = CountMarked(out.memo, QChar(0x2606));  // ☆
        out.seconds = clock.elapsed() / 1000.0;
        return out;
    };
    // A DbError outside any repair stops the remaining checks; the memo so far is kept and the set
    // is reported failed.
    try {
        const std::optional<RegistryRow> row = ReadRegistry(s, id);
        // A missing registry row, database name or file is a failure here, whereas ClosePeriod
        // treats these as skips.
        if (!row) {
            out.memo << kEmpty << QStringLiteral("　▲严重错误：账套没有登记！");
            return finish(VoucherCheckStatus::Failed);
        }
        out.set = row->mc;
        out.memo << kEmpty << QStringLiteral("●账套之：") + row->mc << kEmpty;
        step(1);
        if (row->dbname.isEmpty()) {
            out.memo << QStringLiteral("　▲严重错误：账套没有对应的数据库！") << QStringLiteral("　　处理方法：（严重！无法处理）！");
            return finish(VoucherCheckStatus::Failed);
        }
        const QString file = s.app.dataFile(row->dbname);
        if (!AccountSetDbExists(file, nullptr)) {
            out.memo << QStringLiteral("　▲严重错误：账套对应的数据库不存在！") << QStringLiteral("　　产生原因：可能是手工移动软件时没有完整移动导致丢失。")
                     << QStringLiteral("　　处理方法：") << QStringLiteral("　　退出此处，回到软件主界面那里，")
                     << QStringLiteral("　　点击最下方的 [显示文件清单] ，可查看如何恢复。");
            return finish(VoucherCheckStatus::Failed);
        }
        Connection books(file);
        Checker check(s, id, *row, q, books, out.memo);
        // The caches are loaded first because every check below looks up codes and auxiliary
        // accounts in them.
        check.readChart();
        check.readAux();
        // Without basic, only the voucher checks run, and steps 2 to 7 are not reported.
        if (q.basic) {
            check.accountSetInfo();
            step(2);
            check.chart();
            step(3);
            check.auxiliaries();
            step(4);
            check.fixedAssets();
            step(5);
            check.openings();
            step(6);
            check.definitions();
            step(7);
            check.reportDefinition();
        }
        step(8);
        check.incomeExpenseSide();
        step(9);
        check.incomeExpense();
        step(10);
        check.vouchers();
        step(11);
        if (q.renumber)
            check.renumber();
        step(12);
        // A check that ran through is still Failed when any repair rolled back.
        return finish(check.failed ? VoucherCheckStatus::Failed : VoucherCheckStatus::Ok);
    } catch (const DbError& e) {
        out.memo << QStringLiteral("　▲错误：检查没有完成：")
                 << QStringLiteral("　　")
                        + (e.kind == DbFailure::Busy ? QStringLiteral("账套数据正被他人使用，请其退出后再检查。") : QString::fromUtf8(e.what()));
        return finish(VoucherCheckStatus::Failed);
    }
}

VoucherCheckRun RunVoucherCheck(const Session& s, const QList<qint64>& ids, const VoucherCheckRequest& q, const VoucherCheckProgress& overall,
                                const VoucherCheckProgress& part, const VoucherCheckMemo& memo)
{
    VoucherCheckRun run;
    if (ids.isEmpty()) {
        ShowMessage(s.prompt, QStringLiteral("请勾选账套，可以多选。"));
        return run;
    }
    QElapsedTimer clock;
    clock.start();
    // The opening hint lines come before any set's memo.
    run.memo << kEmpty << QStringLiteral("△提示：在[其他功能--运行参数设置]中可以选择检查、或不检查某些项目")
             << QStringLiteral("　　　　但建议检查全部项目，以便检查出可能的错误。") << kEmpty << QStringLiteral("　　　　下面有▲标记的表示错误，必须更正！")
             << QStringLiteral("　　　　下面有△标记的只是提示，可以根据实际情况更改。");
    for (int i = 0; i < ids.size(); ++i) {
        if (overall)
            overall(QStringLiteral("总进程："), i, static_cast<int>(ids.size()));
        VoucherCheckOutcome one = CheckAccountSet(s, ids[i], q, part);
        // One failed set marks the run failed, and errors are summed over all sets.
        run.failed = run.failed || one.status == VoucherCheckStatus::Failed;
        run.errors += one.errors;
        run.memo << one.memo;
        run.sets << std::move(one);
        if (memo)
            memo(run.memo);
    }
    // Unlike the period-end run, there is no final message here; only the memo and the progress
    // bars report the result.
    if (overall)
        overall(QStringLiteral("总进程："), static_cast<int>(ids.size()), static_cast<int>(ids.size()));
    run.seconds = clock.elapsed() / 1000.0;
    run.memo << kEmpty << kEmpty << QStringLiteral("---------- 本次检查共耗时：%1 秒 ----------").arg(run.seconds, 0, 'f', 1);
    if (memo)
        memo(run.memo);
    return run;
}

} // namespace korvel
