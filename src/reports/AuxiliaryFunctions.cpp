/*
 * Evaluates report formula functions on auxiliary accounts. 辅助金额, 辅助数量 and 辅助单价 work on one
 * auxiliary account picked by name; the 序列 family gives one figure or text per auxiliary id. call
 * parses the arguments into an AuxMatch, an item code and a month shift. Data::figure maps the
 * item through ItemOf and PickOf to a Pick that names the result set, rows and columns, then reads
 * that set, sums the matching rows with Summed and applies the sign mode. Sets are cached in Data
 * per run. A read or column failure surfaces as DbError, which call turns into a false return.
 */
#include "reports/AuxiliaryFunctions.h"

#include "database/Database.h"
#include "database/StoredQueries.h"
#include "foundation/Rounding.h"
#include "reports/FormulaNumber.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace korvel {

namespace {

// A result set read whole: the fields the functions select rows by, and every column as a number
// by its lower-cased name (jfjeYJ and jfjeYj are one column).
struct AuxRows {
    // The fields rows are selected by; any of them missing from the set reads as 0 or empty.
    struct Row {
        int year = 0, month = 0;
        QString kjdm;
        qint64 fzdm1 = 0;
        QString fzkmmc;
    };
    std::vector<Row> rows;
    // Lower-cased column name to column index; a repeated name maps to its last column.
    QHash<QString, int> columns;
    std::vector<double> values;  // row after row, columns.size() each

