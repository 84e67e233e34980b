/*
 * Fills an empty book database with a synthetic, reproducible book and can wrap it into a new
 * account set. GenerateBook checks the options, refuses a database that already holds chart,
 * auxiliary, opening or voucher rows, and runs Generator inside one transaction, rolled back on
 * any exception. Generator::run writes the auxiliary accounts first, then builds the chart from
 * the fixed level-1 templates, writes it and the year's opening balances, and finally the voucher
 * lines with pzGL's indexes dropped and rebuilt around them. Every random choice comes from one
 * seeded Rng in a fixed order, so the same seed and options give the same rows.
 */
#include "devtools/SyntheticBook.h"

#include "foundation/AppContext.h"
#include "datastore/AccountSetCreation.h"
#include "datastore/AccountSetStatus.h"
#include "frame/WorkFile.h"
#include "database/Database.h"
#include "foundation/Gbk.h"
#include "foundation/Rounding.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace korvel {

namespace {

// splitmix64: small, fast and the same on every platform, so a seed always gives the same book.
class Rng {
public:
    // Seeded once from the options and drawn from in a fixed order, so adding or moving a draw
    // changes the book a given seed produces.
    explicit Rng(quint64 seed) : s_(seed) {}
    quint64 next()
    {
        quint64 z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits and scales them by 2^-53, so the result is a multiple of 2^-53 that
    // never reaches 1.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    // Gives 0 to n-1; n must be positive, since n = 0 would divide by zero.
    qint64 below(qint64 n) { return static_cast<qint64>(next() % static_cast<quint64>(n)); }
    // range(2, 6) calls below(5), which adds 0 to 4 to 2, giving 2 to 6.
    int range(int lo, int hi) { return lo + static_cast<int>(below(hi - lo + 1)); }  // inclusive

private:
    quint64 s_;
};

// A name pair, written into an mc and a py column.
struct Name {
    const char* mc;
    const char* py;
};

// A level-1 account of the small-enterprise chart, with the names its sub-accounts take and its
// share of the postings.
struct Level1 {
    const char* dm;
    Name name;
    int lb, fx, sx;
    bool hb;
    // Used twice: to hand out extra accounts in buildChart, and, spread over the sub-accounts, to
    // weight how often postings pick them.
    double weight;
    // Cycled, with a round number appended, when more sub-accounts are needed than names are
    // listed; an empty list means the account never gets sub-accounts.
    std::vector<Name> subs;
};

// In the order they join the chart when only a few accounts are asked for.
const std::vector<Level1>& chart()
{
    // Built on first use; Account::tpl indexes this vector, and a chart of n accounts or fewer
    // uses only its first n entries.
    static const std::vector<Level1> c = {
        {"1002", {"银行存款", "YHCK"}, 0, 0, 2, true, 20,
         {{"工商银行", "GSYH"}, {"建设银行", "JSYH"}, {"农业银行", "NYYH"}, {"中国银行", "ZGYH"}, {"招商银行", "ZSYH"},
          {"交通银行", "JTYH"}}},
        {"3001", {"实收资本", "SSZB"}, 2, 1, 0, false, 0.2, {{"法人资本", "FRZB"}, {"个人资本", "GRZB"}, {"国家资本", "GJZB"}}},
        {"1122", {"应收账款", "YSZK"}, 0, 0, 7, false, 12, {{"货款", "HK"}, {"服务费", "FWF"}}},
        {"5001", {"主营业务收入", "ZYYWSR"}, 3, 1, 0, false, 8, {{"商品销售", "SPXS"}, {"服务收入", "FWSR"}}},
        {"2202", {"应付账款", "YFZK"}, 1, 1, 7, false, 10, {{"货款", "HK"}, {"工程款", "GCK"}}},
        {"5602", {"管理费用", "GLFY"}, 5, 0, 0, false, 8,
         {{"工资", "GZ"}, {"办公费", "BGF"}, {"差旅费", "CLF"}, {"业务招待费", "YWZDF"}, {"折旧费", "ZJF"}, {"水电费", "SDF"},
          {"租赁费", "ZLF"}, {"通讯费", "TXF"}, {"交通费", "JTF"}, {"修理费", "XLF"}, {"福利费", "FLF"}, {"社会保险费", "SHBXF"}}},
        {"1405", {"库存商品", "KCSP"}, 0, 0, 4, false, 10, {{"甲类商品", "JLSP"}, {"乙类商品", "YLSP"}, {"丙类商品", "BLSP"}}},
        {"2221", {"应交税费", "YJSF"}, 1, 1, 0, false, 8,
         {{"应交增值税", "YJZZS"}, {"未交增值税", "WJZZS"}, {"应交所得税", "YJSDS"}, {"应交城市维护建设税", "YJCSWHJSS"},
          {"应交教育费附加", "YJJYFFJ"}, {"应交地方教育附加", "YJDFJYFJ"}, {"应交个人所得税", "YJGRSDS"}, {"应交印花税", "YJYHS"}}},
        {"5401", {"主营业务成本", "ZYYWCB"}, 5, 0, 0, false, 6, {{"商品销售", "SPXS"}, {"服务成本", "FWCB"}}},
        {"1001", {"库存现金", "KCXJ"}, 0, 0, 0, true, 8, {}},
        {"2211", {"应付职工薪酬", "YFZGXC"}, 1, 1, 0, false, 3,
         {{"工资", "GZ"}, {"职工福利", "ZGFL"}, {"社会保险费", "SHBXF"}, {"住房公积金", "ZFGJJ"}, {"工会经费", "GHJF"},
          {"职工教育经费", "ZGJYJF"}}},
        {"1601", {"固定资产", "GDZC"}, 0, 0, 0, false, 1,
         {{"房屋建筑物", "FWJZW"}, {"机器设备", "JQSB"}, {"运输工具", "YSGJ"}, {"电子设备", "DZSB"}, {"办公设备", "BGSB"}}},
        {"1602", {"累计折旧", "LJZJ"}, 0, 1, 0, false, 1,
         {{"房屋建筑物", "FWJZW"}, {"机器设备", "JQSB"}, {"运输工具", "YSGJ"}, {"电子设备", "DZSB"}, {"办公设备", "BGSB"}}},
        {"1221", {"其他应收款", "QTYSK"}, 0, 0, 0, false, 2, {{"备用金", "BYJ"}, {"押金", "YJ"}, {"代垫款", "DDK"}}},
        {"5603", {"财务费用", "CWFY"}, 5, 0, 0, false, 1.5, {{"利息支出", "LXZC"}, {"手续费", "SXF"}, {"利息收入", "LXSR"}}},
        {"5601", {"销售费用", "XSFY"}, 5, 0, 0, false, 3,
         {{"广告费", "GGF"}, {"运输费", "YSF"}, {"工资", "GZ"}, {"业务宣传费", "YWXCF"}, {"包装费", "BZF"}}},
        {"1403", {"原材料", "YCL"}, 0, 0, 4, false, 3, {{"主要材料", "ZYCL"}, {"辅助材料", "FZCL"}, {"包装物", "BZW"}}},
        {"2241", {"其他应付款", "QTYFK"}, 1, 1, 0, false, 1, {{"押金", "YJ"}, {"代扣社会保险", "DKSHBX"}}},
        {"1123", {"预付账款", "YFZK"}, 0, 0, 7, false, 2, {{"货款", "HK"}}},
        {"2203", {"预收账款", "YSZK"}, 1, 1, 7, false, 1, {{"货款", "HK"}}},
        {"3104", {"利润分配", "LRFP"}, 2, 1, 0, false, 0.2,
         {{"未分配利润", "WFPLR"}, {"提取法定盈余公积", "TQFDYYGJ"}, {"应付利润", "YFLR"}}},
        {"3103", {"本年利润", "BNLR"}, 2, 1, 0, false, 0.5, {}},
        {"5403", {"税金及附加", "SJJFJ"}, 5, 0, 0, false, 1,
         {{"城市维护建设税", "CSWHJSS"}, {"教育费附加", "JYFFJ"}, {"印花税", "YHS"}}},
        {"4001", {"生产成本", "SCCB"}, 4, 0, 0, false, 2, {{"直接材料", "ZJCL"}, {"直接人工", "ZJRG"}, {"制造费用", "ZZFY"}}},
        {"4101", {"制造费用", "ZZFY"}, 4, 0, 0, false, 1,
         {{"折旧费", "ZJF"}, {"水电费", "SDF"}, {"机物料消耗", "JWLXH"}, {"修理费", "XLF"}}},
        {"1012", {"其他货币资金", "QTHBZJ"}, 0, 0, 0, true, 1, {{"银行汇票", "YHHP"}, {"外埠存款", "WBCK"}, {"信用卡", "XYK"}}},
        {"1121", {"应收票据", "YSPJ"}, 0, 0, 7, false, 1, {}},
        {"2201", {"应付票据", "YFPJ"}, 1, 1, 7, false, 0.5, {}},
        {"2001", {"短期借款", "DQJK"}, 1, 1, 0, false, 0.5, {{"工商银行", "GSYH"}, {"建设银行", "JSYH"}}},
        {"3002", {"资本公积", "ZBGJ"}, 2, 1, 0, false, 0.1, {{"资本溢价", "ZBYJ"}}},
        {"3101", {"盈余公积", "YYGJ"}, 2, 1, 0, false, 0.1, {{"法定盈余公积", "FDYYGJ"}, {"任意盈余公积", "RYYYGJ"}}},
        {"1801", {"长期待摊费用", "CQDTFY"}, 0, 0, 0, false, 0.5, {{"装修费", "ZXF"}}},
        {"5051", {"其他业务收入", "QTYWSR"}, 3, 1, 0, false, 1, {{"材料销售", "CLXS"}, {"租金收入", "ZJSR"}}},
        {"5402", {"其他业务成本", "QTYWCB"}, 5, 0, 0, false, 0.5, {{"材料销售", "CLXS"}, {"出租资产折旧", "CZZCZJ"}}},
        {"5111", {"投资收益", "TZSY"}, 3, 1, 0, false, 0.2, {}},
        {"5301", {"营业外收入", "YYWSR"}, 3, 1, 0, false, 0.2, {{"政府补助", "ZFBZ"}}},
        {"5711", {"营业外支出", "YYWZC"}, 5, 0, 0, false, 0.2, {}},
        {"5801", {"所得税费用", "SDSFY"}, 5, 0, 0, false, 0.2, {}},
    };
    return c;
}

// The kinds of business the vouchers record: the level-1 accounts each side draws from. Income
// stands only on the credit side and expenses only on the debit side, as the voucher check expects.
struct Scenario {
    // Chance of the kind being chosen for a voucher, relative to the sum over the kinds
    // writeVouchers keeps.
    double weight;
    std::vector<const char*> zy, debit, credit;  // empty sides: any account
};

const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> s = {
        {18, {"销售商品", "提供服务", "销售商品收到货款"}, {"1122", "1002", "1001", "1121", "2203"}, {"5001", "5051", "2221"}},
        {14, {"收到货款", "收回欠款", "收到预收款"}, {"1002", "1001"}, {"1122", "1121", "2203", "1221"}},
        {14, {"采购商品", "采购材料入库", "商品入库"}, {"1405", "1403", "2221", "1123"}, {"2202", "1002", "2201", "1123"}},
        {14, {"支付货款", "发放工资", "缴纳税款", "归还借款", "退还押金"}, {"2202", "2211", "2221", "2241", "2001", "2201"},
         {"1002", "1001", "1012"}},
        {16, {"报销差旅费", "支付办公费", "支付水电费", "业务招待费", "计提工资", "计提折旧", "支付银行手续费"},
         {"5602", "5601", "5603", "4101", "5403", "5711", "5801"}, {"1002", "1001", "1221", "2211", "1602", "2221", "2241"}},
        {10, {"结转销售成本", "领用材料", "结转制造费用"}, {"5401", "5402", "4001"}, {"1405", "1403", "4101", "4001"}},
        {2, {"购入设备", "收到投资款", "取得借款"}, {"1601", "1801", "1002"}, {"1002", "3001", "3002", "2001"}},
        {6, {"业务往来", "调整账务", "其他"}, {}, {}},
    };
    return s;
}

// Unit names take one entry from each of these three lists, the city changing fastest.
const Name kCities[] = {{"北京", "BJ"}, {"上海", "SH"}, {"广州", "GZ"}, {"深圳", "SZ"}, {"杭州", "HZ"}, {"南京", "NJ"},
                        {"成都", "CD"}, {"武汉", "WH"}, {"西安", "XA"}, {"天津", "TJ"}, {"苏州", "SZ"}, {"重庆", "CQ"}};
const Name kFirmWords[] = {{"华信", "HX"}, {"恒通", "HT"}, {"宏达", "HD"}, {"金桥", "JQ"}, {"瑞丰", "RF"},
                           {"鼎盛", "DS"}, {"远航", "YH"}, {"德润", "DR"}, {"嘉禾", "JH"}, {"新元", "XY"}};
const Name kTrades[] = {{"商贸", "SM"}, {"科技", "KJ"}, {"贸易", "MY"}, {"实业", "SY"}, {"电子", "DZ"}, {"物流", "WL"}};
struct Goods {
    Name name;
    const char* unit;
};
// Each goods name is paired with the measure written into its dwmc.
const Goods kGoods[] = {{{"电机", "DJ"}, "台"},    {{"轴承", "ZC"}, "个"},   {{"钢板", "GB"}, "吨"},  {{"螺栓", "LS"}, "套"},
                        {{"电缆", "DL"}, "米"},    {{"水泵", "SB"}, "台"},   {{"阀门", "FM"}, "个"},  {{"显示器", "XSQ"}, "台"},
                        {{"打印纸", "DYZ"}, "箱"}, {{"润滑油", "RHY"}, "桶"}};
const Name kBanks[] = {{"工行", "GH"}, {"建行", "JH"}, {"农行", "NH"}, {"中行", "ZH"}, {"招行", "ZH"}};
const Name kBankUses[] = {{"基本户", "JBH"}, {"一般户", "YBH"}, {"专用户", "ZYH"}};
// Written into qtxx1 of the lines of accounts with sx 2.
const char* const kBills[] = {"转账支票", "电汇", "网银", "现金支票"};

template <class T, size_t N>
constexpr size_t countOf(const T (&)[N]) { return N; }

QString u8(const char* s) { return QString::fromUtf8(s); }
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// An account as written to kjkmGL; jc is set to 1, 2 or 3 by its level, and only accounts with mj
// true are posted to.
struct Account {
    QString dm, mc, py;
    int jc = 1, lb = 0, fx = 0, sx = 0;
    bool mj = true, hb = false;
    int tpl = 0;        // index into chart()
    double weight = 0;  // share of the postings (last level only)
    // The dm bytes, kept with the account so every insert that names it can bind them without a
    // copy.
    QByteArray dmUtf8;
};

struct AuxAccount {
    // The rowid of its fzkmGL row, written as fzdm1 or fzdm2.
    qint64 id = 0;
    qint64 priceCents = 0;  // goods: the usual unit price
};

// Turns any SQLite failure into a DbError carrying the connection's last error message.
[[noreturn]] void failOn(sqlite3* db, const char* what)
{
    throw DbError(std::string("synthetic book: ") + what + ": " + sqlite3_errmsg(db));
}

// A prepared statement reused for every row: bind, step, reset.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : db_(db)
    {
        // A length of -1 makes SQLite read the SQL up to its terminating zero.
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            failOn(db, "prepare");
    }
    ~Insert() { sqlite3_finalize(st_); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    void integer(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
    void real(int i, double v) { sqlite3_bind_double(st_, i, v); }
    void null(int i) { sqlite3_bind_null(st_, i); }
    // The bytes must live until the row is stepped.
    void text(int i, const QByteArray& v) { sqlite3_bind_text(st_, i, v.constData(), v.size(), SQLITE_STATIC); }
    // The converted bytes are held in kept_ until run, because the bind above does not copy them.
    void text(int i, const QString& v) { text(i, keep(v.toUtf8())); }
    void run()
    {
        // Each insert must finish in one step; any other result, a constraint failure included,
        // throws.
        if (sqlite3_step(st_) != SQLITE_DONE)
            failOn(db_, "insert");
        sqlite3_reset(st_);
        // Clearing the bindings makes any parameter a later row leaves unbound NULL instead of the
        // previous row's value.
        sqlite3_clear_bindings(st_);
        // The kept bytes may go only after the step that read them.
        kept_.clear();
    }

private:
    const QByteArray& keep(QByteArray b)
    {
        kept_.push_back(std::move(b));
        return kept_.back();
    }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    std::vector<QByteArray> kept_;
};

void execRaw(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    // Runs the whole text, which may hold several statements; the error text SQLite allocates is
    // copied and freed before throwing.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw DbError("synthetic book: " + msg);
    }
}

qint64 countRows(Connection& c, const char* table)
{
    // The table name is pasted into the SQL, so only fixed table names may be passed.
    return c.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toLongLong();
}

// Splits total cents into n positive parts of random size.
std::vector<qint64> split(Rng& rng, qint64 total, int n)
{
    // With n = 1 the whole total is returned without drawing from rng, so one-part splits use no
    // random numbers.
    std::vector<qint64> parts(n, 0);
    if (n == 1) {
        parts[0] = total;
        return parts;
    }
    std::vector<double> w(n);
    double sum = 0;
    for (double& x : w)
        sum += (x = 0.2 + rng.unit());
    qint64 given = 0;
    for (int i = 0; i + 1 < n; ++i) {
        // Floors each share and lifts it to at least 1 cent.
        parts[i] = std::max<qint64>(1, static_cast<qint64>(std::floor(total * w[i] / sum)));
        given += parts[i];
    }
    // The last part takes what is left, so the parts sum exactly to total: total 1000 and weights
    // 0.5, 1.0, 0.5 give 250, 500 and 250.
    parts[n - 1] = total - given;
    return parts;
}

// Cumulative weights of the last-level accounts a side may take.
struct Picker {
    std::vector<int> accounts;
    std::vector<double> cumulative;
    int pick(Rng& rng) const
    {
        // u falls in [0, total weight); with cumulative 2, 5, 6 and u = 5.3, upper_bound lands on
        // the third entry, picking accounts[2].
        const double u = rng.unit() * cumulative.back();
        const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), u);
        // Clamps the index so a u at the very top still picks the last account.
        return accounts[std::min<size_t>(it - cumulative.begin(), accounts.size() - 1)];
    }
};

