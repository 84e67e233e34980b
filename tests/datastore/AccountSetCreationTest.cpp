/*
 * Tests account-set creation against a scratch data root: it checks the preset catalogue and the
 * template rows behind each preset, then the creation call's registry row, copied database, copied
 * workbook and cleanup. It also covers validation order and messages, rollback on failures part of
 * the way through, and id choice around files already present. Each test builds its own
 * TempDataRoot and reads results back through small Dataset and Connection helpers. Prompts are
 * captured by a PromptGuard so the shown messages can be compared. The last test drives the same
 * operations through the command-line program and checks its output, exit codes and registry rows.
 */
#include "datastore/AccountSetCreation.h"

#include "foundation/AppContext.h"
#include "books/Codes.h"
#include "database/Database.h"
#include "database/Dataset.h"
#include "foundation/Gbk.h"
#include "basics/QuickCodes.h"
#include "support/TestSession.h"
#include "support/ScriptedPrompt.h"
#include "support/TempDataRoot.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::session;
using korvel::test::testContext;
using korvel::test::PromptGuard;
using korvel::test::TempDataRoot;

namespace {

// Builds a complete request with fixed persons and a 2025-03 start, so tests differ only in name
// and preset; the registry check in CreatesFromEachPresetAndWithout compares against these exact
// values.
NewAccountSet newSet(const QString& name, int preset)
{
    NewAccountSet s;
    s.name = name;
    s.unit = QStringLiteral("鹭江商贸有限公司");
    s.head = QStringLiteral("赵主管");
    s.chief = QStringLiteral("钱会计");
    s.auditor = QStringLiteral("孙审核");
    s.bookkeeper = QStringLiteral("李记账");
    s.beginYear = 2025;
    s.beginMonth = 3;
    s.preset = preset;
    // For a real preset, kjgs is copied from it so validation and creation see the preset's own
    // value; FindPreset is dereferenced unchecked, so the preset must exist. With 0 the field
    // keeps its default.
    if (preset > 0)
        s.kjgs = FindPreset(session(), preset)->kjgs;
    return s;
}

// Reads the whole result into memory so tests can compare complete tables with EXPECT_EQ,
// including the typeof() columns some queries add.
std::vector<QVariantList> rows(const QString& file, const QString& sql, const Params& params = {})
{
    const Dataset ds(file, sql, params);
    std::vector<QVariantList> out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out.push_back(ds.row(r));
    return out;
}

// Opens a fresh Connection for each call, so a value read here reflects whatever an earlier call
// already committed.
QVariant scalar(const QString& file, const QString& sql, const Params& params = {})
{
    const Connection c(file);
    return c.scalar(sql, params);
}

// Hidden files are included and names are sorted, so before/after comparisons also catch dot-files
// and journals left behind.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The gtest ASSERT here returns only from this helper, so a failed open is recorded but the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The template database whose tables with a trailing 0 hold every preset's rows keyed by zdbh.
const QString kFrm = QStringLiteral("cwFrm.mdb");

} // namespace

// Only non-discontinued presets are listed by default, and each list entry's text must map back to
// its zdbh.
TEST(AccountSetCreation, PresetListInOrderWithDiscontinuedOnRequest)
{
    TempDataRoot root;
    const auto presets = LoadPresets(session(), false);
    ASSERT_TRUE(presets);
    ASSERT_EQ(presets->size(), 3u);
    // The "no selection" entry comes first, so a list index equals the preset number for the three
    // shipped presets.
    EXPECT_EQ(PresetListEntries(*presets),
              (QStringList{QStringLiteral("     ( 不选择 )"), QStringLiteral("1    小企业会计准则(2013)"),
                           QStringLiteral("2    企业会计准则"), QStringLiteral("3    民间非营利组织会计制度")}));
    for (const Preset& p : *presets) {
        EXPECT_EQ(p.kjgs, QStringLiteral("4333"));
        EXPECT_EQ(PresetCodeOfEntry(p.entryText()), p.zdbh);
        // Worked example: mc "小企业会计准则(2013)" is cut before '(' and gives "报表定义_小企业会计准则.xlsx".
        EXPECT_EQ(p.bbXls, QStringLiteral("报表定义_") + p.mc.section(QLatin1Char('('), 0, 0) + QStringLiteral(".xlsx"));
        const QString text = PresetExplanation(p);
        EXPECT_TRUE(text.startsWith(QStringLiteral("\n\n●适用于"))) << p.zdbh;
        EXPECT_FALSE(text.contains(QStringLiteral("[\\]")));
        EXPECT_TRUE(text.endsWith(QStringLiteral("●本处显示的会计科目仅供查看！\n  若需增加、删除、修改科目，\n  可在[基础设置]-[会计科目设置]中进行")));
    }
    // The no-selection entry decodes to 0, the same value newSet and the creation tests use for
    // "no preset".
    EXPECT_EQ(PresetCodeOfEntry(kNoPresetEntry), 0);

    // The added row must stay out of the default list, appear last when discontinued rows are
    // asked for, and still be reachable by FindPreset.
    Connection(kFrm).exec(QStringLiteral("insert into zdGL0 (zdbh, mc, xh, kjgs) values (12345, '旧制度', '999-01', '422')"));
    EXPECT_EQ(LoadPresets(session(), false)->size(), 3u);
    const auto all = LoadPresets(session(), true);
    ASSERT_EQ(all->size(), 4u);
    EXPECT_EQ(all->back().zdbh, 12345);
    EXPECT_TRUE(all->back().discontinued());
    EXPECT_EQ(PresetCodeOfEntry(all->back().entryText()), 12345);
    EXPECT_TRUE(FindPreset(session(), 12345));
    // An unknown code yields an empty result rather than a default preset.
    EXPECT_FALSE(FindPreset(session(), 77));
}

