#pragma once
// Operators' rights: one fixed table of 62 entries and one rights string per operator, in
// which character i is "0" when entry i is denied.
#include "foundation/AppContext.h"
#include <QString>
#include <vector>

namespace korvel {

struct RightEntry {
    int code;
    QString name;  // indented with full-width spaces by depth
};

// The 62 entries; the position of an entry (1-based) is its position in every rights string.
const std::vector<RightEntry>& RightsTable();
// 1-based position of a code, 0 when the table does not hold it.
int RightPosition(int code);

// Whether the logged-in operator (AppContext::userRights) holds both rights; when not, says
// "对不起！你没有【…】的权限！". A code missing from the table is decided by the other one.
bool CheckRight(const Session& s, int parentCode, int entryCode);
// The refusal text, empty when the rights string grants both.
QString RightRefusal(const QString& rights, int parentCode, int entryCode);

// Rights strings are 120 characters; a missing character counts as granted.
inline constexpr int kRightsLength = 120;
QString PadRights(const QString& rights);
// Ticks of the 62 entries → a full rights string ("1" ticked, "0" not, then 58 "1").
QString RightsFromTicks(const std::vector<bool>& ticks);

} // namespace korvel
