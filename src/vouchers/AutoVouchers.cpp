/*
 * Regenerates one month's automatic vouchers. run removes the month's automatic pzGL rows, reads
 * the definition heads and their lines, skips those not due this month, and hands each remaining
 * head to one of four builders by its type character. Every builder returns the lines of one
 * voucher; run drops the empty ones and write stores the rest under the next number after the
 * month's highest manual voucher. A builder throws DefinitionFault to have its definition reported
 * in the memo and left out, while database errors pass straight out. The formula evaluator is
 * built on first use and thrown away after each user-defined voucher.
 */
#include "vouchers/AutoVouchers.h"

#include "books/Kinds.h"
#include "database/Database.h"
#include "database/StoredQueries.h"
#include "foundation/Gbk.h"
#include "foundation/Periods.h"
#include "foundation/Rounding.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace korvel {

namespace {

// One line to be written.
struct Line {
    // xh becomes XhInPzh, the line's place within its voucher.
    int xh = 0;
    QString zy, kjdm;
    qint64 fzdm1 = 0;
    int kjsx = 0, fzsx = 0;
    double jfje = 0, dfje = 0, jfsl = 0, jfdj = 0, dfsl = 0, dfdj = 0;
    // Stored as bz "1"; set for an amount that has no quantity on an account that carries
    // quantities.
    bool adjustment = false;
    // Unit prices do not count, so a line with only prices is empty and run drops it before
    // writing.
    bool empty() const { return jfje == 0 && dfje == 0 && jfsl == 0 && dfsl == 0; }
};

// One pzAutoMcGL2 row with its texts trimmed, bz excepted. type is the first character of LB, or a
// null QChar when LB is blank; a null type matches no builder, so nothing is made for it.
struct Head {
    qint64 bh = 0;
    QChar type;
    QString zy0;
    int fjs = 0, when = 0;
    QString kmSp, kmSr, kmCb;
    int kmDj = 0;
    QString toKjdm;
    int toKjfx = 0, toUseYe = 0;
    QString bz;
};

// One pzAutoDyGL2 row; the amount cells stay text because they may hold formulas or the balancing
// word.
struct DefinitionLine {
    int xh = 0;
    QString zy1, kjdm;
    qint64 fzdm1 = 0;
    QString jfje, dfje, jfsl, dfsl;
    QString fromKjdm;
};

// leaf comes from mj being non-zero; sx is the account's attribute, which the builders compare
// with 0, 3, 4 and 13.
struct Account {
    bool leaf = false;
    int sx = 0;
};

// A definition that cannot be generated: its voucher is left out and reported. detail, when
// given, says why in one memo line.
struct DefinitionFault {
    // Empty detail means the memo names the definition without giving a reason.
    QString detail;
};

const QString kCheckDefinitions = QStringLiteral("　　请到[基础设置－－期末自动生成凭证设置]去检查。");

// The memo line leafAccount throws for a code that is missing, empty or not last-level.
QString accountFault(const QString& code) { return QStringLiteral("　　科目 [") + code + QStringLiteral("] 不存在或不是末级科目。"); }

class Generator {
public:
    // day_ is the month's last day, and every generated line is dated on it.
    Generator(Connection& books, const ReportContext& context, const AutoVoucherPeople& people)
        : c_(books)
        , context_(context)
        , people_(people)
        , y_(context.year)
        , m_(context.month)
        , day_(QDate(context.year, context.month, 1).daysInMonth())
    {
    }

    AutoVoucherResult run(const AutoVoucherProgress& progress);

private:
    std::optional<Account> account(const QString& code) const;
    Account leafAccount(const QString& code) const;
    Period previousPeriod() const
    {
        // atStart is true when this gives back the current period itself; the builders then read
        // the opening columns (SL, JE) instead of the closing ones (slYE, jeYE).
        return PreviousPeriod(y_, m_, context_.beginYear, context_.beginMonth, true);
    }
    bool atStart(const Period& p) const { return p == Period{y_, m_}; }
    ReportFunctions& functions();

    QList<Line> userDefined(const Head& h, const QList<DefinitionLine>& lines);
    QList<Line> costOfSales(const Head& h);
    QList<Line> carryForward(const Head& h, const QList<DefinitionLine>& lines);
    QList<Line> depreciation(const Head& h);
    void write(const Head& h, const QList<Line>& lines);
    void fault(const Head& h, const QString& detail);
    void noData(const Head& h, bool trailingEmpty);

