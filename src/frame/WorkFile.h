#pragma once
// Files built in the data root under a temporary name before they are renamed into place, so
// that an interrupted build never leaves a file under a name anything reads.
#include <QString>

namespace korvel {

class WorkFile {
public:
    // A copy of the file `from` in `folder` under a new name cwnew_XXXXXX.tmp, readable and
    // writable by its owner. Throws DbError when it cannot be made.
    WorkFile(const QString& folder, const QString& from);
    // Removes the file and its journal unless it was moved into place.
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    const QString& path() const { return path_; }
    // Forces the contents to disk; call it once every connection on the file is closed.
    void sync() const;
    // Renames the file to target, never over an existing file; throws DbError. It is then no
    // longer the work file's to remove.
    void moveTo(const QString& target);

private:
    void discard();
    QString path_;
    // Held open with a lock for the work file's life: a sweep by another process skips it.
    int lock_ = -1;
};

// Removes the work files (and their journals) that interrupted creations left in the folder;
// those a running creation still holds stay.
void RemoveCreationLeftovers(const QString& folder);

// Forces the folder's entries to disk, so that a rename in it outlives a power loss.
void SyncFolder(const QString& folder);

} // namespace korvel
