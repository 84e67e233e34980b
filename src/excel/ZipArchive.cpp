#include "excel/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace korvel::excel {

ZipArchive::~ZipArchive() { discard(); }

bool ZipArchive::open(const QString& path, bool forChange, QString* error)
{
    discard();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        if (error)
            *error = QStringLiteral("找不到文件：%1").arg(path);
        return false;
    }
    int code = 0;
    za_ = zip_open(QFile::encodeName(path).constData(), forChange ? 0 : ZIP_RDONLY, &code);
    if (!za_) {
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

std::optional<QByteArray> ZipArchive::read(const QString& name) const
{
    const qint64 index = indexOf(name);
    if (index < 0)
        return std::nullopt;
    return read(index);
}

std::optional<QByteArray> ZipArchive::read(qint64 index) const
{
    if (!za_ || index < 0)
        return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za_, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t* f = zip_fopen_index(za_, zip_uint64_t(index), 0);
    if (!f)
        return std::nullopt;
    QByteArray data;
    data.resize(qsizetype(st.size));
    zip_int64_t got = 0;
    while (got < zip_int64_t(st.size)) {
        const zip_int64_t n = zip_fread(f, data.data() + got, st.size - zip_uint64_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    zip_fclose(f);
    if (got != zip_int64_t(st.size))
        return std::nullopt;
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
