/*
 * File names are built from the account set id. The month is zero-padded, so 2024 and 3 give
 * 202403.
 */
#include "foundation/ReportFileNames.h"

namespace korvel {

QString ReportDefinitionFileName(qint64 id) { return QStringLiteral("报表定义_帐套%1.xlsx").arg(id); }

QString GeneratedReportFileName(qint64 id, int year, int month)
{
    return QStringLiteral("报表_帐套%1_%2%3.xlsx").arg(id).arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace korvel
