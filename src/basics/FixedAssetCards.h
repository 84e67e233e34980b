#pragma once
// The fixed-asset fields of the auxiliary accounts of kind 13/14 (depreciation months, monthly
// amount per unit, the account and auxiliary account the depreciation is charged to, and the
// card details), as the batch entry edits them; and the figures of one asset at a month end.
#include "foundation/AppContext.h"
#include "basics/QuickPick.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace korvel {

// One card as the batch entry shows and edits it. Numbers are kept as typed; they become numbers
// when saved.
struct FixedAssetRow {
    qint64 id = 0;
    bool changed = false;
    QString name;          // mc, shown only
    QString unit, remark;  // dwmc, bz
    QString firstYear, firstMonth, lastYear, lastMonth;  // f_y1, f_m1, f_y2, f_m2
    QString perUnitMonth;  // f_per_per
    QString accountCode;   // f_kjdm
    QString accountText;   // code + "  " + name
    int accountProperty = 0;  // sx of that account; 0 without account
    qint64 auxId = 0;         // f_fzdm1; 0 for none
    int auxSx = 0;            // sx of that auxiliary account
    QString auxName;
    QString assetNo, category, maker;  // f_no, f_lb, f_firm
    QString buyYear, buyMonth, yearsOfUse;  // f_buy_y, f_buy_m, f_use_y
    QString residualValue;  // f_resi_v
};

// The cards of the account set (kinds 13 and 14, by kind and pinyin code), each with the text of
// its depreciation account from the last-level accounts and the name of its auxiliary account.
// Throws DbError when the database cannot be read.
std::vector<FixedAssetRow> LoadFixedAssetRows(const QString& database);

// "%12.2n": the amount rounded to the cent, grouped by thousands, right-aligned in 12 characters.
QString FormatGroupedAmount(double value);

// Why an account cannot take the depreciation (only categories 成本 and 费用 can), or nothing.
std::optional<QString> DepreciationAccountRefusal(int category);
// The picked account on the row: code, property and text; the auxiliary account is cleared.
// Refused (with the reason, row unchanged) unless the category is 成本 or 费用.
std::optional<QString> TakeDepreciationAccount(FixedAssetRow& row, const QString& code, const QString& name, int category,
                                               int property);
void TakeDepreciationAux(FixedAssetRow& row, qint64 id, int sx, const QString& name);
// Delete in the account column clears account, property and auxiliary account; in the
// auxiliary column only the auxiliary account.
void ClearDepreciationAccount(FixedAssetRow& row);
void ClearDepreciationAux(FixedAssetRow& row);

// The auxiliary pick offered under the row's account: the accounts of its kind pair that are
// free or dedicated to it.
PickRequest DepreciationAuxPick(const QString& database, const QString& accountSetName, const FixedAssetRow& row);

// The first row that cannot be saved, as the message saying why; nothing when all pass. The
// auxiliary account's kind is read by its id. Throws DbError when it cannot be read.
std::optional<QString> ValidateFixedAssetRows(const QString& database, const std::vector<FixedAssetRow>& rows);

// Validates, then writes the changed rows in one transaction and says "保存完毕！" after the commit. A failure is said and leaves the database
// as it was. True when saved.
bool SaveFixedAssetRows(const Session& s, const QString& database, const std::vector<FixedAssetRow>& rows);

// What gdzc_pcb gives for one asset at the end of a month, when it holds some of it.
struct FixedAssetFigures {
    double quantity = 0, price = 0, cost = 0, depreciation = 0, netValue = 0;
};
// Nothing when the asset has no cost or no net value left then. Throws DbError.
std::optional<FixedAssetFigures> ReadFixedAssetFigures(const QString& database, int year, int month, qint64 id);
// The information window's heading and lines.
QString FixedAssetInfoHeading(int year, int month, const QString& name);
QStringList FixedAssetInfoLines(const std::optional<FixedAssetFigures>& figures);

// The texts the batch entry shows under its grid.
QStringList FixedAssetEntryNotes();

} // namespace korvel
