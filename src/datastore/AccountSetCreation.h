#pragma once
// Creating an account set: the preset charts of accounts of cwFrm.mdb, the checks of the values
// typed into the creation wizard, and the creation itself — registry row, database file and
// preset rows made in one go, or none of them.
#include "foundation/AppContext.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvel {

class WorkFile;

// The first entry of the preset list: start with an empty chart.
inline const QString kNoPresetEntry = QStringLiteral("     ( 不选择 )");
inline const QString kDefaultCodeStructure = QStringLiteral("4333");

struct Preset {
    int zdbh = 0;  // preset code
    QString mc, xh, kjgs, bbXls, memo;
    // A sort key beginning with "999" marks a preset no longer in force.
    bool discontinued() const { return xh.startsWith(QStringLiteral("999")); }
    // As the list shows it: code, four blanks, name.
    QString entryText() const;
};

// The presets in list order (xh, then code); discontinued ones only when asked for. Empty when
// cwFrm.mdb cannot be read.
std::optional<std::vector<Preset>> LoadPresets(const Session& s, bool includeDiscontinued);
// Any preset by its code, discontinued ones included.
std::optional<Preset> FindPreset(const Session& s, int zdbh);
// The list entries: kNoPresetEntry, then one per preset.
QStringList PresetListEntries(const std::vector<Preset>& presets);
// The code of a list entry: its first five characters as a number; 0 when they are none.
int PresetCodeOfEntry(const QString& entry);

// Texts of the explanation box beside the list.
QString DefaultPresetExplanation();
QString NoPresetExplanation();
QString PresetExplanation(const Preset& preset);
QString CodeStructureHint();

// A preset's chart for the preview.
struct PresetAccount {
    QString dm, mc;
    int jc = 1;
};
std::optional<std::vector<PresetAccount>> LoadPresetChart(const Session& s, int zdbh);
// The name as the preview shows it: four blanks per level below the first.
QString IndentedAccountName(const PresetAccount& a);

// The quick-selection codes a preset account gets in a new account set: a sub-account's code is
// its parent's code followed by its own, so that typing the parent's initials and then the
// sub-account's ("glfybg": 管理费用 办公费) narrows the pickers to it, while sub-accounts of one
// parent keep codes of their own. parentCode is empty for a level-1 account.
QString PresetAccountPinyinCode(const QString& parentCode, const QString& name);
QString PresetAccountWubiCode(const QString& parentCode, const QString& name);

// The first rule the code structure breaks, as its message; empty when it is usable. Digits
// only, no 0, 2 to 8 levels, at most 20 characters in all.
QString CodeStructureProblem(const QString& kjgs);

// What the wizard collects.
struct NewAccountSet {
    QString name;
    QString unit;                                // dwmc
    QString head, chief, auditor, bookkeeper;    // dwzg, dwkj, dwsh, dwjz
    int beginYear = 0, beginMonth = 0;
    QString kjgs = kDefaultCodeStructure;
    int preset = -1;  // preset code; 0 for "( 不选择 )"; -1 when nothing is chosen
};

enum class NewAccountSetField { None, Name, BeginYear, BeginMonth, Unit, Head, Chief, Auditor, Bookkeeper, Preset, CodeStructure };
// The wizard page (0 to 3) holding the field.
int PageOfField(NewAccountSetField field);

// Whether a registered account set has the name (both sides trimmed, letters in any case);
// empty when the registry cannot be read.
std::optional<bool> AccountSetNameTaken(const Session& s, const QString& name);

// Trims the texts and checks them in the wizard's order: name, name not registered yet, unit
// name, a preset chosen; then what the wizard's fields ensure as they are typed or left (code
// structure, the four persons, start year within a hundred years of thisYear, start month).
// Says the first refusal and names its field; None when everything is acceptable.
NewAccountSetField ValidateNewAccountSet(const Session& s, NewAccountSet& n, int thisYear);
// The start year (within a hundred years of thisYear) and month as typed; a refusal is said.
bool CheckBeginYear(Prompt& prompt, const QString& text, int thisYear);
bool CheckBeginMonth(Prompt& prompt, const QString& text);

struct CreatedAccountSet {
    qint64 id = 0;
    QString name;
    QString dbname;  // "cw" + id + ".mdb", as the registry names it
    QString path;    // that file in the data root
    QString bbXls;   // "报表定义_帐套" + id + ".xlsx", in the data root
    bool workbookCopied = false;
    int accounts = 0, auxAccounts = 0, definitions = 0, definitionLines = 0;
};

// Creates the account set of validated values: registry row, a copy of cwWrk.mdb filled with
// the preset's accounts, auxiliary accounts and period-end definitions, and a copy of the
// preset's report-definition workbook when it is there. All or nothing: on any failure the
// failure is said and neither the row nor a file of this creation remains. progress is told
// 0 to 100.
std::optional<CreatedAccountSet> CreateAccountSet(const Session& s, const NewAccountSet& n,
                                                  const std::function<void(int)>& progress = {});

// The registry columns of a new account set other than id, dbname and bbXls.
using RegistryRow = QList<QPair<QString, QVariant>>;

// Puts a completely built account-set database (and its report-definition workbook, when there
// is one) in place under the next id that no file of the data root uses, and registers it with
// that id in the same transaction. Returns the id. Throws DbError; then neither a row nor a file
// of it remains. Every creation of an account set goes through here.
qint64 PlaceAccountSet(const QString& dataRoot, WorkFile& database, WorkFile* workbook, const RegistryRow& row);

} // namespace korvel
