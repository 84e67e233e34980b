#pragma once
// What the detail ledgers decide about an account before reading its lines.
#include "ledgers/Ledger.h"
#include "ledgers/LedgerGrid.h"
#include "ledgers/UsedAccounts.h"

#include <optional>

namespace korvel {

// The account of a code (any level); none when the chart has no such code. Throws DbError.
std::optional<LedgerAccount> FindLedgerAccount(const QString& file, const QString& code);
// The auxiliary account of an id; none when it does not exist. Throws DbError.
std::optional<LedgerAuxAccount> FindLedgerAuxAccount(const QString& file, qint64 id);

// The ledger a drill-down shows: an auxiliary account's own, else for an account with
// sub-accounts the ledger rolled up over them, else the account's detail ledger. Throws DbError.
LedgerSource DrillDownSource(const QString& file, const QString& code, std::optional<qint64> aux);

// The extra columns of a detail ledger: quantities for an account of property 4, foreign amounts
// for an auxiliary account of property 1.
LedgerExtras DetailLedgerExtras(int accountSx, std::optional<int> auxSx);

// "当前科目" of an auxiliary ledger: the account's item, "--" and the auxiliary account's name,
// with "(计量单位：…)" when it keeps a unit and the account counts quantities or the auxiliary
// account is a foreign currency.
QString AuxLedgerCaption(const QString& accountItem, int accountSx, const LedgerAuxAccount& aux);

} // namespace korvel
