/*
 * Start-up steps of the program, each a separate function that RunStartupChecks chains in a fixed
 * order. The order is: executable folder, cw.ini presence, data root, folder-name check, system
 * databases, the sweep of work-file leftovers (writing only), upgrade state, the report-workbook
 * move (writing only), then the report root. The steps share state through the Session's
 * AppContext, so later steps depend on earlier ones: settingsFile needs exeFolder, and every file
 * check needs dataRoot. The account-set helpers scan the data root for cw*.mdb files and compare
 * them with the ztGL registry.
 */
#include "frame/Startup.h"

#include "foundation/AppContext.h"
#include "foundation/Prompt.h"
#include "foundation/Settings.h"
#include "database/Database.h"
#include "database/MyDBUtils.h"
#include "frame/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvel {

namespace {

QString withSlash(const QString& folder)
{
    // For example "a/b" becomes "a/b/" and "a/b/" is left unchanged. Every path below is built by
    // appending a file name to such a folder.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The three files the checks below require, and which the account-set scan leaves out.
const QStringList kSystemDatabases = {QStringLiteral("cwFrm.mdb"), QStringLiteral("cwSys.mdb"),
                                      QStringLiteral("cwWrk.mdb")};

// The account-set databases of the data root: cw*.mdb other than the system databases.
QStringList accountSetFiles(const QString& root)
{
    QStringList files;
    for (const QString& name : QDir(root).entryList({QStringLiteral("cw*.mdb")}, QDir::Files, QDir::Name)) {
        // The name is compared case-insensitively, so "CWSYS.MDB" also counts as a system database
        // and is left out.
        const bool system = std::any_of(kSystemDatabases.begin(), kSystemDatabases.end(),
                                        [&](const QString& s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
        if (!system)
            files << name;
    }
    return files;
}

} // namespace

// cleanPath removes "." parts and doubled slashes, then exactly one trailing slash is added; for
// example "/opt/k/./bin" becomes "/opt/k/bin/".
void SetExeFolder(const Session& s, const QString& folder) { s.app.exeFolder = withSlash(QDir::cleanPath(folder)); }

bool CheckSettingsFile(const Session& s)
{
    // Only the file's existence is checked, not whether it can be read.
    if (QFileInfo::exists(s.app.settingsFile()))
        return true;
    ShowMessage(s.prompt, QStringLiteral("系统运行所必须的文件丢失，请确保：\n\n与  Korvel  同在一个文件夹中有个  cw.ini 文件！\n\n"
                               "注：用新版的安装升级程序进行升级即可自动恢复该文件。"));
    return false;
}

void LoadSettings(const Session& s)
{
    AppContext& ctx = s.app;
    // The executable folder is both the fallback root and the default passed to ReadSetting, so a
    // missing key yields the executable folder.
    ctx.dataRoot = ctx.exeFolder;
    const QString dir = ReadSetting(s.app.settingsFile(), QStringLiteral("DATA"), QStringLiteral("DataRootDir"), ctx.dataRoot)
                            .trimmed();
    // A key that is present but blank keeps the executable folder and shows no message.
    if (dir.isEmpty())
        return;
    // An existing folder becomes the root as written, with a trailing slash added and no
    // cleanPath.
    if (QFileInfo(dir).isDir()) {
        ctx.dataRoot = withSlash(dir);
        return;
    }
    // In every other case the root stays the executable folder: the user is told, and start-up
    // goes on.
    ShowMessage(s.prompt, QStringLiteral("配置文件:") + ctx.dataRoot + QStringLiteral("cw.ini  内容有误！其中的：") + "\n"
                + QStringLiteral("[DATA] ") + "\n" + QStringLiteral("DataRootDir=   ") + "\n" + "\n"
                + QStringLiteral("规定了Vardel财务软件的主文件夹的位置，") + "\n"
                + QStringLiteral("而这里的 DataRootDir= 右边所代表的文件夹却不存在！") + "\n" + QStringLiteral("系统将用 ")
                + ctx.dataRoot + QStringLiteral(" 作为主文件夹") + "\n" + "\n"
                + QStringLiteral("注：如果主文件夹和程序 Korvel 是在同一个位置，则上述两行可以没有"));
}

QString ForbiddenFolderCharacters() { return QStringLiteral("~#$%^&*()+-*/=,`\";!?[]<>{}|:'"); }

bool CheckFolderName(const Session& s, const QString& folder)
{
    // The separators are not part of any folder name; the names themselves are tested.
    const QString names = QString(folder).remove(QLatin1Char('/'));
    const QString forbidden = ForbiddenFolderCharacters();
    // Characters are tested in the order of the forbidden list and the first one found is
    // reported. For "/data/a(b)", '(' is named because it comes before ')'.
    for (const QChar c : forbidden) {
        if (!names.contains(c))
            continue;
        ShowMessage(s.prompt, QStringLiteral("你把软件安装在以下的文件夹里：\n\n") + folder + "\n\n\n"
                    + QStringLiteral("文件夹名称只允许包含：汉字、英文字母、数字，") + "\n"
                    + QStringLiteral("而不能包含以下奇怪的字符：") + "\n\n" + forbidden + "\n\n\n"
                    + QStringLiteral("但你的文件夹名称中有一个奇怪字符是  ") + c + "\n\n\n"
                    + QStringLiteral("请先将你的文件夹名称中奇怪的字符删除后，再运行软件。") + "\n"
                    + QStringLiteral("　　不删除的话，以后将产生错误！"));
        return false;
    }
    return true;
}

bool CheckSystemDatabases(const Session& s, QString* finding)
{
    const QString root = s.app.dataRoot;
    // All three files are checked for existence before any of them is opened, so a missing file is
    // reported ahead of a problem in another one.
    for (const QString& name : kSystemDatabases) {
        if (QFileInfo::exists(root + name))
            continue;
        ShowMessage(s.prompt, QStringLiteral("系统运行所必须的文件丢失，请确保\n\n文件夹 ") + root + QStringLiteral(" 下存在以下全部文件：")
                    + "\n" + "\n" + QStringLiteral("cwFrm.mdb、cwSys.mdb、cwWrk.mdb"));
        if (finding)
            *finding = QStringLiteral("missing: ") + name;
        return false;
    }
    for (const QString& name : kSystemDatabases) {
        const auto problem = DatabaseProblem(root + name);
        if (!problem)
            continue;
        ShowMessage(s.prompt, QStringLiteral("系统数据库无法使用：\n\n") + DbFailureText(root + name, *problem)
                    + QStringLiteral("\n\n文件：") + root + name);
        // Only the first problem found is recorded, for example "busy: cwFrm.mdb". Any failure
        // other than Busy or Damaged is written as "unreadable:".
        if (finding)
            *finding = (*problem == DbFailure::Busy    ? QStringLiteral("busy: ")
                        : *problem == DbFailure::Damaged ? QStringLiteral("damaged: ")
                                                         : QStringLiteral("unreadable: "))
                + name;
        return false;
    }
    if (finding)
        *finding = QStringLiteral("ok");
    return true;
}

bool UpgradeCheck(const Session& s, StartupMode mode)
{
    const QString ini = s.app.settingsFile();
    const QString upgrade = ReadSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("0")).trimmed();
    const QString ver = ReadSetting(ini, QStringLiteral("general"), QStringLiteral("ver"), QStringLiteral("0")).trimmed();
    // Fast path: cw.ini already says upgrade 0 and ver 82, so no database is opened. A missing ver
    // reads as "0" and does not take this path.
    if (upgrade == QLatin1String("0") && ver == QLatin1String("82"))
        return true;
    // The blank database must contain the stored query kmj8; without it, cwWrk.mdb is taken to be
    // the wrong file.
    if (!ObjectExists(s.app.blankDb(), QStringLiteral("kmj8"), ObjectKind::StoredQuery)) {
        ShowMessage(s.prompt, QStringLiteral("您的系统数据[cwWrk.mdb]不正确（可能是由不正确的升级导致的），\r\r处理方法：\r\r"
                                   "先用新版本再次升级（将自动解决该问题）。\r然后再运行财务软件。"));
        return false;
    }
    const auto sets = CountRecords(s.app.systemDb(), QStringLiteral("select id from ztGL"));
    // No count means the check fails here with no message of its own; RunStartupChecks then shows
    // its general warning.
    if (!sets)
        return false;
    // With no account sets there is nothing to upgrade. Only the upgrade key is deleted, so while
    // ver is not "82" every later start runs this check again.
    if (*sets == 0) {
        if (mode == StartupMode::Writing)
            DeleteSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade"));
        return true;
    }
    // Upgrading the data of existing account sets is not part of this version: say so rather
    // than mark the data current.
    ShowMessage(s.prompt, QStringLiteral("本版本尚不能升级已有账套的数据，请用新版本升级。"));
    return false;
}

void MoveReportFiles(const Session& s)
{
    const QString root = s.app.dataRoot;
    const QString folder = root + QStringLiteral("报表");
    // An existing 报表 folder means the move has already happened. The function returns at once,
    // even if workbooks are still in the root.
    if (QFileInfo(folder).isDir())
        return;
    // If the folder cannot be created, the workbooks stay where they are and no message is shown.
    if (!QDir().mkpath(folder))
        return;
    const QDir dir(root);
    for (const QString& name : dir.entryList({QStringLiteral("报表_帐套*.xlsx")}, QDir::Files)) {
        const QString target = folder + QLatin1Char('/') + name;
        // A target with the same name is removed first, because QFile::copy does not overwrite an
        // existing file.
        QFile::remove(target);
        // Copy, then remove: the source is deleted only after a successful copy, so a failed copy
        // leaves the workbook in the root.
        if (QFile::copy(root + name, target))
            QFile::remove(root + name);
    }
}

void ResolveReportRoot(const Session& s)
{
    AppContext& ctx = s.app;
    // The data root is used unless a 报表 folder exists in it. In writing mode MoveReportFiles has
    // just run, so the folder exists whenever mkpath succeeded.
    ctx.reportRoot = ctx.dataRoot;
    if (QFileInfo(ctx.dataRoot + QStringLiteral("报表")).isDir())
        ctx.reportRoot = ctx.dataRoot + QStringLiteral("报表/");
}

bool RunStartupChecks(const Session& s, const QString& exeFolder, StartupMode mode)
{
    SetExeFolder(s, exeFolder);
    if (!CheckSettingsFile(s))
        return false;
    LoadSettings(s);
    // The folder name is checked before any database in that folder is opened.
    if (!CheckFolderName(s, s.app.dataRoot) || !CheckSystemDatabases(s))
        return false;
    // Leftovers are removed before the upgrade check opens the databases, and only when start-up
    // may write.
    if (mode == StartupMode::Writing)
        RemoveCreationLeftovers(s.app.dataRoot);
    // An upgrade problem does not stop start-up: the user is warned and the program still starts.
    if (!UpgradeCheck(s, mode))
        ShowMessage(s.prompt, QStringLiteral("系统有误(可能是由不正确的升级导致的)，请完整升级到最新版本！\n\n以下仍将进入系统，但某些地方可能无法正确运行！"));
    if (mode == StartupMode::Writing)
        MoveReportFiles(s);
    ResolveReportRoot(s);
    return true;
}

// Uses the same filter as the orphan scan in FindAccountSetFileProblems, so both agree on which
// files count as account sets.
int CountAccountSetFiles(const Session& s) { return static_cast<int>(accountSetFiles(s.app.dataRoot).size()); }

std::optional<AccountSetFileFindings> FindAccountSetFileProblems(const Session& s)
{
    const QString root = s.app.dataRoot;
    AccountSetFileFindings found;
    QStringList named;
    try {
        // Any DbError while opening or reading the registry leads to the nullopt below.
        const Connection sys(s.app.systemDb());
        Statement st(sys, QStringLiteral("select trim(mc), trim(dbname) from ztGL order by id"));
        while (st.step()) {
            const QString file = st.value(1).toString();
            named << file;
            // An empty dbname counts as missing. For example, a row "Demo" whose cw001.mdb is
            // absent adds "Demo (cw001.mdb)".
            if (file.isEmpty() || !QFileInfo(s.app.dataFile(file)).isFile())
                found.missing << st.value(0).toString() + QStringLiteral(" (") + file + QLatin1Char(')');
        }
    } catch (const DbError&) {
        return std::nullopt;
    }
    for (const QString& file : accountSetFiles(root))
        if (!named.contains(file, Qt::CaseInsensitive))
            found.orphans << file;
    return found;
}

void ShowNoAccountSetHint(const Session& s)
{
    // The count is of files in the data root, not of registry rows.
    if (CountAccountSetFiles(s) < 1)
        ShowMessage(s.prompt, QStringLiteral("系统中没有账套，现在可去：\r\r１、【账套管理－－创建新账套】处创建一个账套；或\r\r"
                                   "２、点击左下【看演示、学操作】，先学习如何操作本软件。"));
}

} // namespace korvel
