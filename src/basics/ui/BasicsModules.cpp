#include "basics/ui/BasicsModules.h"

#include "basics/ui/MyQtZy.h"

namespace korvel {

void RegisterBasicsModules(ModuleRegistry& registry, PickerState& pickers)
{
    registry.add(QStringLiteral("TfrmQtZy"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmQtZy(s, p); });
    (void)pickers;
}

} // namespace korvel
