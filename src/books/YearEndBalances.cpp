/*
 * Computes each account and auxiliary-account pair's closing balance for a year. It reads the
 * year's line totals from pzYear in kjdm, fzdm1 order and the year's opening rows, then hands both
 * to MergeWithOpenings, which calls add with the pair's opening, its totals, or both; add takes
 * either side as null. add picks the properties, applies the account's direction, turns integer
 * cents and ten-thousandths into decimals, and drops pairs whose balances are both zero. Rows
 * serves the finished vector as the rows of the table-valued function that RegisterYearEndBalances
 * installs.
 */
#include "books/YearEndBalances.h"

#include "books/ChartLookup.h"
#include "books/Openings.h"
#include "database/TableFunction.h"

#include <algorithm>

namespace korvel {

namespace {

// A pair's line totals of the year (cents, 1/10000).
struct Totals {
    QByteArray kjdm;
    qint64 fzdm1 = 0;
    // Values of pzYear's columns ending in 12; amounts in cents, quantities in ten-thousandths.
    qint64 jf = 0, df = 0, jfsl = 0, dfsl = 0;
};

} // namespace

std::vector<YearEndBalance> YearEndBalances(sqlite3* db, int year)
{
    // Both lookups are read once before the merge, so add runs no query per pair.
    const auto accounts = AccountsByCode(db);
    const auto auxAccounts = AuxAccountsById(db);

    const std::vector<PairOpening> openings = OpeningsOfYear(db, year);
    std::vector<Totals> totals;
    {
        // The sort on kjdm, fzdm1 gives the order in which the merge walks the totals alongside
        // the openings.
        RawQuery q(db, "SELECT kjdm, fzdm1, jf12, df12, jfsl12, dfsl12 FROM pzYear WHERE year = ?1 ORDER BY kjdm, fzdm1");
        q.bind(1, year);
        RepeatedText codes;
        while (q.step())
            totals.push_back({codes.read(q, 0), q.integer(1), q.integer(2), q.integer(3), q.integer(4), q.integer(5)});
    }

    std::vector<YearEndBalance> out;
    // This is an upper bound, reached when no pair has both an opening and totals.
    out.reserve(totals.size() + openings.size());
    auto add = [&](const QByteArray& kjdm, qint64 fzdm1, const PairOpening* o, const Totals* t) {
        const auto a = accounts.find(kjdm);
        const AccountFacts* account = a == accounts.end() ? nullptr : &a->second;
        YearEndBalance r;
        r.kjdm = kjdm;
        r.fzdm1 = fzdm1;
        // The current property; for an account or auxiliary account gone, the one stored with its
        // opening rows.
        r.kjsx = account && account->sx ? *account->sx : o && o->kjsx ? *o->kjsx : 0;
        // fzdm1 0 marks a row with no auxiliary account, and fzsx then stays 0. When neither the
        // current auxiliary account nor the opening gives a property, fzsx is 0 as well.
        if (fzdm1 != 0) {
            const auto f = auxAccounts.find(fzdm1);
            r.fzsx = f != auxAccounts.end() && f->second.sx ? *f->second.sx : o && o->fzsx ? *o->fzsx : 0;
        }
        // Lines add in the account's direction: debit less credit, credit less debit for fx 1.
        const bool credit = account && account->fx == 1;
        // Example: an fx 1 account with opening JE 50000, jf 10000 and df 30000 gives 50000 +
        // 30000 − 10000 = 70000 cents, so je is 700.00.
        qint64 je = o ? o->JE : 0, sl = o ? o->SL : 0;  // cents, ten-thousandths
        if (t) {
            je += credit ? t->df - t->jf : t->jf - t->df;
            sl += credit ? t->dfsl - t->jfsl : t->jfsl - t->dfsl;
        }
        r.je = je / 100.0;
        r.sl = sl / 10000.0;
        // A pair is kept when either balance is nonzero, so a quantity left with a zero amount
        // still shows.
        if (r.je != 0 || r.sl != 0)
            out.push_back(std::move(r));
    };

    MergeWithOpenings(totals, openings, add);
    return out;
}

// ---- year_end_balances(year) -------------------------------------------------------------------

namespace {

// The enumerators must stay in the order of the columns declared at registration, since result
// switches on the column index.
enum Column { Kjdm, Fzdm1, Kjsx, Fzsx, NcJE, NcSL, JE, SL, ColumnCount };

class Rows : public TableRows {
public:
    explicit Rows(std::vector<YearEndBalance> rows)
        : rows_(std::move(rows))
    {
    }
    size_t size() const override { return rows_.size(); }
    void result(size_t row, int column, sqlite3_context* ctx) const override
    {
        const YearEndBalance& r = rows_[row];
        switch (column) {
        case Kjdm: ResultText(ctx, r.kjdm); break;
        case Fzdm1: sqlite3_result_int64(ctx, r.fzdm1); break;
        case Kjsx: sqlite3_result_int(ctx, r.kjsx); break;
        case Fzsx: sqlite3_result_int(ctx, r.fzsx); break;
        // The ncJE and JE columns both report the closing amount, and ncSL and SL both report the
        // closing quantity.
        case NcJE:
        case JE: sqlite3_result_double(ctx, r.je); break;
        case NcSL:
        case SL: sqlite3_result_double(ctx, r.sl); break;
        default: sqlite3_result_null(ctx); break;
        }
    }

private:
    std::vector<YearEndBalance> rows_;
};

// The whole result is computed eagerly on each call; args[0] is the year argument.
std::unique_ptr<TableRows> yearEndRows(sqlite3* db, sqlite3_value** args, sqlite3_value*)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)  // no year, no rows
        return std::make_unique<Rows>(std::vector<YearEndBalance>());
    return std::make_unique<Rows>(YearEndBalances(db, sqlite3_value_int(args[0])));
}

} // namespace

void RegisterYearEndBalances(sqlite3* db)
{
    // Because it is static, one descriptor is built once and shared by every connection it is
    // registered on.
    static const TableFunction function{
        "year_end_balances",
        "kjdm TEXT COLLATE NOCASE, fzdm1 INTEGER, kjsx INTEGER, fzsx INTEGER, ncJE REAL, ncSL REAL, JE REAL, SL REAL",
        ColumnCount, 1, 2, false, -1, yearEndRows};  // in kjdm, fzdm1 order
    RegisterTableFunction(db, function);
}

} // namespace korvel
