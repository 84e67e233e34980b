#pragma once
// A statement on a raw connection handle, as the engine hands it to table functions; finalized
// when it goes. Errors throw DbError.
#include "database/Database.h"

#include <QByteArray>
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <string>

namespace korvel {

class RawQuery {
public:
    RawQuery(sqlite3* db, const char* sql)
        : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) != SQLITE_OK)
            throw DbError(sqlite3_errmsg(db));
    }
    ~RawQuery() { sqlite3_finalize(st_); }
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;

    RawQuery& bind(int i, const QByteArray& text)
    {
        sqlite3_bind_text(st_, i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    RawQuery& bind(int i, qint64 v)
    {
        sqlite3_bind_int64(st_, i, v);
        return *this;
    }
    RawQuery& bindValue(int i, sqlite3_value* v)
    {
        sqlite3_bind_value(st_, i, v);
        return *this;
    }
    // Ready to step again from the first row, the bindings kept.
    void reset() { sqlite3_reset(st_); }
    bool step()
    {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw DbError(sqlite3_errmsg(db_));
        return false;
    }
    bool isNull(int c) const { return sqlite3_column_type(st_, c) == SQLITE_NULL; }
    qint64 integer(int c) const { return sqlite3_column_int64(st_, c); }
    std::optional<int> optionalInt(int c) const
    {
        return isNull(c) ? std::nullopt : std::optional<int>(static_cast<int>(integer(c)));
    }
    double real(int c) const { return sqlite3_column_double(st_, c); }
    const char* text(int c) const { return reinterpret_cast<const char*>(sqlite3_column_text(st_, c)); }
    int bytes(int c) const { return sqlite3_column_bytes(st_, c); }
    QByteArray textBytes(int c) const { return text(c) ? QByteArray(text(c), bytes(c)) : QByteArray(); }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// A text column as a byte array, sharing the previous row's array when the text repeats (codes
// and summaries do), so that large ledgers are not a string allocation per line.
class RepeatedText {
public:
    QByteArray read(const RawQuery& q, int c)
    {
        const char* p = q.text(c);
        if (!p)
            return QByteArray();
        const int n = q.bytes(c);
        if (last_.isNull() || last_.size() != n || std::memcmp(last_.constData(), p, n) != 0)
            last_ = QByteArray(p, n);
        return last_;
    }

private:
    QByteArray last_;
};

// Texts compared as a NOCASE column compares them: without regard to the case of ASCII letters.
struct SqlNoCase {
    bool operator()(const QByteArray& a, const QByteArray& b) const { return sqlite3_stricmp(a.constData(), b.constData()) < 0; }
};

} // namespace korvel
