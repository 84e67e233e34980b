#pragma once
// Operators (urGL of cwSys.mdb): login, passwords, management. Codes, names and passwords are
// trimmed and lower-cased; a password is kept only as a hash, an empty one stays empty.
#include "foundation/AppContext.h"
#include <QString>
#include <optional>
#include <vector>

namespace korvel {

struct Operator {
    QString bh;      // code
    QString mc;      // name: the maker of the vouchers he enters
    QString mm;      // password hash, empty for no password
    bool isAdmin = false;
    QString qx;      // rights string
};

// Field widths in GBK bytes, as typed.
inline constexpr int kOperatorCodeBytes = 4;
inline constexpr int kOperatorNameBytes = 8;
inline constexpr int kPasswordBytes = 10;

// Lists of operators by code or name order them as their GBK bytes do.
enum class OperatorOrder { Table, Code, Name };
// The operators; empty when cwSys.mdb cannot be read (readable tells which).
std::vector<Operator> LoadOperators(const Session& s, bool* readable = nullptr, OperatorOrder order = OperatorOrder::Table);
// What is said when they cannot be read.
inline const QString kOperatorsUnreadable = QStringLiteral("无法读取操作员数据(cwSys.mdb)！");
std::optional<Operator> FindOperator(const std::vector<Operator>& ops, const QString& code);

// An operator's code or name as it is stored and compared: trimmed, lower-cased.
QString NormalizeOperatorText(const QString& typed);
// A password as it is compared: trimmed, lower-cased, at most 10 characters.
QString NormalizePassword(const QString& typed);
// What is stored for a normalized password: its hash, or empty for an empty password; nothing
// when hashing fails, so that a failure never stores a password that anyone could log in with.
std::optional<QString> HashPassword(const QString& normalized);
using PasswordHasher = std::optional<QString> (*)(const QString& normalized);
bool PasswordMatches(const QString& hash, const QString& normalized);

// Checks a login in the order users are told about: no operators, no code, unknown code, wrong
// password. Returns the operator, or empty after showing the message.
std::optional<Operator> CheckLogin(const Session& s, const QString& code, const QString& password);
// Makes the operator the logged-in one.
void LogIn(const Session& s, const Operator& op);

// False, storing nothing, when the password cannot be hashed or stored.
bool ChangePassword(const Session& s, const QString& code, const QString& newPassword, PasswordHasher hash = HashPassword);

// Whether operator management may open for what is typed in the login dialog: freely while at
// most one operator exists and nobody has a password; otherwise only for an administrator who
// logs in correctly (the messages are shown).
bool MayManageOperators(const Session& s, const QString& code, const QString& password);

// Adds (originalCode empty) or modifies an operator. Shows the refusal and returns false when
// the input cannot be saved. The first operator is always an administrator, and so is the only
// one left. A name that already stands as maker on vouchers is not changed. A password that cannot
// be hashed saves nothing.
bool SaveOperator(const Session& s, const QString& originalCode, const QString& code, const QString& name, const QString& password,
                  const QString& passwordAgain, bool isAdmin, PasswordHasher hash = HashPassword);
// Asks first; refuses the last administrator and the operator logged in.
bool DeleteOperator(const Session& s, const QString& code);
bool SaveRights(const Session& s, const QString& code, const QString& rights);

// Asks the logged-in operator for his password again before a destructive operation. The answer
// is compared on its first 10 characters, lower-cased; with exact, as typed.
bool ConfirmPassword(const Session& s, const QString& caption, const QString& label, bool exact = false);

} // namespace korvel