// The charts as the chart editor and the voucher check would keep them, and period-end
// definitions the voucher check accepts without a notice.
TEST(AccountSetCreation, PresetChartsAndDefinitionsAreWellFormed)
{
    TempDataRoot root;
    // The only sx values a preset account may carry in this test.
    const QSet<int> kinds = {0, 1, 2, 3, 4, 5, 6, 7, 13, 14};
    const auto presets = LoadPresets(session(), true);
    ASSERT_TRUE(presets);
    for (const Preset& p : *presets) {
        SCOPED_TRACE(p.mc.toStdString());
        struct Account {
            QString mc;
            int jc, mj, lb, fx, sx, hb;
        };
        QHash<QString, Account> chart;
        // Keyed by code so the parent, top-level and child look-ups below are single hash
        // look-ups.
        for (const auto& r : rows(kFrm, QStringLiteral("select dm,mc,jc,mj,lb,fx,sx,hb from kjkmGL0 where zdbh=?1 order by dm"),
                                  {p.zdbh}))
            chart.insert(r[0].toString(), {r[1].toString(), r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt(), r[6].toInt(),
                                           r[7].toInt()});
        ASSERT_GT(chart.size(), 40);
        for (auto it = chart.cbegin(); it != chart.cend(); ++it) {
            const QString& dm = it.key();
            const Account& a = it.value();
            SCOPED_TRACE(dm.toStdString());
            // The stored level must equal the level the code structure derives from the code's
            // length.
            EXPECT_EQ(CodeLevel(p.kjgs, dm), a.jc);
            EXPECT_TRUE(!a.mc.isEmpty() && GbkLength(a.mc) <= 30);
            EXPECT_TRUE(a.lb >= 0 && a.lb <= 5 && (a.fx == 0 || a.fx == 1) && kinds.contains(a.sx));
            bool hasChild = false;
            for (auto c = chart.cbegin(); c != chart.cend(); ++c)
                hasChild = hasChild || (c.key().size() > dm.size() && c.key().startsWith(dm));
            EXPECT_EQ(a.mj, hasChild ? 0 : 1);
            if (a.jc > 1) {
                ASSERT_TRUE(chart.contains(ParentCode(p.kjgs, dm)));
                // The top-level code is as long as kjgs's first digit: with 4333, 2221001 has top
                // 2221, whose lb, fx and hb it must share.
                const Account& top = chart[dm.left(p.kjgs.left(1).toInt())];
                EXPECT_EQ(std::tuple(a.lb, a.fx, a.hb), std::tuple(top.lb, top.fx, top.hb));
            }
        }
        // Preset auxiliary accounts may use only these bh kinds, and their names are limited to 50
        // GBK bytes.
        for (const auto& r : rows(kFrm, QStringLiteral("select bh, mc from fzkmGL0 where zdbh=?1"), {p.zdbh}))
            EXPECT_TRUE(QSet<int>({1, 3, 5, 6, 7, 13}).contains(r[0].toInt()) && GbkLength(r[1].toString()) <= 50);

        // Accepts only codes that exist and are last-level, since definitions may point only at
        // leaves.
        const auto leaf = [&chart](const QString& dm) { return chart.contains(dm) && chart[dm].mj == 1; };
        QSet<QString> carried;
        QSet<QString> summaries;
        int depreciation = 0;
        for (const auto& h : rows(kFrm, QStringLiteral("select bh, LB, zy0, toKjdm, toKjfx from pzAutoMcGL2_0 where zdbh=?1 order by xh"),
                                  {p.zdbh})) {
            const QString type = h[1].toString().left(1);
            const QString zy0 = h[2].toString();
            SCOPED_TRACE(zy0.toStdString());
            // Summaries must be unique within a preset.
            EXPECT_FALSE(summaries.contains(zy0));
            summaries << zy0;
            const auto lines = rows(kFrm, QStringLiteral("select fromKjdm from pzAutoDyGL2_0 where zdbh=?1 and bh=?2"), {p.zdbh, h[0]});
            // Definitions whose LB starts with 3 carry no source lines; each preset must have
            // exactly one, checked after the loop.
            if (type == QLatin1String("3")) {
                ++depreciation;
                EXPECT_TRUE(lines.empty());
                continue;
            }
            // Every other definition must be type 2 with at least one source line.
            ASSERT_EQ(type, QStringLiteral("2"));
            ASSERT_FALSE(lines.empty());
            const QString to = h[3].toString();
            ASSERT_TRUE(leaf(to)) << to.toStdString();
            EXPECT_EQ(chart[to].lb, 2);  // every carry-forward ends in equity: their order cannot go wrong
            // Because toKjfx is per header, one header cannot mix lb 3 and lb 5 sources without
            // failing the check below.
            for (const auto& l : lines) {
                const QString from = l[0].toString();
                ASSERT_TRUE(leaf(from)) << from.toStdString();
                carried << from;
                // Income reaches equity on its credit side, expenses on its debit side.
                if (chart[from].lb == 3 || chart[from].lb == 5) {
                    EXPECT_EQ(h[4].toInt(), chart[from].lb == 3 ? 1 : 0) << from.toStdString();
                }
            }
        }
        EXPECT_EQ(depreciation, 1);
        bool depreciationAccount = false;
        for (auto it = chart.cbegin(); it != chart.cend(); ++it) {
            depreciationAccount = depreciationAccount || (it->mj && it->sx == 13);
            // Every income or expense leaf must be a source of some definition; names containing
            // 损益调整 are exempt.
            const bool carriedToEquity = it->mj && (it->lb == 3 || it->lb == 5) && !it->mc.contains(QStringLiteral("损益调整"));
            EXPECT_TRUE(!carriedToEquity || carried.contains(it.key())) << it.key().toStdString() << " is not carried";
        }
        // At least one leaf must have sx 13.
        EXPECT_TRUE(depreciationAccount);
    }
}

