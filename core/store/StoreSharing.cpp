/*
 * Answers the reads behind sharing a list or a shared folder: who is on it, and whom to suggest
 * inviting. For the members it loads the memberships, gathers their users and the owners of agents
 * into one map, and builds each member from its membership and that map. For suggestions it works
 * inside one read: it finds the ids already on the target, then puts the caller's agents by name
 * before the people met elsewhere, latest meeting first. Both paths load users through the same
 * lookup by ids.
 */
#include "core/store/Store.h"

#include "core/model/values/Text.h"
#include "core/store/StoreRows.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace tf {

namespace {

using Users = QHash<QString, UserRecord>;

// An id that is already in the map gets the newer record, so several batches can go into one map.
void addUsers(const std::vector<UserRecord>& found, Users& users)
{
    for (const UserRecord& user : found)
        users.insert(user.id, user);
}

// The memberships' users, then the owners of the agents among them that
// are not members themselves, so each agent's owner can be named.
template <class Membership>
Users usersOf(const Store& store, const std::vector<Membership>& memberships)
{
    QStringList ids;
    for (const Membership& membership : memberships)
        ids.push_back(membership.userID);
    // An id without a stored user simply has no entry in this map, so readers of it must allow for
    // a miss.
    Users users;
    addUsers(store.read([&](sql::Handle& h) { return Store::recordsByID<UserRecord>(ids, h); }), users);
    // The owners are collected first and added after the loop, because inserting into the map
    // while iterating over it is not allowed. Two agents with one owner list that owner twice,
    // which recordsByID tolerates.
    QStringList owners;
    for (const UserRecord& user : std::as_const(users)) {
        if (user.ownerID && !users.contains(*user.ownerID))
            owners.push_back(*user.ownerID);
    }
    // One step is enough: the owners fetched here are not searched for owners of their own.
    if (!owners.isEmpty())
        addUsers(store.read([&](sql::Handle& h) { return Store::recordsByID<UserRecord>(owners, h); }), users);
    return users;
}

// Gives one member for each membership, in the order received, even if the user is not in the map.
// Being a template, it serves list and folder memberships alike.
template <class Membership>
std::vector<SharingMember> membersOf(const Store& store, const std::vector<Membership>& memberships)
{
    const Users users = usersOf(store, memberships);
    std::vector<SharingMember> members;
    members.reserve(memberships.size());
    for (const Membership& membership : memberships)
        members.emplace_back(membership, users);
    return members;
}

// Strictly less, so names that differ only in case count as equal, as the sorts below require of
// their comparison.
bool byName(const QString& a, const QString& b) { return Text::compareLocaleCaseInsensitive(a, b) < 0; }

// Takes the agents by value because it removes and sorts in place. The stable sort leaves agents
// with equal names in the caller's order.
std::vector<InviteSuggestion> agentSuggestions(std::vector<UserRecord> agents, const QSet<QString>& onTarget)
{
    std::erase_if(agents, [&](const UserRecord& agent) { return onTarget.contains(agent.id); });
    std::stable_sort(agents.begin(), agents.end(),
                     [](const UserRecord& a, const UserRecord& b) { return byName(a.name, b.name); });
    const QString context = QCoreApplication::translate("InviteSuggestion", "Your agent");
    std::vector<InviteSuggestion> suggestions;
    for (const UserRecord& agent : agents)
        suggestions.push_back(InviteSuggestion::agent(agent.id, agent.name, agent.id, context));
    return suggestions;
}

// Where a person was met: one accepted membership of a shared list or folder.
struct Meeting {
    // Compared as text to find the latest meeting, and used again to order the people.
    QString membershipID;
    QString title;
};

// Each person's meeting with the greatest membership id: ids are
// time-ordered, so it is the most recently made one.
QHash<QString, Meeting> latestMeetings(const QString& me, const QSet<QString>& onTarget, sql::Handle& h)
{
    // UNION ALL may give several rows for one person, which the loop below reduces to one. The
    // result columns take their names from the first SELECT, so its aliases serve both halves.
    static const QString sql = QStringLiteral(
        "SELECT m.user_id AS user_id, m.id AS id, l.title AS title FROM list_memberships m JOIN lists l ON l.id = m.list_id\n"
        "  WHERE m.status = 'accepted' AND l.is_inbox = 0\n"
        "UNION ALL\n"
        "SELECT m.user_id, m.id, f.title FROM folder_memberships m JOIN shared_folders f ON f.id = m.shared_folder_id\n"
        "  WHERE m.status = 'accepted'");
    QHash<QString, Meeting> meetings;
    for (const sql::Row& row : h.query(sql)) {
        const QString userID = row.text(QStringLiteral("user_id"));
        if (userID == me || onTarget.contains(userID))
            continue;
        const QString membershipID = row.text(QStringLiteral("id"));
        // Someone with id-11 in Groceries and id-21 in Work ends up with Work, in whichever order
        // the rows arrive, since only a greater id replaces the chosen one.
        const auto chosen = meetings.constFind(userID);
        if (chosen == meetings.constEnd() || chosen->membershipID < membershipID)
            meetings.insert(userID, Meeting{membershipID, row.text(QStringLiteral("title"))});
    }
    return meetings;
}

std::vector<InviteSuggestion> peopleSuggestions(const QHash<QString, Meeting>& meetings, qsizetype limit,
                                                sql::Handle& h)
{
    // The keys of a hash come in no fixed order, so the sort below alone decides the order of the
    // people.
    std::vector<UserRecord> people = Store::recordsByID<UserRecord>(meetings.keys(), h);
    // Done before the cut to the limit, so that agents and people without an address don't use up
    // places.
    std::erase_if(people, [](const UserRecord& user) { return user.kind == u"agent" || user.email.isEmpty(); });
    std::sort(people.begin(), people.end(), [&](const UserRecord& a, const UserRecord& b) {
        const QString idA = meetings.value(a.id).membershipID;
        const QString idB = meetings.value(b.id).membershipID;
        // The name matters only if two people have the same membership id, as a list row and a
        // folder row might.
        if (idA != idB)
            return idA > idB;
        return byName(a.name, b.name);
    });
    // A limit of 0 leaves nobody. A negative limit turns into a very large unsigned number and
    // cuts nothing.
    if (people.size() > static_cast<std::size_t>(limit))
        people.resize(static_cast<std::size_t>(limit));
    std::vector<InviteSuggestion> suggestions;
    for (const UserRecord& person : people) {
        const QString context =
            QCoreApplication::translate("InviteSuggestion", "in %1").arg(meetings.value(person.id).title);
        suggestions.push_back(InviteSuggestion::person(person.id, person.name, person.email, context));
    }
    return suggestions;
}

} // namespace

