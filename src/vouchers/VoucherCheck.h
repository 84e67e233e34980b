#pragma once
// Checking account sets before a period-end: the chart, the auxiliary accounts, the opening rows,
// the period-end definitions and the vouchers of a range of months. Findings go into a memo ("▲"
// an error, "△" a hint, "☆" a repair done); faults that can be mended without losing anything are
// repaired, each kind of repair in a transaction of its own.
#include "foundation/AppContext.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

// The optional tests, as cw.ini [RunParams] switches them ("0", the default, is on).
struct VoucherCheckSwitches {
    bool categoryDirection = true;  // CheckKjkm_LbFx
    bool carryForwardAccounts = true;  // CheckQmjz_kjkm
    bool carryForwardOrder = true;  // CheckQmjz_order
    bool emptySummaries = true;     // CheckQmjz_zy
    bool multiDebitCredit = true;   // CheckMultiJD
    bool incomeExpenseSide = true;  // CheckSzkm_fx
    bool closedMonthsBalance = true;  // CheckSzkm_jdph
    bool closedNoBalance = true;    // CheckSzkm_ye0
};
VoucherCheckSwitches ReadVoucherCheckSwitches(const QString& settingsFile);

struct VoucherCheckRequest {
    int year = 0, fromMonth = 1, toMonth = 12;
    bool basic = true;     // the chart, auxiliary accounts, openings, definitions and report too
    bool renumber = false; // close the gaps in the voucher numbers of the months
    VoucherCheckSwitches switches;
};

enum class VoucherCheckStatus { Ok, Failed };
QString VoucherCheckStatusName(VoucherCheckStatus status);  // "ok", "failed"

// What the check of one account set found and did.
struct VoucherCheckOutcome {
    qint64 id = 0;
    QString set;
    VoucherCheckStatus status = VoucherCheckStatus::Ok;  // failed: not checked, or a repair rolled back
    int errors = 0, hints = 0, repairs = 0;              // its ▲, △ and ☆ lines
    QStringList memo;
    double seconds = 0;
};

struct VoucherCheckRun {
    QList<VoucherCheckOutcome> sets;
    QStringList memo;  // the heading, every set's lines and the closing line
    bool failed = false;
    int errors = 0;
    double seconds = 0;
};

using VoucherCheckProgress = std::function<void(const QString& caption, int done, int total)>;
using VoucherCheckMemo = std::function<void(const QStringList& memo)>;

// The memo of the window before any run.
QStringList VoucherCheckIntroduction();

// Checks one registered account set.
VoucherCheckOutcome CheckAccountSet(const Session& s, qint64 id, const VoucherCheckRequest& request,
                                    const VoucherCheckProgress& progress = {});

// Checks every account set of ids in turn, handing the memo so far on after each. Nothing ticked:
// says so and does nothing.
VoucherCheckRun RunVoucherCheck(const Session& s, const QList<qint64>& ids, const VoucherCheckRequest& request,
                                const VoucherCheckProgress& overall = {}, const VoucherCheckProgress& part = {},
                                const VoucherCheckMemo& memo = {});

} // namespace korvel