    // Looks the column up without regard to case and indexes the flat array as row times width
    // plus column. A name the set lacks throws DbError.
    double value(size_t row, const QString& column) const
    {
        const auto it = columns.constFind(column.toLower());
        if (it == columns.constEnd())
            throw DbError("no column " + column.toStdString());
        return values[row * columns.size() + *it];
    }
};

// Expands stored queries in the SQL, runs it, and notes where the five selection columns sit.
// Every column of every row is also stored as a double, so text columns become 0 there.
AuxRows ReadAuxRows(const Connection& books, const QString& sql, const Params& params)
{
    AuxRows set;
    Statement st(books, ExpandStoredQueries(books, sql), params);
    const int n = st.columnCount();
    int year = -1, month = -1, kjdm = -1, fzdm1 = -1, fzkmmc = -1;
    for (int i = 0; i < n; ++i) {
        const QString name = st.columnName(i).toLower();
        set.columns.insert(name, i);
        if (name == QLatin1String("year"))
            year = i;
        else if (name == QLatin1String("month"))
            month = i;
        else if (name == QLatin1String("kjdm"))
            kjdm = i;
        else if (name == QLatin1String("fzdm1"))
            fzdm1 = i;
        else if (name == QLatin1String("fzkmmc"))
            fzkmmc = i;
    }
    auto column = [&](int i) { return i < 0 ? QVariant() : st.value(i); };
    while (st.step()) {
        set.rows.push_back({column(year).toInt(), column(month).toInt(), column(kjdm).toString(), column(fzdm1).toLongLong(),
                            column(fzkmmc).toString()});
        for (int i = 0; i < n; ++i)
            set.values.push_back(st.value(i).toDouble());
    }
    return set;
}

// Integers as formulas write them: non-numeric text counts as 0.
int IntegerArgument(const QString& text)
{
    // Whole numbers parse directly: "12" gives 12. Decimals are truncated: "3.7" gives 3. Text,
    // and values of 1e9 or more in size, give 0, which keeps the cast within int.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        return v;
    const double d = text.trimmed().toDouble(&ok);
    return ok && std::fabs(d) < 1e9 ? static_cast<int>(d) : 0;
}

// Where an item reads from: the set of the report period, the voucher sums, or the balances of
// another month; which rows; which columns (amount, quantity).
struct Pick {
    // Current is the report period's set; Vouchers the summed voucher lines; Period the balances
    // of queryYear and queryMonth.
    enum Source { Current, Vouchers, Period } source = Current;
    int queryYear = 0, queryMonth = 0;  // Period
    // All keeps every row. Year matches year only. YearMonth matches year and month from.
    // YearMonths matches year and months from to to, inclusive.
    enum Rows { All, Year, YearMonth, YearMonths } rows = All;
    int year = 0, from = 0, to = 0;
    const char* amount = "";
    const char* quantity = "";
    bool fullQuery = false;  // item 10 of the sequences reads JDY_YM_Kmfz
};

struct Columns {
    const char* amount;
    const char* quantity;
};
// The amount and quantity column names each item reads.
constexpr Columns kOpening{"ncJE", "ncSL"}, kStartOpening{"JE", "SL"}, kMonthDebit{"jfjeYJ", "jfslYJ"},
    kMonthCredit{"dfjeYJ", "dfslYJ"}, kYearDebit{"jfjeLJ", "jfslLJ"}, kYearCredit{"dfjeLJ", "dfslLJ"},
    kBalance{"jeYE", "slYE"}, kVoucherDebit{"jfjeHJ", "jfslHJ"}, kVoucherCredit{"dfjeHJ", "dfslHJ"};
// Items 2 to 6 (and their shifted, previous-year and range-month forms) in order.
constexpr Columns kMonthItems[] = {kMonthDebit, kMonthCredit, kYearDebit, kYearCredit, kBalance};

// Every row of the report period's set.
Pick Current(Columns c) { return {Pick::Current, 0, 0, Pick::All, 0, 0, 0, c.amount, c.quantity}; }
// Reads the balances of month m of year y, and also keeps only that year's and month's rows.
Pick OfMonth(int y, int m, Columns c) { return {Pick::Period, y, m, Pick::YearMonth, y, m, m, c.amount, c.quantity}; }
Pick OfVouchers(int y, int from, int to, Columns c)
{
    return {Pick::Vouchers, 0, 0, Pick::YearMonths, y, from, to, c.amount, c.quantity};
}
// The balance at the start of month m of year y.
Pick StartOf(int y, int m, Columns end)
{
    return m == 1 ? OfMonth(y, 1, kOpening) : OfMonth(y, m - 1, end);
}

// The pick of an item (its sign mode already taken off), nothing for an item outside the table.
std::optional<Pick> PickOf(int item, int shift, const ReportContext& cx)
{
    // Q is the first month of the quarter: month 5 gives 3 / 3 * 3 + 1 = 4, and month 12 gives 10.
    const int Y = cx.year, M = cx.month, Q = (cx.month - 1) / 3 * 3 + 1;
    // A positive shift names a month of this year. A negative shift counts back across the year
    // end: M 2 with shift -3 gives month 11 of Y - 1. Callers clamp shifts to -11..12, so m stays
    // within 1 to 12.
    if (shift != 0 && item >= 2 && item <= 6) {
        const int y = shift > 0 ? Y : (M + shift >= 1 ? Y : Y - 1);
        const int m = shift > 0 ? shift : (M + shift >= 1 ? M + shift : M + shift + 12);
        return OfMonth(y, m, kMonthItems[item - 2]);
    }
    switch (item) {
    case 1: return Current(kOpening);
    case 2: case 3: case 4: case 5: case 6: return Current(kMonthItems[item - 2]);
    // The previous year's opening, with rows narrowed by year only.
    case 7: {
        Pick p = OfMonth(Y - 1, M, kOpening);
        p.rows = Pick::Year;
        return p;
    }
    // The same month of the previous year. Only item 10, the balance, reads the full query.
    case 8: case 9: case 10: case 11: case 12: {
        Pick p = OfMonth(Y - 1, M, kMonthItems[item - 8]);
        p.fullQuery = item == 10;
        return p;
    }
    // At the books' starting year and month the start columns are read; later months take the
    // previous month's balance.
    case 13:
        if (Y == cx.beginYear && M == cx.beginMonth)
            return OfMonth(Y, M, kStartOpening);
        return StartOf(Y, M, kBalance);
    // The previous month's monthly debit or credit: December of Y - 1 when M is 1.
    case 14: case 15: {
        const Columns c = item == 14 ? kMonthDebit : kMonthCredit;
        return M == 1 ? OfMonth(Y - 1, 12, c) : OfMonth(Y, M - 1, c);
    }
    case 16: return OfMonth(Y - 1, 12, kYearDebit);
    case 17: return OfMonth(Y - 1, 12, kYearCredit);
    // Voucher sums from the quarter's first month to M.
    case 32: return OfVouchers(Y, Q, M, kVoucherDebit);
    case 33: return OfVouchers(Y, Q, M, kVoucherCredit);
    // Voucher sums over the report range m1 to m2; 38 and 39 read the same months of Y - 1.
    case 34: return OfVouchers(Y, cx.m1, cx.m2, kVoucherDebit);
    case 35: return OfVouchers(Y, cx.m1, cx.m2, kVoucherCredit);
    case 38: return OfVouchers(Y - 1, cx.m1, cx.m2, kVoucherDebit);
    case 39: return OfVouchers(Y - 1, cx.m1, cx.m2, kVoucherCredit);
    // Items 41 to 46 are the start and monthly figures at m1; 51 to 56 are the same at m2.
    case 41: return StartOf(Y, cx.m1, kBalance);
    case 42: case 43: case 44: case 45: case 46: return OfMonth(Y, cx.m1, kMonthItems[item - 42]);
    case 51: return StartOf(Y, cx.m2, kBalance);
    case 52: case 53: case 54: case 55: case 56: return OfMonth(Y, cx.m2, kMonthItems[item - 52]);
    // The previous year's quarter-to-month voucher sums.
    case 62: return OfVouchers(Y - 1, Q, M, kVoucherDebit);
    case 63: return OfVouchers(Y - 1, Q, M, kVoucherCredit);
    default: return std::nullopt;
    }
}

// Items 101…, 201…, 301… of the balance items keep only one sign of the result.
struct Item {
    int base = 0;
    int signMode = 0;  // 0 none, 1 positive only, 2 negative only, 3 negative turned positive
};

// Codes below 100 are items as they stand. From 100 the hundreds digit is the sign mode and the
// last two digits the item, allowed only for items 1, 6, 7, 12 and 13 and codes below 400. 206
// gives item 6 with mode 2. 302 gives -1, which PickOf rejects.
Item ItemOf(int code)
{
    if (code < 100)
        return {code, 0};
    const int base = code % 100;
    const bool signed_ = base == 1 || base == 6 || base == 7 || base == 12 || base == 13;
    if (!signed_ || code >= 400)
        return {-1, 0};
    return {base, code / 100};
}

// For -5: mode 1 gives 0, mode 2 gives -5, mode 3 gives 5.
double ApplySign(double v, int mode)
{
    switch (mode) {
    case 1: return v > 0 ? v : 0;
    case 2: return v < 0 ? v : 0;
    case 3: return v < 0 ? -v : 0;
    default: return v;
    }
}

enum class Measure { Amount, Quantity, Price };

// Exact name match; nothing else here changes the name's case.
std::optional<Measure> MeasureOf(const QString& upperName)
{
    if (upperName == QStringLiteral("辅助金额"))
        return Measure::Amount;
    if (upperName == QStringLiteral("辅助数量"))
        return Measure::Quantity;
    if (upperName == QStringLiteral("辅助单价"))
        return Measure::Price;
    return std::nullopt;
}


// Which rows belong to the auxiliary account asked for.
struct AuxMatch {
    QString pattern;        // account code prefix
    bool anyAccount = false;  // the first row of the auxiliary account counts, whatever its account
    enum { Name, NamePrefix, Id } by = Name;
    QString name;
    qint64 id = 0;

