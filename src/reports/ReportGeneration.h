#pragma once
// A month's report workbook generated from the account set's report definition: the definition
// is copied, every formula cell of the copy replaced by its value, and the copy put in place of
// the month's earlier report only when all of that worked.
#include "reports/ReportFormula.h"
#include "reports/ReportFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QTemporaryFile;

namespace korvel {

struct ReportGeneration {
    bool written = false;       // the month's report was written (it may be blank)
    QString output;             // its path
    QList<SheetFormulaCells> sheets;
    QStringList log;            // lines for the period-end log: a missing or blank definition, a failure
    QString error;              // why no report was written; empty when one was
};

// progress(caption, done, total): caption "报表" + sheet number + "：", steps per visited cell.
using GenerationProgress = std::function<void(const QString& caption, int done, int total)>;

// A month's report built in a work file of the report folder, not yet in place: a period-end
// builds it inside its transaction and places it only once that has committed. Dropping it
// removes the work file.
class MonthReport {
public:
    explicit MonthReport(ReportGeneration result, std::unique_ptr<QTemporaryFile> work = {});
    MonthReport(MonthReport&&) noexcept;
    ~MonthReport();
    // What was built; written stays false until place() succeeded.
    const ReportGeneration& result() const { return result_; }
    bool built() const { return work_ != nullptr; }
    // Renames the work file over the month's report. False when there is nothing built or the
    // rename failed (said in result().error and its log).
    bool place();

private:
    ReportGeneration result_;
    QString output_;
    std::unique_ptr<QTemporaryFile> work_;
};

// Builds the report of context.year/context.month as GenerateMonthReport does, without placing it.
MonthReport BuildMonthReport(const Connection& books, const ReportContext& context, qint64 id, const QString& dataRoot,
                             const QString& reportFolder, const GenerationProgress& progress = {});

// Generates the report of context.year/context.month for account set id from
// dataRoot + ReportDefinitionFileName(id) into reportFolder + GeneratedReportFileName(…).
// books is the account set's connection: a period-end run passes the one holding its
// transaction, so the figures include what it has just written. context carries the unit, the
// people, the range of months and the monetary accounts.
ReportGeneration GenerateMonthReport(const Connection& books, const ReportContext& context, qint64 id,
                                     const QString& dataRoot, const QString& reportFolder,
                                     const GenerationProgress& progress = {});

} // namespace korvel