// Checks the accounts of preset 1 by code with their name, mj, lb and fx.
TEST(AccountSetCreation, FirstPresetHoldsWhatTheDemonstrationUses)
{
    TempDataRoot root;
    EXPECT_TRUE(PresetListEntries(*LoadPresets(session(), false))[1].startsWith(QStringLiteral("1 ")));
    const struct {
        const char* dm;
        const char* mc;
        int mj, lb, fx;
    } accounts[] = {
        {"1001", "库存现金", 1, 0, 0}, {"1002", "银行存款", 1, 0, 0},       {"1122", "应收账款", 1, 0, 0},
        {"1221", "其他应收款", 1, 0, 0}, {"1405", "库存商品", 1, 0, 0},   {"2202", "应付账款", 1, 1, 1},
        {"2221", "应交税费", 0, 1, 1},  {"2221001", "应交增值税", 1, 1, 1}, {"2241", "其他应付款", 1, 1, 1},
        {"3001", "实收资本", 1, 2, 1},  {"5001", "主营业务收入", 1, 3, 1}, {"5602", "管理费用", 0, 5, 0},
        {"5602006", "办公费", 1, 5, 0},
    };
    for (const auto& a : accounts) {
        const auto r = rows(kFrm, QStringLiteral("select mc, mj, lb, fx, sx from kjkmGL0 where zdbh=1 and dm=?1"), {QString::fromUtf8(a.dm)});
        ASSERT_EQ(r.size(), 1u) << a.dm;
        // The fifth element is taken from the row itself, so sx is not checked here; 3001's sx is
        // checked just below.
        EXPECT_EQ(r[0], (QVariantList{QString::fromUtf8(a.mc), a.mj, a.lb, a.fx, r[0][4]})) << a.dm;
    }
    // Opening balances go on 3001 without an auxiliary account.
    EXPECT_EQ(scalar(kFrm, QStringLiteral("select sx from kjkmGL0 where zdbh=1 and dm='3001'")).toInt(), 0);
    // No auxiliary accounts: the demonstration adds its cash box, banks, units and goods itself.
    EXPECT_TRUE(rows(kFrm, QStringLiteral("select bh, mc from fzkmGL0 where zdbh=1")).empty());
}

