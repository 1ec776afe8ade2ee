/*
 * Turns one to-do row's facts into the JSON object the report holds for it. Defaults are written
 * like any other value, so the object has the same 13 keys for each row, and a false or empty fact
 * is never a missing key.
 */
#include "app/automation/facts/report/TaskRowFacts.h"

#include <QJsonArray>

namespace tf::app {

QJsonObject TaskRowFacts::toJson() const
{
    return {{QStringLiteral("tags"), tags}, {QStringLiteral("tags_in_theme"), tagsInTheme},
        {QStringLiteral("tag_targets"), tagTargets}, {QStringLiteral("checkbox"), checkbox},
        {QStringLiteral("struck"), struck}, {QStringLiteral("completed"), completed},
        {QStringLiteral("links"), links}, {QStringLiteral("agent"), agent},
        {QStringLiteral("agent_status"), agentStatus}, {QStringLiteral("assignee"), assignee},
        {QStringLiteral("index"), index}, {QStringLiteral("hidden"), hidden},
        {QStringLiteral("accessories"), QJsonArray::fromStringList(accessories)}};
}

} // namespace tf::app
