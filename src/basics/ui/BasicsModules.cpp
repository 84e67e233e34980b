#include "basics/ui/BasicsModules.h"

#include "basics/ui/MyQtZy.h"

namespace korvel {

void RegisterBasicsModules(ModuleRegistry& registry)
{
    registry.add(QStringLiteral("TfrmQtZy"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmQtZy(s, p); });
}

} // namespace korvel
