#pragma once
// The module windows the navigation can open, by window class. Each subsystem's window library
// adds its own (Register…Modules); the shell fills one registry at start and opens from it. An
// entry whose module is not registered says it is still being built.
#include "foundation/AppContext.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class QDialog;
class QWidget;

namespace korvel {

class ModuleRegistry {
public:
    using Factory = std::function<QDialog*(const Session& session, QWidget* parent)>;

    void add(const QString& module, Factory factory);
    bool has(const QString& module) const;
    // A new window of the module; nullptr when none is registered.
    std::unique_ptr<QDialog> create(const QString& module, const Session& session, QWidget* parent) const;

private:
    std::map<QString, Factory> factories_;
};

} // namespace korvel
