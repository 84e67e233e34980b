/*
 * Month arithmetic on (year, month) pairs, counted as year*12+month so that comparisons and
 * distances cross year ends.
 */
#include "foundation/Periods.h"

namespace korvel {

Period PreviousPeriod(int year, int month, int limitYear, int limitMonth, bool useLimit)
{
    Period p = month <= 1 ? Period{year - 1, 12} : Period{year, month - 1};
    // A result of 1 means p is before the limit. With a limit of 2024-03, a p of 2024-02 becomes
    // 2024-03.
    if (useLimit && ComparePeriods(p.year, p.month, limitYear, limitMonth) == 1)
        p = {limitYear, limitMonth};
    return p;
}

int ComparePeriods(int y1, int m1, int y2, int m2, bool distance)
{
    const int d = (y2 * 12 + m2) - (y1 * 12 + m1);
    if (distance)
        return d;
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

int QuarterEndMonth(int month, int defaultMonth)
{
    if (month < 1 || month > 12)
        return defaultMonth;
    // Month 4 gives (4+2)/3*3 = 6.
    return (month + 2) / 3 * 3;
}

} // namespace korvel
