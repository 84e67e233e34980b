/*
 * Reads the preset charts of accounts from the template database for the creation wizard, checks
 * the values the wizard collects, and builds and registers a new account set. CreateAccountSet
 * first confirms that the registry opens and that the chosen preset exists. It then makes a
 * WorkFile from the blank database and fills it through copyPreset, which fills four tables in one
 * transaction. Next it makes a work copy of the preset's workbook when that file is present in the
 * data root, and hands everything to PlaceAccountSet. PlaceAccountSet picks an id inside a
 * registry transaction, inserts the row, renames the files into place and commits. Any exception
 * on that path becomes a shown message and an empty result.
 */
#include "datastore/AccountSetCreation.h"

#include "foundation/AppContext.h"
#include "foundation/MyCheckInput.h"
#include "frame/WorkFile.h"
#include "foundation/Prompt.h"
#include "datastore/AccountSetStatus.h"
#include "books/Codes.h"
#include "database/Database.h"
#include "database/Dataset.h"
#include "basics/QuickCodes.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>


namespace korvel {

namespace {

// Shown when the registry cannot be opened or the name check cannot run, so creation never starts.
const QString kCannotCreate = QStringLiteral("无法创建！请检查。");
// Shown when the chosen preset cannot be found or anything thrown while building or placing the
// account set stops it.
const QString kCreationFailed = QStringLiteral("创建失败！请检查。");

// Reads the current row of ds. Every text but memo is trimmed; memo keeps its spacing for
// PresetExplanation.
Preset presetOf(const Dataset& ds)
{
    Preset p;
    p.zdbh = static_cast<int>(ds.integer(QStringLiteral("zdbh")));
    p.mc = ds.text(QStringLiteral("mc")).trimmed();
    p.xh = ds.text(QStringLiteral("xh")).trimmed();
    p.kjgs = ds.text(QStringLiteral("kjgs")).trimmed();
    p.bbXls = ds.text(QStringLiteral("bbXls")).trimmed();
    p.memo = ds.text(QStringLiteral("memo"));
    return p;
}

// The columns of a table in the target database, keyed by their lower-case name.
QHash<QString, QString> tableColumns(const Connection& db, const QString& table)
{
    // Keyed lower-case so copyRows can match source names in any case, while each value keeps the
    // real spelling for the quoted insert.
    QHash<QString, QString> columns;
    Statement st(db, QStringLiteral("select name from pragma_table_info(?1)"), {table});
    while (st.step()) {
        const QString name = st.value(0).toString();
        columns.insert(name.toLower(), name);
    }
    if (columns.isEmpty())
        throw DbError(("no table " + table).toStdString());
    return columns;
}

using RowHook = std::function<void(QList<QPair<QString, QVariant>>& row)>;

// Appends a target row per source row, setting every column of the same name except id and
// zdbh from the source values that are not empty. Values keep their type: numbers stay
// numbers, codes stay text with their leading zeros. Returns the number of rows.
int copyRows(const Connection& from, const QString& select, int zdbh, Connection& to, const QString& table,
             const RowHook& hook = {})
{
    // The target's columns are read once per call, before any source row is stepped.
    const QHash<QString, QString> target = tableColumns(to, table);
    // The select must use ?1 for the preset code.
    Statement src(from, select, {zdbh});
    int rows = 0;
    while (src.step()) {
        QList<QPair<QString, QVariant>> row;
        for (int i = 0; i < src.columnCount(); ++i) {
            const QString name = src.columnName(i).toLower();
            const QVariant v = src.value(i);
            // id is left for the target to assign, and zdbh only selects the preset in the
            // template. A null or empty-text value is left out so the target column takes its own
            // default. A numeric 0 is kept, because its text is "0".
            if (name == QLatin1String("id") || name == QLatin1String("zdbh") || v.isNull() || v.toString().isEmpty())
                continue;
            row.append({name, v});
        }
        // The hook sees the filtered row and may fill or replace values before the insert is
        // built.
        if (hook)
            hook(row);
        QStringList names, marks;
        Params values;
        for (const auto& [name, value] : row) {
            // Every kept column, including those a hook adds, must exist in the target. A missing
            // one throws, which rolls back copyPreset's whole transaction.
            const auto it = target.constFind(name);
            if (it == target.constEnd())
                throw DbError(("no column " + name + " in " + table).toStdString());
            names << QLatin1Char('"') + it.value() + QLatin1Char('"');
            // Placeholders are numbered in value order; a row of dm and mc gets "?1,?2".
            marks << QStringLiteral("?%1").arg(values.size() + 1);
            values << value;
        }
        // A row whose values were all skipped is still inserted with defaults, so the count
        // matches the source rows.
        const QString sql = names.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(table)
            : QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        Statement ins(to, sql, values);
        ins.step();
        ++rows;
    }
    return rows;
}

// Row names are lower-case because copyRows lowers them. An absent name gives an invalid QVariant,
// whose text is empty, so callers treat it like an empty value.
QVariant field(const QList<QPair<QString, QVariant>>& row, const QString& name)
{
    for (const auto& [n, v] : row)
        if (n == name)
            return v;
    return QVariant();
}

// Replaces the first entry of that name, or appends one; an appended name must be a target column
// or copyRows throws.
void setField(QList<QPair<QString, QVariant>>& row, const QString& name, const QVariant& value)
{
    for (auto& [n, v] : row)
        if (n == name) {
            v = value;
            return;
        }
    row.append({name, value});
}

// Rows inserted into kjkmGL, fzkmGL, pzAutoMcGL2 and pzAutoDyGL2, reported back through
// CreatedAccountSet.
struct Copied {
    int accounts = 0, aux = 0, definitions = 0, lines = 0;
};

// The preset's rows into the new database, in one transaction.
Copied copyPreset(const Session& s, int zdbh, const QString& kjgs, const QString& targetFile)
{
    // The template opens through the app's path and the target on the work file's path, before the
    // file has an id.
    const Connection frm(s.app.templateDb());
    Connection to(targetFile);
    Copied c;
    // The transaction starts before the first copy, so the four tables are filled together or not
    // at all.
    to.begin();
    try {
        // Parents come before their sub-accounts in code order, so their codes are known.
        QHash<QString, std::pair<QString, QString>> codes;
        c.accounts = copyRows(frm, QStringLiteral("select dm,mc,py,wb,jc,mj,lb,fx,sx,hb,bz from kjkmGL0 where zdbh=?1 order by dm"),
                              zdbh, to, QStringLiteral("kjkmGL"), [&](QList<QPair<QString, QVariant>>& row) {
                                  // codes maps each account code to its final pinyin and wubi
                                  // codes. A level-1 account, or one whose parent was not seen,
                                  // finds an empty pair, so its codes are only its own.
                                  const QString dm = field(row, QStringLiteral("dm")).toString().trimmed();
                                  const QString mc = field(row, QStringLiteral("mc")).toString().trimmed();
                                  const auto parent = codes.value(ParentCode(kjgs, dm));
                                  if (field(row, QStringLiteral("py")).toString().isEmpty())
                                      setField(row, QStringLiteral("py"), PresetAccountPinyinCode(parent.first, mc));
                                  if (field(row, QStringLiteral("wb")).toString().isEmpty())
                                      setField(row, QStringLiteral("wb"), PresetAccountWubiCode(parent.second, mc));
                                  // Stores the codes the row ends with, whether they came from the
                                  // template or were built here, so that sub-accounts extend them.
                                  // For example, a parent with py "ab" and a sub-account whose own
                                  // name gives "cd" yields "abcd".
                                  codes.insert(dm, {field(row, QStringLiteral("py")).toString(),
                                                    field(row, QStringLiteral("wb")).toString()});
                              });
        // Auxiliary accounts take codes from their own name only, with no parent prefix.
        c.aux = copyRows(frm, QStringLiteral("select bh,mc,py,wb,sx,dwmc,bz from fzkmGL0 where zdbh=?1 order by bh,mc collate gbk"), zdbh,
                         to, QStringLiteral("fzkmGL"), [](QList<QPair<QString, QVariant>>& row) {
                             const QString mc = field(row, QStringLiteral("mc")).toString().trimmed();
                             if (field(row, QStringLiteral("py")).toString().isEmpty())
                                 setField(row, QStringLiteral("py"), AuxPinyinCode(mc));
                             if (field(row, QStringLiteral("wb")).toString().isEmpty())
                                 setField(row, QStringLiteral("wb"), AuxWubiCode(mc));
                         });
        // select * copies every template column but id and zdbh, so each of them must also exist
        // in pzAutoMcGL2.
        c.definitions = copyRows(frm, QStringLiteral("select * from pzAutoMcGL2_0 where zdbh=?1 order by xh"), zdbh, to,
                                 QStringLiteral("pzAutoMcGL2"));
        c.lines = copyRows(frm, QStringLiteral("select * from pzAutoDyGL2_0 where zdbh=?1 order by bh,fromKjdm"), zdbh, to,
                           QStringLiteral("pzAutoDyGL2"));
        to.commit();
    } catch (...) {
        // Rolled back and rethrown, so CreateAccountSet shows kCreationFailed and the work file
        // holds no partial preset.
        to.rollback();
        throw;
    }
    return c;
}

// Whether a file of the data root already uses the id: its database, that database's journal
// or its report-definition workbook. Such an id is skipped, so that a file left by an
// interrupted creation, or anyone else's, never blocks a creation and is never touched.
bool idInUse(const QString& root, qint64 id)
{
    // Checks the database file, its SQLite -journal and -wal side files, and the workbook.
    const QString db = root + AccountSetFileName(id);
    return QFileInfo::exists(db) || QFileInfo::exists(db + QStringLiteral("-journal"))
        || QFileInfo::exists(db + QStringLiteral("-wal")) || QFileInfo::exists(root + ReportDefinitionFileName(id));
}

} // namespace

// PresetCodeOfEntry reads back the first five characters, so a code of up to five digits
// round-trips. For example, zdbh 12 gives "12    name", whose left(5) trims to "12".
QString Preset::entryText() const { return QString::number(zdbh) + QStringLiteral("    ") + mc; }

std::optional<std::vector<Preset>> LoadPresets(const Session& s, bool includeDiscontinued)
{
    try {
        // Any DbError while reading the table gives nullopt, not a partial list.
        Dataset ds(s.app.templateDb(), QStringLiteral("select * from zdGL0 order by xh,zdbh"));
        std::vector<Preset> presets;
        for (ds.first(); !ds.eof(); ds.next()) {
            Preset p = presetOf(ds);
            // Discontinued means xh starts with "999".
            if (includeDiscontinued || !p.discontinued())
                presets.push_back(p);
        }
        return presets;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

std::optional<Preset> FindPreset(const Session& s, int zdbh)
{
    try {
        // A missing row and a read error both give nullopt, which CreateAccountSet reports as a
        // failed creation.
        Dataset ds(s.app.templateDb(), QStringLiteral("select * from zdGL0 where zdbh = ?1"), {zdbh});
        if (ds.isEmpty())
            return std::nullopt;
        return presetOf(ds);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

QStringList PresetListEntries(const std::vector<Preset>& presets)
{
    // kNoPresetEntry comes first. Its first five characters are blanks, so PresetCodeOfEntry gives
    // 0, which NewAccountSet::preset takes as no preset.
    QStringList entries{kNoPresetEntry};
    for (const Preset& p : presets)
        entries << p.entryText();
    return entries;
}

int PresetCodeOfEntry(const QString& entry) { return entry.left(5).trimmed().toInt(); }

QString DefaultPresetExplanation()
{
    return QStringList{QString(),
                       QStringLiteral("●若不选择系统提供的会计科目，则："),
                       QString(),
                       QStringLiteral("  在随后的[ 基础设置 ]中需要手工输入会计科目、"),
                       QStringLiteral("          设置期末结转凭证、定义会计报表等。"),
                       QString(),
                       QStringLiteral("●若选择了系统提供的会计科目，则："),
                       QString(),
                       QStringLiteral("  系统将自动提供上述内容，不需手工输入，"),
                       QStringLiteral("          但仍可根据需要自由更改。"),
                       QString(),
                       QStringLiteral("  所以强烈推荐选择一个会计科目体系！"),
                       QStringLiteral("          这样可减少很多初始化的工作量。"),
                       QString(),
                       QString()}
        .join(QLatin1Char('\n'));
}

QString NoPresetExplanation()
{
    return QStringList{QStringLiteral("●不选择系统提供的会计科目，则："), QStringLiteral("  在随后的【基础设置】中，均需手工输入"),
                       QStringLiteral("●强烈建议你选择一个会计科目体系！"), QStringLiteral("  这样可减少很多初始化的工作量。")}
        .join(QLatin1Char('\n'));
}

QString PresetExplanation(const Preset& preset)
{
    QString memo = preset.memo;
    // Line breaks are stored in memo as the three characters [\].
    memo.replace(QStringLiteral("[\\]"), QStringLiteral("\n"));
    return QStringLiteral("\n\n") + memo + QLatin1Char('\n')
        + QStringList{QStringLiteral("●本处显示的会计科目仅供查看！"), QStringLiteral("  若需增加、删除、修改科目，"),
                      QStringLiteral("  可在[基础设置]-[会计科目设置]中进行")}
              .join(QLatin1Char('\n'));
}

QString CodeStructureHint()
{
    return QStringList{QString(),
                       QStringLiteral("●关于编码规则的说明"),
                       QString(),
                       QStringLiteral("  示例：422表示最多分三级，"),
                       QString(),
                       QStringLiteral("        总长度为 4 + 2 + 2 = 8 位；"),
                       QString(),
                       QStringLiteral("        第一级占 4位，第二级和第三级均占 2位。"),
                       QString()}
        .join(QLatin1Char('\n'));
}

std::optional<std::vector<PresetAccount>> LoadPresetChart(const Session& s, int zdbh)
{
    try {
        Dataset ds(s.app.templateDb(), QStringLiteral("select dm,mc,jc from kjkmGL0 where zdbh=?1 order by dm"), {zdbh});
        std::vector<PresetAccount> chart;
        // Reserves space for the row count before the rows are read.
        chart.reserve(ds.recordCount());
        for (ds.first(); !ds.eof(); ds.next())
            chart.push_back({ds.text(QStringLiteral("dm")), ds.text(QStringLiteral("mc")),
                             static_cast<int>(ds.integer(QStringLiteral("jc")))});
        return chart;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// For example, jc 3 gives eight blanks; jc 1, 0 or negative gives none.
QString IndentedAccountName(const PresetAccount& a) { return QString(4 * std::max(0, a.jc - 1), QLatin1Char(' ')) + a.mc; }

// Plain concatenation: an empty parentCode leaves only the account's own code.
QString PresetAccountPinyinCode(const QString& parentCode, const QString& name)
{
    return parentCode + AccountPinyinCode(name);
}

QString PresetAccountWubiCode(const QString& parentCode, const QString& name)
{
    return parentCode + AccountWubiCode(name);
}

QString CodeStructureProblem(const QString& kjgs)
{
    // The structure is checked after trimming. An empty one passes the digit and zero tests and is
    // stopped by the length test.
    const QString t = kjgs.trimmed();
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("编码规则只能输入数字!");
    if (t.contains(QLatin1Char('0')))
        return QStringLiteral("编码规则中不能包含 0");
    if (t.size() < 2 || t.size() > 8)
        return QStringLiteral("编码长度应为 2 至 8 位！");
    // Each digit is one level's length. For example, "4333" sums to 13 and passes, while "99999"
    // sums to 45 and is refused.
    int sum = 0;
    for (const QChar c : t)
        sum += c.digitValue();
    if (sum > 20)
        return QStringLiteral("编码中各位总和不能超过 20 ！");
    return QString();
}

// Name, BeginYear, BeginMonth and None fall to page 0.
int PageOfField(NewAccountSetField field)
{
    switch (field) {
    case NewAccountSetField::Unit:
    case NewAccountSetField::Head:
    case NewAccountSetField::Chief:
    case NewAccountSetField::Auditor:
    case NewAccountSetField::Bookkeeper: return 1;
    case NewAccountSetField::Preset:
    case NewAccountSetField::CodeStructure: return 2;
    default: return 0;
    }
}

std::optional<bool> AccountSetNameTaken(const Session& s, const QString& name)
{
    try {
        const Connection sys(s.app.systemDb());
        // A null scalar means no row matched. nocase folds ASCII letters only, and both sides are
        // trimmed.
        return !sys.scalar(QStringLiteral("select 1 from ztGL where trim(mc) = ?1 collate nocase"), {name.trimmed()}).isNull();
    } catch (const DbError&) {
        return std::nullopt;
    }
}

NewAccountSetField ValidateNewAccountSet(const Session& s, NewAccountSet& n, int thisYear)
{
    using F = NewAccountSetField;
    const QString none = QStringLiteral("-1");
    n.name = n.name.trimmed();
    if (!CheckText(s.prompt, QStringLiteral("账套名称"), n.name, KeyKind::Any, 2, 20, none, none))
        return F::Name;
    // A failed registry read stops validation at Name with kCannotCreate, instead of treating the
    // name as free.
    const std::optional<bool> taken = AccountSetNameTaken(s, n.name);
    if (!taken) {
        // Nothing could be checked, so nothing is created; the user is told rather than left guessing.
        ShowMessage(s.prompt, kCannotCreate);
        return F::Name;
    }
    if (*taken) {
        ShowMessage(s.prompt, QStringLiteral("系统中已存在同名账套！\r\r请另起一个账套名称。"));
        return F::Name;
    }
    n.unit = n.unit.trimmed();
    if (!CheckText(s.prompt, QStringLiteral("单位名称"), n.unit, KeyKind::Any, 8, 50, none, none))
        return F::Unit;
    // Only -1 is refused: 0, meaning "( 不选择 )", passes.
    if (n.preset < 0) {
        ShowMessage(s.prompt, QStringLiteral("请选择一个会计科目体系！"));
        return F::Preset;
    }
    // The wizard's fields hold these within bounds as they are typed and left; the values are
    // checked again here for callers without fields and for a field never left.
    n.kjgs = n.kjgs.trimmed();
    if (const QString problem = CodeStructureProblem(n.kjgs); !problem.isEmpty()) {
        ShowMessage(s.prompt, problem);
        return F::CodeStructure;
    }
    // The four persons are checked in this order, and the first refusal returns its field.
    const struct {
        QString* value;
        const char16_t* label;
        F field;
    } persons[] = {{&n.head, u"单位主管", F::Head},
                   {&n.chief, u"会计主管", F::Chief},
                   {&n.auditor, u"审核人", F::Auditor},
                   {&n.bookkeeper, u"记帐人", F::Bookkeeper}};
    for (const auto& p : persons) {
        *p.value = p.value->trimmed();
        // Each trimmed value is written back into n, so the caller creates with what was checked.
        if (!CheckText(s.prompt, QString::fromUtf16(p.label), *p.value, KeyKind::Any, -1, 8, none, none))
            return p.field;
    }
    // The year goes through the same text check as a typed value.
    if (!CheckBeginYear(s.prompt, QString::number(n.beginYear), thisYear))
        return F::BeginYear;
    if (!CheckBeginMonth(s.prompt, QString::number(n.beginMonth)))
        return F::BeginMonth;
    return F::None;
}

bool CheckBeginYear(Prompt& prompt, const QString& text, int thisYear)
{
    // The accepted range is thisYear - 100 to thisYear + 100.
    return CheckNumber(prompt, QStringLiteral("启用年"), text, thisYear - 100, thisYear + 100);
}

bool CheckBeginMonth(Prompt& prompt, const QString& text) { return CheckNumber(prompt, QStringLiteral("启用月"), text, 1, 12); }

std::optional<CreatedAccountSet> CreateAccountSet(const Session& s, const NewAccountSet& n, const std::function<void(int)>& progress)
{
    // Progress is reported only when a callback was given.
    const auto tell = [&progress](int p) {
        if (progress)
            progress(p);
    };
    tell(0);
    try {
        // The registry connection is opened only to learn that it opens; it closes at the end of
        // this block.
        const Connection sys(s.app.systemDb());
    } catch (const DbError&) {
        ShowMessage(s.prompt, kCannotCreate);
        return std::nullopt;
    }
    std::optional<Preset> preset;
    // A code of 0 or below means no preset. A positive code must still exist in the template.
    if (n.preset > 0) {
        preset = FindPreset(s, n.preset);
        if (!preset) {
            ShowMessage(s.prompt, kCreationFailed);
            return std::nullopt;
        }
    }
    tell(10);

    // A preset's chart is cut to its own code structure, whatever the caller passed.
    const QString kjgs = preset ? preset->kjgs : n.kjgs.trimmed();
    const QString root = s.app.dataRoot;
    CreatedAccountSet made;
    made.name = n.name.trimmed();
    try {
        RemoveCreationLeftovers(root);
        // The database is built as a work file in the data root and gets its final name only in
        // PlaceAccountSet.
        WorkFile database(root, s.app.blankDb());
        tell(30);
        std::optional<WorkFile> workbook;
        if (preset) {
            // The preset rows go into the work file's path before it is synced and placed.
            const Copied c = copyPreset(s, preset->zdbh, kjgs, database.path());
            made.accounts = c.accounts;
            made.auxAccounts = c.aux;
            made.definitions = c.definitions;
            made.definitionLines = c.lines;
            tell(70);
            // Only the file name of the template counts: it lives in the data root.
            const QString templ = QFileInfo(preset->bbXls).fileName();
            if (!templ.isEmpty() && QFileInfo::exists(root + templ)) {
                // The workbook is copied only when its file exists in the data root. Otherwise
                // creation goes on without one, and workbookCopied stays false.
                workbook.emplace(root, root + templ);
                workbook->sync();
            }
        }
        // The database work file is synced after the preset copy and before it is placed; the
        // workbook is synced as soon as it is made.
        database.sync();
        tell(80);
        // Stored in eMail after "ZD="; AccountSetStatusLines reads it back from there.
        const QString entry = preset ? preset->entryText().trimmed() : kNoPresetEntry.trimmed();
        // The bookkeeping year and month start equal to the start year and month.
        made.id = PlaceAccountSet(root, database, workbook ? &*workbook : nullptr,
                                  {{QStringLiteral("mc"), made.name},
                                   {QStringLiteral("py"), AccountSetPinyinCode(made.name)},
                                   {QStringLiteral("wb"), AccountSetWubiCode(made.name)},
                                   {QStringLiteral("beginYear"), n.beginYear},
                                   {QStringLiteral("beginMonth"), n.beginMonth},
                                   {QStringLiteral("jzYear"), n.beginYear},
                                   {QStringLiteral("jzMonth"), n.beginMonth},
                                   {QStringLiteral("dwmc"), n.unit.trimmed()},
                                   {QStringLiteral("dwzg"), n.head.trimmed()},
                                   {QStringLiteral("dwkj"), n.chief.trimmed()},
                                   {QStringLiteral("dwsh"), n.auditor.trimmed()},
                                   {QStringLiteral("dwjz"), n.bookkeeper.trimmed()},
                                   {QStringLiteral("kjgs"), kjgs},
                                   {QStringLiteral("eMail"), QStringLiteral("ZD=") + entry},
                                   {QStringLiteral("bbMode"), 82}});
        made.workbookCopied = workbook.has_value();
    } catch (const std::exception&) {
        ShowMessage(s.prompt, kCreationFailed);
        return std::nullopt;
    }
    // The file names come from the id PlaceAccountSet returned, through the same name functions it
    // used.
    made.dbname = AccountSetFileName(made.id);
    made.bbXls = ReportDefinitionFileName(made.id);
    made.path = root + made.dbname;
    tell(100);
    return made;
}

qint64 PlaceAccountSet(const QString& root, WorkFile& database, WorkFile* workbook, const RegistryRow& row)
{
    // The registry is opened by its file in the given root, not through the app context.
    Connection sys(root + QStringLiteral("cwSys.mdb"));
    // BEGIN IMMEDIATE: creations of other processes wait here, so two never pick the same id.
    sys.begin();
    QStringList placed;
    try {
        // The new id is one past the larger of the highest registered id and ztGL's
        // sqlite_sequence counter, so ids of deleted rows are not reused. For example, max id 5
        // and seq 7 give 8; an empty registry gives 1.
        qint64 id = sys.scalar(QStringLiteral("select max(coalesce((select max(id) from ztGL), 0), "
                                              "coalesce((select seq from sqlite_sequence where name = 'ztGL'), 0)) + 1"))
                        .toLongLong();
        // For example, if cw8.mdb is left from an earlier attempt, 9 is tried next.
        while (idInUse(root, id))
            ++id;
        // id, dbname and bbXls come first, then the row's columns in their order. Row names go
        // into the SQL unquoted.
        QStringList names{QStringLiteral("id"), QStringLiteral("dbname"), QStringLiteral("bbXls")};
        Params values{id, AccountSetFileName(id), ReportDefinitionFileName(id)};
        for (const auto& [name, value] : row) {
            names << name;
            values << value;
        }
        QStringList marks;
        // One placeholder per value, numbered ?1 upward.
        for (int i = 1; i <= values.size(); ++i)
            marks << QStringLiteral("?%1").arg(i);
        sys.exec(QStringLiteral("insert into ztGL (%1) values (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
        // The files are renamed into place before the row commits. A kill between the two
        // leaves files under an id without a row: harmless, since the next creation skips every
        // id a file uses and `check` lists the orphan. The other order could leave a registered
        // account set without its file, which the pickers would offer.
        if (workbook) {
            // Each path is recorded right after its own move, so the catch removes only files that
            // were actually moved.
            workbook->moveTo(root + ReportDefinitionFileName(id));
            placed << root + ReportDefinitionFileName(id);
        }
        database.moveTo(root + AccountSetFileName(id));
        placed << root + AccountSetFileName(id);
        // The folder is synced after both renames and before the commit, keeping the file-first
        // order.
        SyncFolder(root);
        sys.commit();
        return id;
    } catch (...) {
        // Rollback drops the registry row; the moved files are removed next, and the error is
        // rethrown to CreateAccountSet.
        sys.rollback();
        // Named by an id no file used before, these are this creation's own.
        for (const QString& f : placed)
            QFile::remove(f);
        throw;
    }
}

} // namespace korvel
