#include "database/TableFunction.h"

#include "database/SqlFunctions.h"

#include <QList>
#include <sqlite3.h>

#include <exception>

namespace korvel {

namespace {

struct Table : sqlite3_vtab {
    const TableFunction* function = nullptr;
    sqlite3* db = nullptr;
};

struct Cursor : sqlite3_vtab_cursor {
    std::unique_ptr<TableRows> rows;
    size_t row = 0;
    // The arguments as given: SQLite may check a constraint on them again against the rows.
    std::vector<sqlite3_value*> arguments;
    void clearArguments()
    {
        for (sqlite3_value* v : arguments)
            sqlite3_value_free(v);
        arguments.clear();
    }
    ~Cursor() { clearArguments(); }
};

// Nothing may throw through SQLite's C frames: the callbacks that allocate answer SQLITE_NOMEM.
int xConnect(sqlite3* db, void* aux, int, const char* const*, sqlite3_vtab** out, char**) try {
    const auto* f = static_cast<const TableFunction*>(aux);
    QByteArray schema = QByteArray("CREATE TABLE x(") + f->columns;
    for (int i = 0; i < f->argumentCount; ++i)
        schema += ", arg" + QByteArray::number(i + 1) + " HIDDEN";
    schema += ')';
    const int rc = sqlite3_declare_vtab(db, schema.constData());
    if (rc != SQLITE_OK)
        return rc;
    auto* table = new Table();
    table->function = f;
    table->db = db;
    *out = table;
    return SQLITE_OK;
} catch (const std::exception&) {
    return SQLITE_NOMEM;
}

int xDisconnect(sqlite3_vtab* vtab)
{
    delete static_cast<Table*>(vtab);
    return SQLITE_OK;
}

// Every argument must be given as an equality; they reach xFilter in order. A caller's ORDER BY
// is taken over when it asks for the order the rows come in, or, by sortable functions, for any
// visible columns, passed on as "column,desc;…". SQLite hands over only terms that compare by
// the column's declared collation (a term with another COLLATE leaves nOrderBy at 0 and SQLite
// sorts), so the declared collations must be the ones the rows come in and sort() uses.
int xBestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) try {
    const TableFunction& f = *static_cast<Table*>(vtab)->function;
    unsigned given = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn < f.columnCount || c.op != SQLITE_INDEX_CONSTRAINT_EQ || !c.usable)
            continue;
        const unsigned bit = 1u << (c.iColumn - f.columnCount);
        if (given & bit)  // the same argument twice: SQLite checks the second against the rows
            continue;
        info->aConstraintUsage[i].argvIndex = c.iColumn - f.columnCount + 1;
        info->aConstraintUsage[i].omit = 1;
        given |= bit;
    }
    if (given != (1u << f.argumentCount) - 1)
        return SQLITE_CONSTRAINT;
    info->estimatedCost = 1000;
    for (int i = 0; f.filterColumn >= 0 && i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.iColumn == f.filterColumn && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = f.argumentCount + 1;
            info->idxNum = 1;  // the filter follows the arguments
            info->estimatedCost = 100;
            break;
        }
    }
    if (info->nOrderBy == 0)
        return SQLITE_OK;
    bool ordered = true;  // asked for the order the rows come in
    bool sortable = f.sortable;
    for (int i = 0; i < info->nOrderBy; ++i) {
        const auto& term = info->aOrderBy[i];
        ordered = ordered && term.iColumn == i && i < f.orderedColumns && !term.desc;
        sortable = sortable && term.iColumn >= 0 && term.iColumn < f.columnCount;
    }
    if (ordered) {
        info->orderByConsumed = 1;
    } else if (sortable) {
        QByteArray by;
        for (int i = 0; i < info->nOrderBy; ++i)
            by += QByteArray::number(info->aOrderBy[i].iColumn) + ',' + (info->aOrderBy[i].desc ? '1' : '0') + ';';
        info->idxStr = sqlite3_mprintf("%s", by.constData());
        if (!info->idxStr)
            return SQLITE_NOMEM;
        info->needToFreeIdxStr = 1;
        info->orderByConsumed = 1;
    }
    return SQLITE_OK;
} catch (const std::exception&) {
    return SQLITE_NOMEM;
}

int xOpen(sqlite3_vtab*, sqlite3_vtab_cursor** out) try {
    *out = new Cursor();
    return SQLITE_OK;
} catch (const std::exception&) {
    return SQLITE_NOMEM;
}

int xClose(sqlite3_vtab_cursor* cursor)
{
    delete static_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int xFilter(sqlite3_vtab_cursor* base, int withFilter, const char* order, int argc, sqlite3_value** argv)
{
    auto* cursor = static_cast<Cursor*>(base);
    auto* table = static_cast<Table*>(base->pVtab);
    cursor->rows.reset();
    cursor->row = 0;
    cursor->clearArguments();
    const int arguments = table->function->argumentCount;
    if (argc != arguments + (withFilter ? 1 : 0))
        return SQLITE_ERROR;
    try {
        for (int i = 0; i < arguments; ++i) {
            cursor->arguments.push_back(sqlite3_value_dup(argv[i]));
            if (!cursor->arguments.back())
                return SQLITE_NOMEM;
        }
        cursor->rows = table->function->rows(table->db, argv, withFilter ? argv[arguments] : nullptr);
        if (order && *order) {
            std::vector<std::pair<int, bool>> by;
            for (const QByteArray& term : QByteArray(order).split(';'))
                if (!term.isEmpty())
                    by.emplace_back(term.split(',')[0].toInt(), term.split(',')[1] == "1");
            cursor->rows->sort(by);
        }
    } catch (const std::exception& e) {
        sqlite3_free(table->zErrMsg);
        table->zErrMsg = sqlite3_mprintf("%s: %s", table->function->name, e.what());
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

int xNext(sqlite3_vtab_cursor* base)
{
    ++static_cast<Cursor*>(base)->row;
    return SQLITE_OK;
}

int xEof(sqlite3_vtab_cursor* base)
{
    const auto* cursor = static_cast<Cursor*>(base);
    return !cursor->rows || cursor->row >= cursor->rows->size();
}

int xColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column)
{
    const auto* cursor = static_cast<Cursor*>(base);
    const auto* table = static_cast<Table*>(base->pVtab);
    if (column < table->function->columnCount)
        cursor->rows->result(cursor->row, column, ctx);
    else
        sqlite3_result_value(ctx, cursor->arguments[column - table->function->columnCount]);
    return SQLITE_OK;
}

int xRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid)
{
    *rowid = static_cast<sqlite3_int64>(static_cast<Cursor*>(base)->row) + 1;
    return SQLITE_OK;
}

const sqlite3_module& module()
{
    static const sqlite3_module m = [] {
        sqlite3_module m{};
        m.xConnect = xConnect;  // no xCreate: the table exists by its name alone
        m.xBestIndex = xBestIndex;
        m.xDisconnect = xDisconnect;
        m.xOpen = xOpen;
        m.xClose = xClose;
        m.xFilter = xFilter;
        m.xNext = xNext;
        m.xEof = xEof;
        m.xColumn = xColumn;
        m.xRowid = xRowid;
        return m;
    }();
    return m;
}

} // namespace

QByteArray ArgumentText(sqlite3_value* v)
{
    return QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context* ctx, const QByteArray& text)
{
    if (text.isNull())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void RegisterTableFunction(sqlite3* db, const TableFunction& f)
{
    CheckRegistered(db, sqlite3_create_module(db, f.name, &module(), const_cast<TableFunction*>(&f)), f.name);
}

} // namespace korvel
