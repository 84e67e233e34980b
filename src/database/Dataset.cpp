/*
 * Reads a query's rows into a flat vector of compact cells, with texts and blobs kept in one
 * arena, and remembers for each column the table and column it comes from and whether that column
 * is a primary key. Reads go through valueAt, which turns a cell back into a QVariant. Edits
 * collect in buffer_, with changed_ flags, until post(). post() and deleteRecord() open a new
 * connection to file_ and find the table row by rowid, matched on the snapshot's key columns or
 * else on all of its columns; they change the cells only after the write has succeeded.
 */
#include "database/Dataset.h"

#include "database/StoredQueries.h"

#include <sqlite3.h>

#include <cstring>

namespace korvel {

namespace {

// Wraps an identifier in double quotes and doubles any quote inside, so a"b becomes "a""b"; names
// with spaces, quotes or reserved words can then go into built SQL.
QString quoted(const QString& identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// SQLite gives a null pointer for a column not taken straight from a table, such as an expression;
// the resulting empty table name is what marks a computed column.
QString utf8OrEmpty(const char* p) { return p ? QString::fromUtf8(p) : QString(); }

} // namespace

Dataset::Dataset(const QString& file, const QString& sql, const Params& params)
    : file_(file)
{
    // The connection lives only while the rows are read; later writes open their own on file_.
    Connection c(file);
    Statement st(c, ExpandStoredQueries(c, sql), params);
    const int n = st.columnCount();
    for (int i = 0; i < n; ++i) {
        columns_ << st.columnName(i);
        Origin o;
        o.table = utf8OrEmpty(sqlite3_column_table_name(st.handle(), i));
        o.column = utf8OrEmpty(sqlite3_column_origin_name(st.handle(), i));
        if (!o.table.isEmpty()) {
            int pk = 0;
            // Asks SQLite whether the origin column is part of the table's primary key; the return
            // code is not checked, so when the call fails pk stays 0 and the column counts as no
            // key.
            sqlite3_table_column_metadata(c.handle(), sqlite3_column_database_name(st.handle(), i),
                                          o.table.toUtf8().constData(), o.column.toUtf8().constData(),
                                          nullptr, nullptr, nullptr, &pk, nullptr);
            o.primaryKey = pk != 0;
        }
        origins_.push_back(o);
    }
    // Texts repeat down a column (codes, names, makers): a text equal to the one above shares
    // its bytes instead of storing them again.
    std::vector<Cell> above(n);
    // above[i] holds the last cell stored for column i, so only a repeat of the value directly
    // above is shared: A, A, B, A stores three copies, not two.
    sqlite3_stmt* h = st.handle();
    while (st.step()) {
        for (int i = 0; i < n; ++i) {
            Cell c;
            switch (sqlite3_column_type(h, i)) {
            case SQLITE_INTEGER:
                c.kind = Cell::Integer;
                c.integer = sqlite3_column_int64(h, i);
                break;
            case SQLITE_FLOAT:
                c.kind = Cell::Real;
                c.real = sqlite3_column_double(h, i);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const Cell::Kind kind = sqlite3_column_type(h, i) == SQLITE_TEXT ? Cell::Text : Cell::Blob;
                const auto* p = kind == Cell::Text ? reinterpret_cast<const char*>(sqlite3_column_text(h, i))
                                                   : static_cast<const char*>(sqlite3_column_blob(h, i));
                // The byte count is read after the text or blob pointer, the order SQLite needs
                // for the size to match the form just returned.
                const int size = sqlite3_column_bytes(h, i);
                const Cell& last = above[i];
                // Kind and size are compared before the bytes; a zero size skips memcmp, since the
                // pointer for an empty value may be null.
                if (last.kind == kind && int(last.bytes.size) == size
                    && (size == 0 || std::memcmp(texts_.data(last.bytes), p, size) == 0))
                    c = last;
                else
                    c = above[i] = storeText(kind, p, size);
                break;
            }
            // An SQL NULL leaves the cell in its default Null kind.
            default:
                break;
            }
            cells_.push_back(c);
        }
        ++rowCount_;
    }
}

// Appends the bytes to the arena; the cell keeps only the span that points at them.
Dataset::Cell Dataset::storeText(Cell::Kind kind, const char* p, int size)
{
    Cell c;
    c.kind = kind;
    c.bytes = texts_.add(p, size);
    return c;
}

// A null variant stays Null, every integer kind including bool becomes Integer, double and float
// become Real, a QByteArray becomes a Blob, and anything else is stored as Text, the UTF-8 of its
// toString().
Dataset::Cell Dataset::toCell(const QVariant& v)
{
    Cell c;
    if (v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        c.kind = Cell::Integer;
        c.integer = v.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
        c.kind = Cell::Real;
        c.real = v.toDouble();
        return c;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return storeText(Cell::Blob, b.constData(), static_cast<int>(b.size()));
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        return storeText(Cell::Text, u.constData(), static_cast<int>(u.size()));
    }
    }
}

