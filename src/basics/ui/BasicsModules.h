#pragma once
// The module windows of this subsystem that the navigation opens, and the pickers' way to the
// chart editor.
#include "basics/QuickPick.h"
#include "widgets/ModuleRegistry.h"

namespace korvel {

// pickers: the process's pick-dialog state; its chart-editor hook is set here and the windows
// registered keep a reference to it, so it must outlive the registry.
void RegisterBasicsModules(ModuleRegistry& registry, PickerState& pickers);

} // namespace korvel