std::vector<SharingMember> Store::sharingMembers(const InviteTarget& target) const
{
    // Both membership reads order by membership id, and the members keep that order.
    if (target.isFolder())
        return membersOf(*this, membershipsOfFolder(target.id));
    return membersOf(*this, membershipsOfList(target.id));
}

std::vector<InviteSuggestion> Store::inviteSuggestions(const InviteTarget& target,
                                                       const std::vector<UserRecord>& agents, qsizetype limit) const
{
    return read([&](sql::Handle& h) {
        const QString me = meta(QStringLiteral("user_id"), h).value_or(QString());
        // Pending and invited users count as being on the target too, because userIDsOn doesn't
        // look at the status.
        const QSet<QString> onTarget = userIDsOn(target, h);
        std::vector<InviteSuggestion> suggestions = agentSuggestions(agents, onTarget);
        std::vector<InviteSuggestion> people = peopleSuggestions(latestMeetings(me, onTarget, h), limit, h);
        // The limit was applied to the people alone, so the agents are never cut and the result
        // can be longer than the limit.
        std::move(people.begin(), people.end(), std::back_inserter(suggestions));
        return suggestions;
    });
}

template <class R>
    requires OneOfRecords<R, UserRecord, TaskRecord>
std::vector<R> Store::recordsByID(const QStringList& ids, sql::Handle& h)
{
    // Answers without a query, so no statement with an empty IN list is built.
    if (ids.isEmpty())
        return {};
    // Repeated ids in different chunks would bring a record twice.
    QStringList unique = ids;
    unique.removeDuplicates();
    // The table name fills the first place and a literal %1 the second, which leaves one place in
    // the SQL for queryIn to put the ids. There is no ORDER BY, so callers must not expect the
    // records in the order of the ids.
    return RowCoding::decodeAll<R>(StoreRows::queryIn(
        h, QStringLiteral("SELECT * FROM %1 WHERE id IN (%2)").arg(RowCoding::tableName<R>(), QStringLiteral("%1")),
        unique));
}

QSet<QString> Store::userIDsOn(const InviteTarget& target, sql::Handle& h)
{
    const QString sql = target.isFolder()
        ? QStringLiteral("SELECT user_id FROM folder_memberships WHERE shared_folder_id = ?")
        : QStringLiteral("SELECT user_id FROM list_memberships WHERE list_id = ?");
    QSet<QString> ids;
    for (const sql::Row& row : h.query(sql, {target.id}))
        ids.insert(row.text(QStringLiteral("user_id")));
    return ids;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A further type needs a line here and a place in the requires clause.
template std::vector<UserRecord> Store::recordsByID<UserRecord>(const QStringList&, sql::Handle&);
template std::vector<TaskRecord> Store::recordsByID<TaskRecord>(const QStringList&, sql::Handle&);

} // namespace tf
