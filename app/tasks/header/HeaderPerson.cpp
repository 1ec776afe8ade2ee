/*
 * Chooses the few members drawn in the list header and spells that row out as text. `ordered`
 * drops repeated ids, asks `presenceOf` for each state, sorts and then cuts; `token` writes its
 * result in the same order, so it follows the people, their states and their places.
 */
#include "app/tasks/header/HeaderPerson.h"

#include <algorithm>

namespace tf::app {

HeaderPerson::Presence HeaderPerson::presenceOf(const QString& userID,
    const std::vector<ListPresence::Person>& present)
{
    // One entry that is not idle settles the person as here, whatever the others say; no entry at
    // all leaves them away.
    bool seen = false;
    for (const ListPresence::Person& person : present) {
        if (person.userID != userID)
            continue;
        if (!person.idle)
            return Presence::here;
        seen = true;
    }
    return seen ? Presence::idle : Presence::away;
}

std::vector<HeaderPerson> HeaderPerson::ordered(const QStringList& others,
    const std::vector<ListPresence::Person>& present)
{
    std::vector<HeaderPerson> people;
    people.reserve(static_cast<size_t>(others.size()));
    for (const QString& id : others) {
        if (std::none_of(people.begin(), people.end(), [&](const HeaderPerson& p) { return p.userID == id; }))
            people.push_back(HeaderPerson{id, presenceOf(id, present)});
    }
    std::sort(people.begin(), people.end(), [](const HeaderPerson& a, const HeaderPerson& b) {
        // The enumerators' order is the rank, so moving them in the enum reorders the header.
        if (a.presence != b.presence)
            return static_cast<int>(a.presence) < static_cast<int>(b.presence);
        // Ids are unique by now, so no two people tie and the order, and the token with it, does
        // not vary between calls.
        return a.userID < b.userID;
    });
    // Cut only after sorting, or a present member late in `others` could lose their place to an
    // absent one.
    if (people.size() > static_cast<size_t>(shownAtMost))
        people.resize(static_cast<size_t>(shownAtMost));
    return people;
}

QString HeaderPerson::token(const std::vector<HeaderPerson>& people)
{
    QStringList parts;
    for (const HeaderPerson& person : people) {
        const char* state = person.presence == Presence::here ? "here"
            : person.presence == Presence::idle               ? "idle"
                                                              : "away";
        parts << person.userID + QLatin1Char(':') + QLatin1String(state);
    }
    return parts.join(QLatin1Char(','));
}

} // namespace tf::app
