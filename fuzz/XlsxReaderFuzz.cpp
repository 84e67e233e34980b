// libFuzzer target: every input becomes a workbook file that is opened both ways a workbook is
// opened (read whole, and opened for changes with every sheet touched). Anything but a clean
// refusal or a clean read is a fault.
//
// An input that starts like a zip file is taken as the file itself. Any other input is a list
// of package parts separated by NUL bytes, packed here into a valid zip: mutated XML would
// otherwise almost never get past the zip's checksums.
#include "excel/XlsxPatcher.h"
#include "excel/XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kPartNames[] = {
    "_rels/.rels",        "xl/workbook.xml",          "xl/_rels/workbook.xml.rels",
    "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml",
};

QString InputPath()
{
    // One file per process; /dev/shm keeps the writes off the disk when it is there.
    const QString dir = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/korvel-fuzz-%2.xlsx").arg(dir).arg(QCoreApplication::applicationPid());
}

void WriteFile(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char*>(data), qint64(size));
}

void WriteParts(const QString& path, const uint8_t* data, size_t size)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        std::abort();
    size_t at = 0;
    for (const char* name : kPartNames) {
        if (at > size)
            break;
        const void* nul = std::memchr(data + at, 0, size - at);
        const size_t stop = nul ? size_t(static_cast<const uint8_t*>(nul) - data) : size;
        zip_source_t* src = zip_source_buffer(za, data + at, zip_uint64_t(stop - at), 0);
        const zip_int64_t index = src ? zip_file_add(za, name, src, 0) : -1;
        if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0)
            std::abort();
        at = stop + 1;
    }
    if (zip_close(za) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = InputPath();
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0)
        WriteFile(path, data, size);
    else
        WriteParts(path, data, size);

    // Small limits keep each run fast; the code paths are those of the production limits.
    const korvel::excel::UnpackLimits limits{1 << 20, 4 << 20};
    QString error;
    const auto book = korvel::excel::ReadXlsx(path, &error, limits);
    if (!book && error.isEmpty())
        std::abort();

    korvel::excel::XlsxPatcher patcher;
    if (patcher.open(path, limits))
        for (int s = 0; s < patcher.sheetCount(); ++s)
            patcher.setCell(s, 2, 3, QStringLiteral("12.5"));
    else if (patcher.error().isEmpty())
        std::abort();
    return 0;
}
