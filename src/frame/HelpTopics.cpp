#include "frame/HelpTopics.h"

#include "foundation/AppContext.h"

#include <QFile>

namespace korvel {

QString HelpFolder() { return appContext().exeFolder + QStringLiteral("help/"); }

QString HelpTopicFile(const QString& folder, int topic)
{
    return folder + QStringLiteral("topic") + QString::number(topic) + QStringLiteral(".txt");
}

const std::vector<int>& HelpTopicNumbers()
{
    static const std::vector<int> numbers = {0, 3, 5, 8, 9, 47, 52, 201, 203, 411, 505};
    return numbers;
}

HelpTopic LoadHelpTopic(int topic, const QString& folder)
{
    HelpTopic t;
    t.number = topic;
    QFile f(HelpTopicFile(folder, topic));
    if (!f.open(QIODevice::ReadOnly))
        return t;
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    t.caption = lines.takeFirst();
    t.lines = lines;
    return t;
}

QStringList HelpWindowLines(const HelpTopic& topic) { return QStringList{QString()} + topic.lines; }

} // namespace korvel
