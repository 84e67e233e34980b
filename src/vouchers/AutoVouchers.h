#pragma once
// The vouchers a period-end writes from the account set's definitions (pzAutoMcGL2, pzAutoDyGL2):
// user-defined vouchers whose amounts are report formulas, the cost of sales, carry-forwards of
// balances or movements, and depreciation.
#include "reports/ReportFunctions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel {

class Connection;

// Who the generated lines name: zdRen the operator; shRen, jzRen, zgRen the account set's dwsh,
// dwjz, dwzg.
struct AutoVoucherPeople {
    QString maker, checker, bookkeeper, head;
};

struct GeneratedAutoVoucher {
    int pzh = 0;
    QString zy;
    int lines = 0;
    qint64 debitCents = 0, creditCents = 0;
};

struct AutoVoucherResult {
    QList<GeneratedAutoVoucher> vouchers;  // in number order
    QStringList memo;                       // the lines for the period-end memo
};

using AutoVoucherProgress = std::function<void(const QString& caption, int done, int total)>;

// Deletes the automatic vouchers of context.year/context.month and writes them again from the
// definitions, numbered on from the month's last manual voucher. Runs on books inside the
// caller's transaction and begins none of its own: a database failure throws DbError and the
// caller rolls back. Formula amounts are evaluated on context (prepared again after each
// user-defined voucher, on the same connection, so later definitions see it).
AutoVoucherResult GenerateAutomaticVouchers(Connection& books, const ReportContext& context, const AutoVoucherPeople& people,
                                            const AutoVoucherProgress& progress = {});

// What the period-end memo says when the generation failed on the database (DbError).
QStringList AutoVoucherFailureLines();

} // namespace korvel
