#pragma once
// Bookkeeping periods: (year, month) pairs.

namespace korvel {

struct Period {
    int year = 0;
    int month = 0;
    bool operator==(const Period&) const = default;
};

// The month before (year, month); with useLimit an earlier result is replaced by the limit
// (the start period of the books).
Period PreviousPeriod(int year, int month, int limitYear = 0, int limitMonth = 0, bool useLimit = false);
// Without distance: 1 when (y1, m1) is earlier than (y2, m2), 0 when equal, -1 when later.
// With distance: the number of months from (y1, m1) to (y2, m2).
int ComparePeriods(int y1, int m1, int y2, int m2, bool distance = false);
// 3, 6, 9 or 12 for months 1–12; other months give defaultMonth.
int QuarterEndMonth(int month, int defaultMonth);

} // namespace korvel
