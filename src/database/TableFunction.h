#pragma once
// Table-valued functions: rows computed in C++ that SQL reads as "SELECT … FROM name(arg, …)".
// Used where one ordered pass in C++ does what SQL can only do with window functions or with
// many evaluations per row; the stored queries stay the callers' interface.
#include <QByteArray>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace korvel {

class TableRows {
public:
    virtual ~TableRows() = default;
    virtual size_t size() const = 0;
    // Sets the SQL value of a column of a row.
    virtual void result(size_t row, int column, sqlite3_context* ctx) const = 0;
    // Puts the rows in the order of the columns given (true: descending), as ORDER BY would with
    // the columns' declared collations; only called for functions declared sortable.
    virtual void sort(const std::vector<std::pair<int, bool>>& by) { (void)by; }
};

struct TableFunction {
    const char* name;
    const char* columns;  // the visible columns, as in CREATE TABLE: "px INTEGER, zy TEXT, …"
    int columnCount;      // how many there are
    int argumentCount;    // the arguments that follow them, all required
    int orderedColumns;   // the rows come ordered by this many first columns, ascending
    bool sortable;        // the rows can take a caller's ORDER BY on any visible columns
    int filterColumn;     // a visible column whose "= value" in the caller's WHERE is handed on, or -1
    // The rows for the arguments, and the filter value when the caller gave one (the rows may be
    // left to those matching it; SQL checks the condition all the same). Throws DbError (or any
    // std::exception) on failure.
    std::function<std::unique_ptr<TableRows>(sqlite3* db, sqlite3_value** arguments, sqlite3_value* filter)> rows;
};

// An argument's text (UTF-8), and a text result: NULL for a null array.
QByteArray ArgumentText(sqlite3_value* v);
void ResultText(sqlite3_context* ctx, const QByteArray& text);

// Registers f on a connection; the definition must outlive it (static ones do). Throws DbError
// when SQLite refuses.
void RegisterTableFunction(sqlite3* db, const TableFunction& f);

} // namespace korvel