    Connection& c_;
    const ReportContext& context_;
    const AutoVoucherPeople& people_;
    const int y_, m_, day_;
    // Seeded in run from the highest manual voucher number, so automatic vouchers follow on from
    // it.
    int n_ = 0;  // the last voucher number used
    // Created lazily by functions(); run resets it after each user-defined voucher.
    std::unique_ptr<ReportFunctions> functions_;
    AutoVoucherResult result_;
};

std::optional<Account> Generator::account(const QString& code) const
{
    // Nothing is returned when no kjkmGL row has this code.
    Statement st(c_, QStringLiteral("select mj, sx from kjkmGL where dm = ?1"), {code});
    if (!st.step())
        return std::nullopt;
    return Account{st.value(0).toInt() != 0, st.value(1).toInt()};
}

Account Generator::leafAccount(const QString& code) const
{
    // The empty code is tested as well, so a definition with no account chosen faults rather than
    // matching a blank dm.
    const auto a = account(code);
    if (code.isEmpty() || !a || !a->leaf)
        throw DefinitionFault{accountFault(code)};
    return *a;
}

ReportFunctions& Generator::functions()
{
    if (!functions_)
        functions_ = std::make_unique<ReportFunctions>(c_, context_);
    return *functions_;
}

void Generator::fault(const Head& h, const QString& detail)
{
    // Each fault adds a heading, the definition's summary, the optional detail, the pointer to the
    // settings window and a blank line.
    result_.memo << QStringLiteral("　▲错误：") << QStringLiteral("　　[") + h.zy0 + QStringLiteral("] 错误，没有自动生成，");
    if (!detail.isEmpty())
        result_.memo << detail;
    result_.memo << kCheckDefinitions << QString();
}

void Generator::noData(const Head& h, bool trailingEmpty)
{
    result_.memo << QStringLiteral("　△提示：") << QStringLiteral("　　[") + h.zy0 + QStringLiteral("] 生成后没有数据，故没有生成凭证。");
    if (trailingEmpty)
        result_.memo << QString();
}

void Generator::write(const Head& h, const QList<Line>& lines)
{
    GeneratedAutoVoucher v;
    // Numbers are taken only for vouchers that have lines, because run calls write only then.
    v.pzh = ++n_;
    v.zy = h.zy0;
    Statement ins(c_, QStringLiteral("insert into pzGL (year, month, day, pzh, XhInPzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, jfje, dfje, "
                                     "jfsl, jfdj, dfsl, dfdj, bz, zdRen, shRen, jzRen, zgRen, IsAuto) values "
                                     "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
                                     "?22, 1)"));
    for (const Line& l : lines) {
        // Amounts are rounded before they are stored and before they are summed, so the cent
        // totals in the result match the stored rows.
        const double jfje = RoundAmount(l.jfje), dfje = RoundAmount(l.dfje);
        ins.rebind({y_, m_, day_, v.pzh, l.xh, h.fjs, GbkLeft(l.zy, 48), l.kjdm, l.kjsx, l.fzdm1, l.fzsx, jfje, dfje,
                    RoundQuantity(l.jfsl), RoundQuantity(l.jfdj), RoundQuantity(l.dfsl), RoundQuantity(l.dfdj),
                    l.adjustment ? QStringLiteral("1") : QString(), people_.maker, people_.checker, people_.bookkeeper,
                    people_.head});
        ins.step();
        ++v.lines;
        v.debitCents += AmountCents(jfje);
        v.creditCents += AmountCents(dfje);
    }
    result_.vouchers << v;
}

// ---- type 0: user-defined, amounts by formula -------------------------------------------------

QList<Line> Generator::userDefined(const Head& h, const QList<DefinitionLine>& lines)
{
    // Trims the text and turns a full-width question mark into '?', so either form starts a
    // formula.
    const auto plain = [](QString t) { return t.trimmed().replace(QChar(0xFF1F), QLatin1Char('?')); };
    const QString balancing = QStringLiteral("平衡数");
    QList<Line> out;
    std::optional<Line> balance;
    bool balanceOnDebit = false;
    qint64 d = 0, cr = 0;
    bool formulaError = false;
    // Text that is not a formula counts as 0. A formula containing "序列", an evaluator error or a
    // non-numeric result sets formulaError; the value is still returned as 0 or the parsed number,
    // and the whole row faults afterwards.
    const auto evaluate = [&](const QString& text) -> double {
        if (!text.startsWith(QLatin1Char('?')))
            return 0;
        const QString formula = text.mid(1);
        if (formula.contains(QStringLiteral("序列"))) {
            formulaError = true;
            return 0;
        }
        const FormulaValue v = EvaluateFormula(functions().caller(), formula);
        bool ok = false;
        const double value = v.value.trimmed().toDouble(&ok);
        if (!v.error.isEmpty() || !ok)
            formulaError = true;
        return ok ? value : 0;
    };

    // row counts every grid row, skipped ones included, so a fault names the same row number the
    // editor shows.
    int row = 0;
    for (const DefinitionLine& dl : lines) {
        ++row;
        const QString jf = plain(dl.jfje), df = plain(dl.dfje);
        // A row whose two amount cells are both blank is ignored, even when it has an account.
        if (jf.isEmpty() && df.isEmpty())
            continue;
        Line l;
        l.xh = dl.xh;
        l.zy = dl.zy1.trimmed().isEmpty() ? h.zy0 : dl.zy1.trimmed();
        l.kjdm = dl.kjdm.trimmed();
        l.fzdm1 = dl.fzdm1;
        l.kjsx = leafAccount(l.kjdm).sx;
        // When the account has an attribute, the aux id must exist and its kind must fit. An aux
        // id given on an account with no attribute also faults, because kjsx is then 0.
        if (l.kjsx != 0 || l.fzdm1 > 0) {
            Statement aux(c_, QStringLiteral("select bh, sx from fzkmGL where id = ?1"), {l.fzdm1});
            const bool found = l.fzdm1 > 0 && aux.step();
            if (l.kjsx == 0 || !found || !KindsCompatible(l.kjsx, aux.value(0).toInt(), KindMatch::Canonical))
                throw DefinitionFault{QStringLiteral("　　会计科目与辅助科目不匹配！第 ") + QString::number(row)
                                      + QStringLiteral(" 行的会计科目：") + l.kjdm};
            l.fzsx = aux.value(1).toInt();
        }
        // A balancing row is held back until the end. Its side is debit when only the debit cell
        // says 平衡数; when both do, it goes on the credit side. A later balancing row replaces an
        // earlier one.
        if (jf == balancing || df == balancing) {
            balance = l;
            balanceOnDebit = df != balancing;
            continue;
        }
        // A formula in either amount cell makes all four cells go through evaluate, quantities
        // included; plain numbers never get quantities or prices.
        if (jf.startsWith(QLatin1Char('?')) || df.startsWith(QLatin1Char('?'))) {
            const double jfsl = RoundQuantity(evaluate(plain(dl.jfsl)));
            const double jfje = RoundAmount(evaluate(jf));
            const double dfsl = RoundQuantity(evaluate(plain(dl.dfsl)));
            const double dfje = RoundAmount(evaluate(df));
            if (formulaError)
                throw DefinitionFault{};
            l.jfje = jfje, l.dfje = dfje, l.jfsl = jfsl, l.dfsl = dfsl;
            l.jfdj = jfsl != 0 ? RoundQuantity(jfje / jfsl) : 0;
            l.dfdj = dfsl != 0 ? RoundQuantity(dfje / dfsl) : 0;
        } else {
            // A cell that does not parse as a number faults the whole definition.
            bool okJf = true, okDf = true;
            l.jfje = jf.isEmpty() ? 0 : RoundAmount(jf.toDouble(&okJf));
            l.dfje = df.isEmpty() ? 0 : RoundAmount(df.toDouble(&okDf));
            if (!okJf || !okDf)
                throw DefinitionFault{};
        }
        // Totals are kept in cents so the balance test below is exact.
        d += AmountCents(l.jfje);
        cr += AmountCents(l.dfje);
        if (l.jfje != 0 || l.dfje != 0)
            out << l;
    }
    // Worked example: debits 100.00 (10000 cents) and credits 60.00 (6000 cents) with the balance
    // on the credit side give dfje = (10000 − 6000) / 100 = 40.00. When the totals already agree,
    // the balancing row is left out.
    if (balance && cr != d) {
        if (balanceOnDebit)
            balance->jfje = static_cast<double>(cr - d) / 100.0;
        else
            balance->dfje = static_cast<double>(d - cr) / 100.0;
        d += AmountCents(balance->jfje);
        cr += AmountCents(balance->dfje);
        out << *balance;
    }
    // An unbalanced result is only reported; its lines are still returned and written.
    if (d == 0 && cr == 0) {
        noData(h, true);
    } else if (cr != d) {
        result_.memo << QStringLiteral("　▲错误：") << QStringLiteral("　　[") + h.zy0 + QStringLiteral("] 生成后借贷不平；")
                     << kCheckDefinitions << QString();
    }
    return out;
}

// ---- type 1: cost of sales --------------------------------------------------------------------

struct GoodsBalance {
    double sl = 0, je = 0, slYE = 0, jeYE = 0;
};

// Reads each aux item's movement and balance for the account in period p, keyed by fzdm1; a later
// row with the same fzdm1 replaces an earlier one.
QHash<qint64, GoodsBalance> goodsBalances(const Connection& c, const QString& code, const Period& p)
{
    Statement st(c, ExpandStoredQueries(c, QStringLiteral("SELECT fzdm1, SL, JE, slYE, jeYE FROM JDY_YM_Kmfz5 WHERE kjdm = ?1")),
                 {code, code, p.year, p.month});
    QHash<qint64, GoodsBalance> out;
    while (st.step())
        out.insert(st.value(0).toLongLong(),
                   {st.value(1).toDouble(), st.value(2).toDouble(), st.value(3).toDouble(), st.value(4).toDouble()});
    return out;
}

// A zero quantity gives price 0, which callers treat as "no price".
double unitPrice(double amount, double quantity) { return quantity != 0 ? amount / quantity : 0; }

QList<Line> Generator::costOfSales(const Head& h)
{
    // Both the inventory and the revenue account must have attribute 4; the cost account may have
    // 0, 3 or 4.
    if (leafAccount(h.kmSp).sx != 4)
        throw DefinitionFault{QStringLiteral("　　记录商品库存的科目必须是设置了[实物加数量]属性！")};
    if (leafAccount(h.kmSr).sx != 4)
        throw DefinitionFault{QStringLiteral("　　记录销售收入的科目必须是设置了[实物加数量]属性！")};
    const int k = leafAccount(h.kmCb).sx;
    if (k != 0 && k != 3 && k != 4)
        throw DefinitionFault{QStringLiteral("　　记录销售成本的科目，其属性必须是以下之一：没有属性、实物、实物加数量！")};

    // The quantity sold per goods item is the revenue account's credit quantity minus its debit
    // quantity this month; for example, credits 12 and debits 2 give 10.
    Statement sales(c_, QStringLiteral("SELECT fzdm1, sum(jfsl), sum(dfsl) FROM pzGL WHERE kjdm = ?1 AND fzdm1 > 0 AND year = ?2 "
                                       "AND month = ?3 GROUP BY fzdm1 ORDER BY fzdm1"),
                    {h.kmSr, y_, m_});
    struct Sold {
        qint64 fzdm1;
        double quantity;
    };
    QList<Sold> sold;
    while (sales.step())
        sold << Sold{sales.value(0).toLongLong(), RoundQuantity(sales.value(2).toDouble() - sales.value(1).toDouble())};
    // No sales or no stock balances yield nothing, and no memo line is added.
    if (sold.isEmpty())
        return {};
    const auto current = goodsBalances(c_, h.kmSp, {y_, m_});
    if (current.isEmpty())
        return {};
    const Period p = previousPeriod();
    const auto previous = h.kmDj == 1 ? goodsBalances(c_, h.kmSp, p) : QHash<qint64, GoodsBalance>{};

    QList<Line> out;
    qint64 total = 0;
    int items = 0;
    for (const Sold& s : sold) {
        double u = 0;
        // With kmDj 1, last month's price is tried first (its opening figures at the start). When
        // that gives 0 or the item is missing, the current closing balance is used; for example,
        // jeYE 500 over slYE 50 gives 10.
        if (h.kmDj == 1 && previous.contains(s.fzdm1)) {
            const GoodsBalance& b = previous[s.fzdm1];
            u = atStart(p) ? unitPrice(b.je, b.sl) : unitPrice(b.jeYE, b.slYE);
        }
        if (u == 0 && current.contains(s.fzdm1))
            u = unitPrice(current[s.fzdm1].jeYE, current[s.fzdm1].slYE);
        // Items with no quantity or no price are skipped and not counted.
        u = s.quantity != 0 ? RoundQuantity(u) : 0;
        if (u == 0)
            continue;
        const double a = RoundAmount(s.quantity * u);
        total += AmountCents(a);
        ++items;
        // A cost account with attribute 3 or 4 gets one debit per item, and only attribute 4 also
        // gets quantity and price. Attribute 0 gets one summed debit, placed first.
        if (k == 3 || k == 4) {
            Line debit{.xh = 0, .zy = h.zy0, .kjdm = h.kmCb, .fzdm1 = s.fzdm1, .kjsx = k, .jfje = a};
            if (k == 4)
                debit.jfsl = s.quantity, debit.jfdj = u;
            out << debit;
        }
        // Every priced item is credited to the inventory account with its quantity and price.
        out << Line{.xh = 1, .zy = h.zy0, .kjdm = h.kmSp, .fzdm1 = s.fzdm1, .kjsx = 4, .dfje = a, .dfsl = s.quantity, .dfdj = u};
    }
    if (k == 0 && total != 0)
        out.prepend(Line{.xh = 0, .zy = h.zy0, .kjdm = h.kmCb, .jfje = static_cast<double>(total) / 100.0});
    if (items == 0)
        noData(h, false);
    return out;
}

// ---- type 2: general carry-forward ------------------------------------------------------------

QList<Line> Generator::carryForward(const Head& h, const QList<DefinitionLine>& lines)
{
    // The receiving account must be last-level. The from-accounts are de-duplicated
    // case-insensitively, checked against its attribute, then sorted by code.
    const QString r = h.toKjdm.trimmed();
    const int k = leafAccount(r).sx;
    const int t = h.toKjfx;
    QStringList from;
    for (const DefinitionLine& dl : lines) {
        const QString code = dl.fromKjdm.trimmed();
        if (code.isEmpty() || from.contains(code, Qt::CaseInsensitive))
            continue;
        const int sx = leafAccount(code).sx;
        // A receiving account with an attribute accepts from-accounts with the same attribute; a
        // receiving attribute 3 also accepts 4.
        if (k != 0 && sx != k && !(k == 3 && sx == 4))
            throw DefinitionFault{QStringLiteral("　　转入方的会计科目：") + r
                                  + QStringLiteral(" 设置了属性，转出方科目的属性必须与它一致（或转入方为[实物]、转出方为[实物加数量]）。")};
        from << code;
    }
    std::sort(from.begin(), from.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    QList<Line> out;
    qint64 sum = 0;
    qint64 fromDebits = 0, fromCredits = 0;
    int n = 0;
    // When the receiving account has an attribute, each from-line gets an opposite line on it with
    // the same aux item. For attribute 4, a missing quantity becomes 1 with the whole amount as
    // the price.
    const auto mirror = [&](const Line& from, int xh, bool debit, double amount, double quantity) {
        Line m{.xh = xh, .zy = h.zy0, .kjdm = r, .fzdm1 = from.fzdm1, .kjsx = k, .fzsx = from.fzsx};
        double sl = 0, dj = 0;
        if (k == 4) {
            sl = quantity != 0 ? quantity : 1;
            dj = quantity != 0 ? unitPrice(amount, quantity) : amount;
        }
        if (debit)
            m.jfje = amount, m.jfsl = sl, m.jfdj = RoundQuantity(dj);
        else
            m.dfje = amount, m.dfsl = sl, m.dfdj = RoundQuantity(dj);
        out << m;
    };

    // Mode 1 carries the year's movement up to this month. With t 1, amount = credits − debits is
    // debited to the from-account; for example, debits 300 and credits 1000 give a 700 debit. The
    // receiving account then gets the opposite sums.
    if (h.toUseYe == 1) {
        Statement st(c_, QStringLiteral("SELECT kjdm, fzdm1, kjsx, fzsx, sum(jfsl), sum(jfje), sum(dfsl), sum(dfje) FROM pzGL "
                                        "WHERE year = ?1 AND month <= ?2 AND kjdm = ?3 "
                                        "GROUP BY kjdm, fzdm1, kjsx, fzsx ORDER BY fzdm1, kjsx, fzsx"));
        for (const QString& code : from) {
            st.rebind({y_, m_, code});
            while (st.step()) {
                ++n;
                const double jfsl = RoundQuantity(st.value(4).toDouble()), jfje = RoundAmount(st.value(5).toDouble());
                const double dfsl = RoundQuantity(st.value(6).toDouble()), dfje = RoundAmount(st.value(7).toDouble());
                const double amount = t == 1 ? RoundAmount(dfje - jfje) : RoundAmount(jfje - dfje);
                const double quantity = amount == 0 ? 0 : t == 1 ? RoundQuantity(dfsl - jfsl) : RoundQuantity(jfsl - dfsl);
                if (amount == 0)
                    continue;
                Line l{.xh = n, .zy = h.zy0, .kjdm = st.value(0).toString(), .fzdm1 = st.value(1).toLongLong(),
                       .kjsx = st.value(2).toInt(), .fzsx = st.value(3).toInt()};
                const double price = quantity != 0 ? RoundQuantity(amount / quantity) : 0;
                if (t == 1)
                    l.jfje = amount, l.jfsl = quantity, l.jfdj = price, fromDebits += AmountCents(amount);
                else
                    l.dfje = amount, l.dfsl = quantity, l.dfdj = price, fromCredits += AmountCents(amount);
                // An amount with no quantity on a quantity account (kjsx 4) or an aux with
                // attribute 1 is marked as an adjustment.
                l.adjustment = quantity == 0 && (l.kjsx == 4 || l.fzsx == 1);
                out << l;
                if (k != 0)
                    mirror(l, n + 1, t != 1, amount, quantity);
            }
        }
        if (k == 0 && (fromDebits != 0 || fromCredits != 0))
            out << Line{.xh = n + 1, .zy = h.zy0, .kjdm = r, .jfje = static_cast<double>(fromCredits) / 100.0,
                        .dfje = static_cast<double>(fromDebits) / 100.0};
        return out;
    }

    // Otherwise balances are carried: mode 2 takes the previous period (its opening columns at the
    // start) and any other mode takes this month's closing balance.
    const Period p = h.toUseYe == 2 ? previousPeriod() : Period{y_, m_};
    const bool opening = h.toUseYe == 2 && atStart(p);
    Statement st(c_, ExpandStoredQueries(c_, QStringLiteral("SELECT c.kjdm, c.fzdm1, c.SL, c.JE, c.slYE, c.jeYE, c.kjfx, c.kjsx, "
                                                            "coalesce(d.sx, 0) AS fzsx FROM JDY_YM_Kmfz5 AS c "
                                                            "LEFT JOIN fzkmGL AS d ON c.fzdm1 = d.id WHERE c.kjdm = ?1 "
                                                            "ORDER BY c.fzdm1")));
    for (const QString& code : from) {
        st.rebind({code, code, p.year, p.month});
        while (st.step()) {
            ++n;
            double a = RoundAmount(st.value(opening ? 3 : 5).toDouble());
            double q = a != 0 ? RoundQuantity(st.value(opening ? 2 : 4).toDouble()) : 0;
            const double u = q != 0 ? RoundQuantity(a / q) : 0;
            // A balance on the side opposite t is negated. For example, a credit balance of 800
            // (kjfx 1) with t 1 stays 800, is debited to the from-account and is credited to the
            // receiving account.
            if (st.value(6).toInt() != t)
                a = -a, q = -q;
            if (a == 0 && q == 0)
                continue;
            Line l{.xh = n, .zy = h.zy0, .kjdm = st.value(0).toString(), .fzdm1 = st.value(1).toLongLong(),
                   .kjsx = st.value(7).toInt(), .fzsx = st.value(8).toInt()};
            if (t == 1)
                l.jfje = a, l.jfsl = q, l.jfdj = u;
            else
                l.dfje = a, l.dfsl = q, l.dfdj = u;
            l.adjustment = a != 0 && q == 0 && (l.kjsx == 4 || l.fzsx == 1);
            out << l;
            if (k != 0)
                mirror(l, t == 1 ? n : n + 1, t == 0, a, q);
            sum += AmountCents(a);
        }
    }
    // Without an attribute, the receiving account gets one line for the summed amounts, on the
    // side opposite the from-lines.
    if (k == 0 && sum != 0) {
        Line l{.xh = n + 1, .zy = h.zy0, .kjdm = r};
        (t == 1 ? l.dfje : l.jfje) = static_cast<double>(sum) / 100.0;
        out << l;
    }
    return out;
}

// ---- type 3: depreciation ---------------------------------------------------------------------

QList<Line> Generator::depreciation(const Head& h)
{
    // The credit side uses the first last-level account with attribute 13 by code; with none,
    // nothing is made and no memo line is added.
    const QString account = c_.scalar(QStringLiteral("select dm from kjkmGL where mj <> 0 and sx = 13 order by dm limit 1")).toString();
    if (account.isEmpty())
        return {};
    // bz "1" uses this month's asset figures; anything else uses the previous period's.
    const Period p = h.bz.trimmed() == QLatin1String("1") ? Period{y_, m_} : previousPeriod();
    struct Asset {
        qint64 id;
        double amount;
    };
    QList<Asset> assets;
    {
        Statement st(c_, ExpandStoredQueries(c_, QStringLiteral("SELECT id, zj1m, netValue FROM gdzc_zjb1")), {p.year, p.month});
        while (st.step())
            assets << Asset{st.value(0).toLongLong(), RoundAmount(std::min(st.value(1).toDouble(), st.value(2).toDouble()))};
    }
    if (assets.isEmpty())
        return {};
    struct Expense {
        QString kjdm;
        qint64 fzdm1;
        double amount;
    };
    QList<Expense> expenses;
    {
        // Groups the charges by expense account and aux item with the same cap: the monthly amount
        // where it fits the net value, the net value where it does not.
        Statement st(c_, ExpandStoredQueries(c_, QStringLiteral(
                                                     "SELECT f_kjdm, f_fzdm1, sum(zj1m_km0) FROM ("
                                                     " SELECT f_kjdm, f_fzdm1, sum(zj1m) AS zj1m_km0 FROM gdzc_zjb1 WHERE zj1m <= netValue"
                                                     " GROUP BY f_kjdm, f_fzdm1"
                                                     " UNION ALL"
                                                     " SELECT f_kjdm, f_fzdm1, sum(netValue) AS zj1m_km0 FROM gdzc_zjb1 WHERE zj1m > netValue"
                                                     " GROUP BY f_kjdm, f_fzdm1)"
                                                     " GROUP BY f_kjdm, f_fzdm1 ORDER BY f_kjdm, f_fzdm1")),
                     {p.year, p.month});
        while (st.step())
            expenses << Expense{st.value(0).toString().trimmed(), st.value(1).toLongLong(), RoundAmount(st.value(2).toDouble())};
    }
    QList<Line> out;
    qint64 total = 0;
    const int k = static_cast<int>(expenses.size());
    int i = 0;
    QList<Line> credits;
    for (const Asset& a : assets) {
        ++i;
        total += AmountCents(a.amount);
        if (a.amount != 0)
            credits << Line{.xh = k + i, .zy = h.zy0, .kjdm = account, .fzdm1 = a.id, .kjsx = 13, .dfje = a.amount};
    }
    qint64 before = 0;
    for (int e = 0; e < k; ++e) {
        const Expense& x = expenses[e];
        const int sx = leafAccount(x.kjdm).sx;
        // The last expense line takes the total minus the earlier ones, so debits equal credits to
        // the cent. For example, a total of 100.01 split as 33.34 and 33.33 leaves 10001 − 6667 =
        // 3334 cents, or 33.34.
        const qint64 cents = e + 1 < k ? AmountCents(x.amount) : total - before;
        before += cents;
        if (cents != 0)
            out << Line{.xh = e + 1, .zy = h.zy0, .kjdm = x.kjdm, .fzdm1 = x.fzdm1, .kjsx = sx, .jfje = static_cast<double>(cents) / 100.0};
    }
    return out + credits;
}

// ---- the run ----------------------------------------------------------------------------------

AutoVoucherResult Generator::run(const AutoVoucherProgress& progress)
{
    {
        // Reads the highest manual number before the automatic rows are deleted; with no manual
        // vouchers the maximum is null, and n_ starts from 0.
        Statement st(c_, QStringLiteral("select max(pzh), count(*) from pzGL where IsAuto = 0 and year = ?1 and month = ?2"), {y_, m_});
        st.step();
        if (st.value(1).toLongLong() < 1)
            result_.memo << QStringLiteral("　△提示：本期没有数据！（系统允许没有数据）");
        n_ = st.value(0).toInt();
    }
    c_.exec(QStringLiteral("delete from pzGL where IsAuto <> 0 and year = ?1 and month = ?2"), {y_, m_});

    QList<Head> heads;
    {
        // Only heads with iWhere 0 or 2 are generated, in list order, then by type and bh.
        Statement st(c_, QStringLiteral("select bh, LB, zy0, fjs, iWhen, km_sp, km_sr, km_cb, km_dj, toKjdm, toKjfx, toUseYe, bz "
                                        "from pzAutoMcGL2 where iWhere = 0 or iWhere = 2 order by xh, LB, bh"));
        while (st.step()) {
            const QString lb = st.value(1).toString().trimmed();
            heads << Head{st.value(0).toLongLong(), lb.isEmpty() ? QChar() : lb.front(), st.value(2).toString().trimmed(),
                          st.value(3).toInt(), st.value(4).toInt(), st.value(5).toString().trimmed(),
                          st.value(6).toString().trimmed(), st.value(7).toString().trimmed(), st.value(8).toInt(),
                          st.value(9).toString().trimmed(), st.value(10).toInt(), st.value(11).toInt(), st.value(12).toString()};
        }
    }
    if (heads.isEmpty()) {
        result_.memo << QStringLiteral("　△提示：[基础设置－期末自动生成凭证设置]没有定义。")
                     << QStringLiteral("　　说明：可以不必定义，而在需要时手工输入。")
                     << QStringLiteral("　　　　　而如果定义了，则会在此处自动生成。");
        return result_;
    }
    QHash<qint64, QList<DefinitionLine>> lines;
    {
        Statement st(c_, QStringLiteral("select bh, zdy_XhInBH, zdy_zy1, zdy_Kjdm, zdy_Fzdm1, zdy_jfje, zdy_dfje, zdy_jfsl, zdy_dfsl, "
                                        "fromKjdm from pzAutoDyGL2 order by bh, zdy_XhInBH, fromKjdm"));
        while (st.step())
            lines[st.value(0).toLongLong()] << DefinitionLine{st.value(1).toInt(), st.value(2).toString(), st.value(3).toString(),
                                                              st.value(4).toLongLong(), st.value(5).toString(), st.value(6).toString(),
                                                              st.value(7).toString(), st.value(8).toString(), st.value(9).toString()};
    }

    // Why a definition is not made this month: 1 quarter end, 2 year end, 3 paused, 0 it is made.
    const auto skipped = [&](const Head& h) {
        // A quarterly definition is made only when QuarterEndMonth gives back this month, and a
        // yearly one only in month 12; iWhen 3 is paused.
        if (h.when == 1 && QuarterEndMonth(m_, 0) != m_)
            return 1;
        if (h.when == 2 && m_ != 12)
            return 2;
        return h.when == 3 ? 3 : 0;
    };
    // Skips are counted per reason over all heads first. Three or fewer are named one by one; more
    // produce a single summary line per reason, written the first time that reason comes up.
    QMap<int, int> skipCount;
    for (const Head& h : heads)
        ++skipCount[skipped(h)];
    QSet<int> summarised;

    const int total = static_cast<int>(heads.size());
    for (int i = 0; i < total; ++i) {
        const Head& h = heads[i];
        if (progress)
            progress(QStringLiteral("自动凭证") + QString::number(i + 1) + QStringLiteral("："), i, total);
        if (const int why = skipped(h)) {
            if (skipCount[why] <= 3) {
                result_.memo << (why == 1 ? QStringLiteral("　△提示：自动凭证 [") + h.zy0 + QStringLiteral("] 本月没做(季末才做)")
                                 : why == 2 ? QStringLiteral("　△提示：自动凭证 [") + h.zy0 + QStringLiteral("]本月没做(年末才做)")
                                            : QStringLiteral("　△提示：自动凭证 [") + h.zy0 + QStringLiteral("]本月没做(因设了暂停)"));
            } else if (!summarised.contains(why)) {
                summarised.insert(why);
                result_.memo << (why == 1   ? QStringLiteral("　△提示：一些自动生成的凭证被设置了季末才做，故本月没做。")
                                 : why == 2 ? QStringLiteral("　△提示：一些自动生成的凭证被设置了年末才做，故本月没做。")
                                            : QStringLiteral("　△提示：一些自动生成的凭证被设置了暂停，故本月没做。"));
            }
            continue;
        }
        const QList<DefinitionLine> own = lines.value(h.bh);
        // User-defined vouchers and carry-forwards cannot be built without lines, so they are
        // reported and skipped.
        if ((h.type == QLatin1Char('0') || h.type == QLatin1Char('2')) && own.isEmpty()) {
            result_.memo << QStringLiteral("  △提示：自动生成的凭证 [") + h.zy0 + QStringLiteral("] 没有定义内容！");
            continue;
        }
        QList<Line> made;
        try {
            if (h.type == QLatin1Char('0'))
                made = userDefined(h, own);
            else if (h.type == QLatin1Char('1'))
                made = costOfSales(h);
            else if (h.type == QLatin1Char('2'))
                made = carryForward(h, own);
            else if (h.type == QLatin1Char('3'))
                made = depreciation(h);
        } catch (const DefinitionFault& f) {
            // A fault drops the whole voucher while the other definitions go on; DbError is not
            // caught here.
            fault(h, f.detail);
            made.clear();
        }
        // Lines that come out empty are removed, and a voucher with nothing left takes no number.
        made.erase(std::remove_if(made.begin(), made.end(), [](const Line& l) { return l.empty(); }), made.end());
        if (!made.isEmpty())
            write(h, made);
        // The next definition's formulas then run on a fresh evaluator, which sees the vouchers
        // written so far.
        if (h.type == QLatin1Char('0'))
            functions_.reset();
    }
    if (progress)
        progress(QString(), total, total);
    return result_;
}

} // namespace

AutoVoucherResult GenerateAutomaticVouchers(Connection& books, const ReportContext& context, const AutoVoucherPeople& people,
                                            const AutoVoucherProgress& progress)
{
    // The Generator lives for one call; its memo and voucher list are returned by value.
    return Generator(books, context, people).run(progress);
}

QStringList AutoVoucherFailureLines()
{
    return {QStringLiteral("　▲错误：期末结转数据没有正确生成。"), QString(), QStringLiteral("　　处理方法："),
            QStringLiteral("　　先去[日常业务]－[凭证检查]处进行检查，再运行本处。")};
}

} // namespace korvel
