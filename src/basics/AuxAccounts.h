#pragma once
// Auxiliary accounts (fzkmGL): the six kinds the editor lists, the fields each kind uses, and
// adding, changing and deleting one account. Voucher lines, opening rows and fixed-asset cards
// refer to an auxiliary account by its id, so a rename reaches all past data.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"

#include <QString>
#include <vector>

namespace korvel {

// The kind selector's entries 0..5: 户头, 实物, 项目, 部门, 单位, 固定资产.
inline constexpr int kAuxEntryCount = 6;
// The bh a new account of the entry gets (1, 3, 5, 6, 7, 13); -1 for no entry.
int AuxKindOfEntry(int entry);
// The entry listing an auxiliary kind or serving an account property: 1,2→0; 3,4→1; 5→2; 6→3;
// 7→4; 13,14→5; else -1.
int AuxEntryOfKind(int bhOrProperty);
// "户头" … "固定资产"; empty for no entry.
QString AuxEntryName(int entry);
// The entry named by a kind name (户头 … 固定资产) or a bh number; -1 when neither.
int AuxEntryOfText(const QString& text);
// The fzkmGL condition of an entry; no entry lists nothing.
QString AuxEntryCondition(int entry);

// The accounts of an entry, by name ("select * from fzkmGL where <condition> order by mc");
// entry -1 gives no rows. False when the file cannot be read.
bool ReadAuxAccounts(DatasetVar& rows, const QString& file, int entry);
// Every account of the six kinds, by kind and name.
bool ReadAllAuxAccounts(DatasetVar& rows, const QString& file);
// The id of the account of the entry with that name (trimmed); 0 when there is none. Throws DbError.
qint64 FindAuxAccount(const QString& file, int entry, const QString& name);

// The fields the dialog edits, as typed.
struct AuxAccountFields {
    int entry = -1;
    QString mc, dwmc, address, bankDetail, bankNO, ren, tel, fax, eMail, bz;
    bool foreign = false;
    QString wbMC;
};

// The fields after the name, in the order the dialog stacks them; 备注 always.
enum class AuxField { Unit, Address, Bank, BankNo, Contact, Tel, Fax, EMail, Remark };
std::vector<AuxField> AuxFieldsShown(int entry);
// Whether the kind offers foreign-currency accounting (not 实物, not 固定资产).
bool AuxOffersForeignCurrency(int entry);
// The widest text each field takes, in characters (name 50, currency name 20).
int AuxFieldMaxLength(AuxField field);
inline constexpr int kAuxNameMaxLength = 50;
inline constexpr int kAuxCurrencyMaxLength = 20;

// The checks of a save that need no database (in order: kind when adding, empty name, "*" or
// "%" in the name, foreign currency without its name); the message of the first failure, empty
// when all pass.
QString AuxFieldsProblem(const AuxAccountFields& f, bool adding);

// The stored row of an account; false when there is none or the file cannot be read.
bool ReadAuxAccount(const QString& file, qint64 id, AuxAccountFields& out);

// Whether a voucher line (fzdm1 or fzdm2), an opening row or a fixed-asset card refers to the
// account. Throws DbError.
bool AuxAccountUsed(const Connection& c, qint64 id);

// Adds (id 0) or changes an account after the checks (a rename of a used account is asked
// through the prompt; a name already in the kind is refused). Writes only the fields the kind
// shows, trimmed; a change never touches bh. Says "保存成功！" after the commit.
bool SaveAuxAccount(const Session& s, const QString& file, qint64 id, const AuxAccountFields& f, qint64* savedId);

// Deletes an account after the confirmation naming it; refuses a used one. "删除成功！" after.
bool DeleteAuxAccount(const Session& s, const QString& file, qint64 id);

// The accounts with a property (dm, mc, sx, jc), by code or by property.
bool ReadAccountProperties(DatasetVar& rows, const QString& file, bool byProperty);
// An account name indented four spaces per level below 1.
QString IndentedAccountName(const QString& name, int level);

} // namespace korvel
