#pragma once
// Help topics: the explanatory texts the "操作说明" buttons show. Each topic lives in its own
// UTF-8 file "topic" + number + ".txt" of the help folder: the first line is the window caption
// (may be empty), every further line one line of the text, empty lines included.
#include <QString>
#include <QStringList>
#include <vector>

namespace korvel {

struct HelpTopic {
    int number = 0;
    QString caption;
    QStringList lines;
};

// exeFolder + "help/": the build lays the texts beside the program.
QString HelpFolder();
QString HelpTopicFile(const QString& folder, int topic);
// The numbers the modules ask for.
const std::vector<int>& HelpTopicNumbers();
// A topic without a file has no caption and no lines.
HelpTopic LoadHelpTopic(int topic, const QString& folder = HelpFolder());
// What the help window shows: an empty line, then the topic's lines.
QStringList HelpWindowLines(const HelpTopic& topic);

} // namespace korvel
