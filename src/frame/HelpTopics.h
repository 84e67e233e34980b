#pragma once
// Help topics: the explanatory texts the "操作说明" buttons show. Each topic is a UTF-8 text
// compiled into the program as the resource ":/help/topic" + number + ".txt" (resources/help):
// the first line is the window caption (may be empty), every further line one line of the text,
// empty lines included.
#include <QString>
#include <QStringList>
#include <vector>

namespace korvel {

struct HelpTopic {
    int number = 0;
    QString caption;
    QStringList lines;
};

// ":/help/topic" + number + ".txt".
QString HelpTopicResource(int topic);
// The numbers the modules ask for.
const std::vector<int>& HelpTopicNumbers();
// A topic without a text has no caption and no lines.
HelpTopic LoadHelpTopic(int topic);
// What the help window shows: an empty line, then the topic's lines.
QStringList HelpWindowLines(const HelpTopic& topic);

} // namespace korvel
