#pragma once
// The account summary as a formatted workbook (<set>_科目汇总表): the grid copied cell by cell
// below the title, the period with the voucher and attachment counts, and a totals row.
#include "ledgers/AccountSummary.h"

#include <QString>

namespace korvel {

// quantities: the "☆" columns are shown (auxiliary category with quantities ticked).
bool WriteAccountSummaryWorkbook(const QString& path, const AccountSummary& summary, bool quantities,
                                 const QString& unitName, QString* error = nullptr);

} // namespace korvel
