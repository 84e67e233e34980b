/*
 * Builds new database files under a locked temporary name, cwnew_XXXXXX.tmp, inside the target
 * folder. A WorkFile copies the source, holds an flock on it for its whole life, and ends in one
 * of two ways: moveTo renames it into place, or discard removes it with its journal. sync and
 * SyncFolder make the contents and the rename durable. RemoveCreationLeftovers relies on the same
 * lock to tell abandoned files from live ones. Expected order: construct, work on path(), close
 * every connection, sync, moveTo, then SyncFolder on the folder.
 */
#include "frame/WorkFile.h"

#include "database/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvel {

namespace {

const QString kPrefix = QStringLiteral("cwnew_");
const QString kSuffix = QStringLiteral(".tmp");
// Suffix of the SQLite rollback journal, for example "cwnew_Ab3xQz.tmp-journal".
const QString kJournal = QStringLiteral("-journal");

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void removeWithJournal(const QString& file)
{
    // Failures of either remove are ignored.
    QFile::remove(file);
    QFile::remove(file + kJournal);
}

} // namespace

WorkFile::WorkFile(const QString& folder, const QString& from)
{
    QFile src(from);
    // The source is opened first, so an unreadable source leaves no file behind.
    if (!src.open(QIODevice::ReadOnly))
        throw DbError(("cannot read " + from).toStdString());
    QTemporaryFile tmp(withSlash(folder) + kPrefix + QStringLiteral("XXXXXX") + kSuffix);
    // The QTemporaryFile object is destroyed when the constructor ends, and the file must outlive
    // it.
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw DbError(("cannot write in " + folder).toStdString());
    // path_ is set before the try block so that discard in the catch can remove the file.
    path_ = tmp.fileName();
    try {
        // flock() locks belong to the open file description, so the duplicate keeps the lock
        // after the temporary file closes; they are independent of SQLite's fcntl() locks. Not
        // inherited by child processes, which would keep the file locked after this one ends.
        lock_ = ::fcntl(tmp.handle(), F_DUPFD_CLOEXEC, 0);
        if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0)
            throw DbError(("cannot lock " + path_).toStdString());
        // The whole source is read into memory in one piece.
        const QByteArray bytes = src.readAll();
        if (src.error() != QFileDevice::NoError || tmp.write(bytes) != bytes.size() || !tmp.flush())
            throw DbError(("cannot copy " + from).toStdString());
        tmp.close();
        // QTemporaryFile creates files readable and writable by the owner only; this adds the
        // source's own permissions on top.
        QFile::setPermissions(path_, src.permissions() | QFile::ReadOwner | QFile::WriteOwner);
    } catch (...) {
        discard();
        throw;
    }
}

// After moveTo or discard, path_ is empty and lock_ is -1, so this does nothing.
WorkFile::~WorkFile() { discard(); }

void WorkFile::discard()
{
    // The file is removed before the lock is closed, so another process's sweep never finds the
    // file unlocked while it still exists.
    if (!path_.isEmpty())
        removeWithJournal(path_);
    path_.clear();
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

void WorkFile::sync() const
{
    // The lock descriptor refers to the same file, so flushing it writes the file's data.
    if (::fdatasync(lock_) != 0)
        throw DbError(("cannot write " + path_ + " to disk").toStdString());
}

void WorkFile::moveTo(const QString& target)
{
    // On failure path_ is kept, so the destructor still removes the work file.
    if (!QFile::rename(path_, target))
        throw DbError(("cannot create " + target).toStdString());
    // path_ is cleared first so that discard only releases the lock and does not delete the
    // renamed file.
    path_.clear();
    discard();
}

void RemoveCreationLeftovers(const QString& folder)
{
    const QString root = withSlash(folder);
    const QDir dir(root);
    for (const QString& name : dir.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files | QDir::Hidden)) {
        const QByteArray path = QFile::encodeName(root + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A live WorkFile, in this process or another, holds LOCK_EX, so the non-blocking lock
        // fails and its file is kept. Success means no one holds the file; it is removed while
        // still locked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            removeWithJournal(root + name);
        ::close(fd);
    }
    // A journal whose work file is gone belongs to no one.
    for (const QString& name : dir.entryList({kPrefix + QLatin1Char('*') + kSuffix + kJournal}, QDir::Files | QDir::Hidden))
        if (!QFileInfo::exists(root + name.chopped(kJournal.size())))
            QFile::remove(root + name);
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure to open the folder and a failure of fsync both lead to the throw below.
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw DbError(("cannot write the entries of " + folder + " to disk").toStdString());
}

} // namespace korvel
