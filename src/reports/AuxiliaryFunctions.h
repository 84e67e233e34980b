#pragma once
// The functions on one auxiliary account (辅助金额, 辅助数量, 辅助单价) and the per-row functions of
// the auxiliary sequences (辅助科目名称序列 … 辅助科目单价序列, their 横向 forms and the kind-2 forms).
#include "reports/ReportFunctions.h"

namespace korvel {

class AuxiliaryFunctions {
public:
    AuxiliaryFunctions(const Connection& books, const ReportContext& context);
    ~AuxiliaryFunctions();
    // handled: whether the name is one of these functions; the result is that of the call.
    bool call(const QString& upperName, const QStringList& args, QString& value, bool& handled);
    static bool handles(const QString& upperName);
    // The account code the arguments of a call name (辅助金额/数量/单价: the first), else none.
    static QStringList accountCodes(const QString& upperName, const QStringList& args);

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

} // namespace korvel
