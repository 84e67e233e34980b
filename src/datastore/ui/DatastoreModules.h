#pragma once
// The module windows of this subsystem that the navigation opens.
#include "widgets/ModuleRegistry.h"

namespace korvel {

void RegisterDatastoreModules(ModuleRegistry& registry);

} // namespace korvel
