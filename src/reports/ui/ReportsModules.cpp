#include "reports/ui/ReportsModules.h"

#include "reports/ui/MyFunsList.h"

namespace korvel {

void RegisterReportsModules(ModuleRegistry& registry)
{
    registry.add(QStringLiteral("TfrmFuns_List"),
                 [](const Session& s, QWidget* p) -> QDialog* { return new TfrmFuns_List(s, p); });
}

} // namespace korvel