class Generator {
public:
    Generator(sqlite3* db, const SyntheticBookOptions& o) : db_(db), o_(o), rng_(o.seed) {}
    SyntheticBookStats run();

private:
    void buildChart();
    void writeChart();
    void writeAux();
    void writeOpening();
    void writeVouchers();
    const std::vector<AuxAccount>& auxOfKind(int sx) const;
    // Nearest whole quantity at the usual price, at least 1: 123.45 at 50.00 gives (12345 + 2500)
    // / 5000 = 2.
    qint64 quantityFor(const AuxAccount& a, qint64 cents) const
    {
        return std::max<qint64>(1, (cents + a.priceCents / 2) / a.priceCents);
    }

    sqlite3* db_;
    SyntheticBookOptions o_;
    Rng rng_;
    std::vector<Account> accounts_;  // the chart in code order
    std::vector<int> leaves_;        // indexes of the last-level accounts
    std::vector<AuxAccount> units_, goods_, banks_;
    SyntheticBookStats stats_;
};

// sx 7 maps to units, 4 to goods and 2 to bank accounts; any other value gets one shared empty
// vector.
const std::vector<AuxAccount>& Generator::auxOfKind(int sx) const
{
    static const std::vector<AuxAccount> none;
    switch (sx) {
    case 7: return units_;
    case 4: return goods_;
    case 2: return banks_;
    default: return none;
    }
}