    // anyAccount skips the code prefix test. Name compares the whole name ignoring case,
    // NamePrefix only its start, and Id compares fzdm1.
    bool matches(const AuxRows::Row& r) const
    {
        if (!anyAccount && !r.kjdm.startsWith(pattern))
            return false;
        switch (by) {
        case Name: return r.fzkmmc.compare(name, Qt::CaseInsensitive) == 0;
        case NamePrefix: return r.fzkmmc.startsWith(name, Qt::CaseInsensitive);
        default: return r.fzdm1 == id;
        }
    }
};

bool InRows(const AuxRows::Row& r, const Pick& p)
{
    switch (p.rows) {
    case Pick::Year: return r.year == p.year;
    case Pick::YearMonth: return r.year == p.year && r.month == p.from;
    case Pick::YearMonths: return r.year == p.year && r.month >= p.from && r.month <= p.to;
    default: return true;
    }
}

// The rounded sum (or price) of the matching rows; throws DbError on a column the set lacks.
double Summed(const AuxRows& set, const Pick& pick, const AuxMatch& match, Measure measure)
{
    // Sums in whole cents and ten-thousandths of a unit, so the totals do not drift with floating
    // point. Amounts 12.30 and 4.50 give 1680 cents, or 16.8. Price divides amount by quantity:
    // 1680 cents over 20000 units gives 8.4. No quantity gives a price of 0.
    qint64 cents = 0, units = 0;
    for (size_t i = 0; i < set.rows.size(); ++i) {
        const AuxRows::Row& r = set.rows[i];
        if (!InRows(r, pick) || !match.matches(r))
            continue;
        // A quantity-only sum never reads the amount column, so a set without it throws only when
        // the amount is needed.
        if (measure != Measure::Quantity)
            cents += AmountCents(set.value(i, QString::fromLatin1(pick.amount)));
        if (measure != Measure::Amount)
            units += QuantityUnits(set.value(i, QString::fromLatin1(pick.quantity)));
        // With anyAccount, only the first matching row counts.
        if (match.anyAccount)
            break;
    }
    switch (measure) {
    case Measure::Amount: return cents / 100.0;
    case Measure::Quantity: return units / 10000.0;
    default: return units == 0 ? 0 : RoundQuantity((cents / 100.0) / (units / 10000.0));
    }
}

// The per-row functions of the auxiliary sequences: name without "横向", "序列" and "2".
struct SequenceName {
    enum What { Name, Remark, Unit, Amount, Quantity, Price } what;
    bool kind2 = false;
};

// A trailing 2 sets kind2, and then a 横向序列 or 序列 suffix is required. What remains must be one of
// the six names, so 辅助科目金额横向序列2 gives Amount with kind2.
std::optional<SequenceName> SequenceNameOf(QString name)
{
    SequenceName s{SequenceName::Name};
    if (name.endsWith(QLatin1Char('2'))) {
        s.kind2 = true;
        name.chop(1);
    }
    if (name.endsWith(QStringLiteral("横向序列")))
        name.chop(4);
    else if (name.endsWith(QStringLiteral("序列")))
        name.chop(2);
    else
        return std::nullopt;
    static const QHash<QString, SequenceName::What> whats = {
        {QStringLiteral("辅助科目名称"), SequenceName::Name},     {QStringLiteral("辅助科目备注"), SequenceName::Remark},
        {QStringLiteral("辅助科目计量单位"), SequenceName::Unit}, {QStringLiteral("辅助科目金额"), SequenceName::Amount},
        {QStringLiteral("辅助科目数量"), SequenceName::Quantity}, {QStringLiteral("辅助科目单价"), SequenceName::Price},
    };
    const auto it = whats.constFind(name);
    if (it == whats.constEnd())
        return std::nullopt;
    s.what = *it;
    return s;
}

// The value of keyword=value among the arguments.
QString Keyword(const QStringList& args, std::initializer_list<const char*> keywords)
{
    for (const QString& a : args) {
        const int eq = a.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = a.left(eq).trimmed();
        for (const char* k : keywords)
            if (key == QString::fromUtf8(k))
                return a.mid(eq + 1).trimmed();
    }
    return QString();
}

// A trailing * is dropped, so "1122*" becomes the prefix "1122".
QString AccountPattern(const QString& argument)
{
    QString p = argument.trimmed();
    if (p.endsWith(QLatin1Char('*')))
        p.chop(1);
    return p;
}

// The by-name functions read this join, so rows carry the auxiliary name.
const QString kNamedBalances =
    QStringLiteral("SELECT c.*, d.mc AS fzkmmc FROM JDY_YM_Kmfz5 AS c LEFT JOIN fzkmGL AS d ON c.fzdm1=d.id");
const QString kBalances = QStringLiteral("select * from JDY_YM_Kmfz5");
// Read only for item 10 of the sequences.
const QString kFullBalances = QStringLiteral("select * from JDY_YM_Kmfz");

} // namespace

