#pragma once
// Rules of the chart of accounts that need no database: the level-1 ancestor of a
// code, the values of the account dialog and their validation, steps 1–10.
#include <QString>

#include <optional>

namespace korvel {

// The code cut to the level-1 length of the code structure (the code itself when it is not
// longer). ParentCode (books/Codes.h) gives "" for a level-1 code; this one never does.
QString TopCode(const QString& kjgs, const QString& code);

// The dialog's "固定资产" chosen without "折旧" or "原值": a value of sx that is never stored.
inline constexpr int kFixedAssetUnsettled = 12;

// One account as the dialog holds it. -1: not chosen. sx is the stored property code (0..7, 13,
// 14), or kFixedAssetUnsettled while "固定资产" lacks its "折旧"/"原值" choice; hb is 0 or 1.
struct ChartAccount {
    QString dm, mc, bz;
    int lb = -1, fx = -1, sx = -1, hb = -1;
};

// The texts trimmed, as they are written.
ChartAccount TrimmedAccount(const ChartAccount& a);

// Category texts ("资产" … "费用"; "费用" for any value outside 0..4) and directions.
QString CategoryName(int lb);
QString DirectionName(int fx);

// Whether the value is one the chart stores as a property.
bool IsStoredProperty(int sx);
// Whether the property carries quantities (4 实物加数量, 14 固定资产原值).
inline bool CarriesQuantity(int sx) { return sx == 4 || sx == 14; }

// The level-1 ancestor's values the step 9 compares with; when it is missing they count as 0, 0, false.
struct LevelOneValues {
    int lb = 0, fx = 0;
    bool hb = false;
};

// Validation of the dialog's values in the order the dialog checks them; the text of the first failure
// (with "\r" line breaks, to be shown through ShowMessage), empty when the values pass.
// levelOne: the level-1 ancestor's row (step 9, only for codes of level ≥ 2; nullopt: missing).
// checkCode: step 10 (add, and modify with a changed code); it also refuses a code holding
// anything but digits ("不符合编码规则").
QString ValidateChartAccount(const QString& kjgs, const ChartAccount& a, const std::optional<LevelOneValues>& levelOne,
                             bool checkCode);

} // namespace korvel