// What the demonstration types into the account picker finds the account it means: the picker
// lists the last-level accounts in code order whose code, pinyin, wubi or name holds the text.
TEST(AccountSetCreation, QuickCodesOfTheDemonstrationFindItsAccounts)
{
    TempDataRoot root;
    PromptGuard p;
    // Creating a real set yields a database with the kjkmEndALL_sx and kjkmEndALL views queried
    // below.
    const auto made = CreateAccountSet(session(), newSet(QStringLiteral("Vardel财务自演示账套"), 1));
    ASSERT_TRUE(made);
    // Mirrors the picker: the CodeSearchSql condition over the given columns, ordered by the first
    // column, first row kept; an empty list means nothing matched.
    const auto firstFound = [&](const QString& typed, const QString& list, const QStringList& columns) {
        const SqlCondition c = CodeSearchSql(columns, typed);
        const auto r = rows(made->dbname, QStringLiteral("select * from ") + list + QStringLiteral(" where ") + c.sql
                                              + QStringLiteral(" order by ") + columns.first(),
                            c.params);
        return r.empty() ? QVariantList{} : r.front();
    };
    const QStringList kmColumns = {QStringLiteral("dm"), QStringLiteral("py"), QStringLiteral("wb"), QStringLiteral("mc")};
    const struct {
        const char* typed;
        const char* dm;
    } cases[] = {{"kcxj", "1001"},  {"1002", "1002"},   {"kcsp", "1405"},    {"yszk", "1122"},
                 {"zyyws", "5001"}, {"yjsfy", "2221001"}, {"glfybg", "5602006"}};
    for (const auto& c : cases) {
        // kjkmEndALL_sx holds only last-level accounts, so "yjsfy" reaches 2221001, whose letters
        // "yjsfyjzzs" contain it, while its parent 2221 is not offered.
        const QVariantList r = firstFound(QString::fromUtf8(c.typed), QStringLiteral("kjkmEndALL_sx"), kmColumns);
        ASSERT_FALSE(r.isEmpty()) << c.typed;
        EXPECT_EQ(r[1].toString(), QString::fromUtf8(c.dm)) << c.typed;  // column 1 is dm
    }
    // Sub-accounts of one parent keep codes of their own.
    const auto subs = rows(made->dbname, QStringLiteral("select py from kjkmGL where dm like '2221___' order by dm"), {});
    // A duplicate py among 2221's children would make the set smaller than the row count.
    QSet<QString> distinct;
    for (const auto& r : subs)
        distinct.insert(r[0].toString());
    EXPECT_GT(subs.size(), 5u);
    EXPECT_EQ(static_cast<size_t>(distinct.size()), subs.size());
    // The child's letters begin with its parent's letters, which is why a search for parent plus
    // child initials finds it.
    EXPECT_EQ(scalar(made->dbname, QStringLiteral("select py from kjkmGL where dm = '2221001'"), {}).toString(),
              QStringLiteral("yjsfyjzzs"));
    // 预付账款 (1123) shares the code yfzk and comes first: the demonstration picks 2202 from the list.
    const SqlCondition yfzk = CodeSearchSql(kmColumns, QStringLiteral("yfzk"));
    QStringList found;
    for (const auto& r : rows(made->dbname, QStringLiteral("select dm from kjkmEndALL_sx where ") + yfzk.sql + QStringLiteral(" order by dm"),
                              yfzk.params))
        found << r[0].toString();
    // Both accounts match "yfzk", and code order puts 1123 first.
    EXPECT_EQ(found, (QStringList{QStringLiteral("1123"), QStringLiteral("2202")}));
    // Voucher entry's direct look-up: the first account whose code or code letters equal the text.
    EXPECT_EQ(scalar(made->dbname, QStringLiteral("select dm from kjkmEndALL where dm=?1 or py=?1 or wb=?1 order by dm"),
                     {QStringLiteral("kcxj")})
                  .toString(),
              QStringLiteral("1001"));

}

