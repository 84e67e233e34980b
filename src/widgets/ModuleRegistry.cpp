/*
 * Maps module names to window factories. Adding a name again replaces its factory, and create
 * wraps the factory's new dialog in a unique_ptr owned by the caller.
 */
#include "widgets/ModuleRegistry.h"

#include <QDialog>

namespace korvel {

void ModuleRegistry::add(const QString& module, Factory factory) { factories_[module] = std::move(factory); }

bool ModuleRegistry::has(const QString& module) const { return factories_.count(module) > 0; }

std::unique_ptr<QDialog> ModuleRegistry::create(const QString& module, const Session& session, QWidget* parent) const
{
    const auto it = factories_.find(module);
    return it == factories_.end() ? nullptr : std::unique_ptr<QDialog>(it->second(session, parent));
}

} // namespace korvel