// Overwrites row r in place, so cells_ must already hold that row and values must have at least
// fieldCount() entries; texts are not shared with the row above here.
void Dataset::setRow(int r, const QVariantList& values)
{
    for (int i = 0; i < fieldCount(); ++i)
        cells_[size_t(r) * fieldCount() + i] = toCell(values[i]);
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= rowCount_ || column < 0 || column >= fieldCount())
        throw DbError("no such row or field");
    // Cells run row after row: with 3 fields, row 2 column 1 is cell 7.
    const Cell& c = cells_[size_t(row) * fieldCount() + column];
    switch (c.kind) {
    case Cell::Integer: return QVariant(static_cast<qlonglong>(c.integer));
    case Cell::Real: return QVariant(c.real);
    case Cell::Text: return QVariant(QString::fromUtf8(texts_.data(c.bytes), c.bytes.size));
    case Cell::Blob: return QVariant(QByteArray(texts_.data(c.bytes), c.bytes.size));
    default: return QVariant();
    }
}

// Goes through valueAt, so an out-of-range r throws DbError.
QVariantList Dataset::row(int r) const
{
    QVariantList out;
    out.reserve(fieldCount());
    for (int i = 0; i < fieldCount(); ++i)
        out << valueAt(r, i);
    return out;
}

// The first match wins, so of two columns both named id, the later one is never found by name.
int Dataset::fieldIndex(const QString& name) const
{
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Dataset::value(int column) const
{
    if (column < 0 || column >= fieldCount())
        throw DbError("no such field");
    // While editing or appending, values come from the buffer, so changes show before post().
    if (state_ != State::Browse)
        return buffer_[column];
    // Past the last row every field reads as null instead of throwing.
    if (eof())
        return QVariant();
    return valueAt(pos_, column);
}

QVariant Dataset::value(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(("no such field: " + field).toStdString());
    return value(i);
}

// Text is true when it is true or yes, in any case and with any spacing, or when it reads as a
// nonzero number: " Yes " and "2.5" are true, "no" is false. Other values, null included, count by
// their number.
bool Dataset::boolean(const QString& field) const
{
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("yes") || (t.toDouble() != 0);
    }
    return v.toDouble() != 0;
}

// Copies the current row into the buffer; no field is marked changed yet.
void Dataset::edit()
{
    if (eof())
        throw DbError("no current row to edit");
    buffer_ = row(pos_);
    changed_.assign(columns_.size(), false);
    state_ = State::Edit;
}

// Fills the buffer with nulls; the current row stays where it is until post() moves to the new
// row.
void Dataset::append()
{
    buffer_ = QVariantList();
    for (int i = 0; i < fieldCount(); ++i)
        buffer_ << QVariant();
    changed_.assign(columns_.size(), false);
    state_ = State::Insert;
}

void Dataset::setValue(const QString& field, const QVariant& v)
{
    if (state_ == State::Browse)
        throw DbError("the dataset is not being edited");
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(("no such field: " + field).toStdString());
    // A field is marked changed even when set to its old value, and post() writes it.
    buffer_[i] = v;
    changed_[i] = true;
}

// changed_ is left as it is; edit() and append() reset it before its next use.
void Dataset::cancel()
{
    state_ = State::Browse;
    buffer_.clear();
}

// Each given column must come from a table, and all from the same one; table names are compared
// case-sensitively as SQLite reported them. An empty list returns an empty name.
QString Dataset::singleTable(const std::vector<int>& columns) const
{
    QString table;
    for (int i : columns) {
        const QString& t = origins_[i].table;
        if (t.isEmpty())
            throw DbError(("field cannot be changed: " + columns_[i]).toStdString());
        if (!table.isEmpty() && t != table)
            throw DbError("fields of two tables cannot be changed together");
        table = t;
    }
    return table;
}

// Matches on the table's primary-key columns, or on all of the table's columns when the snapshot
// holds none of its key. IS rather than = lets NULL match NULL, and origin names are used, so
// aliases do not matter. Placeholders continue from the size of params: with params empty and keys
// id and code, the conditions are "id" IS ?1 AND "code" IS ?2.
QString Dataset::locateRow(const QString& table, const QVariantList& original, Params& params) const
{
    std::vector<int> keys, all;
    for (int i = 0; i < fieldCount(); ++i) {
        if (origins_[i].table != table)
            continue;
        all.push_back(i);
        if (origins_[i].primaryKey)
            keys.push_back(i);
    }
    const std::vector<int>& by = keys.empty() ? all : keys;
    QStringList conds;
    for (int i : by) {
        params << original[i];
        conds << quoted(origins_[i].column) + QStringLiteral(" IS ?") + QString::number(params.size());
    }
    return QStringLiteral("SELECT rowid FROM ") + quoted(table) + QStringLiteral(" WHERE ")
        + conds.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1");
}

