#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>

namespace tf::app {

// The 13 facts of one to-do row in the report, as its view shows them.
struct TaskRowFacts {
    int tags = 0;
    bool tagsInTheme = true;
    int tagTargets = 0;
    bool checkbox = false;
    bool struck = false;
    bool completed = false;
    // The link chip's number, -1 when it is none, 0 hidden.
    int links = 0;
    QString agent;
    QString agentStatus;
    // "agent", "picture", "initials" or empty.
    QString assignee;
    int index = 0;
    bool hidden = false;
    // The shown indicators, left to right.
    QStringList accessories;

    QJsonObject toJson() const;
    bool operator==(const TaskRowFacts&) const = default;
};

// The rows by title, in the order the report writes its keys.
using RowFactsByTitle = std::map<QString, TaskRowFacts>;

} // namespace tf::app
