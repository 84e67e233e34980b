// voucher save|show|list|delete|next|balance|check: the vouchers of an account set, through the logic
// the entry window uses.
#include "cli/Verbs.h"

#include "database/MyDBUtils.h"
#include "foundation/Prompt.h"
#include "foundation/Rounding.h"
#include "vouchers/LineData.h"
#include "vouchers/VoucherStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include <map>

namespace korvel::cli {

namespace {

// The shared usage text. The dispatcher prints it for an unknown action, and the handlers print it
// on bad arguments.
const QString kUsage = QStringLiteral(
    "usage: korvel-cli voucher save [--modify] [--yes] FILE (--set NAME | --db FILE) --user CODE\n"
    "         FILE: {\"year\",\"month\",\"day\",\"pzh\" (0: the next free number),\"fjs\",\"lines\":[{\"zy\",\"kjdm\",\"fzdm1\",\n"
    "         \"jfje\",\"dfje\",\"jfsl\",\"jfdj\",\"dfsl\",\"dfdj\",\"qtxx1\",\"qtxx2\",\"bz\",\"fzdm2\"}]}; with --modify year,\n"
    "         month and pzh name the stored voucher, a line with \"id\" changes that stored line, lines not\n"
    "         listed are deleted\n"
    "       korvel-cli voucher show (--set NAME | --db FILE) --year Y --month M --pzh P\n"
    "       korvel-cli voucher list (--set NAME | --db FILE) --year Y --month M\n"
    "       korvel-cli voucher delete (--set NAME | --db FILE) --year Y --month M --pzh P [--yes] --user CODE\n"
    "       korvel-cli voucher next (--set NAME | --db FILE) --year Y --month M\n"
    "       korvel-cli voucher balance (--set NAME | --db FILE) --code C [--aux ID] --year Y --month M\n"
    "       korvel-cli voucher check (--set NAME [--set NAME...] | --all) --year Y --from-month A --to-month B [--no-basic]\n"
    "         [--renumber] --user CODE");

// The voucher window's rights: 日常业务 / 凭证输入.
constexpr int kDailyWork = 50;
constexpr int kVoucherEntry = 51;

// "--NAME N" as a whole number; false (said) when absent or not a number.
bool takeNumber(QStringList& args, const QString& name, qint64& value, bool required = true)
{
    // An optional option that is absent leaves value untouched, so the caller's default stands,
    // e.g. auxId 0. A required one that is absent yields empty text, fails to parse, and reports
    // an error.
    if (!args.contains(name) && !required)
        return true;
    // The value is trimmed, so " 5" is accepted as 5.
    const QString text = takeOption(args, name).trimmed();
    bool ok = false;
    value = text.toLongLong(&ok);
    if (!ok)
        printError(name + QStringLiteral(" takes a whole number"));
    return ok;
}

// All zero by default. pzh is filled only when takePeriod is asked for a number.
struct Period {
    qint64 year = 0, month = 0, pzh = 0;
};
bool takePeriod(QStringList& args, Period& p, bool withNumber)
{
    // The chain stops at the first option that fails, so each call reports at most one error.
    return takeNumber(args, QStringLiteral("--year"), p.year) && takeNumber(args, QStringLiteral("--month"), p.month)
        && (!withNumber || takeNumber(args, QStringLiteral("--pzh"), p.pzh));
}

// What is left once --set/--db are taken must be nothing.
bool onlySetLeft(QStringList left)
{
    // left is a copy, so the caller's args still hold --set/--db for takeAccountSet.
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    return noUnknownArguments(left, kUsage);
}

// Rounds the cell's value to whole cents through AmountCents, then converts back to units. Text
// that is not a number reads as 0.
double money(const QString& cell) { return double(AmountCents(cell.toDouble())) / 100.0; }

QVariant nullUnless(bool has, int value) { return has ? QVariant(value) : QVariant(); }

// A refusal: its message and the offending cell (row 1-based), then exit status 1.
int refused(const Invocation& inv, const QString& message, CellRef at = {})
{
    inv.out.fields({{QStringLiteral("message"), displayText(message)},
                    {QStringLiteral("row"), nullUnless(at.row >= 0, at.row + 1)},
                    {QStringLiteral("column"), nullUnless(at.column >= 0, at.column)}});
    return 1;
}

// The pzGL columns a JSON line may give, and where the grid keeps them.
const std::map<QString, int> kLineKeys = {
    {QStringLiteral("zy"), kColZy},       {QStringLiteral("kjdm"), kColKjdm},   {QStringLiteral("fzdm1"), kColFzdm1},
    {QStringLiteral("fzdm2"), kColFzdm2}, {QStringLiteral("jfje"), kColJfje},   {QStringLiteral("dfje"), kColDfje},
    {QStringLiteral("jfsl"), kColJfsl},   {QStringLiteral("jfdj"), kColJfdj},   {QStringLiteral("dfsl"), kColDfsl},
    {QStringLiteral("dfdj"), kColDfdj},   {QStringLiteral("qtxx1"), kColQtxx1}, {QStringLiteral("qtxx2"), kColQtxx2},
    {QStringLiteral("bz"), kColBz}};
// The only top-level keys a voucher file may have. Any other key rejects the file before the
// installation is opened.
const QStringList kHeaderKeys{QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("day"), QStringLiteral("pzh"),
                              QStringLiteral("fjs"), QStringLiteral("lines")};

QString cellText(const QJsonValue& v)
{
    // JSON numbers are formatted with CellNumber. Any other value goes through toString, which
    // gives empty text for anything that is not a string.
    if (v.isDouble())
        return CellNumber(v.toDouble());
    return v.toString();
}

// Writes a JSON line's fields over a row. Empty (with the reason in *why) when a key is unknown.
bool putLine(const QJsonObject& line, VoucherLineCells& row, QString* why)
{
    for (auto it = line.begin(); it != line.end(); ++it) {
        // "id" only selects the stored line to start from and is not written into the row.
        if (it.key() == QLatin1String("id"))
            continue;
        const auto column = kLineKeys.find(it.key());
        // The row may already be partly written at this point, but the caller refuses the whole
        // voucher.
        if (column == kLineKeys.end()) {
            *why = QStringLiteral("unknown key in a line: ") + it.key();
            return false;
        }
        row[column->second] = cellText(it.value());
    }
    // The row is marked modified only after every key has been written.
    row.markModified();
    return true;
}

// Saves a voucher from a JSON file as a new voucher, or with --modify as a change to a stored one.
// It prints the number and the line ids.
int save(const Invocation& inv, QStringList args)
{
    const bool modify = args.removeAll(QStringLiteral("--modify")) > 0;
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    const QString user = takeOption(args, QStringLiteral("--user"));
    QStringList left = args;
    takeOption(left, QStringLiteral("--set"));
    takeOption(left, QStringLiteral("--db"));
    // Only optionsAmong(left) goes to the unknown-argument check. Then exactly one argument must
    // remain: the voucher file.
    if (!noUnknownArguments(optionsAmong(left), kUsage))
        return 1;
    if (left.size() != 1) {
        printError(kUsage);
        return 1;
    }
    const QString path = left.first();
    // The path is removed from args, so takeAccountSet sees only --set or --db.
    args.removeOne(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read ") + path);
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    // Anything other than a JSON object is refused, including a parse error; the parser's message
    // is appended.
    if (!doc.isObject()) {
        printError(path + QStringLiteral(": not a voucher in JSON: ") + parseError.errorString());
        return 1;
    }
    const QJsonObject v = doc.object();
    for (const QString& key : v.keys())
        if (!kHeaderKeys.contains(key)) {
            printError(path + QStringLiteral(": unknown key ") + key);
            return 1;
        }
    if (!openInstallation(inv))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    if (!logInForChange(inv.s, user, kDailyWork, kVoucherEntry))
        return 1;

    VoucherDraft draft;
    draft.dirty = true;
    // A missing header key reads as 0, and pzh 0 asks for the next free number when adding.
    draft.header = VoucherHeader{v.value(QStringLiteral("year")).toInt(), v.value(QStringLiteral("month")).toInt(),
                                 v.value(QStringLiteral("day")).toInt(), v.value(QStringLiteral("pzh")).toInt(),
                                 v.value(QStringLiteral("fjs")).toInt()};
    // The stored voucher is looked up by the year, month and pzh given in the file.
    if (modify) {
        draft.state = EditState::Modifying;
        draft.loaded = LoadVoucher(set.dbname, draft.header.year, draft.header.month, draft.header.pzh,
                                   VoucherLinesInEntryOrder(inv.s.app.settingsFile()));
        if (!draft.loaded.exists())
            return refused(inv, QStringLiteral("no voucher %1-%2 number %3")
                                    .arg(draft.header.year)
                                    .arg(draft.header.month)
                                    .arg(draft.header.pzh));
        // The stored header is kept except for day and fjs, which come from the file. For example,
        // day 9 and fjs 2 in the file replace the stored values.
        const VoucherHeader typed = draft.header;
        draft.header = draft.loaded.header;
        draft.header.day = typed.day;
        draft.header.fjs = typed.fjs;
    } else {
        draft.state = EditState::Adding;
        draft.nextFreeNumber = draft.header.pzh == 0;
    }
    const QJsonArray lines = v.value(QStringLiteral("lines")).toArray();
    // Each JSON line becomes one row of the new grid, in file order.
    for (int r = 0; r < lines.size(); ++r) {
        const QJsonObject line = lines[r].toObject();
        VoucherLineCells row;
        if (line.contains(QStringLiteral("id"))) {
            // The id is compared as text, so 42 matches a stored cell "42". A value that is not a
            // number becomes "0".
            const QString id = QString::number(line.value(QStringLiteral("id")).toInteger());
            const auto stored = std::find_if(draft.loaded.grid.begin(), draft.loaded.grid.end(),
                                             [&](const VoucherLineCells& l) { return l[kColId] == id; });
            if (stored == draft.loaded.grid.end())
                return refused(inv, QStringLiteral("the voucher has no line with id ") + id, CellRef{r, -1});
            // The row starts as a copy of the stored line, and the JSON fields then overwrite only
            // what they name.
            row = *stored;
        }
        QString why;
        if (!putLine(line, row, &why))
            return refused(inv, why, CellRef{r, -1});
        draft.grid.push_back(row);
    }
    if (!draft.grid.empty()) {
        // Fills the rows from their codes. Non-empty text means a row is unusable.
        const QString unusable = CompleteRowsFromCodes(set.dbname, draft.grid);
        if (!unusable.isEmpty()) {
            // The row number is read from the text between the first character and the marker
            // passed to section. It is 1-based, so it is made 0-based for refused, which adds 1
            // back.
            const int row = unusable.mid(1).section(QStringLiteral("行"), 0, 0).toInt();
            return refused(inv, unusable, CellRef{row - 1, -1});
        }
    }

    CollectingPrompt prompt(yes);
    const SaveOutcome o = SaveVoucher(Session{inv.s.app, prompt}, set, draft);
    if (o.result != SaveResult::Saved) {
        // If the outcome has no message, the last thing the prompt said is used. value() gives
        // empty text when nothing was said.
        const QString message = !o.message.isEmpty() ? o.message : prompt.said.value(prompt.said.size() - 1);
        return refused(inv, message, o.at);
    }
    QVariantList ids;
    QStringList idTexts;
    // JSON gets the ids as numbers; text gets them as strings.
    for (const qint64 id : o.ids) {
        ids << id;
        idTexts << QString::number(id);
    }
    inv.out.fields({{QStringLiteral("pzh"), o.pzh},
                    {QStringLiteral("lines"), inv.out.json ? QVariant(ids) : QVariant(idTexts)},
                    {QStringLiteral("notices"), prompt.said}});
    return 0;
}

// Prints one voucher's header, people and totals, and its lines as a table or, in JSON, nested
// under "lines".
int show(const Invocation& inv, QStringList args)
{
    Period p;
    if (!takePeriod(args, p, true) || !onlySetLeft(args))
        return 1;
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    // The line order comes from the settings file, as in the entry window.
    const LoadedVoucher loaded = LoadVoucher(set.dbname, int(p.year), int(p.month), int(p.pzh),
                                             VoucherLinesInEntryOrder(inv.s.app.settingsFile()));
    if (!loaded.exists()) {
        printError(QStringLiteral("no voucher %1-%2 number %3").arg(p.year).arg(p.month).arg(p.pzh));
        return 1;
    }
    const QStringList columns{QStringLiteral("id"),   QStringLiteral("zy"),    QStringLiteral("kjdm"),  QStringLiteral("kjmc"),
                              QStringLiteral("fzdm1"), QStringLiteral("fzmc"),  QStringLiteral("jfje"),  QStringLiteral("dfje"),
                              QStringLiteral("jfsl"), QStringLiteral("jfdj"),  QStringLiteral("dfsl"),  QStringLiteral("dfdj"),
                              QStringLiteral("fzdm2"), QStringLiteral("fzmc2"), QStringLiteral("qtxx1"), QStringLiteral("qtxx2"),
                              QStringLiteral("bz")};
    std::vector<QVariantList> rows;
    QVariantList objects;
    for (const VoucherLineCells& l : loaded.grid) {
        // The values must follow the order of columns, since the JSON object below pairs them by
        // index.
        const QVariantList r{l[kColId].toLongLong(), l[kColZy], l[kColKjdm], l[kColKjmc], l.text(kColFzdm1).toLongLong(),
                             l[kColFzmc], money(l[kColJfje]), money(l[kColDfje]), l.number(kColJfsl), l.number(kColJfdj),
                             l.number(kColDfsl), l.number(kColDfdj), l.text(kColFzdm2).toLongLong(), l[kColFzmc2],
                             l[kColQtxx1], l[kColQtxx2], l[kColBz]};
        rows.push_back(r);
        QVariantMap o;
        for (int i = 0; i < columns.size(); ++i)
            o.insert(columns[i], r[i]);
        objects << o;
    }
    // The totals are summed in cents and divided by 100 for output.
    const VoucherTotals totals = SumVoucher(loaded.grid);
    const VoucherHeader& h = loaded.header;
    QList<QPair<QString, QVariant>> header{{QStringLiteral("year"), h.year},
                                           {QStringLiteral("month"), h.month},
                                           {QStringLiteral("day"), h.day},
                                           {QStringLiteral("pzh"), h.pzh},
                                           {QStringLiteral("fjs"), h.fjs},
                                           {QStringLiteral("zdRen"), loaded.people.zd},
                                           {QStringLiteral("zgRen"), loaded.people.zg},
                                           {QStringLiteral("jzRen"), loaded.people.jz},
                                           {QStringLiteral("shRen"), loaded.people.sh},
                                           {QStringLiteral("IsAuto"), loaded.isAuto},
                                           {QStringLiteral("debit"), double(totals.debitCents) / 100.0},
                                           {QStringLiteral("credit"), double(totals.creditCents) / 100.0}};
    if (inv.out.json) {
        header.append({QStringLiteral("lines"), objects});
        inv.out.fields(header);
    } else {
        inv.out.fields(header);
        inv.out.table(columns, rows);
    }
    return 0;
}

// One row per voucher of the month, with its totals in units.
int list(const Invocation& inv, QStringList args)
{
    Period p;
    if (!takePeriod(args, p, false) || !onlySetLeft(args))
        return 1;
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    std::vector<QVariantList> rows;
    for (const VoucherSummary& v : ListVouchers(set.dbname, int(p.year), int(p.month)))
        rows.push_back({v.pzh, v.day, v.fjs, v.firstSummary, double(v.debitCents) / 100.0, double(v.creditCents) / 100.0,
                        v.maker, v.isAuto});
    inv.out.table({QStringLiteral("pzh"), QStringLiteral("day"), QStringLiteral("fjs"), QStringLiteral("zy"), QStringLiteral("debit"),
                   QStringLiteral("credit"), QStringLiteral("zdRen"), QStringLiteral("IsAuto")},
                  rows);
    return 0;
}

// Deletes one voucher after the operator logs in. --yes is passed to the prompt.
int remove(const Invocation& inv, QStringList args)
{
    const bool yes = args.removeAll(QStringLiteral("--yes")) > 0;
    const QString user = takeOption(args, QStringLiteral("--user"));
    Period p;
    if (!takePeriod(args, p, true) || !onlySetLeft(args))
        return 1;
    if (!openInstallation(inv))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set) || !logInForChange(inv.s, user, kDailyWork, kVoucherEntry))
        return 1;
    // The voucher is loaded even if it does not exist, and DeleteVoucher decides the result.
    const LoadedVoucher loaded = LoadVoucher(set.dbname, int(p.year), int(p.month), int(p.pzh),
                                             VoucherLinesInEntryOrder(inv.s.app.settingsFile()));
    CollectingPrompt prompt(yes);
    const DeleteResult r = DeleteVoucher(Session{inv.s.app, prompt}, set, loaded);
    // Indexed by the DeleteResult value, so this order must follow that enum's.
    const QStringList names{QStringLiteral("deleted"), QStringLiteral("cancelled"), QStringLiteral("refused"), QStringLiteral("empty")};
    inv.out.fields({{QStringLiteral("result"), names[int(r)]}, {QStringLiteral("notices"), prompt.said}});
    return r == DeleteResult::Deleted ? 0 : 1;
}

// Prints the highest voucher number of the month plus one. For example, highest 7 gives pzh 8.
int next(const Invocation& inv, QStringList args)
{
    Period p;
    if (!takePeriod(args, p, false) || !onlySetLeft(args))
        return 1;
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    inv.out.fields({{QStringLiteral("pzh"), HighestVoucherNumber(set.dbname, int(p.year), int(p.month)) + 1}});
    return 0;
}

// Prints an account's (or an auxiliary account's) six balance amounts for the month, plus six
// quantities where they are kept.
int balance(const Invocation& inv, QStringList args)
{
    const QString code = takeOption(args, QStringLiteral("--code")).trimmed();
    qint64 auxId = 0;
    Period p;
    // --aux is optional and stays 0 when it is absent.
    if (!takeNumber(args, QStringLiteral("--aux"), auxId, false) || !takePeriod(args, p, false) || !onlySetLeft(args))
        return 1;
    if (code.isEmpty()) {
        printError(kUsage);
        return 1;
    }
    if (!openInstallation(inv, StartupMode::ReadOnly))
        return 1;
    AccountSetContext set;
    if (!takeAccountSet(inv.s, args, set))
        return 1;
    // The account and auxiliary account checked and described as a voucher line would be.
    VoucherGrid probe(1);
    probe[0][kColKjdm] = code;
    probe[0][kColFzdm1] = QString::number(auxId);
    const QString unusable = CompleteRowsFromCodes(set.dbname, probe);
    // Only the text after the first marker character is shown, with no cell.
    if (!unusable.isEmpty())
        return refused(inv, unusable.section(QStringLiteral("："), 1, -1));
    const int sx = probe[0].text(kColSx).toInt();
    // Quantities are shown only for an auxiliary id above 0, and only when sx is 4 or 14 or fzsx
    // is 1.
    const bool quantities = auxId > 0 && (sx == 4 || sx == 14 || probe[0].text(kColFzsx).toInt() == 1);
    const LineBalance b = ReadLineBalance(set.dbname, code, auxId, int(p.year), int(p.month));
    const char* names[6] = {"year_opening", "month_debit", "month_credit", "year_debit", "year_credit", "month_end"};
    QList<QPair<QString, QVariant>> out;
    // Amounts are held in cents, so /100. Quantities are divided by 10000, so 25000 prints as 2.5.
    for (int i = 0; i < 6; ++i)
        out.append({QString::fromLatin1(names[i]), double(b.amount[i]) / 100.0});
    if (quantities)
        for (int i = 0; i < 6; ++i)
            out.append({QString::fromLatin1(names[i]) + QStringLiteral("_quantity"), double(b.quantity[i]) / 10000.0});
    inv.out.fields(out);
    return 0;
}

} // namespace

// The first argument selects the action, and check is handed to verbVoucherCheck with the
// remaining arguments.
int verbVoucher(const Invocation& inv)
{
    QStringList args = inv.args;
    const QString action = args.isEmpty() ? QString() : args.takeFirst();
    if (action == QLatin1String("save"))
        return save(inv, args);
    if (action == QLatin1String("show"))
        return show(inv, args);
    if (action == QLatin1String("list"))
        return list(inv, args);
    if (action == QLatin1String("delete"))
        return remove(inv, args);
    if (action == QLatin1String("next"))
        return next(inv, args);
    if (action == QLatin1String("balance"))
        return balance(inv, args);
    if (action == QLatin1String("check"))
        return verbVoucherCheck(inv, args);
    printError(kUsage);
    return 1;
}

} // namespace korvel::cli
