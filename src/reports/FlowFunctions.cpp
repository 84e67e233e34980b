/*
 * Computes the cash inflow, cash outflow and account-to-account flow report functions from the
 * voucher lines of the books. A call looks its name up in FlowNames to get a period code and a
 * flow kind, turns the code into a year and a month range with PeriodOf, and hands them to
 * Data::cash or Data::between. Data reads each year's lines once, on first use, into a VoucherSet
 * and keeps the per-code monetary flags beside it, so the monetary codes must be in place before
 * that first read, as the constructor ensures. Each voucher adds a pro-rata share, which ShareSum
 * adds up exactly and rounds once.
 */
#include "reports/FlowFunctions.h"

#include "database/Database.h"
#include "foundation/Rounding.h"
#include "reports/FormulaNumber.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvel {

namespace {

enum class Flow { In, Out, Between };

struct FlowName {
    int period = 0;  // 11…16 this year, 21…25 last year
    Flow flow = Flow::In;
};

// Built once, on first use. Keys are matched exactly, so Latin names must arrive upper-cased, as
// call and handles receive them. The Between kind has no period-16 names.
const QHash<QString, FlowName>& FlowNames()
{
    static const QHash<QString, FlowName> names = [] {
        QHash<QString, FlowName> h;
        auto add = [&](int period, Flow flow, std::initializer_list<const char*> list) {
            for (const char* n : list)
                h.insert(QString::fromUtf8(n), {period, flow});
        };
        add(11, Flow::In, {"CASHIN_THIS_YM", "本年本月流入", "本年本月现金流入"});
        add(11, Flow::Out, {"CASHOUT_THIS_YM", "本年本月流出", "本年本月现金流出"});
        add(12, Flow::In, {"CASHIN", "CASHIN_THIS_YM1M2", "流入", "现金流入", "本年起止月流入", "本年起止月现金流入"});
        add(12, Flow::Out, {"CASHOUT", "CASHOUT_THIS_YM1M2", "流出", "现金流出", "本年起止月流出", "本年起止月现金流出"});
        add(13, Flow::In, {"CASHIN_THIS_Y1M", "本年累计现金流入", "本年一月至本月流入", "本年一月至本月现金流入"});
        add(13, Flow::Out, {"CASHOUT_THIS_Y1M", "本年累计现金流出", "本年一月至本月流出", "本年一月至本月现金流出"});
        add(14, Flow::In, {"本年本季度流入", "本年本季度现金流入"});
        add(14, Flow::Out, {"本年本季度流出", "本年本季度现金流出"});
        add(16, Flow::In, {"CASHIN_THIS_YM0", "本年上月流入", "本年上月现金流入"});
        add(16, Flow::Out, {"CASHOUT_THIS_YM0", "本年上月流出", "本年上月现金流出"});
        add(21, Flow::In, {"CASHIN_LAST_YM", "上年本月流入", "上年本月现金流入"});
        add(21, Flow::Out, {"CASHOUT_LAST_YM", "上年本月流出", "上年本月现金流出"});
        add(22, Flow::In, {"CASHIN_LAST_YM1M2", "上年同期流入", "上年同期现金流入", "上年起止月流入", "上年起止月现金流入"});
        add(22, Flow::Out,
            {"CASHOUT_LAST_YM1M2", "上年同期流出", "上年同期现金流出", "上年起止月流出", "上年起止月现金流出"});
        add(23, Flow::In, {"上年一月至本月流入", "上年一月至本月现金流入"});
        add(23, Flow::Out, {"上年一月至本月流出", "上年一月至本月现金流出"});
        add(24, Flow::In, {"上年本季度流入", "上年本季度现金流入"});
        add(24, Flow::Out, {"上年本季度流出", "上年本季度现金流出"});
        add(25, Flow::In, {"CASHIN_LAST_Y", "上年全年流入", "上年全年现金流入"});
        add(25, Flow::Out, {"CASHOUT_LAST_Y", "上年全年流出", "上年全年现金流出"});
        add(11, Flow::Between, {"FLOW_THIS_YM", "本月科目流动", "本年本月科目流动"});
        add(12, Flow::Between, {"FLOW_THIS_YM1M2", "科目流动", "本年起止月科目流动"});
        add(13, Flow::Between, {"FLOW_THIS_Y1M", "本年累计科目流动", "本年一月至本月科目流动"});
        add(14, Flow::Between, {"本年本季度科目流动"});
        add(21, Flow::Between, {"FLOW_LAST_YM", "上年本月科目流动"});
        add(22, Flow::Between, {"FLOW_LAST_YM1M2", "上年同期科目流动", "上年起止月科目流动"});
        add(23, Flow::Between, {"上年一月至本月科目流动"});
        add(24, Flow::Between, {"上年本季度科目流动"});
        add(25, Flow::Between, {"FLOW_LAST_Y", "上年全年科目流动"});
        return h;
    }();
    return names;
}

// The lines of a year, summed per voucher and account, in voucher order. Codes are numbered so a
// call matches each distinct code once and then walks integers.
struct VoucherAccount {
    int account = 0;  // index into VoucherSet::codes
    qint64 debit = 0, credit = 0;
};
struct Voucher {
    int month = 0;
    std::size_t begin = 0, end = 0;  // its rows in VoucherSet::rows
};
struct VoucherSet {
    std::vector<QString> codes;
    std::vector<VoucherAccount> rows;
    std::vector<Voucher> vouchers;
};

struct CodeHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Reads the lines in voucher order straight from SQLite: half a million rows are read per report
// run, so no QVariant or QString is made per row.
VoucherSet ReadVouchers(const Connection& books, const QString& sql, const Params& params)
{
    VoucherSet set;
    // The transparent hash and std::equal_to<> let find take the column's string_view, so a
    // std::string is built only for a code seen for the first time.
    std::unordered_map<std::string, int, CodeHash, std::equal_to<>> ids;
    Statement st(books, sql, params);
    sqlite3_stmt* h = st.handle();
    int lastMonth = -1, lastPzh = 0;
    while (st.step()) {
        const int month = sqlite3_column_int(h, 0);
        const int pzh = sqlite3_column_int(h, 1);
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(h, 2));
        // The length comes from sqlite3_column_bytes, read after the text as SQLite requires. A
        // NULL code becomes an empty code.
        const std::string_view code(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(h, 2)));
        const qint64 debit = AmountCents(sqlite3_column_double(h, 3));
        const qint64 credit = AmountCents(sqlite3_column_double(h, 4));
        auto id = ids.find(code);
        if (id == ids.end()) {
            id = ids.emplace(std::string(code), static_cast<int>(set.codes.size())).first;
            set.codes.push_back(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
        }
        // A new voucher starts whenever month or pzh changes. This groups the lines correctly only
        // because the query orders them by month and pzh.
        if (set.vouchers.empty() || month != lastMonth || pzh != lastPzh) {
            set.vouchers.push_back({month, set.rows.size(), set.rows.size()});
            lastMonth = month;
            lastPzh = pzh;
        }
        Voucher& v = set.vouchers.back();
        auto row = std::find_if(set.rows.begin() + static_cast<std::ptrdiff_t>(v.begin), set.rows.end(),
                                [&](const VoucherAccount& r) { return r.account == id->second; });
        if (row == set.rows.end()) {
            set.rows.push_back({id->second, 0, 0});
            row = set.rows.end() - 1;
            v.end = set.rows.size();
        }
        row->debit += debit;
        row->credit += credit;
    }
    return set;
}

