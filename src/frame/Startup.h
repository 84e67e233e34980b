#pragma once
// The start-up of the program, one function per step. Every step that refuses to go on has
// already told the user why.
#include "foundation/AppContext.h"
#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

// exeFolder from the executable's folder, with a trailing "/".
void SetExeFolder(const Session& s, const QString& folder);
// Missing cw.ini: says so; the program must end.
bool CheckSettingsFile(const Session& s);
// Data root from [DATA] DataRootDir, or the executable folder.
void LoadSettings(const Session& s);
// False (with the message) when a folder name of the path holds a forbidden character.
bool CheckFolderName(const Session& s, const QString& folder);
// The characters a data-root folder name must not hold, in the order they are tested.
QString ForbiddenFolderCharacters();
// False (with the message naming the file) when cwFrm.mdb, cwSys.mdb or cwWrk.mdb is missing from
// the data root, busy or fails PRAGMA quick_check. finding, when given, says "ok" or what was
// found, e.g. "damaged: cwSys.mdb".
bool CheckSystemDatabases(const Session& s, QString* finding = nullptr);
// Whether start-up may write: the program marks data current in cw.ini and moves old report
// workbooks; whatever only reads (korvel-cli check, listings, queries) leaves every file as it was.
enum class StartupMode { Writing, ReadOnly };
// Whether the data are current; false when an upgrade is needed and did not happen.
bool UpgradeCheck(const Session& s, StartupMode mode = StartupMode::Writing);
// Moves report workbooks of older installations from the data root into its 报表 folder.
void MoveReportFiles(const Session& s);
void ResolveReportRoot(const Session& s);

// Steps 2 to 9 of start-up, and (when writing) the removal of what interrupted creations left:
// false when the program must end.
bool RunStartupChecks(const Session& s, const QString& exeFolder, StartupMode mode = StartupMode::Writing);

// Number of account-set databases (cw*.mdb other than the three system databases) in the data root.
int CountAccountSetFiles(const Session& s);
// Account-set databases in the data root that the registry does not name (orphans, left for
// example by an interrupted creation), and registered account sets whose database is missing;
// nullopt when the registry cannot be read.
struct AccountSetFileFindings {
    QStringList orphans;   // file names
    QStringList missing;   // "name (file)"
};
std::optional<AccountSetFileFindings> FindAccountSetFileProblems(const Session& s);
// After login: the hint for an installation without account sets.
void ShowNoAccountSetHint(const Session& s);

} // namespace korvel