TEST(AccountSetCreation, CreatesFromEachPresetAndWithout)
{
    TempDataRoot root;
    PromptGuard p;
    // Only preset 1's workbook exists, so presets 2 and 3 must be created without a workbook and
    // without any message.
    writeFile(root.file(QStringLiteral("报表定义_小企业会计准则.xlsx")), "workbook of preset 1");
    const struct {
        int preset;
        const char* name;
        bool workbook;
    } cases[] = {{1, "小企业账套", true}, {2, "企业账套", false}, {3, "民非账套", false}, {0, "空白账套", false}};
    // Each creation in a fresh root must get the next id, 1 through 4.
    qint64 id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewAccountSet s = newSet(QString::fromUtf8(c.name), c.preset);
        ASSERT_EQ(ValidateNewAccountSet(session(), s, 2025), NewAccountSetField::None);
        std::vector<int> progress;
        // The callback records progress values, which must never go down and must end at 100.
        const auto made = CreateAccountSet(session(), s, [&progress](int v) { progress.push_back(v); });
        ASSERT_TRUE(made);
        EXPECT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(made->id, ++id);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), 100);

        // The registry row of the data model.
        const QString entry = c.preset ? FindPreset(session(), c.preset)->entryText() : QStringLiteral("( 不选择 )");
        // Registry columns are read in a fixed order so the whole row can be compared with one
        // list.
        const auto reg = rows(QStringLiteral("cwSys.mdb"),
                              QStringLiteral("select mc, py, wb, beginYear, beginMonth, jzYear, jzMonth, dwmc, dwzg, dwkj, dwsh, dwjz, "
                                             "kjgs, eMail, bbMode, dbname, bbXls, IsSelect, pause from ztGL where id=?1"),
                              {made->id});
        ASSERT_EQ(reg.size(), 1u);
        const QString name = QString::fromUtf8(c.name);
        // eMail holds "ZD=" plus the entry text, and bbXls names 报表定义_帐套N.xlsx for every id, even
        // when no workbook was copied.
        EXPECT_EQ(reg[0], (QVariantList{name, AccountSetPinyinCode(name), AccountSetWubiCode(name), 2025, 3, 2025, 3,
                                        QStringLiteral("鹭江商贸有限公司"), QStringLiteral("赵主管"), QStringLiteral("钱会计"),
                                        QStringLiteral("孙审核"), QStringLiteral("李记账"), QStringLiteral("4333"),
                                        QStringLiteral("ZD=") + entry, 82, QStringLiteral("cw%1.mdb").arg(id),
                                        QStringLiteral("报表定义_帐套%1.xlsx").arg(id), 0, 0}));
        EXPECT_EQ(made->dbname, QStringLiteral("cw%1.mdb").arg(id));
        EXPECT_EQ(scalar(made->dbname, QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        // Checked both in the result flag and on disk: only preset 1 has a template workbook to
        // copy.
        EXPECT_EQ(made->workbookCopied, c.workbook);
        EXPECT_EQ(QFile::exists(root.file(made->bbXls)), c.workbook);
        if (c.workbook) {
            EXPECT_EQ(readFile(root.file(made->bbXls)), QByteArray("workbook of preset 1"));
        }

        // The preset's rows, values and types as they are in the template.
        const QString cmp = QStringLiteral("select dm, mc, jc, mj, lb, fx, sx, hb, typeof(dm), typeof(mj), typeof(lb) from %1 order by dm");
        const auto copied = rows(made->dbname, cmp.arg(QStringLiteral("kjkmGL")));
        // For preset 0 the template query returns no rows, so the blank set must have no accounts
        // either.
        const auto preset = rows(kFrm, cmp.arg(QStringLiteral("kjkmGL0 where zdbh=?1")), {c.preset});
        EXPECT_EQ(copied, preset);
        EXPECT_EQ(made->accounts, static_cast<int>(preset.size()));
        // Creation must fill py and wb for every copied account, since the template rows are
        // compared without those columns.
        EXPECT_EQ(scalar(made->dbname, QStringLiteral("select count(*) from kjkmGL where py = '' or py is null or wb = '' or wb is null")).toInt(), 0);
        const QString aux = QStringLiteral("select bh, mc, dwmc from %1 order by bh, mc");
        EXPECT_EQ(rows(made->dbname, aux.arg(QStringLiteral("fzkmGL"))), rows(kFrm, aux.arg(QStringLiteral("fzkmGL0 where zdbh=?1")), {c.preset}));
        EXPECT_EQ(scalar(made->dbname, QStringLiteral("select count(*) from fzkmGL where py = '' or py is null")).toInt(), 0);
        const QString heads = QStringLiteral("select xh, bh, LB, zy0, iWhen, toKjdm, toKjfx, toUseYe, bz, typeof(LB), typeof(bz) from %1 order by xh");
        const auto defs = rows(made->dbname, heads.arg(QStringLiteral("pzAutoMcGL2")));
        EXPECT_EQ(defs, rows(kFrm, heads.arg(QStringLiteral("pzAutoMcGL2_0 where zdbh=?1")), {c.preset}));
        EXPECT_EQ(made->definitions, static_cast<int>(defs.size()));
        const QString lines = QStringLiteral("select bh, fromKjdm, typeof(fromKjdm) from %1 order by bh, fromKjdm");
        EXPECT_EQ(rows(made->dbname, lines.arg(QStringLiteral("pzAutoDyGL2"))),
                  rows(kFrm, lines.arg(QStringLiteral("pzAutoDyGL2_0 where zdbh=?1")), {c.preset}));
        // No definition line may be orphaned from its header in the new database.
        EXPECT_EQ(scalar(made->dbname, QStringLiteral("select count(*) from pzAutoDyGL2 where bh not in (select bh from pzAutoMcGL2)")).toInt(), 0);
        if (c.preset == 0) {
            // Without a preset the new database is a byte-for-byte copy of cwWrk.mdb.
            EXPECT_EQ(readFile(root.file(made->dbname)), readFile(root.file(QStringLiteral("cwWrk.mdb"))));
        }
        // Real books start without the demonstration's banks, persons, customers and goods.
        EXPECT_EQ(scalar(made->dbname, QStringLiteral("select count(*) from fzkmGL where mc in ('工行鹭江分理处', '农行湖滨支行', "
                                                      "'张三', '甲公司', '乙公司', '丙公司', '茅台酒', '五粮液', '中华烟')"))
                      .toInt(),
                  0);
    }
    // Nothing but the account sets' files was left behind.
    EXPECT_EQ(filesIn(root.path()),
              (QStringList{QStringLiteral("cw.ini"), QStringLiteral("cw1.mdb"), QStringLiteral("cw2.mdb"), QStringLiteral("cw3.mdb"),
                           QStringLiteral("cw4.mdb"), QStringLiteral("cwFrm.mdb"), QStringLiteral("cwSys.mdb"), QStringLiteral("cwWrk.mdb"),
                           QStringLiteral("报表定义_小企业会计准则.xlsx"), QStringLiteral("报表定义_帐套1.xlsx")}));
}

