#pragma once
// An account set's report workbooks as files: the generated ones in the report folder (listed,
// opened, deleted one at a time) and the definition in the data root, which the design step
// opens in the desktop spreadsheet program and creates empty when it is missing.
#include "foundation/AppContext.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace korvel {

enum class ReportOrder { NewestFirst, OldestFirst };

// Whether the bare file name is one of the account set's generated workbooks:
// "报表_帐套" + id + "_" + anything + ".xlsx", with no folder in it.
bool IsGeneratedReportOf(qint64 id, const QString& fileName);
// The names of the account set's generated workbooks in the report folder, ordered by name
// (the month is in the name, so newest first is the reverse order).
QStringList GeneratedReports(const Session& s, qint64 id, ReportOrder order);

// What the output window says when no workbook is chosen.
inline const QString kChooseReport = QStringLiteral("请先选择一个账套与具体的报表。");
// Opens the workbook in the desktop spreadsheet program. An empty name says kChooseReport; a
// name that is not one of the set's workbooks opens nothing.
bool OpenGeneratedReport(const Session& s, qint64 id, const QString& fileName);
// Asks, deletes the file and says whether it went. True only when deleted.
bool DeleteGeneratedReport(const Session& s, qint64 id, const QString& fileName);

// dataRoot + "报表定义_帐套" + id + ".xlsx", written as an empty one-sheet workbook first when
// missing; empty (said) when it cannot be written.
std::optional<QString> EnsureReportDefinition(const Session& s, qint64 id);
// "开始设计": the definition of the chosen account set (dbname set) opened for the user.
bool StartReportDesign(const Session& s, const AccountSetContext& set);

} // namespace korvel
