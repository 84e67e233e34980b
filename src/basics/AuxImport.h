#pragma once
// Taking the auxiliary accounts of another account set: those the target lacks (same kind, same
// name) are appended, optionally only those with a balance at a month end of the source.
#include "foundation/AppContext.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace korvel {

class Prompt;

// The month end of the balance box: both given ("请输入年、月" else), a year of four digits and a
// month of 1 to 12 (the input checks' messages). False after saying why.
bool CheckImportPeriod(Prompt& prompt, const QString& year, const QString& month, std::pair<int, int>* out);

struct AuxImportResult {
    int imported = 0;
};

// Every column the two tables share is copied by name except id (new ids are given); the
// depreciation account's auxiliary account (f_fzdm1) is mapped to the target's account of the
// same kind and name, or 0; a dedication to an account code the target chart lacks is dropped.
// With balanceYearMonth only accounts with a non-zero balance or quantity at that month end
// (the source's JDY_YM_Kmfz5) are taken. progress is called per source row. One transaction;
// "导入完毕！ 共导入 [ n ] 个辅助科目" after the commit, a failure is said and changes nothing.
bool ImportAuxAccounts(const Session& s, const QString& targetFile, const QString& sourceFile,
                       std::optional<std::pair<int, int>> balanceYearMonth,
                       const std::function<void(int done, int total)>& progress, AuxImportResult* result);

} // namespace korvel
