#pragma once
// The module windows of reports that can be opened by window class.
#include "widgets/ModuleRegistry.h"

namespace korvel {

void RegisterReportsModules(ModuleRegistry& registry);

} // namespace korvel
