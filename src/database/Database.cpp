/*
 * Wraps SQLite for the rest of the program. A Connection opens and sets up a database file, a
 * Statement prepares, binds and steps one SQL statement, and every failure becomes a DbError
 * carrying a DbFailure kind. exec and scalar pass their SQL through ExpandStoredQueries before
 * preparing it, while execScript runs raw SQL. A process-wide hook, set through setOpenedHook,
 * runs on every existing file opened.
 */
#include "database/Database.h"

#include "database/SqlFunctions.h"
#include "database/StoredQueries.h"

#include <QDir>
#include <sqlite3.h>

namespace korvel {

namespace {

// The message combines the caller's words with SQLite's last error on that handle. The kind is
// classified from the extended error code.
[[noreturn]] void fail(sqlite3* db, const QString& what)
{
    throw DbError((what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db))).toStdString(),
                  FailureOfCode(sqlite3_extended_errcode(db)));
}

// A function-local static, so one hook serves the whole process; nullptr means none is set.
Connection::OpenedHook& openedHook()
{
    static Connection::OpenedHook hook = nullptr;
    return hook;
}

} // namespace

DbFailure FailureOfCode(int sqliteCode)
{
    // Masking keeps the primary code. Example: SQLITE_BUSY_SNAPSHOT (517) & 0xff is 5,
    // SQLITE_BUSY, which maps to Busy.
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbFailure::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbFailure::Damaged;
    default:
        return DbFailure::Other;
    }
}

void Connection::setOpenedHook(OpenedHook hook) { openedHook() = hook; }

// Opens an existing file only. create() adds SQLITE_OPEN_CREATE, which also skips the opened hook.
Connection::Connection(const QString& file)
    : Connection(file, SQLITE_OPEN_READWRITE)
{
}

std::unique_ptr<Connection> Connection::create(const QString& path)
{
    return std::unique_ptr<Connection>(new Connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
}

Connection::Connection(const QString& path, int flags)
    : file_(path)
{
    // NOMUTEX leaves the connection without SQLite's own locking, so it must be used from one
    // thread at a time.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite may return a handle even on failure. The message is read from it when present and the
    // handle is then closed.
    if (rc != SQLITE_OK) {
        const QString msg = QStringLiteral("cannot open ") + path + QStringLiteral(": ")
            + QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(msg.toStdString(), FailureOfCode(rc));
    }
    try {
        // Waits up to 5000 ms on a locked database before failing with a Busy error.
        sqlite3_busy_timeout(db_, 5000);
        // Turns on extended codes, so errors carry the detail that FailureOfCode masks down.
        sqlite3_extended_result_codes(db_, 1);
        // A row that INSERT OR REPLACE pushes out must leave the line totals too: only with
        // recursive triggers does such a deletion fire the delete triggers.
        execScript(QStringLiteral("PRAGMA recursive_triggers = ON"));
        if (Statement on(*this, QStringLiteral("PRAGMA recursive_triggers")); !on.step() || on.value(0).toInt() != 1)
            throw DbError("recursive triggers cannot be turned on");
        RegisterSqlFunctions(db_);
        // A file that is not a database opens fine; reading the schema finds out.
        execScript(QStringLiteral("select count(*) from sqlite_master"));
        // The layers above get their say before any query (the books engine brings account sets
        // to its current stored queries and triggers).
        if (!(flags & SQLITE_OPEN_CREATE) && openedHook())
            openedHook()(*this);
    } catch (const DbError& e) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError((QStringLiteral("cannot open ") + path + QStringLiteral(": ") + QString::fromUtf8(e.what()))
                          .toStdString(),
                      e.kind);
    }
}

Connection::~Connection() { sqlite3_close_v2(db_); }

// Steps through every result row and returns sqlite3_changes, the rows changed by this statement.
int Connection::exec(const QString& sql, const Params& params)
{
    Statement st(*this, ExpandStoredQueries(*this, sql), params);
    while (st.step()) {
    }
    return sqlite3_changes(db_);
}

// Can run several statements in one call, but takes no parameters and skips stored-query
// expansion.
void Connection::execScript(const QString& sql)
{
    char* err = nullptr;
    if (const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err); rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err);
        sqlite3_free(err);
        throw DbError(msg.toStdString(), FailureOfCode(rc));
    }
}

QVariant Connection::scalar(const QString& sql, const Params& params) const
{
    Statement st(*this, ExpandStoredQueries(*this, sql), params);
    return st.step() ? st.value(0) : QVariant();
}

qint64 Connection::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

// IMMEDIATE takes the write lock at once, so a busy database fails here, after the timeout, rather
// than midway through the writes.
void Connection::begin() { execScript(QStringLiteral("BEGIN IMMEDIATE")); }
void Connection::commit() { execScript(QStringLiteral("COMMIT")); }
// Does nothing outside a transaction, and ignores any error from the rollback itself.
void Connection::rollback()
{
    if (!sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

Statement::Statement(const Connection& c, const QString& sql, const Params& params)
    : conn_(c)
{
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(c.handle(), text.constData(), text.size(), &stmt_, nullptr) != SQLITE_OK)
        fail(c.handle(), QStringLiteral("SQL error in \"") + sql.simplified() + QLatin1Char('"'));
    bind(params);
}

// Clearing the bindings keeps values from the previous run from lingering in unset parameters.
void Statement::rebind(const Params& params)
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    bind(params);
}

// Binds up to the smaller of the placeholder count and params.size(). Extra values are ignored and
// unfilled placeholders stay NULL. Byte arrays bind as blobs and other non-null values as UTF-8
// text. SQLITE_TRANSIENT makes SQLite copy the temporary buffers.
void Statement::bind(const Params& params)
{
    const int n = sqlite3_bind_parameter_count(stmt_);
    for (int i = 1; i <= n && i <= params.size(); ++i) {
        const QVariant& v = params[i - 1];
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(stmt_, i);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            rc = sqlite3_bind_int64(stmt_, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt_, i, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            if (v.isNull()) {
                rc = sqlite3_bind_null(stmt_, i);
                break;
            }
            const QByteArray u = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, i, u.constData(), u.size(), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            fail(conn_.handle(), QStringLiteral("cannot bind value %1").arg(i));
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Returns true for a row and false when done. Any other result throws, so loops over step() end
// with the exception.
bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(conn_.handle(), QStringLiteral("SQL error"));
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }

QVariant Statement::value(int i) const { return ColumnValue(stmt_, i); }

// Integers come back as qlonglong, text is decoded as UTF-8, and NULL gives an invalid QVariant.
QVariant ColumnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default:
        return QVariant();
    }
}

} // namespace korvel