struct AuxiliaryFunctions::Data {
    const Connection& books;
    ReportContext context;
    // Read on first use and kept for the run.
    std::optional<AuxRows> namedBalances, namedVouchers, balances, vouchers;
    struct Names {
        QString mc, bz, dwmc;
    };
    // id to name, remark and unit, loaded whole on first use.
    std::optional<QHash<qint64, Names>> names;
    // The sequences' other month, kept until another one is needed.
    struct OtherMonth {
        QString sql;
        int year = 0, month = 0;
        AuxRows rows;
    };
    std::optional<OtherMonth> otherMonth;

    // Parameters of a balances read for one year and month; the first two are the same for every
    // read.
    Params period(int year, int month) const { return {QStringLiteral("0"), QStringLiteral("z"), year, month}; }

    // Reads the set once and returns the cached copy afterwards. Later params are ignored, so
    // every call site uses the report's own period or the fixed voucher years.
    const AuxRows& kept(std::optional<AuxRows>& set, const QString& sql, const Params& params)
    {
        if (!set)
            set = ReadAuxRows(books, sql, params);
        return *set;
    }

    const AuxRows& voucherSums(bool named)
    {
        // Years above Y - 2 up to Y: this year and the previous one, as items 38, 39, 62 and 63
        // need. The named form also requires kjsx above 0 and adds names.
        const Params years{context.year - 2, context.year};
        if (named) {
            return kept(namedVouchers,
                        QStringLiteral("SELECT c.*, d.mc AS fzkmmc FROM (SELECT year, month, kjdm, fzdm1, "
                                       "round(sum(jfsl),4) AS jfslHJ, round(sum(dfsl),4) AS dfslHJ, "
                                       "round(sum(jfje),2) AS jfjeHJ, round(sum(dfje),2) AS dfjeHJ FROM pzGL "
                                       "WHERE (year > ?1) AND (year <= ?2) AND (kjsx>0) "
                                       "GROUP BY year, month, kjdm, fzdm1 ORDER BY year, month, kjdm, fzdm1) "
                                       "AS c LEFT JOIN fzkmGL AS d ON c.fzdm1=d.id"),
                        years);
        }
        return kept(vouchers,
                    QStringLiteral("SELECT year, month, kjdm, fzdm1, round(sum(jfje),2) AS jfjeHJ, "
                                   "round(sum(dfje),2) AS dfjeHJ, round(sum(jfsl),4) AS jfslHJ, "
                                   "round(sum(dfsl),4) AS dfslHJ FROM pzGL WHERE (year > ?1) AND (year <= ?2) "
                                   "GROUP BY year, month, kjdm, fzdm1 ORDER BY year, month, kjdm, fzdm1"),
                    years);
    }

