#pragma once
// The status text of one registered account set: its registry row and whether its database
// and report definition workbook are where the row says.
#include "foundation/AppContext.h"
#include "foundation/ReportFileNames.h"
#include <QString>
#include <QStringList>

namespace korvel {

class Dataset;

// The database file a registered account set gets from its id: "cw" + id + ".mdb" in the data
// root; and its report definition (ReportDefinitionFileName) with the data root.
QString AccountSetFileName(qint64 id);
QString ReportDefinitionPath(const Session& s, qint64 id);

// The lines for the registry row the dataset stands on. A missing database file is also said
// by a message ("账套所对应的数据库不存在!").
QStringList AccountSetStatusLines(const Session& s, const Dataset& registryRow);

// Moves the registry dataset onto the first row whose mc is the name; false when none is.
bool LocateAccountSet(Dataset& registry, const QString& name);

} // namespace korvel
