#pragma once
// The report formula language: a cell whose trimmed text begins with "?" (or "？") is a formula;
// its text is normalised, checked, reduced by rewriting (parentheses, then * and /, then + and -)
// and its function calls are replaced by the values the financial data functions give.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace korvel {

class Connection;

// Runs one function: its name upper-cased, its arguments split at "," with quotes dropped. False
// when the function failed with an error; a name no function has succeeds with an empty value.
using ReportFunctionCaller = std::function<bool(const QString& upperName, const QStringList& args, QString& value)>;

struct FormulaValue {
    QString value;
    QString error;  // empty on success
};

// Spaces dropped, full-width brackets, commas, quotes, signs and digits made plain, doubled signs
// folded ("--" → "-", "+-" → "-", …) until none is left.
QString NormaliseFormula(const QString& text);
// The first syntax fault of a normalised formula ("括号不匹配", "非法字串：…"), empty when none.
QString CheckFormulaSyntax(const QString& normalised);
// Reduces the arithmetic of the text in place, leaving names and kept argument lists as text.
// False on an arithmetic failure.
bool ReduceArithmetic(QString& text);

// Splits one call token into name and arguments and runs it.
bool CallReportFunction(const ReportFunctionCaller& functions, const QString& token, QString& value);
// A single formula (the text after "?").
FormulaValue EvaluateFormula(const ReportFunctionCaller& functions, const QString& formula);

enum class SequenceKind { Auxiliary, Auxiliary2, Account };
// The kinds a formula text is evaluated as (none for a single formula).
QList<SequenceKind> SequenceKindsOf(const QString& formula);

struct SequenceValues {
    QStringList rows;
    QString error;
};
// What a sequence's row sets are read from: the account set's books (on the caller's connection,
// so that a run inside a transaction sees its own writes) and the report year.
struct SequenceSource {
    const Connection* books = nullptr;
    int year = 0;
};
// Each row calls every sequence function of the formula with the row key first (the account
// code dm, or the auxiliary account id) and then its canonical arguments:
//   会计科目代码/名称/方向序列(key)                 会计科目金额序列(key, 取数代号, 取数月份)
//   辅助科目名称/备注/计量单位序列[2](key)          辅助科目金额/数量/单价[横向]序列(key, account code, item code)
//   辅助科目金额/数量/单价[横向]序列2(key, 取数科目 or "z", 取数代号, 取数月份)
// with the defaults 6 for 取数代号 and 0 for 取数月份; the name is passed on as written, upper-cased.
// progress(done, total, caption): called once with total before the rows and once per row; may be empty.
using SequenceProgress = std::function<void(int done, int total, const QString& caption)>;
SequenceValues EvaluateSequence(const ReportFunctionCaller& functions, const SequenceSource& source, SequenceKind kind,
                                const QString& formula, int capacity, const SequenceProgress& progress = {});

// The formula of a cell's text: what follows "?" or "？" when the trimmed text begins with one
// (cut at kMaxFormulaLength), else none.
std::optional<QString> FormulaOfCell(const QString& text);

// What a workbook pass did on one sheet.
struct SheetFormulaCells {
    QString name;
    int formulas = 0;  // formula cells replaced (a sequence counts once)
    int errors = 0;    // of them, those that got "(公式错误)"
};

// Steps once per visited cell of a sheet (numbered from 0): done of total, where total is the
// sheet's (last row + 15) × (last column + 10).
using FormulaPassProgress = std::function<void(int sheet, int done, int total)>;

// Replaces every formula cell of every sheet of a workbook by its value, written through the
// patcher (styles kept, numbers as numbers). With cells, says per sheet what was replaced.
// Empty on success, else why the workbook could not be read or written (nothing written then).
QString ApplyReportFormulas(const ReportFunctionCaller& functions, const SequenceSource& source, const QString& workbook,
                            const FormulaPassProgress& progress = {}, QList<SheetFormulaCells>* cells = nullptr);

} // namespace korvel
