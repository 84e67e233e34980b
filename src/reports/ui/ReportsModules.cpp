/*
 * Registers the three report dialogs in the module registry under their class names, each with a
 * factory that builds the dialog for a session and a parent.
 */
#include "reports/ui/ReportsModules.h"

#include "reports/ui/MyFunsList.h"
#include "reports/ui/MyJcBb.h"
#include "reports/ui/MyScBb.h"

namespace korvel {

void RegisterReportsModules(ModuleRegistry& registry)
{
    registry.add(QStringLiteral("TfrmFuns_List"),
                 [](const Session& s, QWidget* p) -> QDialog* { return new TfrmFuns_List(s, p); });
    registry.add(QStringLiteral("TfrmJcBb"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmJcBb(s, p); });
    registry.add(QStringLiteral("TfrmScBb"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmScBb(s, p); });
}

} // namespace korvel
