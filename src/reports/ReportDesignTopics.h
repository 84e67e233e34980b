#pragma once
// The explanations of the report design window: one topic per help label, shown in its memo
// while the mouse is on the label.
#include <QString>
#include <QStringList>
#include <vector>

namespace korvel {

struct ReportDesignTopic {
    QString caption;  // the label
    QStringList lines;
};

// The topics in the order of their labels.
const std::vector<ReportDesignTopic>& ReportDesignTopics();
// What the memo shows while the mouse is on none of them.
inline const QString kReportDesignIdle = QStringLiteral("　←鼠标指向各个项目时，有具体说明。");

} // namespace korvel