// Shares are cents × cents / cents, one per voucher. Their whole cents are added as integers and
// only the sub-cent remainders in a long double, so many vouchers add up without drift and the
// total is rounded once, at the end.
class ShareSum {
public:
    void add(__int128 numerator, __int128 denominator)
    {
        // With a positive denominator the quotient truncates toward zero and the remainder takes
        // the numerator's sign, so add(-7, 2) gives whole -3 and fraction -0.5, and amount()
        // floors the fraction to carry it. Callers pass only nonzero denominators.
        if (denominator < 0) {
            numerator = -numerator;
            denominator = -denominator;
        }
        whole_ += numerator / denominator;
        fraction_ += static_cast<long double>(numerator % denominator) / static_cast<long double>(denominator);
    }
    double amount() const
    {
        // A negative fraction carries into whole: whole 10 with fraction -0.25 becomes whole 9
        // with 0.75, which keeps the remainder in [0, 1) before it joins the cents.
        const long double carried = std::floor(fraction_);
        const __int128 whole = whole_ + static_cast<__int128>(carried);
        const double cents = static_cast<double>(whole) + static_cast<double>(fraction_ - carried);
        // The cents are rounded by RoundHalfEven and divided by 100 to give the amount in units.
        return RoundHalfEven(cents, 0) / 100.0;
    }

private:
    __int128 whole_ = 0;
    long double fraction_ = 0;
};

// A code pattern: trimmed, one trailing "*" dropped; empty when nothing is left (matches nothing).
QString Pattern(const QString& argument)
{
    QString p = argument.trimmed();
    if (p.endsWith(QLatin1Char('*')))
        p.chop(1);
    return p;
}

// The voucher set and the months a period code reads.
struct FlowPeriod {
    bool lastYear = false;
    int from = 1, to = 12;
};

