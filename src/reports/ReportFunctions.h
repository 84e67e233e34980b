#pragma once
// The financial data functions report formulas call: account amounts and balances by item code,
// month figures, auxiliary accounts' amounts, quantities and prices, cash and account flows,
// account names, unit and period texts, and the per-row functions of sequence formulas.
#include "reports/ReportFormula.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace korvel {

class Connection;

// What every function of a run reads.
struct ReportContext {
    QString database;           // the account set's file
    QString dwmc, dwzg, dwkj;   // unit name, unit head, chief accountant
    int year = 0, month = 0;    // the report period
    int m1 = 1, m2 = 1;         // the range of months (起止月)
    int beginYear = 0, beginMonth = 0;
    QStringList monetaryCodes;  // dm of the accounts with hb set, in table order
};

// The monetary account codes of a books file, for ReportContext. Throws DbError.
QStringList ReadMonetaryCodes(const Connection& books);

// Whether a report formula can call a function of that name (upper-cased).
bool IsReportFunctionName(const QString& upperName);
// The account code patterns a call's arguments name, as written (a trailing "*" kept).
QStringList AccountCodeArguments(const QString& upperName, const QStringList& args);

// One run of reports: the result sets of the report period are read once, on the caller's
// connection, and every call is answered from them (other periods are read when asked).
class ReportFunctions {
public:
    ReportFunctions(const Connection& books, const ReportContext& context);
    ~ReportFunctions();
    ReportFunctions(const ReportFunctions&) = delete;
    ReportFunctions& operator=(const ReportFunctions&) = delete;

    bool call(const QString& upperName, const QStringList& args, QString& value);
    // This run as the evaluator's caller (valid while the run lives).
    ReportFunctionCaller caller();

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace korvel
