#pragma once
// The database helpers every module uses: connections, statements, batches, query datasets,
// catalogue look-ups, compaction and the account-set pickers.
#include "database/Database.h"
#include "database/Dataset.h"

#include <QStringList>
#include <memory>
#include <optional>

namespace korvel {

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
bool ExecuteBatch(const QString& file, const QStringList& statements, const QString& failureMessage,
                  const QString& successMessage);
// Number of rows of the statement's result; empty when the query cannot be run.
std::optional<qint64> CountRecords(const QString& file, const QString& statement,
                                   const Params& params = {});

// Replaces what the variable holds by the rows of the statement; false (no message) on failure.
bool OpenQuery(DatasetVar& var, const QString& file, const QString& statement, const Params& params = {});
void CloseQuery(DatasetVar& var, bool destroy);

// Catalogue look-ups; names compare without regard to case.
bool TableExists(const QString& file, const QString& table);
bool TableExistsOn(ConnectionVar& var, const QString& file, const QString& table);
bool FieldExists(ConnectionVar& var, const QString& file, const QString& table, const QString& field);
enum class ObjectKind { Table = 0, StoredQuery = 1, Any = 2 };
bool ObjectExists(const QString& file, const QString& name, ObjectKind kind);

// Compacts into a work copy, checks it, and puts it in place of the file in one rename.
bool CompactDatabase(const QString& file, bool showMessages);

// Whether the account set's database file exists (relative names under the data root).
bool AccountSetDbExists(const QString& dbName, bool showMessage);

// Fills names with the registry's account sets for a picker, keeping the registry rows open in
// var. Hidden sets are never listed, paused ones only with includePaused.
bool LoadAccountSetPicker(DatasetVar& var, QStringList& names, bool includePaused);

} // namespace korvel