    // The figure of one auxiliary account; throws DbError when a set cannot be read or lacks a column.
    // named: the functions on one auxiliary account by name (their own result sets, other months
    // read afresh per call); else the sequences' rows by id.
    double figure(int itemCode, int shift, const AuxMatch& match, Measure measure, bool named)
    {
        // An empty account argument gives 0 unless any account is allowed.
        if (match.pattern.isEmpty() && !match.anyAccount)
            return 0;
        const Item item = ItemOf(itemCode);
        const std::optional<Pick> pick = PickOf(item.base, shift, context);
        const AuxRows& current = named ? kept(namedBalances, kNamedBalances, period(context.year, context.month))
                                       : kept(balances, kBalances, period(context.year, context.month));
        // An item outside the table is an error only when the asked-for auxiliary account has
        // rows. Otherwise it is 0.
        if (!pick) {
            for (const AuxRows::Row& r : current.rows)
                if (match.matches(r))
                    throw DbError("item outside the table: " + std::to_string(itemCode));
            return 0;
        }
        double v = 0;
        switch (pick->source) {
        case Pick::Current: v = Summed(current, *pick, match, measure); break;
        case Pick::Vouchers: v = Summed(voucherSums(named), *pick, match, measure); break;
        case Pick::Period: {
            // The named functions always use the named balances; fullQuery is ignored for them.
            const QString sql = named ? kNamedBalances : pick->fullQuery ? kFullBalances : kBalances;
            if (named) {
                v = Summed(ReadAuxRows(books, sql, period(pick->queryYear, pick->queryMonth)), *pick, match, measure);
                break;
            }
            // The sequences keep one other-month set, keyed by SQL and period; asking for a
            // different one replaces it.
            if (!otherMonth || otherMonth->sql != sql || otherMonth->year != pick->queryYear
                || otherMonth->month != pick->queryMonth) {
                // Releasing the old rows before the read keeps only one other-month set in memory
                // at a time.
                otherMonth.reset();
                otherMonth = OtherMonth{sql, pick->queryYear, pick->queryMonth,
                                        ReadAuxRows(books, sql, period(pick->queryYear, pick->queryMonth))};
            }
            v = Summed(otherMonth->rows, *pick, match, measure);
            break;
        }
        }
        // The sign mode applies to the rounded sum.
        return ApplySign(v, item.signMode);
    }

