#pragma once
// The account-set picker in its three forms: combo box, list box and check-list box.
#include "database/MyDBUtils.h"
#include "foundation/AppContext.h"

class QComboBox;
class QListWidget;

namespace korvel {

bool LoadAccountSetPicker(DatasetVar& var, QComboBox* box, bool includePaused, const Session& s);
bool LoadAccountSetPicker(DatasetVar& var, QListWidget* box, bool includePaused, const Session& s);
// Items come unchecked, each with a check box.
bool LoadAccountSetCheckList(DatasetVar& var, QListWidget* box, bool includePaused, const Session& s);

} // namespace korvel
