#pragma once
// Binding a module window to the account set chosen in its picker.
#include "foundation/AppContext.h"
#include "database/Dataset.h"

namespace korvel {

// index is the picker's current index (below 0: nothing chosen, nothing happens) and name its
// text. Copies the matching registry row into ctx, with dbname resolved under the data root;
// dbname is cleared (with a message) when its file is missing. Returns the period label "[启用年月:…;记账年月:…]", empty when nothing was chosen.
QString SelectAccountSet(const Session& s, Dataset& registry, int index, const QString& name, AccountSetContext& ctx);

QString PeriodLabel(const AccountSetContext& ctx);

} // namespace korvel
