#pragma once
// Replacing an account set's report definition by the one of a chart system (cwFrm.mdb, zdGL0)
// or of another active account set, after the checks, the question and the password; the old
// definition stays whole until the new one is complete beside it.
#include "foundation/AppContext.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvel {

struct ChartSystem {
    int zdbh = 0;
    QString mc, kjgs;
    QString bbXls;  // the template's bare file name in the data root
    // As the import form lists it: code, one blank, name.
    QString entryText() const;
};

// The chart systems in the template database's order; empty when cwFrm.mdb cannot be read.
std::optional<std::vector<ChartSystem>> LoadChartSystems(const Session& s);

enum class ReportSourceKind { ChartSystem, AccountSet };

// What the import form has chosen: the kind, and the system or account set when one is.
struct ReportImportSource {
    ReportSourceKind kind = ReportSourceKind::ChartSystem;
    std::optional<ChartSystem> system;
    std::optional<AccountSetContext> accountSet;
};

// The file the source's definition is read from; empty when the source names none that may be
// read (a chart system's bbXls is taken only as a bare file name of the data root).
QString ReportSourceFile(const Session& s, const ReportImportSource& source);

// "确定" of the import form, checks and messages in their order. True only when the target's
// definition was replaced ("导入成功！" said).
bool ImportReportDefinition(const Session& s, const AccountSetContext& target, const ReportImportSource& source);

// The import form's explanation of what it does.
QStringList ReportImportExplanation();

// "【原来所用制度：" + system + "】" from the registry's eMail ("ZD=" + system), else "…未知】".
QString PreviousSystemLine(const QString& eMail);

} // namespace korvel
