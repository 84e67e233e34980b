/*
 * Wraps one libzip handle for reading entries under size limits and for writing changes back.
 * open() drops any handle held before, stores the limits and restarts the unpacked count. On a
 * closed archive, lookups and reads answer -1, nothing, 0 or an empty name, and commit() answers
 * false. read(name) locates the entry and hands over to read(index), which adds every byte it
 * inflates to unpacked_, so the total limit covers all reads since open(). commit() or discard()
 * ends the session, and the destructor discards.
 */
#include "excel/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <zip.h>

namespace korvel::excel {

namespace {
// Compressed entries are inflated this much at a time, so no buffer outgrows what was read.
constexpr qint64 kChunkBytes = 64 * 1024;
} // namespace

ZipArchive::~ZipArchive() { discard(); }

bool ZipArchive::open(const QString& path, bool forChange, QString* error, const UnpackLimits& limits)
{
    discard();
    limits_ = limits;
    unpacked_ = 0;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        if (error)
            *error = QStringLiteral("找不到文件：%1").arg(path);
        return false;
    }
    int code = 0;
    // Flags 0 open the existing file for change; ZIP_RDONLY refuses any write.
    za_ = zip_open(QFile::encodeName(path).constData(), forChange ? 0 : ZIP_RDONLY, &code);
    if (!za_) {
        // zip_open reports failure only as a code; the error struct turns it into text.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        if (error)
            *error = QStringLiteral("不是有效的 .xlsx 工作簿（%1）：%2")
                         .arg(QString::fromUtf8(zip_error_strerror(&ze)), path);
        zip_error_fini(&ze);
        return false;
    }
    return true;
}

qint64 ZipArchive::indexOf(const QString& name) const
{
    if (!za_)
        return -1;
    return zip_name_locate(za_, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

std::optional<QByteArray> ZipArchive::read(const QString& name, QString* error) const
{
    const qint64 index = indexOf(name);
    if (index < 0)
        return std::nullopt;
    return read(index, error);
}

std::optional<QByteArray> ZipArchive::read(qint64 index, QString* error) const
{
    if (!za_ || index < 0)
        return std::nullopt;
    const QString name = nameAt(index);
    auto fail = [&](const QString& message) -> std::optional<QByteArray> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    auto damaged = [&] { return fail(QStringLiteral("工作簿部件已损坏：%1").arg(name)); };
    // size: as much as is known of the entry; within the part limit it is the total that ran out.
    auto tooLarge = [&](qint64 size) {
        // With the 64 MiB part limit, a size of 70 MiB picks the per-part message, and anything
        // within the part limit picks the total one.
        if (size > limits_.partBytes)
            return fail(QStringLiteral("工作簿部件解压后超过 %1 字节，不予读取：%2").arg(limits_.partBytes).arg(name));
        return fail(QStringLiteral("工作簿解压后总计超过 %1 字节，不予读取：%2").arg(limits_.totalBytes).arg(name));
    };

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return damaged();
    // The declared size only serves to refuse early; the data read is counted as it comes.
    const qint64 room = std::max<qint64>(0, std::min(limits_.partBytes, limits_.totalBytes - unpacked_));
    if (st.size > zip_uint64_t(room))
        return tooLarge(st.size > zip_uint64_t(limits_.partBytes) ? limits_.partBytes + 1 : 0);
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(za_, zip_uint64_t(index), 0),
                                                               zip_fclose);
    if (!f)
        return damaged();
    QByteArray data;
    data.reserve(qsizetype(st.size));
    for (;;) {
        const qsizetype at = data.size();
        // One byte more than there is room for shows an entry that inflates past its limit.
        const qint64 want = std::min(kChunkBytes, room + 1 - at);
        data.resize(at + want);
        const zip_int64_t n = zip_fread(f.get(), data.data() + at, zip_uint64_t(want));
        // A failed read (negative n) keeps nothing of the chunk.
        data.resize(at + std::max<zip_int64_t>(n, 0));
        // Counted before the checks, so the bytes of a refused entry still use up the total.
        unpacked_ += std::max<zip_int64_t>(n, 0);
        if (n < 0)
            return damaged();
        if (data.size() > room)
            return tooLarge(data.size());
        if (n == 0)
            break;
    }
    // An entry whose data ends short of, or runs past, its declared size counts as damaged.
    if (zip_uint64_t(data.size()) != st.size)
        return damaged();
    return data;
}

qint64 ZipArchive::count() const { return za_ ? zip_get_num_entries(za_, 0) : 0; }

QString ZipArchive::nameAt(qint64 index) const
{
    const char* n = za_ ? zip_get_name(za_, zip_uint64_t(index), ZIP_FL_ENC_GUESS) : nullptr;
    return n ? QString::fromUtf8(n) : QString();
}

void ZipArchive::discard()
{
    if (za_)
        zip_discard(za_);
    za_ = nullptr;
}

bool ZipArchive::commit(QString* error)
{
    if (!za_)
        return false;
    // On failure the handle stays open, so its message is read before discard() frees it.
    if (zip_close(za_) == 0) {
        za_ = nullptr;
        return true;
    }
    if (error)
        *error = QStringLiteral("无法保存工作簿：%1").arg(QString::fromUtf8(zip_strerror(za_)));
    discard();
    return false;
}

} // namespace korvel::excel
