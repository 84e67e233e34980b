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
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("ExpALL"), QStringLiteral("Paper_PZ"), QStringLiteral("9")), QStringLiteral("9"));
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("ExpALL"), QStringLiteral("Paper_PZ"), QStringLiteral("A4")));
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("expall"), QStringLiteral("PaPER_PZ"), QString()), QStringLiteral("A4"));
    // Writing in another spelling changes the same key.
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("EXPALL"), QStringLiteral("paper_pz"), QStringLiteral("B5")));
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("ExpALL"), QStringLiteral("Paper_PZ"), QString()), QStringLiteral("B5"));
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

    EXPECT_EQ(ReadSetting(ini, QStringLiteral("data"), QStringLiteral("datarootdir"), QString()), QStringLiteral("/srv/账套"));
    EXPECT_TRUE(SettingExists(ini, QStringLiteral("general"), QStringLiteral("upgrade")));  // empty value counts
    EXPECT_FALSE(SettingExists(ini, QStringLiteral("general"), QStringLiteral("ag0")));
    EXPECT_EQ(ReadSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("0")), QString());

    ASSERT_TRUE(DeleteSetting(ini, QStringLiteral("GENERAL"), QStringLiteral("Upgrade")));
    EXPECT_FALSE(SettingExists(ini, QStringLiteral("general"), QStringLiteral("upgrade")));
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("general"), QStringLiteral("upgrade"), QStringLiteral("9")));
    ASSERT_TRUE(WriteSetting(ini, QStringLiteral("RunParams"), QStringLiteral("XLS_WPS"), QStringLiteral("1")));
    EXPECT_EQ(readAll(ini),
              QStringLiteral("; 注释\n[DATA]\nDataRootDir = /srv/账套 \n\n[general]\nver=82\nupgrade=9\n[Agent]\nag0=代理\n\n"
                             "[RunParams]\nXLS_WPS=1\n"));
}
