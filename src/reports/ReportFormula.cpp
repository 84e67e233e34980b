// Sequence formulas (one value per account or auxiliary account, written into consecutive
// cells) and the pass that fills a workbook's formula cells.
#include "reports/ReportFormula.h"

#include "reports/FormulaText.h"

#include "database/Database.h"
#include "excel/XlsxPatcher.h"
#include "excel/XlsxReader.h"

#include <algorithm>
#include <map>
#include <optional>

namespace korvel {

namespace {

// `kMaxRows` caps the rows of one sequence and is the default row limit. `kMaxSequenceTokens` caps
// how many calls of a formula are scanned. `kMaxArguments` caps the positional arguments.
// `kLastAcrossColumn` is the last column that a horizontal sequence writes to.
constexpr int kMaxRows = 3000;
constexpr int kMaxSequenceTokens = 100;
constexpr int kMaxArguments = 200;
constexpr int kLastAcrossColumn = 200;

const QString kSequenceWord = QStringLiteral("序列");

QString CallName(const QString& token)
{
    // The text before the first "(", or the whole token when there is none. For example,
    // "km(1001)" gives "km".
    const int open = token.indexOf(u'(');
    return open < 0 ? token : token.left(open);
}

// The argument text between "(" and ")".
QString ArgumentText(const QString& token)
{
    const int open = token.indexOf(u'(');
    if (open < 0)
        return {};
    // The ")" is searched from the "(" onward. When it is missing, the rest of the token is taken.
    // Both kinds of quote are removed, so quoted and bare arguments read the same.
    const int close = token.indexOf(u')', open);
    QString text = token.mid(open + 1, close < 0 ? -1 : close - open - 1);
    text.remove(u'"');
    text.remove(u'\'');
    return text;
}

QStringList PositionalArguments(const QString& token)
{
    const QString text = ArgumentText(token);
    // Empty argument text gives no arguments, not one empty argument. "(1,,2)" gives "1", "" and
    // "2".
    return text.isEmpty() ? QStringList() : text.split(u',').mid(0, kMaxArguments);
}

// The value written after "keyword=", up to the next "," (empty when the keyword is not there).
QString Keyword(const QString& arguments, const QStringList& keywords)
{
    // The keywords are tried in the order given, and the first one found wins. Callers list longer
    // keywords before shorter ones that appear inside them. For example, "科目代码=" occurs inside
    // "取数科目代码=". With "过滤科目=1001,取数级别=2", the keyword "取数级别" gives "2".
    for (const QString& keyword : keywords) {
        const int at = arguments.indexOf(keyword + u'=');
        if (at < 0)
            continue;
        const int from = at + keyword.size() + 1;
        const int comma = arguments.indexOf(u',', from);
        return arguments.mid(from, comma < 0 ? -1 : comma - from);
    }
    return {};
}

// Account codes of a kind-2 "过滤科目": separated by "或" or ",", running on to the next keyword.
QStringList FilterCodes(const QString& arguments)
{
    const QString keyword = QStringLiteral("过滤科目=");
    const int at = arguments.indexOf(keyword);
    if (at < 0)
        return {};
    QStringList codes;
    // Parts are read until one contains "=", which means the next keyword has started. At most 15
    // codes are kept. "过滤科目=1001或1002,5101,过滤行数=10" gives 1001, 1002 and 5101.
    for (const QString& part : arguments.mid(at + keyword.size()).split(u',')) {
        if (part.contains(u'='))
            break;
        for (const QString& code : part.split(QStringLiteral("或")))
            if (!code.isEmpty() && codes.size() < 15)
                codes.append(code);
    }
    return codes;
}

bool IsAmountKind(const QString& name)
{
    return name.contains(QStringLiteral("金额")) || name.contains(QStringLiteral("数量")) || name.contains(QStringLiteral("单价"));
}

int NumberOr(const QString& text, int otherwise)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : otherwise;
}

// A row limit as the auxiliary sequences read it.
int RowLimit(const QStringList& args, int index)
{
    if (index >= args.size() || args[index].trimmed().isEmpty())
        return kMaxRows;
    // A missing or blank limit means `kMaxRows`. Unparsable text means 2000. Zero, a negative
    // number or anything above `kMaxRows` means `kMaxRows`. So "abc" gives 2000, "0" gives 3000
    // and "50" gives 50.
    const int n = NumberOr(args[index], 2000);
    return n <= 0 || n > kMaxRows ? kMaxRows : n;
}

int CategoryOfWord(const QString& word)
{
    // An unknown word gives 0, which makes `ReadRowSet` return no rows.
    static const std::map<QString, int> kCategories = {
        {QStringLiteral("户头"), 1}, {QStringLiteral("实物"), 3},  {QStringLiteral("项目"), 5},
        {QStringLiteral("部门"), 6}, {QStringLiteral("单位"), 7}, {QStringLiteral("固定资产"), 13}};
    const auto it = kCategories.find(word.trimmed());
    return it == kCategories.end() ? 0 : it->second;
}

// The auxiliary category of the first last-level account under a code.
int CategoryOfAccount(const Connection& books, const QString& code)
{
    // Rows come in `sx`, `dm` order. The first one whose code starts with the given code (ignoring
    // case) decides the result. Three `sx` values are remapped before returning, and the rest are
    // returned as they are.
    Statement q(books, QStringLiteral("select dm,sx from kjkmGL where mj<>0 and sx>0 order by sx,dm"));
    while (q.step()) {
        if (!q.value(0).toString().startsWith(code, Qt::CaseInsensitive))
            continue;
        const int sx = q.value(1).toInt();
        return sx == 2 ? 1 : sx == 4 ? 3 : sx == 14 ? 13 : sx;
    }
    return 0;
}

// Auxiliary accounts used in the years (first, last] under any of the codes (all when none).
QStringList AuxiliaryRows(const Connection& books, int firstYearAfter, int lastYear, const QStringList& codes, int category)
{
    QString codeTerms;
    // `?1` and `?2` are the years. Each code takes the next parameter number, starting at `?3`,
    // and that one placeholder is used twice in its own term.
    Params params{firstYearAfter, lastYear};
    if (!codes.isEmpty()) {
        QStringList terms;
        for (const QString& code : codes) {
            params.append(code);
            terms.append(QStringLiteral("substr(kjdm,1,length(?%1))=?%1").arg(params.size()));
        }
        codeTerms = QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + u')';
    }
    const QString used = QStringLiteral("year>?1 and year<=?2") + codeTerms + QStringLiteral(" and fzdm1>0");
    // The union removes duplicates between the balance and voucher rows. The rows are ordered by
    // `bh`, then `py`.
    Statement q(books, QStringLiteral("select a.bh,a.id from (select fzdm1 from yeGL where ") + used
                           + QStringLiteral(" union select fzdm1 from pzGL where ") + used
                           + QStringLiteral(") as b, fzkmGL as a where a.id=b.fzdm1 order by a.bh,a.py"),
                params);
    QStringList rows;
    while (q.step())
        if (category == 0 || q.value(0).toInt() == category)
            rows.append(q.value(1).toString());
    return rows;
}

// Accounts below a code (the code itself excluded) down to a level, by code.
QStringList AccountRows(const Connection& books, const QString& under, int level)
{
    Statement q(books, QStringLiteral("select id,dm,mc,jc,mj,lb,fx,sx from kjkmGL order by dm"));
    const QString upper = under + u'z';
    QStringList rows;
    while (q.step()) {
        const QString dm = q.value(1).toString();
        // A code is kept when it sorts above `under` and at or below `under` + "z", ignoring case.
        // This keeps the codes that extend `under` and leaves out `under` itself. An empty `under`
        // keeps everything.
        if (!under.isEmpty()
            && (dm.compare(under, Qt::CaseInsensitive) <= 0 || dm.compare(upper, Qt::CaseInsensitive) > 0))
            continue;
        // Column 3 (`jc`) is compared with the level. A level of 0 or below keeps all levels.
        if (level > 0 && q.value(3).toInt() > level)
            continue;
        rows.append(dm);
    }
    return rows;
}

// One sequence call: its name and the arguments that follow the row key.
struct SequenceCall {
    QString name;
    // The arguments placed after the row key when each row's call is built.
    QStringList canonical;
};

struct RowSet {
    QStringList keys;
    int limit = kMaxRows;
    QString error;
};

SequenceCall CanonicalCall(SequenceKind kind, const QString& token)
{
    SequenceCall call{CallName(token), {}};
    // Name sequences need only the row key, so they get no extra arguments.
    if (!IsAmountKind(call.name))
        return call;
    const QString arguments = ArgumentText(token);
    const auto keywordOr = [&](const QStringList& keywords, const QString& otherwise) {
        const QString value = Keyword(arguments, keywords);
        return value.isEmpty() ? otherwise : value;
    };
    // The defaults are item 6 and month shift 0. An Account call written with "取数代号=2" becomes
    // {"2","0"}. For row 1001 it is then called as "…(1001,2,0)".
    const QString item = keywordOr({QStringLiteral("取数代号")}, QStringLiteral("6"));
    const QString shift = keywordOr({QStringLiteral("取数月份")}, QStringLiteral("0"));
    switch (kind) {
    case SequenceKind::Account:
        call.canonical = {item, shift};
        break;
    case SequenceKind::Auxiliary: {
        const QStringList args = PositionalArguments(token);
        // Only the first two positional arguments (account code and item) are passed on. The row
        // limit and the codes only choose the rows.
        call.canonical = {args.value(0), args.value(1)};
        break;
    }
    case SequenceKind::Auxiliary2:
        call.canonical = {keywordOr({QStringLiteral("取数科目代码"), QStringLiteral("取数科目"), QStringLiteral("科目代码")},
                                    QStringLiteral("z")),
                          item, shift};
        break;
    }
    return call;
}

RowSet ReadRowSet(const SequenceSource& source, SequenceKind kind, const QString& token)
{
    RowSet set;
    // Only the first sequence call of a formula is read here. Every other sequence call in the
    // same formula uses these rows.
    const QString name = CallName(token);
    const QString arguments = ArgumentText(token);
    switch (kind) {
    case SequenceKind::Account:
        set.keys = AccountRows(*source.books, Keyword(arguments, {QStringLiteral("过滤科目")}),
                               NumberOr(Keyword(arguments, {QStringLiteral("取数级别")}), 0));
        break;
    case SequenceKind::Auxiliary: {
        const QStringList args = PositionalArguments(token);
        const bool amounts = IsAmountKind(name);
        // Amount forms need an account code and an item. Name forms need only the kind word.
        if (args.size() < (amounts ? 2 : 1)) {
            set.error = QStringLiteral("参数太少");
            return set;
        }
        const int countAt = amounts ? 2 : 1;
        set.limit = RowLimit(args, countAt);
        const int category = amounts ? CategoryOfAccount(*source.books, args[0]) : CategoryOfWord(args[0]);
        if (category != 0)
            set.keys = AuxiliaryRows(*source.books, source.year - 2, source.year, args.mid(countAt + 1), category);
        break;
    }
    case SequenceKind::Auxiliary2: {
        // The one keyword value is wrapped in a list so that `RowLimit` can read it as index 0.
        set.limit = RowLimit({Keyword(arguments, {QStringLiteral("过滤行数")})}, 0);
        // The year count defaults to 2 and is capped at 2. A value of 1 reads only the current
        // year, and 0 or below reads no rows.
        const int years = std::min(NumberOr(Keyword(arguments, {QStringLiteral("过滤年份")}), 2), 2);
        if (years >= 1)
            set.keys = AuxiliaryRows(*source.books, source.year - years, source.year, FilterCodes(arguments), 0);
        break;
    }
    }
    return set;
}

} // namespace

