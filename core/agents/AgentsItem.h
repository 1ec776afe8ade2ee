#pragma once

#include <QHash>
#include <QString>

#include <cstddef>

namespace tf {

// Which row of the agents pane is meant: a connected app, an agent, or the
// row for adding one (which has no id).
struct AgentsItem {
    enum class Kind { app, agent, add };

    Kind kind = Kind::add;
    QString id;

    static AgentsItem app(QString id) { return AgentsItem{Kind::app, std::move(id)}; }
    static AgentsItem agent(QString id) { return AgentsItem{Kind::agent, std::move(id)}; }
    static AgentsItem add() { return AgentsItem{Kind::add, {}}; }

    bool operator==(const AgentsItem&) const = default;
};

} // namespace tf

template <>
struct std::hash<tf::AgentsItem> {
    std::size_t operator()(const tf::AgentsItem& item) const
    {
        return qHashMulti(0, static_cast<int>(item.kind), item.id);
    }
};
