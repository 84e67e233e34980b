/*
 * Answers the report data functions from an account set's books for one report context. A static
 * table maps each upper-cased Latin or Chinese function name to a kind. A Data object built once
 * per ReportFunctions reads the report month's balances, the voucher sums of the report year and
 * the year before, and the chart of accounts. Other months' balances are read on first use and
 * cached. ReportFunctions::call tries the table first, then the auxiliary and then the flow
 * functions, and turns any read failure into false with an empty value. Amounts are summed in
 * cents over rows whose account code begins with a pattern.
 */
#include "reports/ReportFunctions.h"

#include "database/Database.h"
#include "database/StoredQueries.h"
#include "foundation/Rounding.h"
#include "reports/AuxiliaryFunctions.h"
#include "reports/FlowFunctions.h"
#include "reports/FormulaNumber.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace korvel {

// Lists the codes of the chart rows whose hb column is non-zero, in id order; a failed read throws
// DbError from Statement to the caller.
QStringList ReadMonetaryCodes(const Connection& books)
{
    QStringList codes;
    Statement st(books, QStringLiteral("select dm from kjkmGL where hb <> 0 order by id"));
    while (st.step())
        codes << st.value(0).toString();
    return codes;
}

namespace {

// A call failed: a result set could not be read, or a column it needs is missing.
struct CallFailed {};

// The rows of one result set with their code, year and month, and every other column as a number.
struct RowSet {
    // True only when the query ran to its last row and had kjdm, year and month columns; SumCents
    // and AnyRowOf throw CallFailed on a set that is not open.
    bool open = false;
    QStringList columns;  // the number columns
    std::vector<QString> kjdm;
    std::vector<int> year, month;
    // Flattened row-major: the value of column c in row r is at r × columns.size() + c.
    std::vector<double> values;  // row by row, columns.size() each

    // Case-insensitive, so "jfYj" and "jfYJ" find the same column; -1 when absent.
    int column(const QString& name) const
    {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    int rows() const { return static_cast<int>(kjdm.size()); }
};

// Never throws: a database error or a missing kjdm/year/month column yields a set with open left
// false, which callers meet later as CallFailed.
RowSet ReadRows(const Connection& c, const QString& sql, const Params& params)
{
    RowSet set;
    try {
        // Stored query names in the text are expanded on the same connection before it is
        // prepared.
        Statement st(c, ExpandStoredQueries(c, sql), params);
        int codeAt = -1, yearAt = -1, monthAt = -1;
        std::vector<int> numberAt;
        for (int i = 0; i < st.columnCount(); ++i) {
            const QString name = st.columnName(i);
            if (name.compare(QLatin1String("kjdm"), Qt::CaseInsensitive) == 0)
                codeAt = i;
            else if (name.compare(QLatin1String("year"), Qt::CaseInsensitive) == 0)
                yearAt = i;
            else if (name.compare(QLatin1String("month"), Qt::CaseInsensitive) == 0)
                monthAt = i;
            else {
                set.columns << name;
                numberAt.push_back(i);
            }
        }
        // The columns are already collected here, but without the three key columns no row is read
        // and the set stays closed.
        if (codeAt < 0 || yearAt < 0 || monthAt < 0)
            return set;
        while (st.step()) {
            set.kjdm.push_back(st.value(codeAt).toString());
            set.year.push_back(st.value(yearAt).toInt());
            set.month.push_back(st.value(monthAt).toInt());
            for (int i : numberAt)
                set.values.push_back(st.value(i).toDouble());
        }
        // Set only after every row is stepped, so an error midway leaves no partial rows behind
        // (the catch resets the whole set).
        set.open = true;
    } catch (const DbError&) {
        set = RowSet{};
    }
    return set;
}

// Which rows of a set count.
struct Rows {
    // With year 0 the from and to bounds are ignored, as the result set is already specific to one
    // month.
    int year = 0;    // 0: every row
    int from = 0;    // 0: every month of the year
    int to = 0;

    static Rows all() { return {}; }
    static Rows month(int y, int m) { return {y, m, m}; }
    static Rows months(int y, int m1, int m2) { return {y, m1, m2}; }