TEST(AccountSetCreation, ValidationInTheWizardsOrder)
{
    TempDataRoot root;
    // Pre-registers a set so the duplicate-name case has something to collide with.
    Connection(QStringLiteral("cwSys.mdb")).exec(QStringLiteral("insert into ztGL (mc, dbname) values ('Alpha账套', 'cw9.mdb')"));
    using F = NewAccountSetField;
    const struct {
        const char* name;
        const char* unit;
        int preset;
        const char* kjgs;
        int year, month;
        const char* head;
        F field;
        const char* message;
    } cases[] = {
        {"", "", -1, "0", 0, 0, "", F::Name, "账套名称太短,请检查!"},
        {"A", "鹭江商贸公司", 0, "4333", 2026, 1, "", F::Name, "账套名称太短,请检查!"},
        {"甲", "鹭江商贸公司", 0, "4333", 2026, 1, "", F::None, nullptr},
        {"十一个汉字的账套名称啊", "鹭江商贸公司", 0, "4333", 2026, 1, "", F::Name, "账套名称太长,请检查!"},
        {"  alpha账套 ", "", -1, "4333", 2026, 1, "", F::Name, "系统中已存在同名账套！\n\n请另起一个账套名称。"},
        {"新账套", "三个字", 0, "4333", 2026, 1, "", F::Unit, "单位名称太短,请检查!"},
        {"新账套", " 四个汉字 ", -1, "4333", 2026, 1, "", F::Preset, "请选择一个会计科目体系！"},
        {"新账套", "一二三四五六七八九十一二三四五六七八九十一二三四五六", 0, "4333", 2026, 1, "", F::Unit, "单位名称太长,请检查!"},
        {"新账套", "四个汉字", 0, "4303", 2026, 1, "", F::CodeStructure, "编码规则中不能包含 0"},
        {"新账套", "四个汉字", 0, "4", 2026, 1, "", F::CodeStructure, "编码长度应为 2 至 8 位！"},
        {"新账套", "四个汉字", 0, "123456789", 2026, 1, "", F::CodeStructure, "编码长度应为 2 至 8 位！"},
        {"新账套", "四个汉字", 0, "99999", 2026, 1, "", F::CodeStructure, "编码中各位总和不能超过 20 ！"},
        {"新账套", "四个汉字", 0, "55555", 2026, 1, "", F::CodeStructure, "编码中各位总和不能超过 20 ！"},
        {"新账套", "四个汉字", 0, " 44444 ", 2026, 1, "", F::None, nullptr},
        {"新账套", "四个汉字", 0, "4333", 2026, 1, "欧阳主管人", F::Head, "单位主管太长,请检查!"},
        {"新账套", "四个汉字", 0, "4333", 1900, 1, "", F::BeginYear, "[启用年]越界，应在：[1926]与[2126]之间！"},
        {"新账套", "四个汉字", 0, "4333", 2126, 1, "", F::None, nullptr},
        {"新账套", "四个汉字", 0, "4333", 2026, 13, "", F::BeginMonth, "[启用月]越界，应在：[1]与[12]之间！"},
    };
    // A fresh PromptGuard for each case, so each case's messages are checked alone.
    for (const auto& c : cases) {
        PromptGuard p;
        NewAccountSet s;
        s.name = QString::fromUtf8(c.name);
        s.unit = QString::fromUtf8(c.unit);
        s.preset = c.preset;
        s.kjgs = QString::fromUtf8(c.kjgs);
        s.beginYear = c.year;
        s.beginMonth = c.month;
        s.head = QString::fromUtf8(c.head);
        // Year bounds follow the year passed in: with 2026 the message gives 1926 to 2126, and
        // 2126 itself is accepted.
        EXPECT_EQ(ValidateNewAccountSet(session(), s, 2026), c.field) << c.name << " " << c.unit;
        // Validation stops at the first failing field: the all-empty case reports only the name,
        // even though other fields are also empty.
        EXPECT_EQ(p->messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.name << " " << c.unit;
        // The name is trimmed in place, so "  alpha账套 " is compared trimmed and matches the
        // existing "Alpha账套" regardless of case.
        EXPECT_EQ(s.name, QString::fromUtf8(c.name).trimmed());
    }
    // Maps a field to the wizard page that shows it, so the wizard can return to the page of the
    // field that failed.
    EXPECT_EQ(PageOfField(F::Name), 0);
    EXPECT_EQ(PageOfField(F::BeginMonth), 0);
    EXPECT_EQ(PageOfField(F::Bookkeeper), 1);
    EXPECT_EQ(PageOfField(F::CodeStructure), 2);
}

// A creation that fails part of the way leaves neither a registry row nor a file of its own.
TEST(AccountSetCreation, FailureHalfWayLeavesNothing)
{
    // Counts registry rows afresh each time, so it sees the outcome of each failed or successful
    // creation.
    const auto registered = [] { return scalar(QStringLiteral("cwSys.mdb"), QStringLiteral("select count(*) from ztGL")).toInt(); };
    {
        // The registry refuses the row once both work files (database and workbook) are built.
        TempDataRoot root;
        PromptGuard p;
        writeFile(root.file(QStringLiteral("报表定义_小企业会计准则.xlsx")), "workbook");
        // The trigger aborts every insert into ztGL, so creation fails only after its files are
        // made, and those files must then be removed.
        Connection(root.file(QStringLiteral("cwSys.mdb")))
            .execScript(QStringLiteral("create trigger refuse before insert on ztGL begin select raise(abort, 'refused'); end"));
        // Taken after setup, so the directory must come back exactly as it was, with no new
        // database, workbook or temporary file.
        const QStringList before = filesIn(root.path());
        EXPECT_FALSE(CreateAccountSet(session(), newSet(QStringLiteral("甲账套"), 1)));
        EXPECT_EQ(p->messages, QStringList{QStringLiteral("创建失败！请检查。")});
        EXPECT_EQ(registered(), 0);
        EXPECT_EQ(filesIn(root.path()), before);
    }
    {
        // The preset's period-end definitions do not fit the new database: the accounts and
        // auxiliary accounts before them were copied already.
        TempDataRoot root;
        PromptGuard p;
        writeFile(root.file(QStringLiteral("报表定义_小企业会计准则.xlsx")), "workbook");
        // An extra column in the template header table makes copying the definitions fail after
        // accounts and auxiliary accounts were already copied.
        Connection(kFrm).execScript(QStringLiteral("alter table pzAutoMcGL2_0 add column extra TEXT; update pzAutoMcGL2_0 set extra = 'x'"));
        const QStringList before = filesIn(root.path());
        EXPECT_FALSE(CreateAccountSet(session(), newSet(QStringLiteral("甲账套"), 1)));
        EXPECT_EQ(p->messages, QStringList{QStringLiteral("创建失败！请检查。")});
        EXPECT_EQ(registered(), 0);
        EXPECT_EQ(filesIn(root.path()), before);
        // The registry must stay sound after the failed attempt.
        EXPECT_EQ(scalar(QStringLiteral("cwSys.mdb"), QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));

        // The next creation without that preset goes through.
        p->messages.clear();
        // Preset 0 copies no definitions, so the changed template table does not affect it.
        const auto made = CreateAccountSet(session(), newSet(QStringLiteral("甲账套"), 0));
        ASSERT_TRUE(made);
        EXPECT_EQ(registered(), 1);
        EXPECT_TRUE(QFile::exists(root.file(made->dbname)));
    }
    {
        // No blank database to copy.
        TempDataRoot root;
        PromptGuard p;
        // Without cwWrk.mdb there is nothing to copy, and creation must fail with the same single
        // message.
        QFile::remove(root.file(QStringLiteral("cwWrk.mdb")));
        const QStringList before = filesIn(root.path());
        EXPECT_FALSE(CreateAccountSet(session(), newSet(QStringLiteral("甲账套"), 0)));
        EXPECT_EQ(p->messages, QStringList{QStringLiteral("创建失败！请检查。")});
        EXPECT_EQ(registered(), 0);
        EXPECT_EQ(filesIn(root.path()), before);
    }
}

// Files under the names a new account set would get — left by an interrupted creation, or
// anyone else's — never block a creation: their ids are skipped and the files stay as they were.
// Work files of interrupted creations are removed.
TEST(AccountSetCreation, FilesInTheWayAreSkippedAndLeftoversRemoved)
{
    TempDataRoot root;
    PromptGuard p;
    // Each file occupies a name a new set would use: a database, a journal, or a workbook.
    const QList<QPair<QString, QByteArray>> strays = {{QStringLiteral("cw1.mdb"), "orphan"},
                                                       {QStringLiteral("cw3.mdb"), "stray"},
                                                       {QStringLiteral("cw4.mdb-journal"), "journal"},
                                                       {QStringLiteral("报表定义_帐套5.xlsx"), "someone's workbook"}};
    for (const auto& [name, bytes] : strays)
        writeFile(root.file(name), bytes);
    // Files named cwnew_*.tmp and their journals are removed by creation, whatever their content.
    for (const char* leftover : {"cwnew_AbC123.tmp", "cwnew_AbC123.tmp-journal", "cwnew_Zz9xYw.tmp-journal"})
        writeFile(root.file(QString::fromLatin1(leftover)), "half done");
    writeFile(root.file(QStringLiteral("报表定义_小企业会计准则.xlsx")), "template");

    const auto a = CreateAccountSet(session(), newSet(QStringLiteral("甲账套"), 1));
    const auto b = CreateAccountSet(session(), newSet(QStringLiteral("乙账套"), 0));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(p->messages.isEmpty()) << p->messages.join(QLatin1Char('|')).toStdString();
    // Id 1 is skipped because cw1.mdb exists.
    EXPECT_EQ(a->id, 2);
    // Ids 3, 4 and 5 are skipped for cw3.mdb, cw4.mdb-journal and 报表定义_帐套5.xlsx; id 5 is skipped
    // even though preset 0 copies no workbook.
    EXPECT_EQ(b->id, 6);
    EXPECT_EQ(rows(QStringLiteral("cwSys.mdb"), QStringLiteral("select id, mc, dbname from ztGL order by id")),
              (std::vector<QVariantList>{{2, QStringLiteral("甲账套"), QStringLiteral("cw2.mdb")},
                                         {6, QStringLiteral("乙账套"), QStringLiteral("cw6.mdb")}}));
    EXPECT_GT(scalar(root.file(QStringLiteral("cw2.mdb")), QStringLiteral("select count(*) from kjkmGL")).toInt(), 50);
    // The set created without a preset has an empty chart of accounts.
    EXPECT_EQ(scalar(root.file(QStringLiteral("cw6.mdb")), QStringLiteral("select count(*) from kjkmGL")).toInt(), 0);
    EXPECT_EQ(readFile(root.file(QStringLiteral("报表定义_帐套2.xlsx"))), QByteArray("template"));
    for (const auto& [name, bytes] : strays)
        EXPECT_EQ(readFile(root.file(name)), bytes) << name.toStdString();
    // No cwnew_ file may survive, while the strays checked above keep their bytes.
    EXPECT_EQ(filesIn(root.path()).filter(QStringLiteral("cwnew_")), QStringList());
}

TEST(AccountSetCreation, CommandLine)
{
    TempDataRoot root;
    // Runs the command-line program against this root with stdin closed; the exit code becomes -1
    // when the process did not exit normally.
    const auto run = [&root](const QStringList& args, QString* err = nullptr) {
        QProcess cli;
        cli.setProgram(QStringLiteral(KORVEL_CLI));
        cli.setArguments(QStringList{QStringLiteral("--root"), root.path()} + args);
        cli.start();
        cli.closeWriteChannel();
        // Waits at most 60 seconds, so a hung program fails the test rather than blocking it.
        cli.waitForFinished(60000);
        if (err)
            *err = QString::fromUtf8(cli.readAllStandardError());
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        return std::pair(cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1, out);
    };
    const auto [listed, table] = run({QStringLiteral("presets")});
    EXPECT_EQ(listed, 0);
    // The row for preset 1 shows 183, the account count expected for preset 1 further down.
    EXPECT_TRUE(table.contains(QStringLiteral("\n1\t小企业会计准则(2013)\t4333\t报表定义_小企业会计准则.xlsx\t183\t0\t5\tfalse\n"))) << table.toStdString();
    // Exactly four line ends in all, with the preset 1 row preceded by a line end.
    EXPECT_EQ(table.count(QLatin1Char('\n')), 4);

    // Shared arguments; cases add --name, --persons and --preset, and refusals drop --user or
    // change --start.
    const QStringList base = {QStringLiteral("create-account-set"), QStringLiteral("--unit"), QStringLiteral("鹭江商贸有限公司"),
                              QStringLiteral("--start"), QStringLiteral("2025-03"), QStringLiteral("--user"), QStringLiteral("1")};
    const struct {
        const char* name;
        const char* preset;
        int accounts;
    } cases[] = {{"小企业", "1", 183}, {"企业", "2", 209}, {"民非", "3", 69}, {"空白", nullptr, 0}};
    qint64 id = 0;
    for (const auto& c : cases) {
        QStringList args = base + QStringList{QStringLiteral("--name"), QString::fromUtf8(c.name),
                                              QStringLiteral("--persons"), QStringLiteral("赵主管,钱会计,孙审核,李记账")};
        if (c.preset)
            args << QStringLiteral("--preset") << QString::fromLatin1(c.preset);
        QString err;
        // Creations in one root must number 1 through 4 in order, as the file name in the output
        // shows.
        const auto [rc, out] = run(args, &err);
        ASSERT_EQ(rc, 0) << err.toStdString();
        ++id;
        EXPECT_TRUE(out.contains(QStringLiteral("file: cw%1.mdb\n").arg(id))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("accounts: %1\n").arg(c.accounts))) << out.toStdString();
        const auto reg = rows(QStringLiteral("cwSys.mdb"), QStringLiteral("select mc, beginYear, beginMonth, dwjz, kjgs, eMail from ztGL where id=?1"), {id});
        ASSERT_EQ(reg.size(), 1u);
        EXPECT_EQ(reg[0][0].toString(), QString::fromUtf8(c.name));
        // Worked check: --start 2025-03 must give beginYear 2025 and beginMonth 3, so 2025*100+3 =
        // 202503.
        EXPECT_EQ(reg[0][1].toInt() * 100 + reg[0][2].toInt(), 202503);
        EXPECT_EQ(reg[0][3].toString(), QStringLiteral("李记账"));
        // The fourth name in --persons becomes dwjz; without --preset, eMail starts "ZD=(" from
        // the no-selection entry.
        EXPECT_EQ(reg[0][5].toString().left(4), c.preset ? QStringLiteral("ZD=") + QString::fromLatin1(c.preset) : QStringLiteral("ZD=("));
        EXPECT_EQ(scalar(QStringLiteral("cw%1.mdb").arg(id), QStringLiteral("select count(*) from kjkmGL")).toInt(), c.accounts);
    }

    // Refusals say why and change nothing.
    const struct {
        QStringList args;
        const char* says;
    } refused[] = {
        {base + QStringList{QStringLiteral("--name"), QStringLiteral(" 企业 ")}, "系统中已存在同名账套！"},
        {base + QStringList{QStringLiteral("--name"), QStringLiteral("新的"), QStringLiteral("--preset"), QStringLiteral("7")}, "no preset"},
        {base + QStringList{QStringLiteral("--name"), QStringLiteral("新的"), QStringLiteral("--kjgs"), QStringLiteral("4303")}, "编码规则中不能包含 0"},
        {QStringList{QStringLiteral("create-account-set"), QStringLiteral("--name"), QStringLiteral("新的"), QStringLiteral("--unit"),
                     QStringLiteral("鹭江商贸有限公司"), QStringLiteral("--start"), QStringLiteral("2025-03")},
         "--user"},
        {QStringList{QStringLiteral("create-account-set"), QStringLiteral("--name"), QStringLiteral("新的"), QStringLiteral("--unit"),
                     QStringLiteral("鹭江商贸有限公司"), QStringLiteral("--start"), QStringLiteral("2025"), QStringLiteral("--user"), QStringLiteral("1")},
         "YYYY-MM"},
    };
    // Each refusal must exit with 1 and name its reason on standard error.
    for (const auto& r : refused) {
        QString err;
        EXPECT_EQ(run(r.args, &err).first, 1) << r.says;
        EXPECT_TRUE(err.contains(QString::fromUtf8(r.says))) << err.toStdString();
    }
    // The registry still holds only the four sets made above, so no refusal added a row.
    EXPECT_EQ(scalar(QStringLiteral("cwSys.mdb"), QStringLiteral("select count(*) from ztGL")).toInt(), 4);
}
