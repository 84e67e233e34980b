#pragma once
// The account-set picker in its three forms: combo box, list box and check-list box.
#include "database/MyDBUtils.h"

class QComboBox;
class QListWidget;

namespace korvel {

bool LoadAccountSetPicker(DatasetVar& var, QComboBox* box, bool includePaused);
bool LoadAccountSetPicker(DatasetVar& var, QListWidget* box, bool includePaused);
// Items come unchecked, each with a check box.
bool LoadAccountSetCheckList(DatasetVar& var, QListWidget* box, bool includePaused);

} // namespace korvel