    bool has(const RowSet& s, int r) const
    {
        if (year == 0)
            return true;
        if (s.year[r] != year)
            return false;
        // For example months(2, 4, 6) keeps the year-2 rows of months 4 to 6; month(y, m) is the
        // case from == to.
        return from == 0 || (s.month[r] >= from && s.month[r] <= to);
    }
};

// An account argument as a code prefix: trimmed, one trailing "*" dropped; empty when it selects nothing.
QString CodePattern(const QString& arg)
{
    // For example " 1002* " gives "1002", which matches 1002 and every code below it; "*" alone
    // gives the empty pattern, which callers turn into 0 without reading.
    QString p = arg.trimmed();
    if (p.endsWith(QLatin1Char('*')))
        p.chop(1);
    return p;
}

// The sum of a column in cents over the selected rows whose code begins with the pattern.
qint64 SumCents(const RowSet& s, const QString& column, const QString& pattern, const Rows& rows)
{
    // A closed set is a failure even when the pattern would match nothing.
    if (!s.open)
        throw CallFailed{};
    const int at = s.column(column);
    const int width = static_cast<int>(s.columns.size());
    qint64 cents = 0;
    for (int r = 0; r < s.rows(); ++r) {
        if (!rows.has(s, r) || !s.kjdm[r].startsWith(pattern, Qt::CaseInsensitive))
            continue;
        // A missing column fails only once a row matches, so an account with no rows sums to 0
        // even on a set without that column.
        if (at < 0)
            throw CallFailed{};
        // Each value is rounded to cents before adding, so the total is exact in integer cents
        // rather than a sum of doubles.
        cents += AmountCents(s.values[static_cast<size_t>(r) * width + at]);
    }
    return cents;
}

// Used to tell an unknown item code on a present account, which fails, from one on an absent
// account, which gives 0.
bool AnyRowOf(const RowSet& s, const QString& pattern)
{
    if (!s.open)
        throw CallFailed{};
    return std::any_of(s.kjdm.begin(), s.kjdm.end(), [&](const QString& k) { return k.startsWith(pattern, Qt::CaseInsensitive); });
}

// Items 101–199 keep a positive result, 201–299 a negative one, 301 and above turn a negative one positive.
qint64 SignMode(int item, qint64 cents)
{
    // Worked through: item 306 on -500 cents gives 500 and on 500 gives 0; item 206 on -500 gives
    // -500; item 106 on -500 gives 0; items below 101 return the sum unchanged.
    if (item >= 301)
        return cents < 0 ? -cents : 0;
    if (item >= 201)
        return cents < 0 ? cents : 0;
    if (item >= 101)
        return cents > 0 ? cents : 0;
    return cents;
}

// An integer argument: empty gives the default, text that is no number 0.
int IntText(const QString& text, int fallback)
{
    if (text.trimmed().isEmpty())
        return fallback;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Decimals are cut toward zero, so "3.7" gives 3 and "-1.5" gives -1.
    return ok ? static_cast<int>(v) : 0;
}

// An index past the end gives the fallback, the same as an empty argument.
int IntArg(const QStringList& args, int i, int fallback) { return i < args.size() ? IntText(args[i], fallback) : fallback; }

QString Arg(const QStringList& args, int i) { return i < args.size() ? args[i].trimmed() : QString(); }

// The cents are turned back into units before FormulaNumberText formats them, so 12345 cents
// becomes the number 123.45.
QString Amount(qint64 cents) { return FormulaNumberText(static_cast<double>(cents) / 100.0); }

struct ChartRow {
    QString dm, mc;
    int jc = 0, fx = 0;
};

enum class Fn {
    Unit, Unit2, Head, Accountant, Year, YearMonth, YearMonthDay, MonthRange, Quarter, Name, Amount,
    DebitOf, CreditOf, DebitShift, CreditShift, BalanceOf, BalanceShift,
    SeqCode, SeqName, SeqSide, SeqAmount
};

// Keys are matched against the upper-cased call name, so the Latin names are stored upper case;
// the table is built once, on first use.
const QHash<QString, Fn>& FunctionTable()
{
    static const QHash<QString, Fn> table = [] {
        QHash<QString, Fn> t;
        auto add = [&t](std::initializer_list<const char*> names, Fn f) {
            for (const char* n : names)
                t.insert(QString::fromUtf8(n), f);
        };
        add({"DWMC", "单位", "单位名称"}, Fn::Unit);
        add({"DWMC2", "单位2", "单位名称2"}, Fn::Unit2);
        add({"DWZG", "主管", "单位主管"}, Fn::Head);
        add({"DWKJ", "会计主管", "会计", "单位会计"}, Fn::Accountant);
        add({"YEAR", "年"}, Fn::Year);
        add({"YM", "年月"}, Fn::YearMonth);
        add({"YMD", "年月日"}, Fn::YearMonthDay);
        add({"YM1M2", "起止月"}, Fn::MonthRange);
        add({"YQ", "季度"}, Fn::Quarter);
        add({"KM", "KJKM", "科目", "会计科目"}, Fn::Name);
        add({"CW", "KORVEL", "计算", "财务"}, Fn::Amount);
        add({"JF1", "指定月借方"}, Fn::DebitOf);
        add({"DF1", "指定月贷方"}, Fn::CreditOf);
        add({"JF2", "移动月借方"}, Fn::DebitShift);
        add({"DF2", "移动月贷方"}, Fn::CreditShift);
        add({"YE1", "指定月余额"}, Fn::BalanceOf);
        add({"YE2", "移动月余额"}, Fn::BalanceShift);
        add({"会计科目代码序列"}, Fn::SeqCode);
        add({"会计科目名称序列"}, Fn::SeqName);
        add({"会计科目方向序列"}, Fn::SeqSide);
        add({"会计科目金额序列"}, Fn::SeqAmount);
        return t;
    }();
    return table;
}

} // namespace

struct ReportFunctions::Data {
    Data(const Connection& books, const ReportContext& context)
        : c(books)
        , ctx(context)
        , aux(books, context)
        , flow(books, context)
    {
        const int y = ctx.year, m = ctx.month;
        // The report month's balances are read into the same cache that monthBalances fills, under
        // the key {year, month}.
        balances[{y, m}] = ReadRows(c, QStringLiteral("select * from JDY_YM_Kmmx1"), {QStringLiteral("0"), QStringLiteral("z"), y, m});
        // Voucher totals per year, month and code, for the report year and the one before only;
        // the DebitOf, DebitShift and quarter or range items read this set.
        voucherSums = ReadRows(c,
                               QStringLiteral("select year, month, kjdm, round(sum(jfje), 2) as jfjeHJ, round(sum(dfje), 2) as dfjeHJ "
                                              "from pzGL where year > ?1 and year <= ?2 group by year, month, kjdm "
                                              "order by year, month, kjdm"),
                               {y - 2, y});
        // A chart read failure leaves chart empty and chartOpen false; the account name and
        // sequence functions then return false.
        try {
            Statement st(c, QStringLiteral("select dm, mc, jc, fx from kjkmGL order by dm"));
            while (st.step()) {
                ChartRow r{st.value(0).toString(), st.value(1).toString(), st.value(2).toInt(), st.value(3).toInt()};
                chart.insert(r.dm, r);
            }
            chartOpen = true;
        } catch (const DbError&) {
            chart.clear();
        }
    }

