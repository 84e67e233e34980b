/*
 * Registers the two datastore dialogs with the module registry under their class names, each as a
 * factory that builds a new dialog from the session and parent.
 */
#include "datastore/ui/DatastoreModules.h"

#include "datastore/ui/MyScZt.h"
#include "datastore/ui/MyZtAdd.h"

namespace korvel {

void RegisterDatastoreModules(ModuleRegistry& registry)
{
    registry.add(QStringLiteral("TfrmScZt"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmScZt(s, p); });
    registry.add(QStringLiteral("TfrmZtAdd"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmZtAdd(s, p); });
}

} // namespace korvel
