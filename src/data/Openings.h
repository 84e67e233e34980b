#pragma once
// The opening rows (yeGL) of a year per account and auxiliary account, for the table functions:
// several rows of one pair add up, so that a pair has one opening.
#include <QByteArray>

#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace korvel {

struct PairOpening {
    QByteArray kjdm;
    qint64 fzdm1 = 0;
    double ncJE = 0, ncSL = 0, JE = 0, SL = 0, jfjeLJ = 0, dfjeLJ = 0, jfslLJ = 0, dfslLJ = 0;
    std::optional<int> kjsx, fzsx;  // the highest stored with the rows
};

// Code bounds, lowest and highest.
using CodeRange = std::pair<QByteArray, QByteArray>;

// The pairs of the year (with codes in the range when one is given), in pair order
// (ComparePairs). Throws DbError.
std::vector<PairOpening> OpeningsOfYear(sqlite3* db, int year, const std::optional<CodeRange>& codes = std::nullopt);

} // namespace korvel