void Generator::buildChart()
{
    const std::vector<Level1>& c = chart();
    // Asking for 10 accounts uses the first 10 templates, each as a single last-level account;
    // only counts beyond the template list make sub-accounts.
    const int used = std::min<int>(o_.accounts, static_cast<int>(c.size()));
    // One last-level account per level-1 account; the rest go, by weight, to those with sub-account names.
    std::vector<int> leafCount(used, 1);
    int extra = o_.accounts - used;
    double w = 0;
    for (int t = 0; t < used; ++t)
        if (!c[t].subs.empty())
            w += c[t].weight;
    if (extra > 0) {
        std::vector<std::pair<double, int>> rest;
        int given = 0;
        for (int t = 0; t < used; ++t) {
            if (c[t].subs.empty())
                continue;
            // Each template with sub-account names takes its weight's share of the extra: extra 5
            // over weights 20, 12 and 8 gives shares 2.5, 1.5 and 1.0, whole parts 2, 1 and 1.
            const double share = extra * c[t].weight / w;
            const int whole = static_cast<int>(std::floor(share));
            leafCount[t] += whole;
            given += whole;
            rest.push_back({share - whole, t});
        }
        // Largest remainder first, ties kept in chart order; the one still missing in the example
        // goes to the first template, so the counts become 4, 2 and 2.
        std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (int i = 0; given < extra; ++i, ++given)
            ++leafCount[rest[i % rest.size()].second];
    }
    // Sub-accounts go one level down, or two when a level-1 account has more than 99 of them.
    const auto subName = [&](const Level1& l, int i, QString& mc, QString& py) {
        // With two names, i = 3 takes the second name and round 1, so the name gets a "2"
        // appended.
        const Name& n = l.subs[i % l.subs.size()];
        const int round = i / static_cast<int>(l.subs.size());
        mc = u8(n.mc) + (round > 0 ? QString::number(round + 1) : QString());
        py = u8(n.py) + (round > 0 ? QString::number(round + 1) : QString());
    };
    // A kind is given only when writeAux made at least one auxiliary account of it.
    const auto kindOk = [&](int sx) { return sx == 0 || !auxOfKind(sx).empty(); };
    for (int t = 0; t < used; ++t) {
        const Level1& l = c[t];
        const int n = leafCount[t];
        // Codes allow two levels of two digits under a level-1 account, so at most 99 groups of
        // 99.
        if (n > 99 * 99)
            throw DbError("synthetic book: too many accounts under " + std::string(l.dm));
        Account top;
        top.dm = u8(l.dm);
        top.mc = u8(l.name.mc);
        top.py = u8(l.name.py);
        top.lb = l.lb;
        top.fx = l.fx;
        top.hb = l.hb;
        top.tpl = t;
        // A template with one account keeps it at level 1 as the last level, with the template's
        // kind.
        top.mj = n == 1;
        top.sx = top.mj && kindOk(l.sx) ? l.sx : 0;
        accounts_.push_back(top);
        if (n == 1)
            continue;
        auto leaf = [&](const QString& dm, const QString& mc, const QString& py, int jc) {
            Account a = top;
            a.dm = dm;
            a.mc = mc;
            a.py = py;
            a.jc = jc;
            a.mj = true;
            a.sx = kindOk(l.sx) ? l.sx : 0;
            accounts_.push_back(a);
        };
        if (n <= 99) {
            for (int i = 0; i < n; ++i) {
                QString mc, py;
                subName(l, i, mc, py);
                // Sub-account codes append two digits to the level-1 code: 1002 gives 100201,
                // 100202 and so on.
                leaf(top.dm + two(i + 1), mc, py, 2);
            }
            continue;
        }
        // Groups split the count evenly: n = 250 makes 3 groups of 83, 83 and 84 (250 / 3, then
        // 167 / 2, then 84 / 1).
        const int groups = (n + 98) / 99;
        for (int g = 0, done = 0; g < groups; ++g) {
            const int inGroup = (n - done) / (groups - g);
            Account group = top;
            group.dm = top.dm + two(g + 1);
            subName(l, g, group.mc, group.py);
            group.jc = 2;
            group.mj = false;
            // Group accounts are not last level, so they carry no kind and get no postings.
            group.sx = 0;
            accounts_.push_back(group);
            for (int i = 0; i < inGroup; ++i)
                leaf(group.dm + two(i + 1), QStringLiteral("明细") + two(i + 1), QStringLiteral("MX") + two(i + 1), 3);
            done += inGroup;
        }
    }
    // Sorting by the dm string puts each parent before its children, since a prefix sorts first,
    // and 100201 before 1012.
    std::stable_sort(accounts_.begin(), accounts_.end(), [](const Account& a, const Account& b) { return a.dm < b.dm; });
    // The postings of a level-1 account fall mostly on its first sub-accounts, as in real books.
    std::vector<std::vector<int>> byTemplate(used);
    for (int i = 0; i < static_cast<int>(accounts_.size()); ++i) {
        accounts_[i].dmUtf8 = accounts_[i].dm.toUtf8();
        if (accounts_[i].mj) {
            leaves_.push_back(i);
            byTemplate[accounts_[i].tpl].push_back(i);
        }
    }
    // Splits a template's weight harmonically over its last-level accounts in code order: weight
    // 12 over three gives 12/H, 12/2H and 12/3H with H = 11/6, about 6.55, 3.27 and 2.18.
    for (int t = 0; t < used; ++t) {
        double h = 0;
        for (size_t k = 0; k < byTemplate[t].size(); ++k)
            h += 1.0 / (k + 1);
        for (size_t k = 0; k < byTemplate[t].size(); ++k)
            accounts_[byTemplate[t][k]].weight = c[t].weight / (k + 1) / h;
    }
}

