#pragma once
// The rules a voucher must satisfy before it is written.
#include "foundation/AppContext.h"
#include "vouchers/VoucherLines.h"

namespace korvel {

enum class EditState { Browsing = 0, Adding = 1, Modifying = 3 };

// Where a rule failed: the row (0-based) and column of the offending cell, -1 when none.
struct CellRef {
    int row = -1, column = -1;
};

// Checks the lines in the order the books require, says the first violation (a question for
// the direction of income and expense accounts, a reminder for many debits and many credits)
// and returns false with the offending cell in `at`. Rewrites cells on the way: amounts
// rounded to the cent, quantity and price of a side without amount set to "0".
// settingsFile: cw.ini, for the reminder's switch ShowMultiJD.
bool ValidateVoucher(Prompt& prompt, const QString& settingsFile, VoucherGrid& grid, EditState state, CellRef& at);

// Whether amount ÷ quantity, to 4 places, lies within the price ± 0.01 (a side's quantity and unit
// price, or foreign amount and rate, agreeing with its amount).
bool UnitPriceAgrees(double amount, double quantity, double price);

} // namespace korvel
