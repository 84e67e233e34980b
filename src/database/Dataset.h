#pragma once
// A query's rows read whole into memory: navigated, read and edited on the client; edits,
// appends and deletes are posted straight to the table the columns come from.
#include "database/Database.h"
#include "database/TextArena.h"

#include <QStringList>
#include <vector>

namespace korvel {

class Dataset {
public:
    // Runs the statement (stored-query names expanded) and reads every row. Throws DbError.
    Dataset(const QString& file, const QString& sql, const Params& params = {});

    const QString& file() const { return file_; }
    int recordCount() const { return rowCount_; }
    bool isEmpty() const { return rowCount_ == 0; }

    // Navigation: the current row; eof() once past the last row.
    void first() { pos_ = 0; }
    void next() { if (pos_ < recordCount()) ++pos_; }
    void prior() { if (pos_ > 0) --pos_; }
    void last() { pos_ = std::max(0, recordCount() - 1); }
    void moveTo(int row) { pos_ = std::clamp(row, 0, recordCount()); }
    bool eof() const { return pos_ >= recordCount(); }
    int recNo() const { return pos_; }

    // Fields, by name without regard to case.
    int fieldCount() const { return static_cast<int>(columns_.size()); }
    const QStringList& fieldNames() const { return columns_; }
    int fieldIndex(const QString& name) const;  // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Values of the current row. An unknown field name throws DbError.
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    QString text(const QString& field) const { return value(field).toString(); }
    double number(const QString& field) const { return value(field).toDouble(); }
    qint64 integer(const QString& field) const { return value(field).toLongLong(); }
    bool boolean(const QString& field) const;
    // The value of any row's field, and the values of row r column by column.
    QVariant valueAt(int row, int column) const;
    QVariantList row(int r) const;

    // Editing: edit() or append() starts, setValue() changes the buffer, post() writes it.
    void edit();
    void append();
    void setValue(const QString& field, const QVariant& v);
    void post();    // throws DbError; on failure the row keeps its old values
    void cancel();
    void deleteRecord();  // throws DbError
    bool editing() const { return state_ != State::Browse; }

private:
    enum class State { Browse, Edit, Insert };
    struct Origin {
        QString table;   // empty for a computed column
        QString column;
        bool primaryKey = false;
    };
    QString singleTable(const std::vector<int>& columns) const;
    // "WHERE rowid = (…)" locating the current row by key or, lacking one, by every value.
    QString locateRow(const QString& table, const QVariantList& original, Params& params) const;
    void refreshRow(Connection& c, const QString& table, qint64 rowid, QVariantList& row) const;

    // Rows are kept as compact cells, texts as UTF-8 in one arena: a large snapshot costs a few
    // bytes per value instead of a variant each, and values become variants when read.
    struct Cell {
        enum Kind : quint8 { Null, Integer, Real, Text, Blob };
        Kind kind = Null;
        union {
            qint64 integer;
            double real;
            TextSpan bytes;  // in texts_
        };
    };
    Cell storeText(Cell::Kind kind, const char* p, int size);
    Cell toCell(const QVariant& v);
    void setRow(int r, const QVariantList& values);

    QString file_;
    QStringList columns_;
    std::vector<Origin> origins_;
    std::vector<Cell> cells_;  // row after row, fieldCount() each
    TextArena texts_;
    int rowCount_ = 0;
    int pos_ = 0;
    State state_ = State::Browse;
    QVariantList buffer_;
    std::vector<bool> changed_;
};

} // namespace korvel
