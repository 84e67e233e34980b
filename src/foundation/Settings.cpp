#include "foundation/Settings.h"

#include "foundation/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace korvel {

namespace {

// The file is handled as lines of bytes, each with its own line end, so that a write changes only
// the line concerned and leaves every other byte as it was, whatever its encoding. Lines are
// decoded only to compare section and key names.
QList<QByteArray> readRawLines(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    QList<QByteArray> lines;
    qsizetype from = 0;
    while (from < data.size()) {
        const qsizetype nl = data.indexOf('\n', from);
        const qsizetype to = nl < 0 ? data.size() : nl + 1;
        lines << data.mid(from, to - from);
        from = to;
    }
    return lines;
}

QString textOf(QByteArray raw)
{
    if (raw.startsWith("\xEF\xBB\xBF"))
        raw.remove(0, 3);
    while (raw.endsWith('\n') || raw.endsWith('\r'))
        raw.chop(1);
    return QString::fromUtf8(raw);
}

QStringList textsOf(const QList<QByteArray>& raw)
{
    QStringList lines;
    for (const QByteArray& r : raw)
        lines << textOf(r);
    return lines;
}

QStringList readLines(const QString& file) { return textsOf(readRawLines(file)); }

// New lines end as the file's first line does.
QByteArray lineEndOf(const QList<QByteArray>& raw)
{
    return !raw.isEmpty() && raw.first().endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// Inserts a line of text before line at; a last line without its line end gets one first.
void insertLine(QList<QByteArray>& raw, qsizetype at, const QString& text)
{
    const QByteArray eol = lineEndOf(raw);
    if (at > 0 && !raw[at - 1].endsWith('\n'))
        raw[at - 1] += eol;
    raw.insert(at, text.toUtf8() + eol);
}

bool writeLines(const QString& file, const QList<QByteArray>& raw)
{
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(raw.join());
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
    QList<QByteArray> raw = readRawLines(file);
    const QStringList lines = textsOf(raw);
    const auto [i, end] = findKey(lines, section, key);
    const QString line = key + QLatin1Char('=') + value;
    if (i >= 0) {
        const QByteArray& old = raw[i];
        const QByteArray eol = old.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : old.endsWith('\n') ? QByteArrayLiteral("\n") : QByteArray();
        raw[i] = line.toUtf8() + eol;
    } else if (end >= 0) {
        // Append after the section's last non-blank line.
        int at = end;
        while (at > 0 && lines[at - 1].trimmed().isEmpty() && sectionOf(lines[at - 1]).isNull())
            --at;
        insertLine(raw, at, line);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            insertLine(raw, raw.size(), QString());
        insertLine(raw, raw.size(), QLatin1Char('[') + section + QLatin1Char(']'));
        insertLine(raw, raw.size(), line);
    }
    return writeLines(file, raw);
}

bool SettingExists(const QString& file, const QString& section, const QString& key)
{
    return findKey(readLines(file), section, key).keyLine >= 0;
}

bool DeleteSetting(const QString& file, const QString& section, const QString& key)
{
    QList<QByteArray> raw = readRawLines(file);
    const int i = findKey(textsOf(raw), section, key).keyLine;
    if (i < 0)
        return true;
    raw.removeAt(i);
    return writeLines(file, raw);
}

bool RunParamOn(const QString& file, const QString& key)
{
    return ReadSetting(file, QStringLiteral("RunParams"), key, QStringLiteral("0")).trimmed()
        == QLatin1String("0");
}

} // namespace korvel
