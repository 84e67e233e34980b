/*
 * Registers four voucher and period-end windows under their class names. Each factory builds its
 * dialog from the session and parent; the entry and auto-voucher windows also receive the shared
 * pickers, captured by reference.
 */
#include "vouchers/ui/VouchersModules.h"

#include "vouchers/ui/MyJcAutoPz.h"
#include "vouchers/ui/MyPzJc.h"
#include "vouchers/ui/MyPzQm.h"
#include "vouchers/ui/MyPzSr.h"

namespace korvel {

void RegisterVouchersModules(ModuleRegistry& registry, PickerState& pickers)
{
    registry.add(QStringLiteral("TfrmPzSr"),
                 [&pickers](const Session& s, QWidget* p) -> QDialog* { return new TfrmPzSr(s, pickers, p); });
    registry.add(QStringLiteral("TfrmJcAutoPz"),
                 [&pickers](const Session& s, QWidget* p) -> QDialog* { return new TfrmJcAutoPz(s, pickers, p); });
    registry.add(QStringLiteral("TfrmPzJc"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmPzJc(s, p); });
    registry.add(QStringLiteral("TfrmPzQm"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmPzQm(s, p); });
}

} // namespace korvel
