#pragma once
// The module windows of the queries and ledgers that the navigation opens.
#include "foundation/AppContext.h"
#include "ledgers/BalanceList.h"
#include "widgets/ModuleRegistry.h"

#include <functional>

class QWidget;

namespace korvel {

// Opens the detail ledger a balance list or account summary row drills down into, modally over
// parent, on the account set given.
using LedgerDrillDownHook = std::function<void(const AccountSetContext& set, const LedgerDrillDown& target, QWidget* parent)>;

void RegisterLedgersModules(ModuleRegistry& registry);

} // namespace korvel