FlowPeriod PeriodOf(int code, const ReportContext& cx)
{
    // First month of the current quarter: month 5 gives (4 / 3) * 3 + 1 = 4, and month 12 gives
    // 10.
    const int quarterStart = (cx.month - 1) / 3 * 3 + 1;
    switch (code) {
    case 11: return {false, cx.month, cx.month};
    case 12: return {false, cx.m1, cx.m2};
    case 13: return {false, 1, cx.month};
    case 14: return {false, quarterStart, cx.month};
    // The month before January is December of last year, so this case reads the last-year set.
    case 16: return cx.month == 1 ? FlowPeriod{true, 12, 12} : FlowPeriod{false, cx.month - 1, cx.month - 1};
    case 21: return {true, cx.month, cx.month};
    case 22: return {true, cx.m1, cx.m2};
    case 23: return {true, 1, cx.month};
    case 24: return {true, quarterStart, cx.month};
    // Code 25, and any code not listed, reads the whole of last year.
    default: return {true, 1, 12};
    }
}

// Calls visit(first, last) with the rows of each voucher of the period's months.
template<typename Visit>
void ForEachVoucher(const VoucherSet& set, const FlowPeriod& period, Visit visit)
{
    for (const Voucher& v : set.vouchers) {
        if (v.month >= period.from && v.month <= period.to)
            visit(set.rows.data() + v.begin, set.rows.data() + v.end);
    }
}

// Per code of the set: whether it begins with one of the patterns.
std::vector<char> MatchCodes(const VoucherSet& set, const std::function<bool(const QString&)>& matches)
{
    // One char flag per code index, so the per-row test is a plain index by
    // VoucherAccount::account.
    std::vector<char> matched(set.codes.size());
    for (std::size_t i = 0; i < set.codes.size(); ++i)
        matched[i] = matches(set.codes[i]);
    return matched;
}

} // namespace

struct FlowFunctions::Data {
    // Held by reference, so the connection must outlive this object; the context is copied.
    const Connection& books;
    ReportContext context;
    QSet<QString> monetary;
    // Filled by vouchers() and empty until a function of that year is called. Each money vector is
    // indexed like the codes of its own set.
    std::optional<VoucherSet> thisYear, lastYear;
    std::vector<char> thisYearMoney, lastYearMoney;

    // The voucher set of a period, read on first use; throws DbError when it cannot be read.
    const VoucherSet& vouchers(bool last)
    {
        std::optional<VoucherSet>& set = last ? lastYear : thisYear;
        if (!set) {
            if (last) {
                // Last year is read whole; this year is read only through context.month.
                set = ReadVouchers(books,
                                   QStringLiteral("select month,pzh,kjdm,jfje,dfje from pzGL where year = ?1 "
                                                  "order by year,month,pzh"),
                                   {context.year - 1});
            } else {
                set = ReadVouchers(books,
                                   QStringLiteral("select month,pzh,kjdm,jfje,dfje from pzGL where year = ?1 "
                                                  "and month <= ?2 order by year,month,pzh"),
                                   {context.year, context.month});
            }
            (last ? lastYearMoney : thisYearMoney) =
                MatchCodes(*set, [&](const QString& kjdm) { return monetary.contains(kjdm); });
        }
        return *set;
    }

    double cash(const QStringList& args, const FlowPeriod& period, Flow flow)
    {
        QStringList patterns;
        for (const QString& a : args) {
            for (const QString& part : a.split(QLatin1Char(','))) {
                const QString p = Pattern(part);
                // Each argument may hold several comma-separated patterns. Empty ones are skipped
                // and at most 100 are kept.
                if (!p.isEmpty() && patterns.size() < 100)
                    patterns << p;
            }
        }
        // Returns 0 without touching the database when there is nothing to match or there are no
        // monetary codes.
        if (patterns.isEmpty() || monetary.isEmpty())
            return 0;
        const VoucherSet& set = vouchers(period.lastYear);
        const std::vector<char>& isMoney = period.lastYear ? lastYearMoney : thisYearMoney;
        const std::vector<char> isMatched = MatchCodes(set, [&](const QString& kjdm) {
            for (const QString& p : patterns)
                if (kjdm.startsWith(p))
                    return true;
            return false;
        });
        ShareSum sum;
        ForEachVoucher(set, period, [&](const VoucherAccount* first, const VoucherAccount* last) {
            qint64 totalDebit = 0, totalCredit = 0, moneyDebit = 0, moneyCredit = 0, matchedDebit = 0, matchedCredit = 0;
            bool money = false, matched = false;
            for (const VoucherAccount* r = first; r != last; ++r) {
                qint64 d = r->debit, c = r->credit;
                // A red debit is a credit, a red credit a debit.
                if (d < 0) {
                    // A debit of -50 becomes a credit of 50: c = 0 - (-50).
                    c -= d;
                    d = 0;
                }
                if (c < 0) {
                    d -= c;
                    c = 0;
                }
                totalDebit += d;
                totalCredit += c;
                if (isMoney[r->account]) {
                    moneyDebit += d;
                    moneyCredit += c;
                    money = true;
                }
                if (isMatched[r->account]) {
                    matchedDebit += d;
                    matchedCredit += c;
                    matched = true;
                }
            }
            // A voucher counts only when it touches both a monetary account and a matched one.
            if (!money || !matched)
                return;
            // The inflow share is money debited times the matched accounts' part of the credits. A
            // bank debit of 1000 against revenue credit 800 and tax credit 200, with the revenue
            // code matched, adds 1000 × 800 / 1000 = 800.
            if (flow == Flow::In && totalCredit != 0)
                sum.add(static_cast<__int128>(moneyDebit) * matchedCredit, totalCredit);
            // The outflow mirrors it: money credited times the matched accounts' part of all
            // debits.
            if (flow == Flow::Out && totalDebit != 0)
                sum.add(static_cast<__int128>(moneyCredit) * matchedDebit, totalDebit);
        });
        return sum.amount();
    }