void Generator::writeAux()
{
    // Units (customers and suppliers) most, then goods, then bank accounts for the journal accounts.
    int banks = 0, goods = 0, units = 0;
    // aux 1 makes one unit and aux 2 one unit and one goods; from 3 on, aux 25 gives 2 bank
    // accounts, 7 goods and 16 units.
    if (o_.aux == 1) {
        units = 1;
    } else if (o_.aux == 2) {
        units = goods = 1;
    } else if (o_.aux >= 3) {
        banks = std::max(1, o_.aux / 10);
        goods = std::max(1, o_.aux * 3 / 10);
        units = o_.aux - banks - goods;
    }
    // Every row gets sx 0; bh is 7 for units, 3 for goods and 1 for bank accounts, passed by each
    // loop below.
    Insert ins(db_, "insert into fzkmGL (bh, mc, py, sx, dwmc, bankDetail, bankNO) values (?1, ?2, ?3, 0, ?4, ?5, ?6)");
    const auto add = [&](int bh, const QString& mc, const QString& py, const QString& dwmc, const QString& bank,
                         const QString& bankNo) {
        ins.integer(1, bh);
        ins.text(2, mc);
        ins.text(3, py);
        ins.text(4, dwmc);
        if (bank.isEmpty()) {
            ins.null(5);
            ins.null(6);
        } else {
            ins.text(5, bank);
            ins.text(6, bankNo);
        }
        ins.run();
        // The rowid of the row just inserted becomes the auxiliary account's id.
        return static_cast<qint64>(sqlite3_last_insert_rowid(db_));
    };
    const int nc = countOf(kCities), nw = countOf(kFirmWords), nt = countOf(kTrades);
    for (int i = 0; i < units; ++i) {
        const Name& city = kCities[i % nc];
        const Name& word = kFirmWords[(i / nc) % nw];
        // Beyond every combination of city, firm word and trade, a round number starting at 2
        // keeps names distinct.
        const Name& trade = kTrades[(i / (nc * nw)) % nt];
        const int round = i / (nc * nw * nt);
        const QString more = round > 0 ? QString::number(round + 1) : QString();
        const QString mc = u8(city.mc) + u8(word.mc) + u8(trade.mc) + more + QStringLiteral("有限公司");
        const QString py = u8(city.py) + u8(word.py) + u8(trade.py) + more + QStringLiteral("YXGS");
        units_.push_back({add(7, mc, py, QString(), QString(), QString()), 0});
    }
    const int ng = countOf(kGoods);
    for (int i = 0; i < goods; ++i) {
        const Goods& g = kGoods[i % ng];
        // The model letter cycles A to Z once per pass over the goods list: i = 12 gives the third
        // goods with model B.
        const QString model = QStringLiteral("-%1型").arg(QChar(u'A' + (i / ng) % 26));
        const int round = i / (ng * 26);
        const QString more = round > 0 ? QString::number(round + 1) : QString();
        const QString mc = u8(g.name.mc) + model + more;
        const QString py = u8(g.name.py) + model.mid(1, 1) + more;
        // Unit prices from 5.00 to about 5 000.00.
        const qint64 price = static_cast<qint64>(std::exp(std::log(500.0) + rng_.unit() * std::log(1000.0)));
        goods_.push_back({add(3, mc, py, u8(g.unit), QString(), QString()), price});
    }
    const int nb = countOf(kBanks), nu = countOf(kBankUses);
    for (int i = 0; i < banks; ++i) {
        const Name& bank = kBanks[i % nb];
        const Name& use = kBankUses[(i / nb) % nu];
        const int round = i / (nb * nu);
        const QString more = round > 0 ? QString::number(round + 1) : QString();
        // A fixed prefix followed by 12 random digits padded with zeros.
        const QString no = QStringLiteral("6222%1").arg(rng_.below(1000000000000LL), 12, 10, QLatin1Char('0'));
        banks_.push_back({add(1, u8(bank.mc) + u8(use.mc) + more, u8(bank.py) + u8(use.py) + more, QString(),
                              u8(bank.mc) + QStringLiteral("营业部"), no),
                          0});
    }
    stats_.aux = units + goods + banks;
}

