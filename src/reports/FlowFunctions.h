#pragma once
// Cash inflow and outflow (本年本月现金流入 …, CASHIN…, period codes 11–14, 16, 21–25) and the flow
// between two accounts (本年本月科目流动 …, FLOW…).
#include "reports/ReportFunctions.h"

namespace korvel {

class FlowFunctions {
public:
    FlowFunctions(const Connection& books, const ReportContext& context);
    ~FlowFunctions();
    // handled: whether the name is one of these functions; the result is that of the call.
    bool call(const QString& upperName, const QStringList& args, QString& value, bool& handled);
    static bool handles(const QString& upperName);
    // The account code patterns the arguments of a call of one of these functions name.
    static QStringList accountCodes(const QString& upperName, const QStringList& args);

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace korvel
