/*
 * Registers the query and ledger windows under their class names. Each factory creates a new
 * dialog for the given session and parent. The two windows built with OpenDetailLedger get a hook
 * that opens the detail ledger display when the user drills down from a row.
 */
#include "ledgers/ui/LedgersModules.h"

#include "ledgers/ui/MyDspMxAndFz.h"
#include "ledgers/ui/MyScJd2.h"
#include "ledgers/ui/MyScJdy2.h"
#include "ledgers/ui/MyScMxAndFz.h"
#include "ledgers/ui/MyScRjz2.h"
#include "ledgers/ui/MyScZz2.h"

namespace korvel {

namespace {

// A row of the balance list or account summary opens the detail ledger display on its month.
LedgerDrillDownHook OpenDetailLedger(const Session& s)
{
    // The session is captured by value, so the hook stays valid after this function returns.
    return [s](const AccountSetContext& set, const LedgerDrillDown& t, QWidget* parent) {
        DrillDownTarget target;
        target.year = t.year;
        target.month = t.month;
        target.code = t.code;
        target.accountName = t.name;
        // An auxId of 0 means no auxiliary account: aux stays empty, and the display shows the
        // account alone.
        if (t.auxId != 0)
            target.aux = t.auxId;
        target.auxName = t.auxName;
        TfrmDspMxAndFz dlg(s, set, target, parent);
        // Runs modally and returns once the detail ledger is closed.
        dlg.exec();
    };
}

} // namespace

void RegisterLedgersModules(ModuleRegistry& registry)
{
    registry.add(QStringLiteral("TfrmScJdy2"),
                 [](const Session& s, QWidget* p) -> QDialog* { return new TfrmScJdy2(s, OpenDetailLedger(s), p); });
    registry.add(QStringLiteral("TfrmScJd2"),
                 [](const Session& s, QWidget* p) -> QDialog* { return new TfrmScJd2(s, OpenDetailLedger(s), p); });
    registry.add(QStringLiteral("TfrmScZz2"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmScZz2(s, p); });
    registry.add(QStringLiteral("TfrmScMxAndFz"),
                 [](const Session& s, QWidget* p) -> QDialog* { return new TfrmScMxAndFz(s, p); });
    registry.add(QStringLiteral("TfrmScRjz2"), [](const Session& s, QWidget* p) -> QDialog* { return new TfrmScRjz2(s, p); });
}

} // namespace korvel