void Generator::writeChart()
{
    Insert ins(db_, "insert into kjkmGL (dm, mc, py, jc, mj, lb, fx, sx, hb) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    for (const Account& a : accounts_) {
        ins.text(1, a.dmUtf8);
        ins.text(2, a.mc);
        ins.text(3, a.py);
        ins.integer(4, a.jc);
        // mj and hb are written as 0 or 1.
        ins.integer(5, a.mj);
        ins.integer(6, a.lb);
        ins.integer(7, a.fx);
        ins.integer(8, a.sx);
        ins.integer(9, a.hb);
        ins.run();
    }
    stats_.accounts = static_cast<int>(accounts_.size());
    stats_.lastLevel = static_cast<int>(leaves_.size());
}

void Generator::writeOpening()
{
    // Balance-sheet accounts open the year, each on its own side; the paid-in capital takes the
    // difference, so that the debit-side openings equal the credit-side ones.
    struct Row {
        int account;
        qint64 fzdm1, cents, quantity;
    };
    std::vector<Row> rows;
    int plug = -1;
    // Walks the last-level accounts in code order, so the plug is the first 3001 sub-account.
    for (int i : leaves_) {
        const Account& a = accounts_[i];
        const char* top = chart()[a.tpl].dm;
        // Accounts with lb above 2, and 3103, get no opening row.
        if (a.lb > 2 || qstrcmp(top, "3103") == 0)
            continue;
        if (qstrcmp(top, "3001") == 0 && plug < 0) {
            plug = i;
            continue;
        }
        // The first debit-side account always opens, so that the capital has something to balance.
        const bool first = rows.empty() && a.fx == 0;
        // Every other account opens with a 0.8 chance.
        if (!first && rng_.unit() >= 0.8)
            continue;
        // Log-uniform from 1 000.00 to just under 2 000 000.00.
        const qint64 cents = static_cast<qint64>(std::exp(std::log(100000.0) + rng_.unit() * std::log(2000.0)));
        const std::vector<AuxAccount>& kind = auxOfKind(a.sx);
        if (kind.empty()) {
            rows.push_back({i, 0, cents, 0});
            continue;
        }
        // Accounts with a kind split the amount over 1 to 3 consecutive auxiliary accounts,
        // wrapping past the end; goods rows also get a quantity at the usual price.
        const int m = std::min<int>(rng_.range(1, 3), static_cast<int>(kind.size()));
        const int start = static_cast<int>(rng_.below(static_cast<qint64>(kind.size())));
        const std::vector<qint64> parts = split(rng_, cents, m);
        for (int k = 0; k < m; ++k) {
            const AuxAccount& x = kind[(start + k) % kind.size()];
            rows.push_back({i, x.id, parts[k], a.sx == 4 ? quantityFor(x, parts[k]) : 0});
        }
    }
    qint64 debit = 0, credit = 0;
    for (const Row& r : rows)
        (accounts_[r.account].fx == 0 ? debit : credit) += r.cents;
    // Credit openings are capped near half the debit ones: debit 1 000 000 and credit 800 000
    // cents give scale 0.625 and credit 500 000.
    if (credit * 2 > debit) {
        const double scale = debit / (2.0 * credit);
        credit = 0;
        for (Row& r : rows)
            if (accounts_[r.account].fx != 0)
                credit += (r.cents = std::max<qint64>(1, static_cast<qint64>(r.cents * scale)));
    }
    // The capital row then takes debit minus credit, 500 000 in the example, so both sides match.
    if (plug >= 0 && debit > credit)
        rows.push_back({plug, 0, debit - credit, 0});

    // ?5 and ?6 are each bound to two columns, so the year's opening and current amount and
    // quantity start equal.
    Insert ins(db_, "insert into yeGL (year, month, kjdm, kjsx, fzdm1, fzsx, ncJE, ncSL, JE, SL) "
                    "values (?1, 1, ?2, ?3, ?4, 0, ?5, ?6, ?5, ?6)");
    for (const Row& r : rows) {
        const Account& a = accounts_[r.account];
        ins.integer(1, o_.year);
        ins.text(2, a.dmUtf8);
        ins.integer(3, a.sx);
        ins.integer(4, r.fzdm1);
        // Cents are stored as a real amount in units, 12345 as 123.45.
        ins.real(5, r.cents / 100.0);
        ins.real(6, static_cast<double>(r.quantity));
        ins.run();
    }
    stats_.openingRows = static_cast<int>(rows.size());
}