    // The month balances of any year and month, read once per run.
    const RowSet& monthBalances(int y, int m)
    {
        // A failed read is cached as well, as a closed set, so later calls for that month fail
        // without querying again.
        auto it = balances.find({y, m});
        if (it == balances.end())
            it = balances.emplace(std::pair{y, m}, ReadRows(c, QStringLiteral("select * from JDY_YM_Kmmx1"),
                                                            {QStringLiteral("0"), QStringLiteral("z"), y, m}))
                     .first;
        return it->second;
    }

    // The first month of the report month's quarter: month 5 gives 4, month 12 gives 10.
    int quarterStart() const { return (ctx.month - 1) / 3 * 3 + 1; }
    // True for a month earlier than the account set's beginning month, whose balance functions
    // give 0.
    bool beforeStart(int y, int m) const { return y < ctx.beginYear || (y == ctx.beginYear && m < ctx.beginMonth); }

    qint64 amount(const QString& pattern, int item, int shift);
    bool call(Fn f, const QStringList& args, QString& value);
    QString yearMonth(const QStringList& args) const;
    QString accountName(const QString& code, const QString& form) const;
    bool sequence(Fn f, const QStringList& args, QString& value);

    const Connection& c;
    ReportContext ctx;
    AuxiliaryFunctions aux;
    FlowFunctions flow;
    // Keyed by {year, month}; entries stay for the lifetime of this Data.
    std::map<std::pair<int, int>, RowSet> balances;
    RowSet voucherSums;
    QHash<QString, ChartRow> chart;
    bool chartOpen = false;
};

// The account amount of an item code; throws CallFailed.
qint64 ReportFunctions::Data::amount(const QString& pattern, int item, int shift)
{
    const int Y = ctx.year, M = ctx.month;
    static const char* const monthColumns[] = {"jfYJ", "dfYJ", "jfLJ", "dfLJ", "ye"};  // items 2–6
    // For items 2 to 6, a positive shift names a month of the report year, a negative one counts
    // back from it: with month 2 and shift -3, m becomes -1 and wraps to month 11 of the year
    // before.
    shift = std::clamp(shift, -11, 12);
    if (shift != 0 && item >= 2 && item <= 6) {
        int y = Y, m = shift > 0 ? shift : M + shift;
        if (m < 1) {
            y -= 1;
            m += 12;
        }
        // No SignMode is applied on this path; items 2 to 6 are below 101, where it would change
        // nothing.
        return SumCents(monthBalances(y, m), QLatin1String(monthColumns[item - 2]), pattern, Rows::month(y, m));
    }
    // Items 100 to 399 reuse base items by their last two digits with a sign mode: 106 is item 6
    // with only a positive result kept.
    const int base = item >= 100 ? item % 100 : item;
    // Items at or above 100 are known only with base 1, 6, 7, 12 or 13 and below 400, so 102 or
    // 406 take the unknown path below.
    const bool known = item < 100 || (item < 400 && (base == 1 || base == 6 || base == 7 || base == 12 || base == 13));
    // The balance at the start of month m of this year.
    auto startOf = [&](int m) {
        // The start of January is the ncYE0 column of January itself; any later month starts at
        // the ye column of the month before.
        if (m == 1)
            return SumCents(monthBalances(Y, 1), QStringLiteral("ncYE0"), pattern, Rows::all());
        return SumCents(monthBalances(Y, m - 1), QStringLiteral("ye"), pattern, Rows::all());
    };
    auto of = [&](int y, int m, int col) { return SumCents(monthBalances(y, m), QLatin1String(monthColumns[col]), pattern, Rows::all()); };
    static const char* const rangeColumns[] = {"jfYj", "dfYj", "jfLJ", "dfLJ", "ye"};  // items 42–46, 52–56
    auto vouchers = [&](bool debit, int y, int m1, int m2) {
        return SumCents(voucherSums, debit ? QStringLiteral("jfjeHJ") : QStringLiteral("dfjeHJ"), pattern, Rows::months(y, m1, m2));
    };
    std::optional<qint64> cents;
    if (known) {
        switch (base) {
        case 1: cents = SumCents(monthBalances(Y, M), QStringLiteral("ncYE0"), pattern, Rows::all()); break;
        // base - 2 picks jfYJ, dfYJ, jfLJ, dfLJ or ye of the report month; 8 to 12 pick the same
        // columns of that month a year earlier.
        case 2: case 3: case 4: case 5: case 6: cents = of(Y, M, base - 2); break;
        case 7: cents = SumCents(monthBalances(Y - 1, M), QStringLiteral("ncYE0"), pattern, Rows::all()); break;
        case 8: case 9: case 10: case 11: case 12: cents = of(Y - 1, M, base - 8); break;
        case 13:
            // In the account set's beginning month the opening balance comes from the ncye1 column
            // instead of a previous month.
            if (Y == ctx.beginYear && M == ctx.beginMonth)
                cents = SumCents(monthBalances(Y, M), QStringLiteral("ncye1"), pattern, Rows::all());
            else
                cents = startOf(M);
            break;
        // The previous month's jfYJ or dfYJ; in January this is December of the year before.
        case 14: case 15: cents = M == 1 ? of(Y - 1, 12, base - 14) : of(Y, M - 1, base - 14); break;
        // base - 14 is 2 or 3 here, that is jfLJ or dfLJ of December of the year before.
        case 16: case 17: cents = of(Y - 1, 12, base - 14); break;
        // Voucher sums from the quarter's first month to the report month; 62 and 63 take the same
        // months of the year before.
        case 32: case 33: cents = vouchers(base == 32, Y, quarterStart(), M); break;
        case 34: case 35: cents = vouchers(base == 34, Y, ctx.m1, ctx.m2); break;
        case 38: case 39: cents = vouchers(base == 38, Y - 1, ctx.m1, ctx.m2); break;
        case 41: cents = startOf(ctx.m1); break;
        case 42: case 43: case 44: case 45: case 46:
            cents = SumCents(monthBalances(Y, ctx.m1), QLatin1String(rangeColumns[base - 42]), pattern, Rows::all());
            break;
        case 51: cents = startOf(ctx.m2); break;
        case 52: case 53: case 54: case 55: case 56:
            cents = SumCents(monthBalances(Y, ctx.m2), QLatin1String(rangeColumns[base - 52]), pattern, Rows::all());
            break;
        case 62: case 63: cents = vouchers(base == 62, Y - 1, quarterStart(), M); break;
        default: break;
        }
    }
    if (!cents) {
        // An item no one knows is an error only where there is something to take it of.
        if (AnyRowOf(monthBalances(Y, M), pattern))
            throw CallFailed{};
        return 0;
    }
    // Known items still go through the sign mode of their hundreds digit.
    return SignMode(item, *cents);
}

QString ReportFunctions::Data::yearMonth(const QStringList& args) const
{
    // The shift can only look back, at most 11 months; the flag defaults to "0".
    const int shift = std::clamp(IntArg(args, 0, 0), -11, 0);
    const QString flag = Arg(args, 1).isEmpty() ? QStringLiteral("0") : Arg(args, 1);
    const int m = ctx.month + shift;
    // Once the shift crosses into the year before, the year is always written, whatever the flag:
    // month 2 with shift -3 gives month 11 of the year before.
    if (m < 1)
        return QStringLiteral("%1年%2月.").arg(ctx.year - 1).arg(m + 12);
    if (flag == QLatin1String("0"))
        return QStringLiteral("%1年%2月.").arg(ctx.year).arg(m);
    return QStringLiteral("%1月.").arg(m);
}

QString ReportFunctions::Data::accountName(const QString& code, const QString& form) const
{
    const auto it = chart.constFind(code);
    if (it == chart.constEnd())
        return {};
    // Form empty or "0" gives the account's own name; forms other than 0 to 3 give an empty name.
    const bool own = form.isEmpty() || form == QLatin1String("0");
    if (!own && form != QLatin1String("1") && form != QLatin1String("2") && form != QLatin1String("3"))
        return {};
    // A level-1 account has no ancestors, so every form gives its own name.
    if (own || it->jc <= 1)
        return it->mc;
    // The account and its ancestors, from the account up to level 1.
    QList<const ChartRow*> chain{&*it};
    // Walks ever shorter prefixes of the code, adding each that is in the chart, and stops at the
    // first level-1 entry found or at a one-character prefix.
    for (int n = code.size() - 1; n > 0 && chain.last()->jc > 1; --n) {
        const auto up = chart.constFind(code.left(n));
        if (up != chart.constEnd())
            chain << &*up;
    }
    if (form == QLatin1String("1"))
        return chain.last()->mc;
    // chain[1] is the nearest ancestor found. With 1002 at level 1 and 100201 at level 2, form 1
    // and form 2 both give 1002's name, and form 3 gives both names joined.
    if (form == QLatin1String("2"))
        return chain.size() > 1 ? chain[1]->mc : it->mc;
    // Form 3 joins the names from the top ancestor down to the account, with a full-width dash
    // between them.
    QStringList names;
    for (auto r = chain.crbegin(); r != chain.crend(); ++r)
        names << (*r)->mc;
    return names.join(QStringLiteral("－"));
}

// One row of an account sequence: the row's code first, then item code and month shift as the
// evaluator's canonical form passes them, or as keyword=value.
bool ReportFunctions::Data::sequence(Fn f, const QStringList& args, QString& value)
{
    // The key is matched against the chart's dm exactly, but for the amount it becomes a code
    // pattern.
    const QString key = Arg(args, 0);
    const bool keywords = Arg(args, 1).contains(QLatin1Char('='));
    // Positional arguments are taken only when the second one is not keyword=value; defaults are
    // item 6 and shift 0.
    int item = keywords ? 6 : IntText(Arg(args, 1), 6), shift = keywords ? 0 : IntText(Arg(args, 2), 0);
    // Keyword arguments are read in either mode, and a later one overrides an earlier one or a
    // positional value.
    for (int i = 1; i < args.size(); ++i) {
        const int eq = args[i].indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString word = args[i].left(eq).trimmed();
        if (word == QStringLiteral("取数代号"))
            item = IntText(args[i].mid(eq + 1), 6);
        else if (word == QStringLiteral("取数月份"))
            shift = IntText(args[i].mid(eq + 1), 0);
    }
    if (f == Fn::SeqAmount) {
        // amount may throw CallFailed, which reaches ReportFunctions::call as a failure.
        value = Amount(CodePattern(key).isEmpty() ? 0 : amount(CodePattern(key), item, shift));
        return true;
    }
    if (!chartOpen)
        return false;
    const auto it = chart.constFind(key);
    // A key that is not in the chart succeeds with an empty cell, so such a row stays blank.
    if (it == chart.constEnd()) {
        value.clear();
        return true;
    }
    // Names are indented two spaces per level below 1, so a level-3 account gets four spaces; fx 0
    // reads as debit, any other value as credit.
    if (f == Fn::SeqCode)
        value = it->dm;
    else if (f == Fn::SeqName)
        value = QString(2 * std::max(0, it->jc - 1), QLatin1Char(' ')) + it->mc;
    else
        value = it->fx == 0 ? QStringLiteral("借方") : QStringLiteral("贷方");
    return true;
}

bool ReportFunctions::Data::call(Fn f, const QStringList& args, QString& value)
{
    const int Y = ctx.year, M = ctx.month;
    switch (f) {
    case Fn::Unit: value = ctx.dwmc; return true;
    case Fn::Unit2: value = QStringLiteral("编制单位：") + ctx.dwmc; return true;
    case Fn::Head: value = ctx.dwzg; return true;
    case Fn::Accountant: value = ctx.dwkj; return true;
    case Fn::Year: value = QStringLiteral("%1年.").arg(Y); return true;
    case Fn::YearMonth: value = yearMonth(args); return true;
    case Fn::YearMonthDay:
        // The day is the last of the month; the month is clamped only for QDate, so in a leap year
        // February gives 29.
        value = QStringLiteral("%1年%2月%3日.").arg(Y).arg(M).arg(QDate(Y, std::clamp(M, 1, 12), 1).daysInMonth());
        return true;
    case Fn::MonthRange: value = QStringLiteral("%1年%2月至%3月").arg(Y).arg(ctx.m1).arg(ctx.m2); return true;
    // Month 7 gives quarter 3.
    case Fn::Quarter: value = QStringLiteral("%1年第%2季度").arg(Y).arg((M - 1) / 3 + 1); return true;
    case Fn::Name:
        if (!chartOpen)
            return false;
        value = accountName(Arg(args, 0), Arg(args, 1));
        return true;
    case Fn::SeqCode: case Fn::SeqName: case Fn::SeqSide: case Fn::SeqAmount:
        return sequence(f, args, value);
    default: break;
    }
    const QString pattern = CodePattern(Arg(args, 0));
    // An empty account argument gives the text "0" without touching the books.
    if (pattern.isEmpty()) {
        value = QStringLiteral("0");
        return true;
    }
    qint64 cents = 0;
    switch (f) {
    case Fn::Amount: cents = amount(pattern, IntArg(args, 1, 0), IntArg(args, 2, 0)); break;
    case Fn::DebitOf: case Fn::CreditOf: {
        // Month 0 or none means the report month; a month after the report month, or outside 1 to
        // 12, gives 0.
        int m = IntArg(args, 1, 0);
        if (m == 0)
            m = M;
        if (m >= 1 && m <= 12 && m <= M)
            cents = SumCents(voucherSums, f == Fn::DebitOf ? QStringLiteral("jfjeHJ") : QStringLiteral("dfjeHJ"), pattern,
                             Rows::month(Y, m));
        break;
    }
    case Fn::DebitShift: case Fn::CreditShift: {
        // The month is relative to the report month; a result of 0 or less wraps once into the
        // year before, which voucherSums also holds.
        int y = Y, m = M + IntArg(args, 1, 0);
        if (m <= 0) {
            y -= 1;
            m += 12;
        }
        cents = SumCents(voucherSums, f == Fn::DebitShift ? QStringLiteral("jfjeHJ") : QStringLiteral("dfjeHJ"), pattern,
                         Rows::month(y, m));
        break;
    }
    case Fn::BalanceOf: case Fn::BalanceShift: {
        // BalanceOf takes an absolute month, 0 meaning the report month; BalanceShift adds the
        // argument to the report month and wraps once into the year before.
        int y = Y, m = IntArg(args, 1, 0);
        if (f == Fn::BalanceOf) {
            if (m == 0)
                m = M;
        } else {
            m += M;
            if (m <= 0) {
                y -= 1;
                m += 12;
            }
        }
        // The balance is the ye column of that month's own balance set, so no further month filter
        // is needed.
        if (m >= 1 && m <= 12 && !beforeStart(y, m))
            cents = SumCents(monthBalances(y, m), QStringLiteral("ye"), pattern, Rows::all());
        break;
    }
    default: break;
    }
    value = Amount(cents);
    return true;
}

ReportFunctions::ReportFunctions(const Connection& books, const ReportContext& context)
    : d_(std::make_unique<Data>(books, context))
{
}

ReportFunctions::~ReportFunctions() = default;

bool IsReportFunctionName(const QString& upperName)
{
    // True when any of the three function groups claims the name.
    return FunctionTable().contains(upperName) || AuxiliaryFunctions::handles(upperName) || FlowFunctions::handles(upperName);
}

QStringList AccountCodeArguments(const QString& upperName, const QStringList& args)
{
    const auto it = FunctionTable().constFind(upperName);
    // For names outside the table the auxiliary functions are asked first; the flow functions only
    // when those give no codes.
    if (it == FunctionTable().constEnd()) {
        const QStringList aux = AuxiliaryFunctions::accountCodes(upperName, args);
        return !aux.isEmpty() ? aux : FlowFunctions::accountCodes(upperName, args);
    }
    switch (*it) {
    case Fn::Name: case Fn::Amount: case Fn::DebitOf: case Fn::CreditOf: case Fn::DebitShift: case Fn::CreditShift:
    case Fn::BalanceOf: case Fn::BalanceShift:
        // Every account-taking table function has the account as its first argument; a call with
        // no arguments gives one empty code.
        return {args.value(0).trimmed()};
    default:
        return {};
    }
}

bool ReportFunctions::call(const QString& upperName, const QStringList& args, QString& value)
{
    // Cleared first, so every failing return leaves an empty value.
    value.clear();
    try {
        const auto& table = FunctionTable();
        const auto it = table.constFind(upperName);
        if (it != table.constEnd()) {
            // A table function that returns false, such as a name lookup with no chart, fails with
            // an empty value.
            if (d_->call(*it, args, value))
                return true;
            value.clear();
            return false;
        }
        bool handled = false;
        bool ok = d_->aux.call(upperName, args, value, handled);
        // The flow functions are asked only when the auxiliary functions did not claim the name.
        if (!handled)
            ok = d_->flow.call(upperName, args, value, handled);
        if (handled) {
            if (!ok)
                value.clear();
            return ok;
        }
    } catch (const CallFailed&) {
        value.clear();
        return false;
    } catch (const DbError&) {
        value.clear();
        return false;
    }
    // A name no function group handles succeeds with an empty value, as the formula evaluator
    // expects.
    value.clear();
    return true;
}

ReportFunctionCaller ReportFunctions::caller()
{
    // The returned function captures this, so it must not be called after this ReportFunctions is
    // destroyed.
    return [this](const QString& upperName, const QStringList& args, QString& value) { return call(upperName, args, value); };
}

} // namespace korvel