// Control characters count as the spaces around the text.
std::optional<QString> FormulaOfCell(const QString& text)
{
    int from = 0, to = int(text.size());
    // Characters at or below a space are trimmed from both ends. The rest must start with "?" or
    // its full-width form. For example, "  ? km(1001) " gives " km(1001)". The text after the mark
    // is cut to `kMaxFormulaLength`.
    while (from < to && text.at(from) <= u' ')
        ++from;
    while (to > from && text.at(to - 1) <= u' ')
        --to;
    if (from == to || (text.at(from) != u'?' && text.at(from) != u'\uFF1F'))
        return std::nullopt;
    return text.mid(from + 1, std::min(to - from - 1, kMaxFormulaLength));
}

SequenceValues EvaluateSequence(const ReportFunctionCaller& functions, const SequenceSource& source, SequenceKind kind,
                                const QString& formula, int capacity, const SequenceProgress& progress)
{
    // With no room for even one row, nothing is evaluated.
    if (capacity < 1)
        return {{}, QStringLiteral("（传入错误！）")};
    // The upper-cased text is used both for evaluation and for the progress caption.
    const QString upper = formula.left(kMaxFormulaLength).trimmed().toUpper();
    QString text = NormaliseFormula(upper);
    text.replace(u'\uFF1D', u'=');
    const QString fault = CheckFormulaSyntax(text);
    if (!fault.isEmpty())
        return {{}, fault};
    if (!ReduceArithmetic(text))
        return {{}, QStringLiteral("（四则运算出现错误）")};

    // The text as pieces: literal text between the sequence calls, other calls already valued.
    QStringList literals{QString()};
    QList<SequenceCall> calls;
    QString firstSequenceToken;
    int at = 0;
    for (const FormulaToken& token : FormulaCallTokens(text, kMaxSequenceTokens)) {
        const QString tokenText = text.mid(token.start, token.length);
        literals.back() += QStringView(text).mid(at, token.start - at);
        at = token.start + token.length;
        if (tokenText.contains(kSequenceWord)) {
            if (firstSequenceToken.isEmpty())
                firstSequenceToken = tokenText;
            calls.append(CanonicalCall(kind, tokenText));
            literals.append(QString());
        } else {
            literals.back() += EvaluateFormula(functions, tokenText).value;
        }
    }
    literals.back() += QStringView(text).mid(at);

    RowSet set;
    try {
        set = ReadRowSet(source, kind, firstSequenceToken);
    } catch (const DbError& e) {
        return {{}, QString::fromStdString(e.what())};
    }
    if (!set.error.isEmpty())
        return {{}, set.error};
    // With no rows, an Account sequence gives nothing. The other kinds give one empty row, so
    // their formula cell is overwritten with an empty value.
    if (set.keys.isEmpty())
        return {kind == SequenceKind::Account ? QStringList() : QStringList{QString()}, QString()};

    // For example, 500 keys, a limit of 50 and a capacity of 3000 give 50 rows.
    const int count = std::min({int(set.keys.size()), set.limit, capacity, kMaxRows});
    const QString caption = QStringLiteral("↑　正在提取：") + upper;
    if (progress)
        progress(0, count, caption);
    SequenceValues values;
    for (int r = 0; r < count; ++r) {
        QString row = literals[0];
        bool failed = false;
        for (int c = 0; c < calls.size() && !failed; ++c) {
            QString value;
            // The row key goes first, then the canonical arguments. Key 1001 with {"2","0"} gives
            // "name(1001,2,0)".
            const QString call = calls[c].name + u'(' + (QStringList{set.keys[r]} + calls[c].canonical).join(u',') + u')';
            failed = !CallReportFunction(functions, call, value);
            row += value + literals[c + 1];
        }
        // A failed call replaces the whole row with a message. The arithmetic on the assembled row
        // runs only when every call succeeded.
        if (failed)
            row = QStringLiteral("函数计算出错！");
        else if (!ReduceArithmetic(row))
            row = QStringLiteral("四则运算出现错误");
        values.rows.append(row);
        if (progress)
            progress(r + 1, count, caption);
    }
    return values;
}