void Generator::writeVouchers()
{
    // Pickers per kind of business and side; a kind whose accounts the chart lacks is left out.
    struct Kind {
        double weight;
        std::vector<QByteArray> zy;
        Picker debit, credit;
    };
    // An empty list takes every last-level account except those with lb equal to refusedLb; the
    // cumulative weights follow the order of leaves_.
    const auto fill = [&](Picker& p, const std::vector<const char*>& tops, int refusedLb) {
        for (int i : leaves_) {
            const Account& a = accounts_[i];
            const char* top = chart()[a.tpl].dm;
            const bool listed = tops.empty()
                ? a.lb != refusedLb
                : std::any_of(tops.begin(), tops.end(), [&](const char* t) { return qstrcmp(t, top) == 0; });
            if (!listed)
                continue;
            p.accounts.push_back(i);
            p.cumulative.push_back((p.cumulative.empty() ? 0 : p.cumulative.back()) + a.weight);
        }
    };
    std::vector<Kind> kinds;
    std::vector<double> kindCumulative;
    for (const Scenario& sc : scenarios()) {
        Kind k;
        k.weight = sc.weight;
        for (const char* z : sc.zy)
            k.zy.push_back(QByteArray(z));
        // Debit sides refuse lb 3 and credit sides lb 5.
        fill(k.debit, sc.debit, 3);
        fill(k.credit, sc.credit, 5);
        if (k.debit.accounts.empty() || k.credit.accounts.empty())
            continue;
        kindCumulative.push_back((kindCumulative.empty() ? 0 : kindCumulative.back()) + k.weight);
        kinds.push_back(std::move(k));
    }
    // These bytes live outside the loop because the QByteArray bind does not copy; the same holds
    // for billNo below and zy, held by kinds.
    const QByteArray maker("管理员");
    std::vector<QByteArray> bills;
    for (const char* b : kBills)
        bills.push_back(QByteArray(b));

    Insert ins(db_,
               "insert into pzGL (year, month, day, pzh, XhInPzh, fjs, zy, kjdm, kjsx, fzdm1, fzsx, fzdm2, jfje, dfje, "
               "jfsl, jfdj, dfsl, dfdj, qtxx1, qtxx2, zdRen, IsAuto) "
               "values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, 0, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, 0)");
    const qint64 n = o_.lines;
    qint64 at = 0;
    int month = 0, pzh = 0;
    qint64 monthFirst = 0, monthEnd = 0;
    std::vector<int> lineAccount(6);
    QByteArray billNo;
    while (at < n) {
        const qint64 remaining = n - at;
        // Two to six lines, capped by the lines still to write.
        int size = static_cast<int>(std::min<qint64>(rng_.range(2, 6), remaining));
        // Never leaves a single line for the last voucher: remaining 5 and size 4 become 5;
        // remaining 7 and size 6 become 5, leaving 2.
        if (remaining - size == 1)
            size = size < 6 ? size + 1 : size - 1;
        // Lines spread evenly over the year; days run forward through each month.
        const int m = static_cast<int>(at * 12 / n) + 1;
        if (m != month) {
            month = m;
            pzh = 0;
            // monthFirst is the first line index of the month, (m - 1) × n / 12 rounded up; pzh
            // restarts at 1 each month.
            monthFirst = (static_cast<qint64>(m - 1) * n + 11) / 12;
            monthEnd = (static_cast<qint64>(m) * n + 11) / 12;
        }
        ++pzh;
        const int day = 1 + static_cast<int>((at - monthFirst) * 28 / std::max<qint64>(1, monthEnd - monthFirst));
        // Picks a kind in proportion to its weight, the same way Picker::pick picks an account.
        const double u = rng_.unit() * kindCumulative.back();
        const Kind& kind = kinds[std::min<size_t>(
            std::upper_bound(kindCumulative.begin(), kindCumulative.end(), u) - kindCumulative.begin(), kinds.size() - 1)];
        const Picker& debit = kind.debit;
        const Picker& credit = kind.credit;
        // At least one line on each side.
        const int debits = rng_.range(1, size - 1);
        for (int k = 0; k < size; ++k) {
            int pick = (k < debits ? debit : credit).pick(rng_);
            // The same account rarely stands on both sides of one voucher.
            for (int tries = 0; k >= debits && tries < 3
                 && std::find(lineAccount.begin(), lineAccount.begin() + debits, pick) != lineAccount.begin() + debits;
                 ++tries)
                pick = credit.pick(rng_);
            lineAccount[k] = pick;
        }
        // Log-uniform voucher total from 10.00 to just under 200 000.00.
        const qint64 total = static_cast<qint64>(std::exp(std::log(1000.0) + rng_.unit() * std::log(20000.0)));
        const std::vector<qint64> dr = split(rng_, total, debits);
        // Both sides split the same total, so each voucher's debits equal its credits.
        const std::vector<qint64> cr = split(rng_, total, size - debits);
        const QByteArray& zy = kind.zy[rng_.below(static_cast<qint64>(kind.zy.size()))];
        const int fjs = rng_.range(0, 5);
        for (int k = 0; k < size; ++k) {
            const Account& a = accounts_[lineAccount[k]];
            const bool isDebit = k < debits;
            const qint64 cents = isDebit ? dr[k] : cr[k - debits];
            ins.integer(1, o_.year);
            ins.integer(2, month);
            ins.integer(3, day);
            ins.integer(4, pzh);
            ins.integer(5, k + 1);
            ins.integer(6, fjs);
            ins.text(7, zy);
            ins.text(8, a.dmUtf8);
            ins.integer(9, a.sx);
            const std::vector<AuxAccount>& auxes = auxOfKind(a.sx);
            qint64 fzdm1 = 0, fzdm2 = 0;
            double qty = 0, price = 0;
            if (!auxes.empty()) {
                // A few auxiliary accounts carry most of the business.
                const double v = rng_.unit();
                // Squaring biases the pick toward the first entries: with 100, the first 25 take
                // half the lines; v < 1 keeps the index in range.
                const AuxAccount& x = auxes[static_cast<size_t>(v * v * auxes.size())];
                fzdm1 = x.id;
                if (a.sx == 4) {
                    const qint64 q = quantityFor(x, cents);
                    qty = static_cast<double>(q);
                    // The unit price is the amount over the quantity, rounded by RoundQuantity.
                    price = RoundQuantity(cents / 100.0 / static_cast<double>(q));
                }
            }
            // Lines of accounts with sx 2 also get a random unit as fzdm2, when there are units,
            // plus a bill type and an 8-digit bill number.
            if (a.sx == 2) {
                if (!units_.empty())
                    fzdm2 = units_[rng_.below(static_cast<qint64>(units_.size()))].id;
                ins.text(18, bills[rng_.below(static_cast<qint64>(bills.size()))]);
                billNo = QByteArray::number(10000000 + rng_.below(90000000));
                ins.text(19, billNo);
            } else {
                ins.null(18);
                ins.null(19);
            }
            ins.integer(10, fzdm1);
            ins.integer(11, fzdm2);
            // Amount, quantity and price go to the line's own side; the other side's columns get
            // 0.
            ins.real(12, isDebit ? cents / 100.0 : 0.0);
            ins.real(13, isDebit ? 0.0 : cents / 100.0);
            ins.real(14, isDebit ? qty : 0.0);
            ins.real(15, isDebit ? price : 0.0);
            ins.real(16, isDebit ? 0.0 : qty);
            ins.real(17, isDebit ? 0.0 : price);
            ins.text(20, maker);
            ins.run();
        }
        at += size;
        ++stats_.vouchers;
    }
    stats_.lines = n;
}

