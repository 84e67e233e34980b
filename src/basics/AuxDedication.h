#pragma once
// Dedicating auxiliary accounts to one account: an auxiliary account whose flMC names an account
// code is offered only under that account; an empty flMC under every account of its kind.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"

#include <QString>
#include <utility>
#include <vector>

namespace korvel {

// The accounts with a property (dm, mc, sx), in code order.
bool ReadDedicationAccounts(DatasetVar& rows, const QString& file);
// How the account combo shows one: the code padded with blanks to 20 characters, then the name.
QString DedicationAccountText(const QString& code, const QString& name);

struct DedicationEntry {
    qint64 id = 0;
    QString mc;
    QString flMC;
    bool ticked = false;  // dedicated to the account asked for
};
// The auxiliary accounts of the property's kind, by name, ticked when dedicated to the account.
// False when the file cannot be read.
bool ReadDedicationList(const QString& file, const QString& accountCode, int property, std::vector<DedicationEntry>& out);

// Ticked ids are dedicated to the account (also when dedicated to another before); unticked ids
// dedicated to it become free; others stay. Only ids of the property's kind are touched. One
// transaction; a failure is said and changes nothing.
bool SaveDedication(const Session& s, const QString& file, const QString& accountCode, int property,
                    const std::vector<std::pair<qint64, bool>>& idTicked);

} // namespace korvel
