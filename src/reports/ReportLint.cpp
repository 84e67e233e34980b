#include "reports/ReportLint.h"

#include "excel/CellRef.h"
#include "excel/XlsxReader.h"
#include "reports/FormulaText.h"
#include "reports/ReportFormula.h"
#include "reports/ReportFunctions.h"

#include <map>

namespace korvel {

namespace {

// A code names the accounts it begins (a shortened code covers a group of the chart).
bool NamesChartAccounts(const QString& code, const QSet<QString>& chartCodes)
{
    if (chartCodes.contains(code))
        return true;
    for (const QString& dm : chartCodes)
        if (dm.startsWith(code))
            return true;
    return false;
}

// The problems of one formula (the text after "?"), in the order they are found.
QStringList FormulaProblems(const QString& formula, const QSet<QString>& chartCodes)
{
    QStringList problems;
    if (formula.size() >= kMaxFormulaLength)
        problems << QStringLiteral("公式超过 %1 个字符，会被截断").arg(kMaxFormulaLength);
    const QString syntax = CheckFormulaSyntax(NormaliseFormula(formula));
    if (!syntax.isEmpty())
        return problems << syntax;
    if (!SequenceKindsOf(formula).isEmpty())
        return problems;
    // Every call answers 1, so the arithmetic runs as it will on real figures.
    const FormulaValue v = EvaluateFormula(
        [&](const QString& name, const QStringList& args, QString& value) {
            if (!IsReportFunctionName(name))
                problems << QStringLiteral("没有这个函数：") + name;
            for (QString code : AccountCodeArguments(name, args)) {
                if (code.endsWith(QLatin1Char('*')))
                    code.chop(1);
                if (!code.isEmpty() && !NamesChartAccounts(code, chartCodes))
                    problems << QStringLiteral("科目代码不在会计科目表中：") + code;
            }
            value = QStringLiteral("1");
            return true;
        },
        formula);
    if (!v.error.isEmpty())
        problems << v.error;
    problems.removeDuplicates();
    return problems;
}

} // namespace

QList<LintFinding> LintReportDefinition(const QString& workbook, const QSet<QString>& chartCodes, QString* error)
{
    QList<LintFinding> findings;
    const auto book = excel::ReadXlsx(workbook, error);
    if (!book)
        return findings;
    for (const excel::XlsxSheet& sheet : book->sheets) {
        // Column by column, as the report run visits them.
        std::map<std::pair<int, int>, QString> formulas;
        for (const auto& [at, cell] : sheet.cells) {
            const QString text = sheet.text(at.first, at.second);
            if (sheet.formula(at.first, at.second).isEmpty() && FormulaOfCell(text))
                formulas[{at.second, at.first}] = text;
        }
        for (const auto& [at, text] : formulas) {
            const QString formula = text.trimmed().mid(1);
            for (const QString& problem : FormulaProblems(formula, chartCodes))
                findings.push_back({sheet.name, excel::ColumnLetters(at.first) + QString::number(at.second), text, problem});
        }
    }
    return findings;
}

} // namespace korvel