SyntheticBookStats Generator::run()
{
    // The auxiliary accounts come first: an account asks for a kind only when the book has one.
    writeAux();
    buildChart();
    writeChart();
    writeOpening();
    // Indexes are built once after the lines are in, which is several times faster than
    // keeping them up to date row by row.
    QStringList recreate;
    {
        // Only indexes with SQL are read, since SQLite keeps no SQL for the ones it makes itself,
        // which cannot be dropped.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "select name, sql from sqlite_master where type = 'index' and sql is not null "
                               "and tbl_name = 'pzGL' collate nocase",
                               -1, &st, nullptr)
            != SQLITE_OK)
            failOn(db_, "read indexes");
        QStringList names;
        while (sqlite3_step(st) == SQLITE_ROW) {
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            recreate << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        }
        sqlite3_finalize(st);
        // Dropped only after the read statement is finalized; the drops and rebuilds run inside
        // the caller's transaction, so a failure rolls them back as well.
        for (const QString& name : names)
            execRaw(db_, QStringLiteral("drop index \"%1\"").arg(name));
    }
    writeVouchers();
    // Rebuilt from the saved SQL once every voucher line is in.
    for (const QString& sql : recreate)
        execRaw(db_, sql);
    return stats_;
}

} // namespace

QString CheckSyntheticBookOptions(const SyntheticBookOptions& o)
{
    // Zero lines writes no vouchers; one line is refused because each voucher takes at least two.
    if (o.lines != 0 && (o.lines < 2 || o.lines > 50000000))
        return QStringLiteral("the number of voucher lines must be 0 or from 2 to 50000000");
    if (o.accounts < 2 || o.accounts > 20000)
        return QStringLiteral("the number of accounts must be from 2 to 20000");
    if (o.aux < 0 || o.aux > 100000)
        return QStringLiteral("the number of auxiliary accounts must be from 0 to 100000");
    if (o.year < 1972 || o.year > 3000)
        return QStringLiteral("the year must be from 1972 to 3000");
    // An empty string means the options are accepted.
    return QString();
}