// Reads back only this table's columns of the written row, so defaults, triggers and generated
// keys show in the snapshot; when no row has that rowid, row keeps the values it was given.
void Dataset::refreshRow(Connection& c, const QString& table, qint64 rowid, QVariantList& row) const
{
    QStringList cols;
    std::vector<int> at;
    for (int i = 0; i < fieldCount(); ++i)
        if (origins_[i].table == table) {
            cols << quoted(origins_[i].column);
            at.push_back(i);
        }
    Statement st(c, QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                     + quoted(table) + QStringLiteral(" WHERE rowid = ?1"),
                 {rowid});
    if (!st.step())
        return;
    for (size_t k = 0; k < at.size(); ++k)
        row[at[k]] = st.value(static_cast<int>(k));
}

// Does nothing in Browse and writes nothing when no field was changed. An insert lists only the
// changed columns, so the others take their table defaults.
void Dataset::post()
{
    if (state_ == State::Browse)
        return;
    std::vector<int> changed;
    for (int i = 0; i < fieldCount(); ++i)
        if (changed_[i])
            changed.push_back(i);
    if (changed.empty()) {
        cancel();
        return;
    }
    const QString table = singleTable(changed);
    Connection c(file_);
    QStringList cols;
    Params values;
    for (int i : changed) {
        values << buffer_[i];
        cols << quoted(origins_[i].column);
    }
    // row starts as the buffer, so computed columns and columns of other tables keep the buffer
    // values, because refreshRow replaces only this table's columns.
    QVariantList row = buffer_;
    if (state_ == State::Insert) {
        QStringList marks;
        for (int k = 1; k <= values.size(); ++k)
            marks << QStringLiteral("?") + QString::number(k);
        c.exec(QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") + cols.join(QLatin1Char(','))
                   + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
               values);
        // The new row's rowid comes from the last insert on this same connection.
        refreshRow(c, table, c.lastInsertId(), row);
        // Grows cells_ by one row before setRow, which writes in place; the new row goes at the
        // old rowCount_ and becomes current.
        cells_.resize(cells_.size() + fieldCount());
        setRow(rowCount_++, row);
        pos_ = recordCount() - 1;
    } else {
        Params where;
        // The row is located by the snapshot's values, not the edited buffer, so a row changed in
        // the file since it was read is not found: nothing is written and the edit stays open.
        const QVariant rowid = c.scalar(locateRow(table, this->row(pos_), where), where);
        if (rowid.isNull())
            throw DbError("the row was changed or deleted by someone else");
        QStringList sets;
        // With two changed columns this builds "a" = ?1,"b" = ?2, and the rowid goes last as ?3.
        for (int k = 0; k < cols.size(); ++k)
            sets << cols[k] + QStringLiteral(" = ?") + QString::number(k + 1);
        values << rowid;
        c.exec(QStringLiteral("UPDATE ") + quoted(table) + QStringLiteral(" SET ") + sets.join(QLatin1Char(','))
                   + QStringLiteral(" WHERE rowid = ?") + QString::number(values.size()),
               values);
        refreshRow(c, table, rowid.toLongLong(), row);
        setRow(pos_, row);
    }
    cancel();
}

void Dataset::deleteRecord()
{
    if (eof())
        throw DbError("no current row to delete");
    // Every column with an origin must come from one table; computed columns are left out.
    std::vector<int> all;
    for (int i = 0; i < fieldCount(); ++i)
        if (!origins_[i].table.isEmpty())
            all.push_back(i);
    const QString table = singleTable(all);
    Connection c(file_);
    Params where;
    const QVariant rowid = c.scalar(locateRow(table, row(pos_), where), where);
    if (rowid.isNull())
        throw DbError("the row was changed or deleted by someone else");
    c.exec(QStringLiteral("DELETE FROM ") + quoted(table) + QStringLiteral(" WHERE rowid = ?1"), {rowid});
    // Removes the row's cells; pos_ stays, so the following row becomes current, or eof() holds
    // when it was the last row.
    const auto first = cells_.begin() + std::ptrdiff_t(pos_) * fieldCount();
    cells_.erase(first, first + fieldCount());
    --rowCount_;
    cancel();
}

} // namespace korvel
