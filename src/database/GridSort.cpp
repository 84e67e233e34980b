/*
 * Sorts rows in place by the trimmed text of one column, stably, so rows with equal keys keep
 * their order; a row too short to have the column sorts as an empty cell, which counts as 0 in the
 * numeric modes.
 */
#include "database/GridSort.h"

#include <QCollator>
#include <algorithm>

namespace korvel {

void SortRowsByColumn(std::vector<QStringList>& rows, int column, SortMode mode)
{
    auto cell = [column](const QStringList& r) { return column < r.size() ? r[column].trimmed() : QString(); };
    switch (mode) {
    case SortMode::Text: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
            return collator.compare(cell(a), cell(b)) < 0;
        });
        break;
    }
    case SortMode::Integer:
        std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
            // toLongLong fails on "12.5" and gives 0, so such text sorts with the zeros.
            return cell(a).toLongLong() < cell(b).toLongLong();
        });
        break;
    case SortMode::Decimal:
        std::stable_sort(rows.begin(), rows.end(), [&](const QStringList& a, const QStringList& b) {
            return cell(a).toDouble() < cell(b).toDouble();
        });
        break;
    }
}

} // namespace korvel