SyntheticBookStats GenerateBook(const QString& dbFile, const SyntheticBookOptions& o)
{
    const QString refused = CheckSyntheticBookOptions(o);
    if (!refused.isEmpty())
        throw DbError(refused.toStdString());
    Connection c(dbFile);
    // Refuses to add to a database already holding any chart, auxiliary, opening or voucher row.
    for (const char* table : {"kjkmGL", "fzkmGL", "yeGL", "pzGL"})
        if (countRows(c, table) != 0)
            throw DbError("synthetic book: " + c.file().toStdString() + " already holds " + table + " rows");
    // A large cache keeps the index builds in memory.
    c.execScript(QStringLiteral("PRAGMA cache_size = -262144"));
    // Everything the generator writes is in this one transaction.
    c.begin();
    try {
        Generator g(c.handle(), o);
        const SyntheticBookStats stats = g.run();
        c.commit();
        return stats;
    } catch (...) {
        // Any exception, a DbError or not, rolls back and is rethrown.
        c.rollback();
        throw;
    }
}

QString FreeSyntheticAccountSetName(const QString& dataRoot)
{
    Connection sys(dataRoot + QStringLiteral("cwSys.mdb"));
    const QString base = QStringLiteral("合成账套");
    // Tries 合成账套, then 合成账套2, 合成账套3 and so on, returning the first that no ztGL row's trimmed mc
    // matches.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + QString::number(n);
        if (sys.scalar(QStringLiteral("select 1 from ztGL where trim(mc) = ?1"), {name}).isNull())
            return name;
    }
}

SyntheticAccountSet CreateSyntheticAccountSet(const QString& root, const QString& name, const SyntheticBookOptions& o)
{
    const QString refused = CheckSyntheticBookOptions(o);
    if (!refused.isEmpty())
        throw DbError(refused.toStdString());
    SyntheticAccountSet set;
    // A blank or all-space name takes the first free generated name; any other is trimmed.
    set.name = name.trimmed().isEmpty() ? FreeSyntheticAccountSetName(root) : name.trimmed();
    // The length is measured in GBK bytes, so each Chinese character counts as two.
    const int bytes = GbkLength(set.name);
    if (bytes < 2 || bytes > 20)
        throw DbError("账套名称 must take 2 to 20 bytes: " + set.name.toStdString());
    // Refused before the book is built; a name taken meanwhile fails the insert as well.
    if (!Connection(root + QStringLiteral("cwSys.mdb")).scalar(QStringLiteral("select 1 from ztGL where trim(mc) = ?1"), {set.name}).isNull())
        throw DbError(QStringLiteral("系统中已存在同名账套！").toStdString() + " " + set.name.toStdString());

    // The book is built in the work file under root and placed as a new account set only after
    // GenerateBook succeeds.
    RemoveCreationLeftovers(root);
    WorkFile database(root, root + QStringLiteral("cwWrk.mdb"));
    set.stats = GenerateBook(database.path(), o);
    // The work file is synced before PlaceAccountSet takes it.
    database.sync();
    // The set's begin and current period are January of the options' year; the returned id also
    // names the set's file.
    set.id = static_cast<int>(PlaceAccountSet(root, database, nullptr,
                                              {{QStringLiteral("mc"), set.name},
                                               {QStringLiteral("dwmc"), QStringLiteral("合成数据测试有限公司")},
                                               {QStringLiteral("beginYear"), o.year},
                                               {QStringLiteral("beginMonth"), 1},
                                               {QStringLiteral("jzYear"), o.year},
                                               {QStringLiteral("jzMonth"), 1},
                                               {QStringLiteral("kjgs"), QStringLiteral("4222")},
                                               {QStringLiteral("bbMode"), 82}}));
    set.file = AccountSetFileName(set.id);
    return set;
}

} // namespace korvel
