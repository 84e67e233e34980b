/*
 * Tests the INI helpers ReadSetting, WriteSetting, SettingExists and DeleteSetting against files
 * written byte by byte. Sections and keys must match without regard to case, and keys and values
 * must be trimmed on reading. A change must rewrite only the line it touches, keeping comments, a
 * BOM, GBK bytes, CRLF line ends and a missing final line end exactly as they were.
 */
#include "foundation/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

QString readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(Settings, SectionsAndKeysMatchWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cw.ini"));
    // Before the file exists, ReadSetting returns the given default, and WriteSetting then creates
    // the file.
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("ExpALL"), QStringLiteral("Paper_PZ"), QStringLiteral("9")), QStringLiteral("9"));
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("ExpALL"), QStringLiteral("Paper_PZ"), QStringLiteral("A4")));
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("expall"), QStringLiteral("PaPER_PZ"), QString()), QStringLiteral("A4"));
    // Writing in another spelling changes the same key.
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("EXPALL"), QStringLiteral("paper_pz"), QStringLiteral("B5")));
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("ExpALL"), QStringLiteral("Paper_PZ"), QString()), QStringLiteral("B5"));
    // A single '=' shows that the second write replaced the key rather than adding a line in the
    // new spelling.
    EXPECT_EQ(readAll(ini).count(QStringLiteral("=")), 1);
}

TEST(Settings, ExistsDeleteAndUnrelatedLinesKept)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("cw.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; 注释\r\n[DATA]\r\nDataRootDir = /srv/账套 \r\n\r\n[general]\r\nver=82\r\nupgrade=\r\n[Agent]\r\nag0=代理\r\n");
    f.close();

    // Spaces around the key and the trailing space of the value are dropped on reading.
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("data"), QStringLiteral("datarootdir"), QString()), QStringLiteral("/srv/账套"));
    EXPECT_TRUE(SettingExists(ini, QStringLiteral("general"), QStringLiteral("upgrade")));  // empty value counts
    // ag0 sits under [Agent], so it is not found under [general]: lookups stay inside their own
    // section.
    EXPECT_FALSE(SettingExists(ini, QStringLiteral("general"), QStringLiteral("ag0")));
    // An empty value is returned as empty and does not fall back to the default "0".
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("0")), QString());

    ASSERT_TRUE(DeleteSetting(ini, QStringLiteral("GENERAL"), QStringLiteral("Upgrade")));
    EXPECT_FALSE(SettingExists(ini, QStringLiteral("general"), QStringLiteral("upgrade")));
    // A rewritten key goes back at the end of its own section, before [Agent]. A new section is
    // appended after a blank line, with CRLF ends like the rest of the file.
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("9")));
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("RunParams"), QStringLiteral("XLS_WPS"), QStringLiteral("1")));
    EXPECT_EQ(readAll(ini),
              QStringLiteral("; 注释\r\n[DATA]\r\nDataRootDir = /srv/账套 \r\n\r\n[general]\r\nver=82\r\nupgrade=9\r\n[Agent]\r\n"
                             "ag0=代理\r\n\r\n[RunParams]\r\nXLS_WPS=1\r\n"));
}

TEST(Settings, LinesNotChangedKeepTheirBytes)
{
    // A comment in GBK (not UTF-8), CRLF line ends, a BOM and a last line without its line end.
    const QByteArray gbkComment = QByteArray("; ") + QByteArray::fromHex("d5cbccd7c9e8d6c3") + "\r\n";  // 帐套设置
    // The file starts with a UTF-8 BOM, and its last line ag0=x has no line end.
    const QByteArray before = QByteArray("\xEF\xBB\xBF[general]\r\n") + gbkComment + "ver=82\r\nupgrade=1\r\n[Agent]\r\nag0=x";
    // Each case pairs one change with the exact bytes expected on disk afterwards.
    struct Case {
        const char* what;
        bool (*change)(const QString& ini);
        QByteArray after;
    };
    // When a key is added to the last section, its unterminated line is first ended with CRLF. A
    // delete removes the whole line including its CRLF.
    const Case cases[] = {
        {"replace a key", [](const QString& ini) { return WriteSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("0")); },
         QByteArray("\xEF\xBB\xBF[general]\r\n") + gbkComment + "ver=82\r\nupgrade=0\r\n[Agent]\r\nag0=x"},
        {"add a key", [](const QString& ini) { return WriteSetting(ini, QStringLiteral("general"), QStringLiteral("new"), QStringLiteral("值")); },
         QByteArray("\xEF\xBB\xBF[general]\r\n") + gbkComment + "ver=82\r\nupgrade=1\r\nnew=\xE5\x80\xBC\r\n[Agent]\r\nag0=x"},
        {"add to the last section", [](const QString& ini) { return WriteSetting(ini, QStringLiteral("agent"), QStringLiteral("ag1"), QStringLiteral("y")); },
         QByteArray("\xEF\xBB\xBF[general]\r\n") + gbkComment + "ver=82\r\nupgrade=1\r\n[Agent]\r\nag0=x\r\nag1=y\r\n"},
        {"add a section", [](const QString& ini) { return WriteSetting(ini, QStringLiteral("RunParams"), QStringLiteral("a"), QStringLiteral("1")); },
         QByteArray("\xEF\xBB\xBF[general]\r\n") + gbkComment + "ver=82\r\nupgrade=1\r\n[Agent]\r\nag0=x\r\n\r\n[RunParams]\r\na=1\r\n"},
        {"delete a key", [](const QString& ini) { return DeleteSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade")); },
         QByteArray("\xEF\xBB\xBF[general]\r\n") + gbkComment + "ver=82\r\n[Agent]\r\nag0=x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("cw.ini"));
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        // Reading must leave the file untouched, and it shows the BOM does not hide the first
        // section header.
        EXPECT_EQ(ReadSetting(ini, QStringLiteral("general"), QStringLiteral("ver"), QString()), QStringLiteral("82"));
        ASSERT_TRUE(c.change(ini));
        // Reopening f for reading makes the comparison see the bytes now on disk.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.after);
    }
}