    QString nameText(qint64 id, SequenceName::What what)
    {
        if (!names) {
            QHash<qint64, Names> h;
            Statement st(books, QStringLiteral("select id, mc, bz, dwmc from fzkmGL"));
            while (st.step())
                h.insert(st.value(0).toLongLong(), {st.value(1).toString(), st.value(2).toString(), st.value(3).toString()});
            names = std::move(h);
        }
        // An unknown id gives empty texts.
        const Names n = names->value(id);
        return what == SequenceName::Name ? n.mc : what == SequenceName::Remark ? n.bz : n.dwmc;
    }

    QString sequenceRow(const SequenceName& s, const QStringList& args)
    {
        // The first argument is the auxiliary id; text that is not a number gives id 0.
        const qint64 id = args.value(0).trimmed().toLongLong();
        if (s.what == SequenceName::Name || s.what == SequenceName::Remark || s.what == SequenceName::Unit)
            return nameText(id, s.what);
        const Measure measure = s.what == SequenceName::Amount ? Measure::Amount
            : s.what == SequenceName::Quantity                 ? Measure::Quantity
                                                               : Measure::Price;
        AuxMatch match;
        match.by = AuxMatch::Id;
        match.id = id;
        int item = 0, shift = 0;
        if (s.kind2) {
            // The evaluator's canonical form (key, account or "z", item code, month shift), or keywords.
            const bool keywords = std::any_of(args.begin() + 1, args.end(), [](const QString& a) { return a.contains(QLatin1Char('=')); });
            QString code = keywords ? Keyword(args, {"取数科目", "取数科目代码", "科目代码"}) : args.value(1).trimmed();
            if (code.isEmpty())
                code = QStringLiteral("z");
            const QString itemText = keywords ? Keyword(args, {"取数代号"}) : args.value(2).trimmed();
            item = itemText.isEmpty() ? 6 : IntegerArgument(itemText);
            shift = std::clamp(IntegerArgument(keywords ? Keyword(args, {"取数月份"}) : args.value(3)), -11, 12);
            match.anyAccount = code == QLatin1String("z");
            match.pattern = AccountPattern(code);
        } else {
            match.pattern = AccountPattern(args.value(1));
            item = IntegerArgument(args.value(2));
        }
        return FormulaNumberText(figure(item, shift, match, measure, false));
    }
};

// The context is copied. books is held by reference and has to outlive this object.
AuxiliaryFunctions::AuxiliaryFunctions(const Connection& books, const ReportContext& context)
    : d_(new Data{books, context, {}, {}, {}, {}, {}, {}})
{
}

AuxiliaryFunctions::~AuxiliaryFunctions() = default;

bool AuxiliaryFunctions::handles(const QString& upperName)
{
    return MeasureOf(upperName) || SequenceNameOf(upperName);
}

// Only the by-name functions report their account argument; the sequences report none.
QStringList AuxiliaryFunctions::accountCodes(const QString& upperName, const QStringList& args)
{
    if (MeasureOf(upperName))
        return {args.value(0).trimmed()};
    return {};
}

// Names this class does not handle give handled false and return true. value is cleared first, so
// a failure leaves it empty. The by-name arguments are: account pattern, auxiliary name, item
// code, month shift, and a fifth that switches to prefix matching when it is non-empty. Only
// DbError is caught and turned into false.
bool AuxiliaryFunctions::call(const QString& upperName, const QStringList& args, QString& value, bool& handled)
{
    const std::optional<Measure> measure = MeasureOf(upperName);
    const std::optional<SequenceName> sequence = measure ? std::nullopt : SequenceNameOf(upperName);
    handled = measure || sequence;
    if (!handled)
        return true;
    value.clear();
    try {
        if (sequence) {
            value = d_->sequenceRow(*sequence, args);
            return true;
        }
        AuxMatch match;
        match.pattern = AccountPattern(args.value(0));
        match.name = args.value(1).trimmed();
        match.by = args.value(4).trimmed().isEmpty() ? AuxMatch::Name : AuxMatch::NamePrefix;
        const int shift = std::clamp(IntegerArgument(args.value(3)), -11, 12);
        value = FormulaNumberText(d_->figure(IntegerArgument(args.value(2)), shift, match, *measure, true));
        return true;
    } catch (const DbError&) {
        return false;
    }
}

} // namespace korvel
