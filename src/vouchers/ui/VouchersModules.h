#pragma once
// The module windows of vouchers and period-end that the navigation opens.
#include "basics/QuickPick.h"
#include "widgets/ModuleRegistry.h"

namespace korvel {

// pickers: the process's pick-dialog state, kept by the windows registered; it must outlive the
// registry.
void RegisterVouchersModules(ModuleRegistry& registry, PickerState& pickers);

} // namespace korvel
