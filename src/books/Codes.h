#pragma once
// Account codes under a code structure kjgs: the i-th digit is the number of characters of
// level i, so "4222" gives codes of 4, 6, 8 and 10 characters.
#include "database/Database.h"

#include <QStringList>

namespace korvel {

// The level whose cumulative length equals the code's length; 0 when none does.
int CodeLevel(const QString& kjgs, const QString& code);
// For 1 ≤ n < length of kjgs: the code length of level n+1; else 0.
int CodeLengthSum(const QString& kjgs, int n);
// The code of the parent account (empty for a level-1 or unknown code).
QString ParentCode(const QString& kjgs, const QString& code);
// The longest account code in use in the file, or defaultLength when there is none.
int MaxCodeLength(const QString& file, int defaultLength);

// A condition with its values, for a WHERE clause.
struct SqlCondition {
    QString sql;
    Params params;
};
// Search text T over up to four columns (empty names skipped): each column matches when it
// starts with T or holds T anywhere, without regard to case; "%" and "_" match themselves.
// Placeholders are numbered from firstIndex so the condition can join a statement's own values.
SqlCondition CodeSearchSql(const QStringList& columns, const QString& text, int firstIndex = 1);

} // namespace korvel
