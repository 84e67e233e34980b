/*
 * Registers the frame's dialogs with the module registry by name: "TfrmParams" maps to a factory
 * that creates a new TfrmParams on the given parent.
 */
#include "frame/ui/FrameModules.h"

#include "frame/ui/MyParams.h"

namespace korvel {

void RegisterFrameModules(ModuleRegistry& registry)
{
    registry.add(QStringLiteral("TfrmParams"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmParams(s, p); });
}

} // namespace korvel
