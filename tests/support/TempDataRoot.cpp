/*
 * Builds a throwaway installation for one test. Pristine system databases are copied into a fresh
 * temporary folder, the shared test context's executable, data and report roots are pointed at it,
 * cw.ini's version is written, and the working directory is moved there. The destructor restores
 * the working directory and resets the context; the temporary folder goes with dir_. copyPristine
 * also serves Book for its account-set file.
 */
#include "support/TempDataRoot.h"

#include "support/TestSession.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace korvel::test {

void copyPristine(const QString& name, const QString& to)
{
    // QFile::copy does not overwrite an existing file, so any old copy is removed first.
    QFile::remove(to);
    if (!QFile::copy(QStringLiteral(KORVEL_PRISTINE_DIR "/") + name, to))
        throw std::runtime_error("cannot copy pristine " + name.toStdString());
    // The copy keeps the source's permissions, so owner read and write are set explicitly to let
    // tests modify it.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

TempDataRoot::TempDataRoot()
    // Letters and digits only: the data-root check refuses "-" and friends.
    : dir_(QStringLiteral("/tmp/korveltest_XXXXXX"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    path_ = dir_.path() + QLatin1Char('/');
    for (const char* db : {"cwSys.mdb", "cwFrm.mdb", "cwWrk.mdb"})
        copyPristine(QString::fromLatin1(db), path_ + QString::fromLatin1(db));
    AppContext& ctx = testContext();
    // Reset first so nothing left from an earlier test's context survives.
    ctx = AppContext{};
    ctx.exeFolder = path_;
    ctx.dataRoot = path_;
    ctx.reportRoot = path_;
    WriteSetting(ini(), QStringLiteral("general"), QStringLiteral("ver"), QStringLiteral("82"));
    // Tests name the files of the folder by their bare names; the program always resolves them.
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(path_);
}

TempDataRoot::~TempDataRoot()
{
    QDir::setCurrent(previousFolder_);
    testContext() = AppContext{};
}

void TempDataRoot::damage(const QString& name) const
{
    QFile f(file(name));
    // A short write counts as failure, since a partly overwritten file might still open as a
    // database.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(QByteArray(4096, 'x')) != 4096)
        throw std::runtime_error("cannot damage " + name.toStdString());
}

} // namespace korvel::test