    // What moved from the first account (credited) to the second (debited).
    double between(const QStringList& args, const FlowPeriod& period)
    {
        const QString first = Pattern(args.value(0));
        const QString second = Pattern(args.value(1));
        if (first.isEmpty() || second.isEmpty())
            return 0;
        auto matcher = [](const QString& p) {
            // Matches in both directions. For pattern 100201, code 1002 matches because the
            // pattern begins with it, and 10020101 matches because it begins with the pattern,
            // while 1003 does not.
            return [p](const QString& kjdm) { return kjdm.size() < p.size() ? p.startsWith(kjdm) : kjdm.startsWith(p); };
        };
        const VoucherSet& set = vouchers(period.lastYear);
        const std::vector<char> isFirst = MatchCodes(set, matcher(first));
        const std::vector<char> isSecond = MatchCodes(set, matcher(second));
        ShareSum sum;
        ForEachVoucher(set, period, [&](const VoucherAccount* begin, const VoucherAccount* end) {
            // Unlike cash, red amounts are taken as they stand here and monetary codes play no
            // part.
            qint64 totalDebit = 0, firstCredit = 0, secondDebit = 0;
            bool hasFirst = false, hasSecond = false;
            for (const VoucherAccount* r = begin; r != end; ++r) {
                totalDebit += r->debit;
                if (isFirst[r->account]) {
                    firstCredit += r->credit;
                    hasFirst = true;
                }
                if (isSecond[r->account]) {
                    secondDebit += r->debit;
                    hasSecond = true;
                }
            }
            // The share is the first account's credit times the second's part of all debits: first
            // credited 300 and second debited 200 of a total debit of 300 adds 300 × 200 / 300 =
            // 200.
            if (hasFirst && hasSecond && totalDebit != 0)
                sum.add(static_cast<__int128>(firstCredit) * secondDebit, totalDebit);
        });
        return sum.amount();
    }
};

FlowFunctions::FlowFunctions(const Connection& books, const ReportContext& context)
    : d_(new Data{books, context, {}, {}, {}, {}, {}})
{
    // Filled before any read, since vouchers() derives the money flags from this set on its first
    // call.
    for (const QString& code : context.monetaryCodes)
        d_->monetary.insert(code);
}

FlowFunctions::~FlowFunctions() = default;

bool FlowFunctions::handles(const QString& upperName) { return FlowNames().contains(upperName); }

QStringList FlowFunctions::accountCodes(const QString& upperName, const QStringList& args)
{
    const auto it = FlowNames().constFind(upperName);
    if (it == FlowNames().constEnd())
        return {};
    if (it->flow == Flow::Between)
        return {args.value(0).trimmed(), args.value(1).trimmed()};
    QStringList codes;
    for (const QString& a : args)
        for (const QString& part : a.split(QLatin1Char(',')))
            codes << part.trimmed();
    return codes;
}

bool FlowFunctions::call(const QString& upperName, const QStringList& args, QString& value, bool& handled)
{
    const auto it = FlowNames().constFind(upperName);
    // An unknown name reports success with value untouched, so the caller tells it apart only by
    // handled.
    handled = it != FlowNames().constEnd();
    if (!handled)
        return true;
    value.clear();
    const ReportContext& cx = d_->context;
    // A range function with no range (m1 and m2 both 0) yields "0" without reading the books.
    if ((it->period == 12 || it->period == 22) && cx.m1 == 0 && cx.m2 == 0) {
        value = QStringLiteral("0");
        return true;
    }
    const FlowPeriod period = PeriodOf(it->period, cx);
    try {
        const double v = it->flow == Flow::Between ? d_->between(args, period) : d_->cash(args, period, it->flow);
        value = FormulaNumberText(v);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace korvel
