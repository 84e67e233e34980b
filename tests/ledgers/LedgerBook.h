#pragma once
// A small book for the ledger tests: cash (debit), a bank account with two sub-accounts, and a
// payable (credit) kept by supplier, over January to June of 2024 with openings.
#include "support/Book.h"

namespace korvel::test {

struct LedgerBook {
    Book book;
    qint64 supplierA = 0, supplierB = 0;
    LedgerBook();
    const QString& file() const { return book.file(); }
    // From the lines and opening rows themselves: the balance, in cents and to the account's
    // side, of the accounts whose codes begin with prefix (and of one auxiliary account), at the
    // end of month (0: the year's opening).
    qint64 balanceAt(const QString& prefix, int month, std::optional<qint64> aux = std::nullopt);
    // Debit and credit cents of those accounts booked in months from..to.
    std::pair<qint64, qint64> movements(const QString& prefix, int from, int to, std::optional<qint64> aux = std::nullopt);
};

} // namespace korvel::test
