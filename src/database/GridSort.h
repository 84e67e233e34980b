#pragma once
// Sorting the data rows of a string grid by one column; whole rows move together.
#include <QStringList>
#include <vector>

namespace korvel {

enum class SortMode {
    Text = 0,     // without regard to case, locale-aware
    Integer = 1,  // text that is not an integer counts as 0
    Decimal = 2,  // text that is not a number counts as 0
};

void SortRowsByColumn(std::vector<QStringList>& rows, int column, SortMode mode);

} // namespace korvel
