#include "frame/HelpTopics.h"

#include <QFile>

// The texts are compiled into this library; registered by hand so that they are there however
// the library is linked.
static void initHelpResource() { Q_INIT_RESOURCE(help); }

namespace korvel {

QString HelpTopicResource(int topic) { return QStringLiteral(":/help/topic%1.txt").arg(topic); }

const std::vector<int>& HelpTopicNumbers()
{
    static const std::vector<int> numbers = {0, 3, 5, 8, 9, 47, 52, 201, 203, 411, 505};
    return numbers;
}

HelpTopic LoadHelpTopic(int topic)
{
    initHelpResource();
    HelpTopic t;
    t.number = topic;
    QFile f(HelpTopicResource(topic));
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
