// functions: the report functions a formula can call, as the function list window shows them.
#include "cli/Verbs.h"

#include "reports/FunctionList.h"

namespace korvel::cli {

int verbFunctions(const Invocation& inv)
{
    if (!noUnknownArguments(inv.args, QStringLiteral("usage: korvel-cli functions")))
        return 1;
    const QStringList columns = {QStringLiteral("number"),  QStringLiteral("formula"), QStringLiteral("time"),
                                 QStringLiteral("content"), QStringLiteral("common"),  QStringLiteral("remark")};
    std::vector<QVariantList> rows;
    for (const FunctionListRow& r : ReportFunctionList())
        rows.push_back({r.number, r.formula, r.time, r.content, r.common, r.remark});
    inv.out.table(columns, rows);
    return 0;
}

} // namespace korvel::cli
