/*
 * Converts between 1-based row and column numbers and spreadsheet cell names; ParseCellName
 * accepts what CellName produces, plus "$" anchors and lowercase letters.
 */
#include "excel/CellRef.h"

namespace korvel::excel {

QString ColumnLetters(int n)
{
    if (n < 1)
        return QString();
    QString letters;
    // Bijective base 26: there is no zero digit, so shift by one before each division.
    while (n > 0) {
        // For 28: rem is 1, giving "B", and n becomes 1; then rem is 0, giving "A", and n becomes
        // 0, so the result is "AB".
        const int rem = (n - 1) % 26;
        letters.prepend(QLatin1Char(char('A' + rem)));
        n = (n - 1) / 26;
    }
    return letters;
}

QString CellName(int row, int column)
{
    if (row < 1 || column < 1)
        return QString();
    return ColumnLetters(column) + QString::number(row);
}

bool ParseCellName(QStringView ref, int& row, int& column)
{
    qsizetype i = 0;
    const qsizetype n = ref.size();
    if (i < n && ref[i] == u'$')
        ++i;
    long long col = 0;
    const qsizetype lettersStart = i;
    while (i < n) {
        const char16_t ch = ref[i].unicode();
        int digit;
        if (ch >= u'A' && ch <= u'Z')
            digit = ch - u'A' + 1;
        else if (ch >= u'a' && ch <= u'z')
            digit = ch - u'a' + 1;
        else
            break;
        col = col * 26 + digit;
        // Checking after each letter keeps col small, so a long run of letters fails here instead
        // of overflowing.
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    if (i == lettersStart)
        return false;
    if (i < n && ref[i] == u'$')
        ++i;
    long long r = 0;
    const qsizetype digitsStart = i;
    while (i < n && ref[i] >= u'0' && ref[i] <= u'9') {
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > kMaxRows)
            return false;
        ++i;
    }
    // Rejects a missing row number, anything left after the digits, and row 0, as in "A0".
    if (i == digitsStart || i != n || r < 1)
        return false;
    row = int(r);
    column = int(col);
    return true;
}

} // namespace korvel::excel
