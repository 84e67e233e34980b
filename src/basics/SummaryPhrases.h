#pragma once
// The library of summary phrases (zyGL in cwSys.mdb), shared by all account sets, from which
// voucher entry picks a line's summary by its pinyin or wubi code.
#include "foundation/AppContext.h"
#include "database/MyDBUtils.h"

#include <QString>
#include <optional>

namespace korvel {

inline const QString kPhrasesDb = QStringLiteral("cwSys.mdb");
// The quick pick's list (context "pzsr_zy").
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

// The maintenance window's list: every phrase, by name. False when the library cannot be read.
bool ReadSummaryPhrases(DatasetVar& phrases);
// The maintenance window edits that list in place through these.
// Puts the trimmed text into one field (mc, py or wb) of the phrase at `row` of the list and
// writes it; the codes are not recomputed. With row -1 it goes into the phrase being added,
// which SaveNewSummaryPhrase writes. An unchanged value writes nothing. A database error is said
// ("保存失败：…") and leaves the row as it was: false then.
bool UpdateSummaryPhrase(const Session& s, Dataset& phrases, int row, const QString& field, const QString& text);
// Writes the phrase being added to the list, as typed, codes and all. Its id (0 when the list
// does not show it), or nothing after saying why it failed ("保存失败：…").
std::optional<qint64> SaveNewSummaryPhrase(const Session& s, Dataset& phrases);
// Deletes the phrase at `row` at once; false after saying why it failed ("删除失败：…").
bool DeleteSummaryPhrase(const Session& s, Dataset& phrases, int row);

} // namespace korvel
