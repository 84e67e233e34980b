#pragma once
// A connection to one database file, and the statements run on it. Every connection has the
// busy timeout, the rollback journal and the functions and collation the queries rely on.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace korvel {

// Why a database could not be used, as far as the user must be told: another program holds it
// (still locked after the busy timeout), its file is damaged or no database, or it is a database
// but not of the kind asked for.
enum class DbFailure { Other, Busy, Damaged, NotAccountSet };

struct DbError : std::runtime_error {
    explicit DbError(const std::string& what, DbFailure kind = DbFailure::Other)
        : std::runtime_error(what)
        , kind(kind)
    {
    }
    DbFailure kind;
};

// The failure an SQLite result code stands for.
DbFailure FailureOfCode(int sqliteCode);

// Positional values: numbers (int, qlonglong, double, bool) bind as numbers, strings as text,
// a null QVariant as NULL.
using Params = QVariantList;

class Statement;
struct QueryCatalogue;

class Connection {
public:
    // Opens an existing file (never creates one), by the path the caller resolved. Throws DbError
    // when it cannot be opened.
    explicit Connection(const QString& file);
    // Opens or creates a file; used by the tools that build databases.
    static std::unique_ptr<Connection> create(const QString& path);

    // Runs on every existing file opened, once the connection is set up and before any query;
    // a DbError it throws refuses the file. Installed once at start by the books engine
    // (books/BooksFunctions.h), which the database layer knows nothing of.
    using OpenedHook = void (*)(Connection&);
    static void setOpenedHook(OpenedHook hook);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& file() const { return file_; }
    sqlite3* handle() const { return db_; }

    // Runs one statement (stored-query names expanded); throws DbError on failure.
    // Returns the number of rows changed.
    int exec(const QString& sql, const Params& params = {});
    // Runs several statements separated by ";" without parameters.
    void execScript(const QString& sql);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {}) const;
    qint64 lastInsertId() const;

    void begin();
    void commit();
    void rollback();

    // The stored queries of this file, read once per connection (see StoredQueries.h).
    std::shared_ptr<const QueryCatalogue>& catalogueCache() const { return catalogue_; }

private:
    Connection(const QString& path, int flags);
    QString file_;
    sqlite3* db_ = nullptr;
    mutable std::shared_ptr<const QueryCatalogue> catalogue_;
};

// A prepared statement with its values bound: step() through its rows.
class Statement {
public:
    // sql is run as written: no stored-query expansion.
    Statement(const Connection& c, const QString& sql, const Params& params = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool step();  // true while a row is there; throws DbError on failure
    // Runs the statement again with other values.
    void rebind(const Params& params);
    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;
    sqlite3_stmt* handle() const { return stmt_; }

private:
    void bind(const Params& params);
    const Connection& conn_;
    sqlite3_stmt* stmt_ = nullptr;
};

QVariant ColumnValue(sqlite3_stmt* stmt, int i);

// One write transaction: begun on construction, rolled back on destruction unless committed, so
// an exception anywhere between leaves the file as it was.
class Transaction {
public:
    explicit Transaction(Connection& c)
        : conn_(c)
    {
        conn_.begin();
    }
    ~Transaction()
    {
        if (!done_)
            conn_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        conn_.commit();
        done_ = true;
    }

private:
    Connection& conn_;
    bool done_ = false;
};

} // namespace korvel
