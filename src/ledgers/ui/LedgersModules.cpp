#include "ledgers/ui/LedgersModules.h"

#include "ledgers/ui/MyScJd2.h"
#include "ledgers/ui/MyScJdy2.h"

namespace korvel {

void RegisterLedgersModules(ModuleRegistry& registry, LedgerDrillDownHook openLedger)
{
    registry.add(QStringLiteral("TfrmScJdy2"), [openLedger](const Session& s, QWidget* p) -> QDialog* {
        return new TfrmScJdy2(s, openLedger, p);
    });
    registry.add(QStringLiteral("TfrmScJd2"), [openLedger](const Session& s, QWidget* p) -> QDialog* {
        return new TfrmScJd2(s, openLedger, p);
    });
}

} // namespace korvel
