// Workbooks made to break the reader: each must give a clean error, never an abort or a
// memory blow-up, through both ways of opening a workbook.
#include "excel/XlsxPatcher.h"
#include "excel/XlsxReader.h"

#include "XlsxTestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <random>

using namespace korvel::excel;
using namespace korvel::excel::test;

namespace {

const QString kSheet1 = QStringLiteral("xl/worksheets/sheet1.xml");
constexpr quint16 kPlaceholderField = 0xCAFE;

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void PutLE(QByteArray& bytes, qsizetype at, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

quint16 GetLE16(const QByteArray& bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

// Offset of the central directory header of an entry.
qsizetype CentralHeader(const QByteArray& zip, const QString& name)
{
    const QByteArray key = QByteArray("PK\x01\x02", 4);
    for (qsizetype at = zip.indexOf(key); at >= 0; at = zip.indexOf(key, at + 1))
        if (zip.mid(at + 46, GetLE16(zip, at + 28)) == name.toUtf8())
            return at;
    return -1;
}

// A package whose central directory declares `declared` uncompressed bytes for one entry:
// above 4 GiB through a ZIP64 extra field, as a crafted file does. libzip cannot write such a
// field itself, so it writes a placeholder field of the same length that is then renamed.
bool WriteZipDeclaring(const QString& path, const QList<Entry>& entries, const QString& name, quint64 declared)
{
    if (!WriteZip(path, entries))
        return false;
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), 0, &code);
    const char placeholder[8] = {};
    if (!za || zip_file_extra_field_set(za, zip_uint64_t(zip_name_locate(za, name.toUtf8().constData(), 0)),
                                        kPlaceholderField, ZIP_EXTRA_FIELD_NEW,
                                        reinterpret_cast<const zip_uint8_t*>(placeholder), 8, ZIP_FL_CENTRAL)
                   != 0
        || zip_close(za) != 0)
        return false;
    QByteArray zip = FileBytes(path);
    const qsizetype header = CentralHeader(zip, name);
    if (header < 0)
        return false;
    if (declared <= 0xFFFFFFFFu) {
        PutLE(zip, header + 24, declared, 4);
        return WriteBytes(path, zip);
    }
    PutLE(zip, header + 24, 0xFFFFFFFFu, 4);
    const qsizetype extra = header + 46 + GetLE16(zip, header + 28);
    const qsizetype end = extra + GetLE16(zip, header + 30);
    for (qsizetype at = extra; at + 4 <= end; at += 4 + GetLE16(zip, at + 2)) {
        if (GetLE16(zip, at) == kPlaceholderField) {
            PutLE(zip, at, 0x0001, 2);
            PutLE(zip, at + 4, declared, 8);
            return WriteBytes(path, zip);
        }
    }
    return false;
}

// What opening the workbook for changes and touching every sheet reports.
QString PatcherError(const QString& path, const UnpackLimits& limits)
{
    XlsxPatcher p;
    if (p.open(path, limits))
        for (int s = 0; s < p.sheetCount(); ++s)
            p.setCell(s, 1, 1, QStringLiteral("x"));
    return p.error();
}

QByteArray Spaces(qsizetype n) { return QByteArray(n, ' '); }

} // namespace

