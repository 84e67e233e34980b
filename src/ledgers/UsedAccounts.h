#pragma once
// The account and auxiliary-account lists of the ledger windows: all of them, those ever used
// (voucher lines or opening rows) or those used in a year, and the filter typed above a list.
#include <QString>

#include <vector>

namespace korvel {

struct LedgerAccount {
    QString dm, mc, py, wb;
    int fx = 0;  // balance direction, 0 debit
    int sx = 0;  // auxiliary property
};

struct LedgerAuxAccount {
    qint64 id = 0;
    QString mc, py, wb, dwmc;
    int sx = 0;
};

enum class UsedScope { All, Ever, ThisYear };

// The level-1 accounts (general ledger), restricted to those whose own or sub-accounts' voucher
// lines or opening rows exist (ever, or in the year). Throw DbError.
std::vector<LedgerAccount> LevelOneAccounts(const QString& file, UsedScope scope, int year);
// The accounts that take postings (detail ledger); with journalOnly those of property 1 (户头) or
// 2 (日记账) (journal). Throw DbError.
std::vector<LedgerAccount> PostingAccounts(const QString& file, UsedScope scope, int year, bool journalOnly = false);
// The auxiliary accounts of an account: all of its kind (by the account's property) by 拼音, or
// those its voucher lines or opening rows use (ever, or in the year) and that exist.
std::vector<LedgerAuxAccount> AuxAccountsOf(const QString& file, const QString& code, int accountSx, UsedScope scope,
                                            int year);
// The 户头 a journal account is kept by (kinds 1 and 2), by 拼音.
std::vector<LedgerAuxAccount> CashAccounts(const QString& file);

// Whether an account or auxiliary account matches the filter text: it is found literally,
// letter case ignored, in the code, name, 拼音 or 五笔 (an empty filter matches all).
bool MatchesLedgerFilter(const LedgerAccount& a, const QString& filter);
bool MatchesLedgerFilter(const LedgerAuxAccount& a, const QString& filter);

// A list item's text: the code padded with spaces to width, then the name.
QString AccountItemText(const LedgerAccount& a, int width);
// The width the detail ledger pads codes to: the longest code plus 2.
int PaddedCodeWidth(const std::vector<LedgerAccount>& accounts);

} // namespace korvel
