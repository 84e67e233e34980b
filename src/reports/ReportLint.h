#pragma once
// Checks a report definition before it is delivered or used: every formula cell must parse, call
// only functions the program has, and name only account codes of the account set's chart.
#include <QList>
#include <QSet>
#include <QString>

namespace korvel {

struct LintFinding {
    QString sheet;
    QString cell;     // "B7"
    QString formula;  // the cell's text
    QString problem;
};

// The findings in sheet, column, row order; *error is set (and nothing found) when the workbook
// cannot be read.
QList<LintFinding> LintReportDefinition(const QString& workbook, const QSet<QString>& chartCodes, QString* error);

} // namespace korvel