// The cells are read through the reader and written through the patcher. The sheet is scanned
// column by column over the used range plus 15 rows and 10 columns, so that sequences may spill
// past the used range. Progress is reported once per visited cell.
QString ApplyReportFormulas(const ReportFunctionCaller& functions, const SequenceSource& source, const QString& workbook,
                            const FormulaPassProgress& progress, QList<SheetFormulaCells>* cells)
{
    QString error;
    const auto book = excel::ReadXlsx(workbook, &error);
    if (!book)
        return error;
    excel::XlsxPatcher patcher;
    if (!patcher.open(workbook))
        return patcher.error();

    QList<SheetFormulaCells> counted;
    for (qsizetype s = 0; s < book->sheets.size(); ++s) {
        const excel::XlsxSheet& sheet = book->sheets[s];
        const int target = patcher.sheetIndex(sheet.name);
        const int lastRow = sheet.lastRow + 15, lastColumn = sheet.lastColumn + 10;
        const int total = lastRow * lastColumn;
        int done = 0;
        // Counts are collected per sheet. They reach `*cells` only when the patcher reports no
        // error.
        SheetFormulaCells& count = counted.emplace_back(SheetFormulaCells{sheet.name});
        // Cells written in this pass, which later visits see instead of what was read.
        std::map<std::pair<int, int>, QString> written;
        const auto write = [&](int row, int column, const QString& value) {
            patcher.setCell(target, row, column, value);
            written[{row, column}] = value;
        };
        for (int column = 1; column <= lastColumn; ++column) {
            for (int row = 1; row <= lastRow; ++row) {
                if (progress)
                    progress(static_cast<int>(s), ++done, total);
                const auto over = written.find({row, column});
                // Cells holding a spreadsheet formula are skipped, unless this pass wrote them. A
                // written value that itself starts with "?" is evaluated again when the scan
                // reaches it.
                if (over == written.end() && !sheet.formula(row, column).isEmpty())
                    continue;
                const std::optional<QString> cellFormula =
                    FormulaOfCell(over != written.end() ? over->second : sheet.text(row, column));
                if (!cellFormula)
                    continue;
                const QString& formula = *cellFormula;
                const QList<SequenceKind> kinds = SequenceKindsOf(formula);
                ++count.formulas;
                if (kinds.isEmpty()) {
                    const FormulaValue v = EvaluateFormula(functions, formula);
                    if (!v.error.isEmpty())
                        ++count.errors;
                    // A result of "0" is written as an empty cell.
                    write(row, column, !v.error.isEmpty() ? QStringLiteral("(公式错误)")
                                                          : v.value == QLatin1String("0") ? QString() : v.value);
                    continue;
                }
                bool columnDone = false;
                for (SequenceKind kind : kinds) {
                    const SequenceValues v = EvaluateSequence(functions, source, kind, formula, kMaxRows);
                    if (!v.error.isEmpty()) {
                        ++count.errors;
                        write(row, column, QStringLiteral("(公式错误)"));
                        // A failed kind marks the cell as an error, and the remaining kinds are
                        // still evaluated.
                        continue;
                    }
                    // Only the non-account kinds can run horizontally, and only when the formula
                    // contains "横向". Horizontal writes stop at `kLastAcrossColumn`.
                    const bool across = kind != SequenceKind::Account && NormaliseFormula(formula).contains(QStringLiteral("横向"));
                    for (int i = 0; i < v.rows.size(); ++i) {
                        if (!across)
                            write(row + i, column, v.rows[i]);
                        else if (column + i <= kLastAcrossColumn)
                            write(row, column + i, v.rows[i]);
                    }
                    // A vertical sequence that reaches the scan's last row ends that column's
                    // scan. For example, row 10 plus 3000 rows exceeds a last row of 115.
                    if (!across && row + v.rows.size() >= lastRow)
                        columnDone = true;
                }
                if (columnDone)
                    break;
            }
        }
    }
    // The workbook is saved only when a cell changed. The returned text is empty on success.
    if (patcher.hasChanges())
        patcher.save();
    if (cells && patcher.error().isEmpty())
        *cells = counted;
    return patcher.error();
}

} // namespace korvel