TEST(HostileWorkbook, EveryOpeningRefusesWithAClearError)
{
    QTemporaryDir dir;
    auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    const UnpackLimits small{1 << 20, 2 << 20};
    const UnpackLimits production;

    QString error;
    const QString sample = file("sample.xlsx");
    ASSERT_TRUE(WriteSampleWorkbook(sample, &error)) << error.toStdString();
    const QByteArray sampleBytes = FileBytes(sample);

    ASSERT_TRUE(WriteZipDeclaring(file("zip64.xlsx"), Package({SheetXml("")}), kSheet1, quint64(1) << 62));
    // Inflates to twice the part limit from a few kilobytes.
    ASSERT_TRUE(WriteZip(file("bomb.xlsx"), Package({SheetXml("", Spaces(2 << 20))})));
    // Declares a size within the limits but inflates far beyond it.
    ASSERT_TRUE(WriteZipDeclaring(file("liar.xlsx"), Package({SheetXml("", Spaces(2 << 20))}), kSheet1, 100));
    const QByteArray third = SheetXml("", Spaces(800 << 10));
    ASSERT_TRUE(WriteZip(file("total.xlsx"), Package({third, third, third})));
    ASSERT_TRUE(WriteBytes(file("truncated.xlsx"), sampleBytes.left(sampleBytes.size() / 2)));
    // Everything but the end of the central directory is gone, so the entries point nowhere.
    ASSERT_TRUE(WriteBytes(file("hollow.xlsx"), QByteArray(sampleBytes.size() - 22, '\0') + sampleBytes.right(22)));
    std::mt19937 random(7);
    QByteArray garbage(4096, '\0');
    for (char& c : garbage)
        c = char(random());
    ASSERT_TRUE(WriteBytes(file("garbage.xlsx"), garbage));
    ASSERT_TRUE(WriteZip(file("badxml.xlsx"), Package({SheetXml(""), "<worksheet><sheetData><row r=\"1\">"})));

    const struct { const char* name; UnpackLimits limits; QString says; } cases[] = {
        {"zip64.xlsx", production, QStringLiteral("超过 67108864 字节")},
        {"bomb.xlsx", small, QStringLiteral("超过 1048576 字节")},
        {"liar.xlsx", small, kSheet1},
        {"total.xlsx", small, QStringLiteral("总计超过 2097152 字节")},
        {"truncated.xlsx", production, QStringLiteral("truncated.xlsx")},
        {"hollow.xlsx", production, QStringLiteral("hollow.xlsx")},
        {"garbage.xlsx", production, QStringLiteral("garbage.xlsx")},
        {"badxml.xlsx", production, QStringLiteral("xl/worksheets/sheet2.xml")},
    };
    for (const auto& c : cases) {
        QString readError;
        EXPECT_FALSE(ReadXlsx(file(c.name), &readError, c.limits)) << c.name;
        EXPECT_TRUE(readError.contains(c.says)) << c.name << ": " << readError.toStdString();
        const QString patchError = PatcherError(file(c.name), c.limits);
        EXPECT_TRUE(patchError.contains(c.says)) << c.name << ": " << patchError.toStdString();
    }
    // The same workbooks within the limits read as before.
    EXPECT_TRUE(ReadXlsx(file("bomb.xlsx"), nullptr, production));
    EXPECT_TRUE(ReadXlsx(file("total.xlsx"), nullptr, production));
}

TEST(HostileWorkbook, MutatedWorkbooksNeverCrashTheReader)
{
    QTemporaryDir dir;
    const QString sample = dir.filePath(QStringLiteral("sample.xlsx"));
    QString error;
    ASSERT_TRUE(WriteSampleWorkbook(sample, &error)) << error.toStdString();
    const QByteArray original = FileBytes(sample);
    const QString path = dir.filePath(QStringLiteral("mutated.xlsx"));

    std::mt19937 random(20261213);
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes = original;
        const int flips = 1 + int(random() % 8);
        for (int k = 0; k < flips; ++k)
            bytes[qsizetype(random() % quint32(bytes.size()))] = char(random());
        if (random() % 8 == 0)
            bytes.truncate(qsizetype(random() % quint32(bytes.size())));
        ASSERT_TRUE(WriteBytes(path, bytes));
        QString readError;
        if (!ReadXlsx(path, &readError)) {
            ++refused;
            EXPECT_FALSE(readError.isEmpty()) << i;
        }
        PatcherError(path, UnpackLimits());
    }
    // Most mutations hit compressed data or the directory and must be refused, not misread.
    EXPECT_GT(refused, 1000);
}

TEST(HostileWorkbook, RowsOutsideTheSheetAreSkippedByTheReaderAndRefusedByThePatcher)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.xlsx"));
    // The row after the last one, one beyond any int, one below the first.
    ASSERT_TRUE(WriteZip(path, Package({SheetXml("<row r=\"1048576\"><c><v>1</v></c></row><row><c><v>2</v></c></row>"
                                                 "<row r=\"99999999999\"><c><v>3</v></c></row>"
                                                 "<row r=\"-4\"><c><v>4</v></c></row>")})));

    QString error;
    const auto book = ReadXlsx(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    EXPECT_EQ(book->sheets[0].cells.size(), 1u);
    EXPECT_EQ(book->sheets[0].text(1048576, 1), QStringLiteral("1"));
    EXPECT_EQ(book->sheets[0].lastRow, 1048576);

    EXPECT_TRUE(PatcherError(path, UnpackLimits()).contains(kSheet1));
}
