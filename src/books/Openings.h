#pragma once
// The opening rows (yeGL) of a year per account and auxiliary account, for the table functions:
// several rows of one pair add up, each rounded first, so that a pair has one opening.
#include "books/ChartLookup.h"

#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace korvel {

struct PairOpening {
    QByteArray kjdm;
    qint64 fzdm1 = 0;
    // Amounts in cents, quantities in ten-thousandths.
    qint64 ncJE = 0, ncSL = 0, JE = 0, SL = 0, jfjeLJ = 0, dfjeLJ = 0, jfslLJ = 0, dfslLJ = 0;
    std::optional<int> kjsx, fzsx;  // the highest stored with the rows
};

// Code bounds, lowest and highest.
using CodeRange = std::pair<QByteArray, QByteArray>;

// The pairs of the year (with codes in the range when one is given), in pair order
// (ComparePairs). Throws DbError.
std::vector<PairOpening> OpeningsOfYear(sqlite3* db, int year, const std::optional<CodeRange>& codes = std::nullopt);

// Merges pairs with line totals (in pair order, with fields kjdm and fzdm1) with the openings of
// the year: add(kjdm, fzdm1, opening or nullptr, totals or nullptr) for every pair, in pair order.
template <class Totals, class Add>
void MergeWithOpenings(const std::vector<Totals>& totals, const std::vector<PairOpening>& openings, Add add)
{
    size_t o = 0;
    for (const Totals& t : totals) {
        for (; o < openings.size() && ComparePairs(openings[o].kjdm, openings[o].fzdm1, t.kjdm, t.fzdm1) < 0; ++o)
            add(openings[o].kjdm, openings[o].fzdm1, &openings[o], static_cast<const Totals*>(nullptr));
        if (o < openings.size() && ComparePairs(openings[o].kjdm, openings[o].fzdm1, t.kjdm, t.fzdm1) == 0)
            add(t.kjdm, t.fzdm1, &openings[o++], &t);
        else
            add(t.kjdm, t.fzdm1, static_cast<const PairOpening*>(nullptr), &t);
    }
    for (; o < openings.size(); ++o)
        add(openings[o].kjdm, openings[o].fzdm1, &openings[o], static_cast<const Totals*>(nullptr));
}

} // namespace korvel
