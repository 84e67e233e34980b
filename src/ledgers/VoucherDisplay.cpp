/*
 * Loads one voucher for read-only display. It first reads the names and properties of last-level
 * accounts and of all auxiliary accounts into hash maps, then reads the voucher's lines from pzGL
 * in the order asked for. Each line has its amounts turned into cents and its quantities and
 * prices rounded, and gets names from the maps. The lines are summed into the debit and credit
 * totals. VoucherLineFacts turns one loaded line into the label texts shown below the grid.
 */
#include "ledgers/VoucherDisplay.h"

#include "books/Kinds.h"
#include "database/Database.h"
#include "foundation/Rounding.h"

#include <QHash>
#include <tuple>
#include <QStringList>

namespace korvel {

VoucherDisplayData LoadVoucherDisplay(const QString& file, int year, int month, int pzh, bool entryOrder)
{
    Connection c(file);
    // Codes are stored in upper case, and lines look them up upper-cased, so the match ignores
    // letter case. Only accounts with mj not 0 are loaded.
    QHash<QString, std::pair<QString, int>> accounts;  // code (upper case) → name, property
    {
        Statement st(c, QStringLiteral("SELECT dm, mc, sx FROM kjkmGL WHERE mj <> 0"));
        while (st.step())
            accounts.insert(st.value(0).toString().toUpper(), {st.value(1).toString(), st.value(2).toInt()});
    }
    QHash<qint64, std::pair<QString, int>> aux;
    {
        Statement st(c, QStringLiteral("SELECT id, mc, sx FROM fzkmGL"));
        while (st.step())
            aux.insert(st.value(0).toLongLong(), {st.value(1).toString(), st.value(2).toInt()});
    }
    VoucherDisplayData out;
    out.year = year;
    out.month = month;
    out.pzh = pzh;
    // Without entry order, sorting by dfje first puts lines with no credit amount ahead of credit
    // lines. id breaks ties in both orders.
    Statement st(c,
                 QStringLiteral("SELECT id, day, fjs, zy, kjdm, fzdm1, fzdm2, jfje, dfje, jfsl, jfdj, dfsl, dfdj, qtxx1, qtxx2, bz,"
                                " kjsx, fzsx FROM pzGL WHERE year = ?1 AND month = ?2 AND pzh = ?3 ORDER BY ")
                     + (entryOrder ? QStringLiteral("XhInPzh, id") : QStringLiteral("dfje, jfje, id")),
                 {year, month, pzh});
    while (st.step()) {
        // Day and attachment count come from the first line in the chosen order.
        if (out.lines.empty()) {
            out.day = st.value(1).toInt();
            out.fjs = st.value(2).toInt();
        }
        VoucherDisplayLine l;
        l.id = st.value(0).toLongLong();
        l.zy = st.value(3).toString();
        l.kjdm = st.value(4).toString();
        l.fzdm1 = st.value(5).toLongLong();
        l.fzdm2 = st.value(6).toLongLong();
        l.jf = AmountCents(st.value(7).toDouble());
        l.df = AmountCents(st.value(8).toDouble());
        l.jfsl = RoundQuantity(st.value(9).toDouble());
        l.jfdj = RoundQuantity(st.value(10).toDouble());
        l.dfsl = RoundQuantity(st.value(11).toDouble());
        l.dfdj = RoundQuantity(st.value(12).toDouble());
        l.qtxx1 = st.value(13).toString();
        l.qtxx2 = st.value(14).toString();
        l.bz = st.value(15).toString();
        l.kjsx = st.value(16).toInt();
        l.fzsx = st.value(17).toInt();
        // An account missing from the map leaves its name empty and its property 0.
        if (const auto a = accounts.constFind(l.kjdm.toUpper()); a != accounts.cend())
            std::tie(l.accountName, l.accountSx) = *a;
        // An auxiliary id of 0 means none. fzdm2 supplies only the counterpart's name, not a
        // property.
        if (const auto a = aux.constFind(l.fzdm1); l.fzdm1 != 0 && a != aux.cend())
            std::tie(l.auxName, l.auxSx) = *a;
        if (const auto a = aux.constFind(l.fzdm2); l.fzdm2 != 0 && a != aux.cend())
            l.counterpartName = a->first;
        // Totals add whole cents, so they have no rounding drift.
        out.debitTotal += l.jf;
        out.creditTotal += l.df;
        out.lines.push_back(std::move(l));
    }
    return out;
}

QStringList VoucherLineFacts(const VoucherDisplayLine& l)
{
    // A line without an account code gets no facts at all.
    if (l.kjdm.isEmpty())
        return {};
    QStringList out{QStringLiteral("当前行附加信息："), QStringLiteral("会计代码：") + l.kjdm,
                    QStringLiteral("科目属性：") + KindName(l.accountSx)};
    auto number = [](double v) { return ShortestNumberText(v); };
    // Properties 4 and 14 show the quantity fields as quantity and price. An auxiliary account of
    // property 1 shows the same fields as foreign amount and rate.
    if (l.accountSx == 4 || l.accountSx == 14) {
        out << QStringLiteral("借方数量：") + number(l.jfsl) << QStringLiteral("借方单价：") + number(l.jfdj)
            << QStringLiteral("贷方数量：") + number(l.dfsl) << QStringLiteral("贷方单价：") + number(l.dfdj);
    } else if (l.auxSx == 1) {
        out << QStringLiteral("借方外币：") + number(l.jfsl) << QStringLiteral("借方汇率：") + number(l.jfdj)
            << QStringLiteral("贷方外币：") + number(l.dfsl) << QStringLiteral("贷方汇率：") + number(l.dfdj);
    }
    // Journal facts for property 2 are added after the quantity or currency facts, not instead of
    // them.
    if (l.accountSx == 2)
        out << QStringLiteral("日记账信息：") << QStringLiteral("对方单位：") + l.counterpartName
            << QStringLiteral("票据类型：") + l.qtxx1 << QStringLiteral("票据号码：") + l.qtxx2;
    return out;
}

} // namespace korvel
