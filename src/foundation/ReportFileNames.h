#pragma once
// The names of an account set's report workbooks, which the data store, the reports and the
// period-end all form from the account set's id.
#include <QString>

namespace korvel {

// "报表定义_帐套" + id + ".xlsx": the report definition, in the data root.
QString ReportDefinitionFileName(qint64 id);
// "报表_帐套" + id + "_" + YYYYMM + ".xlsx": the reports generated for a month, in the report folder.
QString GeneratedReportFileName(qint64 id, int year, int month);

} // namespace korvel
