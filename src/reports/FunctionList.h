#pragma once
// The list of report functions shown to users (财务公式一览表) and printed by korvel-cli: what to
// type, which period and which figure each form gives.
#include <QString>
#include <vector>

namespace korvel {

struct FunctionListRow {
    QString number;   // "001"…
    QString formula;  // as typed after the leading "? "
    QString time;     // 提取时间
    QString content;  // 提取内容
    QString common;   // "常用" or empty
    QString remark;
};

// The rows in their order, built once.
const std::vector<FunctionListRow>& ReportFunctionList();

} // namespace korvel
