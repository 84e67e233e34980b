#pragma once
// Texts kept one after another in one buffer and known by their place: a large result holds its
// texts without an allocation per value.
#include "database/Database.h"

#include <QByteArray>

#include <limits>

namespace korvel {

struct TextSpan {
    quint32 offset, size;  // no initializers: a span may live in a union
};

class TextArena {
public:
    // Throws DbError when the texts would pass 4 GB.
    TextSpan add(const char* p, qsizetype size)
    {
        if (bytes_.size() + size > qsizetype(std::numeric_limits<quint32>::max()))
            throw DbError("the texts are too large to hold");
        const TextSpan s{static_cast<quint32>(bytes_.size()), static_cast<quint32>(size)};
        bytes_.append(p, size);
        return s;
    }
    TextSpan add(const QByteArray& text) { return add(text.constData(), text.size()); }
    const char* data(TextSpan s) const { return bytes_.constData() + s.offset; }

private:
    QByteArray bytes_;
};

} // namespace korvel
