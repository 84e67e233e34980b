#pragma once
// What a ledger is asked for: the account set's database, the account, and for an auxiliary
// ledger or a journal the auxiliary account, the year and the months shown.
#include <QString>

#include <optional>

namespace korvel {

struct LedgerRequest {
    QString file;                // the account set's database
    QString code;                // the account
    std::optional<qint64> aux;   // the auxiliary account (户头 of a journal)
    int year = 0;
    int fromMonth = 1, toMonth = 12;
};

} // namespace korvel
