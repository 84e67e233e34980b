#pragma once
// The library of summary phrases (zyGL in cwSys.mdb), shared by all account sets, from which
// voucher entry picks a line's summary by its pinyin or wubi code.
#include "foundation/AppContext.h"
#include <QString>

namespace korvel {

inline const QString kPhrasesDb = QStringLiteral("cwSys.mdb");
// The maintenance window's list and the quick pick's list (context "pzsr_zy").
inline const QString kPhrasesByName = QStringLiteral("select * from zyGL order by mc collate gbk, id");
inline const QString kPhrasesForPick = QStringLiteral("select py,wb,mc from zyGL order by py");

enum class AddPhraseResult { Added, AlreadyThere, Failed };

// Adds a voucher line's summary to the library with the codes of its first six characters, and
// says "摘要保存完毕！", or "摘要库中已经有此摘要：[text]" when the library has it already.
// The text is trimmed; an empty one adds nothing and says nothing (Failed). A database error is
// said too and adds nothing.
AddPhraseResult AddSummaryPhrase(const Session& s, const QString& text);

// Fills the empty pinyin and wubi codes from the first six characters of each phrase; codes
// already there stay, even when the phrase was changed since. All rows in one transaction.
// The number of rows changed, or -1 (with the reason said) when it failed.
int RefreshPhraseCodes(const Session& s);

} // namespace korvel
