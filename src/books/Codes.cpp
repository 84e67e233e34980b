/*
 * Works out account-code levels, lengths and parent codes from a code structure string, finds the
 * longest code used in a file, and builds a case-insensitive search condition over code columns.
 */
#include "books/Codes.h"

#include "database/MyDBUtils.h"

namespace korvel {

// Example: kjgs "4222" and a 6-character code give running sums 4, 6, so level 2; a 5-character
// code matches no sum and gives 0.
int CodeLevel(const QString& kjgs, const QString& code)
{
    int sum = 0;
    for (int i = 0; i < kjgs.size(); ++i) {
        sum += kjgs[i].digitValue();
        if (sum == code.size())
            return i + 1;
    }
    return 0;
}

int CodeLengthSum(const QString& kjgs, int n)
{
    // Example: n = 1 on "4222" sums 4 + 2 = 6, the level-2 length; n = 0 is excluded by this
    // guard.
    if (n < 1 || n >= kjgs.size())
        return 0;
    int sum = 0;
    for (int i = 0; i <= n; ++i)
        sum += kjgs[i].digitValue();
    return sum;
}

QString ParentCode(const QString& kjgs, const QString& code)
{
    const int level = CodeLevel(kjgs, code);
    if (level < 2)
        return QString();
    // Length of level (level - 1) is the sum of the first level-1 digits.
    int len = 0;
    // Example: "4222" with an 8-character code, level 3, keeps the first 4 + 2 = 6 characters.
    for (int i = 0; i < level - 1; ++i)
        len += kjgs[i].digitValue();
    return code.left(len);
}

int MaxCodeLength(const QString& file, int defaultLength)
{
    try {
        Connection c(file);
        const QVariant v = c.scalar(QStringLiteral("SELECT max(len(dm)) AS maxLen FROM kjkmGL"));
        return v.isNull() ? defaultLength : v.toInt();
    } catch (const DbError&) {
        return defaultLength;
    }
}

SqlCondition CodeSearchSql(const QStringList& columns, const QString& text, int firstIndex)
{
    QString pattern = text;
    // The backslash is escaped first; otherwise the backslashes added for % and _ would be doubled
    // too.
    pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    pattern.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    pattern.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    SqlCondition cond;
    // The values are shared by every column: the prefix bounds and the substring pattern.
    cond.params << text << text + QString::fromUcs4(U"\U0010FFFF") << QStringLiteral("%") + pattern + QStringLiteral("%");
    // Example: firstIndex 3 gives ?3 and ?4 as the prefix bounds and ?5 as the LIKE pattern.
    const QString lo = QStringLiteral("?%1").arg(firstIndex);
    const QString hi = QStringLiteral("?%1").arg(firstIndex + 1);
    const QString like = QStringLiteral("?%1").arg(firstIndex + 2);
    QStringList parts;
    for (const QString& c : columns.mid(0, 4)) {
        if (c.trimmed().isEmpty())
            continue;
        parts << QStringLiteral("((%1 COLLATE NOCASE >= %2 AND %1 COLLATE NOCASE <= %3) OR (%1 LIKE %4 ESCAPE '\\'))")
                     .arg(c, lo, hi, like);
    }
    // With no usable column the condition "(0)" matches no row.
    cond.sql = parts.isEmpty() ? QStringLiteral("(0)") : QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return cond;
}

} // namespace korvel
