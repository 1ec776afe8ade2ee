/*
 * Sorts the agents and app connections once, in the constructor, and answers the agents pane's
 * questions from those lists. Connections in mode self go to one list and the others to a second,
 * which only connections() reads. The lookups return copies, and showing() builds on them to pick
 * a valid selection. The static methods use no stored state: they word or filter the places of the
 * agent passed in, with absent places read as none.
 */
#include "core/agents/AgentsDirectory.h"

#include "core/agents/AgentTimes.h"

#include <QSet>

#include <algorithm>

namespace tf {

namespace {

// Returns a reference, either into the agent or to a shared empty vector, so the result must not
// outlive the agent it came from.
const std::vector<Agent::Place>& placesOf(const Agent& agent)
{
    static const std::vector<Agent::Place> none;
    return agent.worksIn ? *agent.worksIn : none;
}

} // namespace

// An absent agent list and an empty one end up the same. In the initialiser the inner name is the
// parameter and the outer one the member; in the body, connections is likewise the parameter and
// not the method.
AgentsDirectory::AgentsDirectory(const std::optional<std::vector<Agent>>& agents,
                                 const std::optional<MCPConnections>& connections)
    : agents(agents.value_or(std::vector<Agent>{}))
{
    if (!connections)
        return;
    for (const MCPConnections::App& app : connections->apps) {
        if (app.mode == MCPConnections::App::Mode::self)
            apps.push_back(app);
        else
            asAgents.push_back(app);
    }
}

// An unknown id gives nullopt, which showing() uses to tell that a selection has gone.
std::optional<Agent> AgentsDirectory::agent(const QString& id) const
{
    const auto found = std::find_if(agents.begin(), agents.end(), [&](const Agent& a) { return a.id() == id; });
    return found == agents.end() ? std::nullopt : std::optional<Agent>(*found);
}

std::optional<MCPConnections::App> AgentsDirectory::app(const QString& id) const
{
    const auto found = std::find_if(apps.begin(), apps.end(), [&](const MCPConnections::App& a) { return a.id == id; });
    return found == apps.end() ? std::nullopt : std::optional<MCPConnections::App>(*found);
}

// Keeps the choice while it still exists and otherwise falls back to the first agent, then the
// first app, then the add page. If agent "a2" was chosen and has since been removed, the first
// remaining agent is shown.
AgentsItem AgentsDirectory::showing(const std::optional<AgentsItem>& chosen) const
{
    if (chosen) {
        switch (chosen->kind) {
        case AgentsItem::Kind::add:
            return *chosen;
        case AgentsItem::Kind::agent:
            if (agent(chosen->id))
                return *chosen;
            break;
        case AgentsItem::Kind::app:
            // app() searches only the connections in mode self, so a chosen connection of another
            // mode falls through to the defaults.
            if (app(chosen->id))
                return *chosen;
            break;
        }
    }
    if (!agents.empty())
        return AgentsItem::agent(agents.front().id());
    if (!apps.empty())
        return AgentsItem::app(apps.front().id);
    return AgentsItem::add();
}

std::vector<MCPConnections::App> AgentsDirectory::connections(const QString& signedInAs) const
{
    std::vector<MCPConnections::App> out;
    for (const MCPConnections::App& app : asAgents) {
        if (app.actorID == signedInAs)
            out.push_back(app);
    }
    return out;
}

// Candidates are pairs matched by their first member, and those left keep their order.
std::vector<AgentsDirectory::Folder> AgentsDirectory::joinable(const Agent& agent,
                                                               const std::vector<Folder>& candidates)
{
    QSet<QString> joined;
    for (const Agent::Place& place : placesOf(agent)) {
        // A list place must not count, and a folder without an id cannot be matched, so neither
        // rules out a candidate.
        if (place.kind == Agent::Place::Kind::folder && place.id)
            joined.insert(*place.id);
    }
    std::vector<Folder> out;
    for (const Folder& folder : candidates) {
        if (!joined.contains(folder.first))
            out.push_back(folder);
    }
    return out;
}

QStringList AgentsDirectory::lines(const Agent& agent)
{
    QStringList out;
    for (const Agent::Place& place : placesOf(agent)) {
        const bool isList = place.kind == Agent::Place::Kind::list;
        // Every kind but list is worded as a folder; a new kind of place would need its own branch
        // here.
        const QString kind = isList ? QStringLiteral("List · ") : QStringLiteral("Folder · ");
        out.append(kind + place.title);
    }
    // Hidden places have a count but no title, so they share one closing line: with 2 of them it
    // reads "2 more you can't open".
    if (agent.worksInHidden >= 1)
        out.append(QString::number(agent.worksInHidden) + QStringLiteral(" more you can't open"));
    return out;
}

// Named places come first: "Home" and "Work" give "In Home, Work". The hidden count is worded only
// when no place is named, so 3 hidden ones give "In 3 lists".
QString AgentsDirectory::whereLine(const Agent& agent)
{
    const std::vector<Agent::Place>& places = placesOf(agent);
    if (!places.empty()) {
        QStringList titles;
        for (const Agent::Place& place : places)
            titles.append(place.title);
        return QStringLiteral("In ") + titles.join(QStringLiteral(", "));
    }
    if (agent.worksInHidden >= 1)
        return QStringLiteral("In ") + QString::number(agent.worksInHidden) + QStringLiteral(" lists");
    return QStringLiteral("No lists yet");
}

QStringList AgentsDirectory::lists(const Agent& agent)
{
    QStringList out;
    for (const Agent::Place& place : placesOf(agent)) {
        if (place.kind == Agent::Place::Kind::list)
            out.append(place.title);
    }
    return out;
}

bool AgentsDirectory::worksIn(const Agent& agent, const QString& folderID)
{
    const std::vector<Agent::Place>& places = placesOf(agent);
    return std::any_of(places.begin(), places.end(), [&](const Agent::Place& place) {
        // place.id is optional, and an absent one equals no string, so a folder without an id does
        // not match even an empty folderID.
        return place.kind == Agent::Place::Kind::folder && place.id == folderID;
    });
}

// A time that is absent and one that cannot be parsed read alike, as not used yet.
QString AgentsDirectory::used(const std::optional<QString>& time, const QDateTime& now, const Calendar& calendar)
{
    const std::optional<QDateTime> at = time ? AgentTimes::lenient(*time) : std::nullopt;
    if (!at)
        return QStringLiteral("not used yet");
    const QTimeZone& zone = calendar.zone;
    // Both instants go to the calendar's zone before their dates are compared. At UTC+2, 23:30 UTC
    // on 4 January and 08:00 UTC on 5 January both fall on the 5th, so the hour is shown although
    // the UTC dates differ.
    if (at->toTimeZone(zone).date() == now.toTimeZone(zone).date())
        return QStringLiteral("used ") + AgentTimes::hourMinute(*at, calendar.locale, zone);
    return QStringLiteral("used ") + AgentTimes::monthDay(*at, calendar.locale, zone);
}

// Like the fixed texts below, built on the first call and kept until the program ends, so the
// returned reference may be held.
const QString& AgentsDirectory::actingAsYou()
{
    static const QString text = QStringLiteral("Acting as you");
    return text;
}

const QString& AgentsDirectory::agentsTitle()
{
    static const QString text = QStringLiteral("Agents");
    return text;
}

const QString& AgentsDirectory::noApps()
{
    static const QString text = QStringLiteral("Nothing acts as you.");
    return text;
}

const QString& AgentsDirectory::noAgents()
{
    static const QString text = QStringLiteral("No agents yet.");
    return text;
}

const QString& AgentsDirectory::add()
{
    static const QString text = QStringLiteral("Add Agent");
    return text;
}

const QString& AgentsDirectory::nowhere()
{
    static const QString text = QStringLiteral("No lists yet. Share a list with it, or add it to a shared folder.");
    return text;
}

} // namespace tf
