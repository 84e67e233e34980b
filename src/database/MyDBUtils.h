#pragma once
// The database helpers every module uses: connections, statements, batches, query datasets,
// catalogue look-ups, compaction and the account-set pickers.
#include "database/Database.h"
#include "database/Dataset.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace korvel {

class Prompt;

using ConnectionVar = std::unique_ptr<Connection>;
using DatasetVar = std::unique_ptr<Dataset>;

// Replaces what the variable holds by a new connection; false (no message) on failure.
bool OpenConnection(ConnectionVar& var, const QString& file);
void CloseConnection(ConnectionVar& var, bool destroy);

// Runs one statement on a private connection. False when the file cannot be opened; an error
// of the statement itself is thrown (DbError) for the caller to handle.
bool ExecuteSql(const QString& file, const QString& statement, const Params& params = {});
// The same on a fresh connection left open in the caller's variable.
bool ExecuteSqlOn(ConnectionVar& var, const QString& file, const QString& statement,
                  const Params& params = {});
// Any failure gives false and no message.
bool ExecuteCommand(const QString& file, const QString& statement, const Params& params = {});
// All statements in one transaction: all or nothing. Blank statements are skipped; an empty
// list returns false. The messages are shown when not empty.
bool ExecuteBatch(const QString& file, const QStringList& statements, Prompt& prompt, const QString& failureMessage,
                  const QString& successMessage);
// Number of rows of the statement's result; empty when the query cannot be run.
std::optional<qint64> CountRecords(const QString& file, const QString& statement,
                                   const Params& params = {});

// Replaces what the variable holds by the rows of the statement; false (no message) on failure,
// with its kind in failure when given.
bool OpenQuery(DatasetVar& var, const QString& file, const QString& statement, const Params& params = {},
               DbFailure* failure = nullptr);
void CloseQuery(DatasetVar& var, bool destroy);

// Catalogue look-ups; names compare without regard to case.
bool TableExists(const QString& file, const QString& table);
bool TableExistsOn(ConnectionVar& var, const QString& file, const QString& table);
bool FieldExists(ConnectionVar& var, const QString& file, const QString& table, const QString& field);
enum class ObjectKind { Table = 0, StoredQuery = 1, Any = 2 };
// False also when the file cannot be read, or holds no stored queries at all when one is asked
// for; failure, when given, then says which, and stays empty when the name is simply not there.
bool ObjectExists(const QString& file, const QString& name, ObjectKind kind, std::optional<DbFailure>* failure = nullptr);

// How a database that cannot be used is said, naming its file.
QString DbFailureText(const QString& file, DbFailure kind);
// Nothing when the file opens and PRAGMA quick_check finds it sound; otherwise why it cannot be used.
std::optional<DbFailure> DatabaseProblem(const QString& file);

// Compacts into a work copy, checks it, and puts it in place of the file in one rename. Tells the
// outcome when given a prompt.
bool CompactDatabase(const QString& file, Prompt* prompt);

// Whether the account set's database file exists; says so through the prompt when not.
bool AccountSetDbExists(const QString& path, Prompt* prompt);

// Fills names with the account sets of the registry (cwSys.mdb, at systemDb) for a picker, keeping
// the registry rows open in var. Hidden sets are never listed, paused ones only with includePaused.
// False, with a message, when there is none to pick; a registry that cannot be read is said to be
// so (and whether it is busy or damaged) and leaves var empty.
bool LoadAccountSetPicker(DatasetVar& var, QStringList& names, bool includePaused, const QString& systemDb,
                          Prompt& prompt);
inline const QString kRegistryUnreadable = QStringLiteral("无法读取账套数据(cwSys.mdb)！");

} // namespace korvel
