#pragma once
// A thin owner of a libzip archive, used by the workbook reader and patcher.
#include <QByteArray>
#include <QString>
#include <optional>

typedef struct zip zip_t;

namespace korvel::excel {

// How much reading one workbook may unpack. A crafted archive can declare or inflate to any
// size, so nothing larger is ever unpacked and memory stays bounded by these figures.
inline constexpr qint64 kMaxPartBytes = qint64(64) << 20;      // one entry
inline constexpr qint64 kMaxWorkbookBytes = qint64(256) << 20; // all entries read from one archive

struct UnpackLimits {
    qint64 partBytes = kMaxPartBytes;
    qint64 totalBytes = kMaxWorkbookBytes;
};

class ZipArchive {
public:
    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // forChange opens it so that entries can be replaced and the archive written back.
    // False with a message in *error when the file is missing or not a zip archive.
    bool open(const QString& path, bool forChange, QString* error, const UnpackLimits& limits = {});
    bool isOpen() const { return za_ != nullptr; }
    zip_t* handle() const { return za_; }

    // Entry names inside a workbook match without regard to case.
    qint64 indexOf(const QString& name) const;
    // Nothing when the entry is missing, damaged or larger than the limits allow; then *error
    // says which (a missing entry leaves *error as it was).
    std::optional<QByteArray> read(const QString& name, QString* error = nullptr) const;
    std::optional<QByteArray> read(qint64 index, QString* error = nullptr) const;
    qint64 count() const;
    QString nameAt(qint64 index) const;

    // Throws away every pending change and closes the archive.
    void discard();
    // Writes pending changes (libzip builds the new archive beside the old one and renames it
    // over, so a failure leaves the old file as it was). False with *error on failure; the
    // archive is closed either way.
    bool commit(QString* error);

private:
    zip_t* za_ = nullptr;
    UnpackLimits limits_;
    mutable qint64 unpacked_ = 0; // bytes read from the archive so far, against limits_.totalBytes
};

} // namespace korvel::excel
