/*
 * Resolves trimmed file names under the data root, leaving absolute paths unchanged.
 */
#include "foundation/AppContext.h"

#include <QDir>

namespace korvel {

QString AppContext::dataFile(const QString& name) const
{
    const QString n = name.trimmed();
    return QDir::isAbsolutePath(n) ? n : dataRoot + n;
}

} // namespace korvel
