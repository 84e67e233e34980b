#pragma once
// Closing a month: the automatic vouchers written again, the gaps in the voucher numbers closed
// on request, next year's opening rows at December, the month's report, and the bookkeeping
// period moved to the month after. Everything one account set's closing writes commits together
// or not at all; the report is put in place only after that commit.
#include "foundation/AppContext.h"
#include "foundation/Periods.h"
#include "reports/ReportGeneration.h"
#include "vouchers/AutoVouchers.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

enum class PeriodEndStatus { Ok, Skipped, Failed };
QString PeriodEndStatusName(PeriodEndStatus status);  // "ok", "skipped", "failed"

struct PeriodEndRequest {
    int year = 0, month = 0;
    bool renumber = false;  // close the gaps in the month's voucher numbers first
};

// What the closing of one account set did.
struct PeriodEndOutcome {
    qint64 id = 0;
    QString set;                          // the account set's name
    PeriodEndStatus status = PeriodEndStatus::Skipped;
    QString reason;                       // why it was skipped or failed
    QList<GeneratedAutoVoucher> autoVouchers;
    bool renumbered = false;              // voucher numbers changed
    int openingRows = 0;                  // next year's yeGL rows written (December)
    ReportGeneration report;              // output and sheets when a report was placed
    Period period;                        // the bookkeeping period afterwards
    QStringList memo;                     // this account set's lines of the memo
    double seconds = 0;
};

// A whole run over the ticked account sets.
struct PeriodEndRun {
    QList<PeriodEndOutcome> sets;
    QStringList memo;  // every set's lines and the closing lines
    bool failed = false;
    double seconds = 0;
};

using PeriodEndProgress = std::function<void(const QString& caption, int done, int total)>;

// The memo of the window before any run.
QStringList PeriodEndIntroduction();

// Closes (request.year, request.month) for the registered account set id. Validation failures
// skip it with the memo lines saying why; an earlier month asks for the operator's password. A
// database failure rolls everything of this set back and reports it failed.
PeriodEndOutcome ClosePeriod(const Session& s, qint64 id, const PeriodEndRequest& request, const PeriodEndProgress& progress = {});

// The memo so far, handed on after each account set and once more before the final message, so
// that a window shows it line by line and whole before the message.
using PeriodEndMemo = std::function<void(const QStringList& memo)>;

// Closes the month for every account set of ids in turn, then adds the closing lines and shows
// the final message (saying so when any set failed). Nothing ticked: says so and does nothing.
PeriodEndRun RunPeriodEnd(const Session& s, const QList<qint64>& ids, const PeriodEndRequest& request,
                          const PeriodEndProgress& overall = {}, const PeriodEndProgress& part = {},
                          const PeriodEndMemo& memo = {});

} // namespace korvel
