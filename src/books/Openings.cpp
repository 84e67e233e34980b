/*
 * Reads the year's yeGL rows, optionally limited to a code range, in code and auxiliary-account
 * order, and folds adjacent rows of one pair into a single PairOpening. Each amount is rounded to
 * cents and each quantity to ten-thousandths before it is added. The two property fields keep the
 * highest value stored.
 */
#include "books/Openings.h"

#include "foundation/Rounding.h"

#include <algorithm>

namespace korvel {

namespace {

std::optional<int> higher(std::optional<int> a, std::optional<int> b)
{
    // An empty side counts as lower than any value: higher(nullopt, 3) gives 3, higher(2, 5) gives
    // 5, and two empties stay empty.
    return !a ? b : !b ? a : std::optional<int>(std::max(*a, *b));
}

} // namespace

std::vector<PairOpening> OpeningsOfYear(sqlite3* db, int year, const std::optional<CodeRange>& codes)
{
    const QByteArray sql = QByteArray("SELECT kjdm, fzdm1, ncJE, ncSL, JE, SL, jfjeLJ, dfjeLJ, jfslLJ, dfslLJ, kjsx, fzsx")
        + " FROM yeGL WHERE year = ?1" + (codes ? " AND kjdm >= ?2 AND kjdm <= ?3" : "") + " ORDER BY kjdm, fzdm1";
    RawQuery q(db, sql.constData());
    q.bind(1, year);
    if (codes)
        q.bind(2, codes->first).bind(3, codes->second);
    std::vector<PairOpening> out;
    RepeatedText codeColumn;
    while (q.step()) {
        const QByteArray code = codeColumn.read(q, 0);
        const qint64 fzdm1 = q.integer(1);
        // Rows of a pair are adjacent because of the ORDER BY, so a new entry starts only when
        // ComparePairs finds this row's pair differs from the last entry's.
        if (out.empty() || ComparePairs(out.back().kjdm, out.back().fzdm1, code, fzdm1) != 0) {
            out.emplace_back();
            out.back().kjdm = code;
            out.back().fzdm1 = fzdm1;
        }
        PairOpening& o = out.back();
        o.ncJE += AmountCents(q.real(2));
        o.ncSL += QuantityUnits(q.real(3));
        o.JE += AmountCents(q.real(4));
        o.SL += QuantityUnits(q.real(5));
        o.jfjeLJ += AmountCents(q.real(6));
        o.dfjeLJ += AmountCents(q.real(7));
        o.jfslLJ += QuantityUnits(q.real(8));
        o.dfslLJ += QuantityUnits(q.real(9));
        o.kjsx = higher(o.kjsx, q.optionalInt(10));
        o.fzsx = higher(o.fzsx, q.optionalInt(11));
    }
    return out;
}

} // namespace korvel
