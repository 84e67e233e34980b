/*
 * Builds one balance row per account and auxiliary account from the pzYear January-to-month
 * columns and the yeGL openings. MergeWithOpenings merges the two in pair order, and names come
 * from account maps read once per call. Sums stay in integer cents and ten-thousandths until each
 * row's fields are divided into decimals. The same rows back the table function pair_balances:
 * balanceRows computes them from its four arguments, and Rows hands columns to SQLite and can
 * reorder itself by index when sort is called.
 */
#include "books/PairBalances.h"

#include "books/ChartLookup.h"
#include "books/Openings.h"
#include "database/TableFunction.h"

#include <algorithm>

namespace korvel {

namespace {

// A pair's line totals from January to the month and to the month before (cents, 1/10000).
struct Totals {
    QByteArray kjdm;
    qint64 fzdm1 = 0;
    // The fields without P run from January to the month, and the P fields to the month before, so
    // the month's own movement is their difference.
    qint64 jf = 0, df = 0, jfsl = 0, dfsl = 0;
    qint64 jfP = 0, dfP = 0, jfslP = 0, dfslP = 0;
};

// The pzYear columns of month k: January to month k; zeros before January.
QByteArray monthColumns(int k)
{
    // With month 1 the previous month is 0, so the previous totals become zero literals; k = 3
    // gives "jf3, df3, jfsl3, dfsl3".
    if (k < 1)
        return "0, 0, 0, 0";
    const QByteArray n = QByteArray::number(k);
    return "jf" + n + ", df" + n + ", jfsl" + n + ", dfsl" + n;
}

} // namespace

std::vector<PairBalance> PairBalances(sqlite3* db, const QByteArray& lo, const QByteArray& hi, int year, int month)
{
    const auto accounts = AccountsByCode(db);
    const auto auxAccounts = AuxAccountsById(db);

    const std::vector<PairOpening> openings = OpeningsOfYear(db, year, CodeRange(lo, hi));

    // Pairs with lines up to the month. A month after December adds nothing to December.
    const int current = std::min(month, 12), before = std::min(month - 1, 12);
    std::vector<Totals> totals;
    // A month below 1 reads no lines, so only pairs with openings are returned.
    if (current >= 1) {
        // Month 3 selects jf3.. and jf2.. and adds "AND n3 > 0", keeping pairs with at least one
        // line from January to March.
        const QByteArray sql = "SELECT kjdm, fzdm1, " + monthColumns(current) + ", " + monthColumns(before)
            + " FROM pzYear WHERE year = ?1 AND kjdm >= ?2 AND kjdm <= ?3 AND n" + QByteArray::number(current)
            + " > 0 ORDER BY kjdm, fzdm1";
        RawQuery q(db, sql.constData());
        q.bind(1, year).bind(2, lo).bind(3, hi);
        RepeatedText codes;
        // The select list must follow Totals' field order, because aggregate initialisation fills
        // kjdm and fzdm1, then the current totals, then the previous ones.
        while (q.step())
            totals.push_back({codes.read(q, 0), q.integer(1), q.integer(2), q.integer(3), q.integer(4), q.integer(5),
                              q.integer(6), q.integer(7), q.integer(8), q.integer(9)});
    }

    std::vector<PairBalance> out;
    // Each pair comes from the totals, the openings or both, so their sizes together bound the row
    // count.
    out.reserve(totals.size() + openings.size());
    // Rows come in code order: the account found for one row mostly serves the next ones too.
    const AccountFacts noAccount;
    QByteArray lastCode;
    const AccountFacts* account = &noAccount;
    auto add = [&](const QByteArray& kjdm, qint64 fzdm1, const PairOpening* o, const Totals* t) {
        PairBalance r;
        r.kjdm = kjdm;
        r.fzdm1 = fzdm1;
        if (lastCode.isNull() || kjdm != lastCode) {
            const auto a = accounts.find(kjdm);
            // An unknown code falls back to noAccount, giving direction and property 0.
            account = a == accounts.end() ? &noAccount : &a->second;
            lastCode = kjdm;
        }
        r.kjfx = account->fx.value_or(0);
        r.kjsx = account->sx.value_or(0);
        r.kjkmmc = account->mc;
        if (const auto f = auxAccounts.find(fzdm1); f != auxAccounts.end()) {
            r.fzkmmc = f->second.mc;
            r.fzkmbh = f->second.bh;
        }
        // A side the merge did not supply counts as all zeros through these default objects.
        const PairOpening none;
        const PairOpening& y = o ? *o : none;
        const Totals zero;
        const Totals& p = t ? *t : zero;
        // Whole cents and ten-thousandths added, then turned into the decimal values.
        r.ncJE = y.ncJE / 100.0;
        r.ncSL = y.ncSL / 10000.0;
        r.JE = y.JE / 100.0;
        r.SL = y.SL / 10000.0;
        // For example, jf 500000 up to March minus jfP 350000 up to February gives a March debit
        // of 1500.00.
        r.jfjeYJ = (p.jf - p.jfP) / 100.0;
        r.dfjeYJ = (p.df - p.dfP) / 100.0;
        r.jfslYJ = (p.jfsl - p.jfslP) / 10000.0;
        r.dfslYJ = (p.dfsl - p.dfslP) / 10000.0;
        // The opening row's cumulative totals are added to the lines' totals from January.
        r.jfjeLJ = (y.jfjeLJ + p.jf) / 100.0;
        r.dfjeLJ = (y.dfjeLJ + p.df) / 100.0;
        r.jfslLJ = (y.jfslLJ + p.jfsl) / 10000.0;
        r.dfslLJ = (y.dfslLJ + p.dfsl) / 10000.0;
        const qint64 jeD = p.jf - p.df, slD = p.jfsl - p.dfsl;
        // For example, with kjfx 1, JE 100000, jf 20000 and df 50000, jeD is -30000 and the
        // balance is (100000 + 30000) / 100 = 1300.00.
        r.jeYE = (y.JE + (r.kjfx == 1 ? -jeD : jeD)) / 100.0;
        r.slYE = (y.SL + (r.kjfx == 1 ? -slD : slD)) / 10000.0;
        out.push_back(std::move(r));
    };

    // Every pair of either list is added once, in pair order, so out stays ordered by code and
    // auxiliary account.
    MergeWithOpenings(totals, openings, add);
    return out;
}

// ---- pair_balances(lo, hi, year, month) --------------------------------------------------------

namespace {

// The enumerators are positions in the column list declared in RegisterPairBalances, so both must
// change together, and ColumnCount must stay last.
enum Column {
    Year, Month, Kjdm, Fzdm1, Kjfx, Kjsx, NcJE, NcSL, JE, SL, JfjeYJ, DfjeYJ, JfslYJ, DfslYJ,
    JfjeLJ, DfjeLJ, JfslLJ, DfslLJ, JeYE, SlYE, Kjkmmc, Fzkmmc, Fzkmbh, ColumnCount
};

// Gives the numeric value used for sorting and for the REAL results. Text columns, year and month
// give 0.
double number(const PairBalance& r, int column)
{
    switch (column) {
    case Fzdm1: return static_cast<double>(r.fzdm1);
    case Kjfx: return r.kjfx;
    case Kjsx: return r.kjsx;
    case NcJE: return r.ncJE;
    case NcSL: return r.ncSL;
    case JE: return r.JE;
    case SL: return r.SL;
    case JfjeYJ: return r.jfjeYJ;
    case DfjeYJ: return r.dfjeYJ;
    case JfslYJ: return r.jfslYJ;
    case DfslYJ: return r.dfslYJ;
    case JfjeLJ: return r.jfjeLJ;
    case DfjeLJ: return r.dfjeLJ;
    case JfslLJ: return r.jfslLJ;
    case DfslLJ: return r.dfslLJ;
    case JeYE: return r.jeYE;
    case SlYE: return r.slYE;
    case Fzkmbh: return r.fzkmbh;
    default: return 0;  // year and month are the same on every row
    }
}

// As ORDER BY compares the declared columns: kjdm without case, the names byte by byte.
int compare(const PairBalance& a, const PairBalance& b, int column)
{
    switch (column) {
    case Kjdm: return sqlite3_stricmp(a.kjdm.constData(), b.kjdm.constData());
    case Kjkmmc: return a.kjkmmc.compare(b.kjkmmc);
    case Fzkmmc: return a.fzkmmc.compare(b.fzkmmc);
    default: {
        const double x = number(a, column), y = number(b, column);
        // Yields -1, 0 or 1.
        return (x > y) - (x < y);
    }
    }
}

// Holds the computed rows and an optional permutation. result reads through order_ once sort has
// filled it.
class Rows : public TableRows {
public:
    Rows(qint64 year, qint64 month, std::vector<PairBalance> rows)
        : year_(year), month_(month), rows_(std::move(rows))
    {
    }
    size_t size() const override { return rows_.size(); }
    void result(size_t row, int column, sqlite3_context* ctx) const override
    {
        // A row index is a position in the sorted order when one was asked for, otherwise a
        // position in rows_.
        const PairBalance& r = rows_[order_.empty() ? row : order_[row]];
        switch (column) {
        case Year: sqlite3_result_int64(ctx, year_); break;
        case Month: sqlite3_result_int64(ctx, month_); break;
        case Kjdm: ResultText(ctx, r.kjdm); break;
        case Kjkmmc: ResultText(ctx, r.kjkmmc); break;
        case Fzkmmc: ResultText(ctx, r.fzkmmc); break;
        case Fzdm1: sqlite3_result_int64(ctx, r.fzdm1); break;
        case Kjfx: sqlite3_result_int(ctx, r.kjfx); break;
        case Kjsx: sqlite3_result_int(ctx, r.kjsx); break;
        case Fzkmbh: sqlite3_result_int(ctx, r.fzkmbh); break;
        default: sqlite3_result_double(ctx, number(r, column)); break;
        }
    }
    void sort(const std::vector<std::pair<int, bool>>& by) override
    {
        // Indices are sorted rather than the rows. The stable sort keeps the computed order among
        // equal keys, so rows with the same name stay in code order.
        order_.resize(rows_.size());
        for (size_t i = 0; i < order_.size(); ++i)
            order_[i] = static_cast<quint32>(i);
        std::stable_sort(order_.begin(), order_.end(), [this, &by](quint32 a, quint32 b) {
            for (const auto& [column, descending] : by)
                if (const int c = compare(rows_[a], rows_[b], column); c != 0)
                    return descending ? c > 0 : c < 0;
            return false;
        });
    }

private:
    qint64 year_, month_;
    std::vector<PairBalance> rows_;
    std::vector<quint32> order_;  // the rows in the order asked for; empty: as computed
};

std::unique_ptr<TableRows> balanceRows(sqlite3* db, sqlite3_value** args, sqlite3_value*)
{
    // A missing argument matches nothing, as a comparison with NULL does.
    for (int i = 0; i < 4; ++i)
        if (sqlite3_value_type(args[i]) == SQLITE_NULL)
            return std::make_unique<Rows>(0, 0, std::vector<PairBalance>());
    // Arguments 0 and 1 are the code bounds, and 2 and 3 are the year and month. Year and month
    // are returned on every row as given, although PairBalances caps the month at 12.
    const qint64 year = sqlite3_value_int64(args[2]), month = sqlite3_value_int64(args[3]);
    return std::make_unique<Rows>(year, month,
                                  PairBalances(db, ArgumentText(args[0]), ArgumentText(args[1]), static_cast<int>(year),
                                               static_cast<int>(month)));
}

} // namespace

void RegisterPairBalances(sqlite3* db)
{
    // One static description serves every connection it is registered on.
    static const TableFunction function{
        "pair_balances",
        "year INTEGER, month INTEGER, kjdm TEXT COLLATE NOCASE, fzdm1 INTEGER, kjfx INTEGER, kjsx INTEGER,"
        " ncJE REAL, ncSL REAL, JE REAL, SL REAL, jfjeYJ REAL, dfjeYJ REAL, jfslYJ REAL, dfslYJ REAL,"
        " jfjeLJ REAL, dfjeLJ REAL, jfslLJ REAL, dfslLJ REAL, jeYE REAL, slYE REAL,"
        " kjkmmc TEXT, fzkmmc TEXT, fzkmbh INTEGER",
        ColumnCount, 4, 0, true, -1, balanceRows};
    RegisterTableFunction(db, function);
}

} // namespace korvel
