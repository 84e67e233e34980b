#pragma once
// Auxiliary kinds: an account's sx names the kind of auxiliary account its postings carry,
// an auxiliary account's bh its own kind. Kinds pair up: 1 with 2, 3 with 4, 13 with 14.
#include <QString>

namespace korvel {

// Name of an account attribute; 0 gives "" when emptyForNone is set, else "(无)".
QString KindName(int kind, bool emptyForNone = false);
// Name of an auxiliary kind.
QString AuxKindName(int kind, bool emptyForNone = false);
// The first member of a pair: 2 → 1, 4 → 3, 14 → 13; other values stay.
int CanonicalKind(int kind);
// The filter on fzkmGL.bh listing the auxiliary accounts an account of this kind may use.
QString KindFilterSql(int kind);

enum class KindMatch {
    Equal = 0,      // the values are equal
    Canonical = 1,  // equal after mapping each pair to its first member
    Loose = 2,      // account kind 0, or equal, or both in {3, 4}, or both in {1, 2}
};
bool KindsCompatible(int accountKind, int auxKind, KindMatch mode);

} // namespace korvel
