#include "foundation/Settings.h"

#include "foundation/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace korvel {

namespace {

// The file is handled as lines, kept as written, so that a write changes only the line concerned.
QStringList readLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeLines(const QString& file, const QStringList& lines)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray data;
    for (const QString& l : lines)
        data += l.toUtf8() + '\n';
    f.write(data);
    return f.commit();
}

// Section name of a "[name]" line, or a null string.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool isComment(const QString& t) { return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')); }

// Where a key stands: the line of the key (-1 when absent) and the line after the section's
// last line (-1 when the section is absent). The first section of that name counts.
struct KeyPlace {
    int keyLine = -1;
    int sectionEnd = -1;
};

KeyPlace findKey(const QStringList& lines, const QString& section, const QString& key)
{
    KeyPlace place;
    int i = 0;
    while (i < lines.size() && sectionOf(lines[i]).compare(section, Qt::CaseInsensitive) != 0)
        ++i;
    if (i == lines.size())
        return place;
    for (++i; i < lines.size() && sectionOf(lines[i]).isNull(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.isEmpty() || isComment(t) || place.keyLine >= 0)
            continue;
        const int eq = t.indexOf(QLatin1Char('='));
        if ((eq < 0 ? t : t.left(eq)).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            place.keyLine = i;
    }
    place.sectionEnd = i;
    return place;
}

QString valueOf(const QString& line)
{
    const int eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

} // namespace

bool SettingsFilePresent(const QString& path, Prompt* prompt)
{
    if (QFileInfo::exists(path))
        return true;
    if (prompt)
        ShowMessage(*prompt, QStringLiteral("配置文件") + path + QStringLiteral(" 文件不存在！"));
    return false;
}

QString ReadSetting(const QString& file, const QString& section, const QString& key,
                    const QString& defaultValue)
{
    const QStringList lines = readLines(file);
    const int i = findKey(lines, section, key).keyLine;
    return i < 0 ? defaultValue : valueOf(lines[i]);
}

bool WriteSetting(const QString& file, const QString& section, const QString& key,
                  const QString& value)
{
    QStringList lines = readLines(file);
    const auto [i, end] = findKey(lines, section, key);
    const QString line = key + QLatin1Char('=') + value;
    if (i >= 0) {
        lines[i] = line;
    } else if (end >= 0) {
        // Append after the section's last non-blank line.
        int at = end;
        while (at > 0 && lines[at - 1].trimmed().isEmpty() && sectionOf(lines[at - 1]).isNull())
            --at;
        lines.insert(at, line);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
    }
    return writeLines(file, lines);
}

bool SettingExists(const QString& file, const QString& section, const QString& key)
{
    return findKey(readLines(file), section, key).keyLine >= 0;
}

bool DeleteSetting(const QString& file, const QString& section, const QString& key)
{
    QStringList lines = readLines(file);
    const int i = findKey(lines, section, key).keyLine;
    if (i < 0)
        return true;
    lines.removeAt(i);
    return writeLines(file, lines);
}

bool RunParamOn(const QString& file, const QString& key)
{
    return ReadSetting(file, QStringLiteral("RunParams"), key, QStringLiteral("0")).trimmed()
        == QLatin1String("0");
}

} // namespace korvel
