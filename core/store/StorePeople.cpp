/*
 * Lists the people to offer for an invitation to a list or folder: those with an accepted
 * membership somewhere, less the ones already on the target and the signed-in user. The choice is
 * made on ids first, so user rows are read only for the ids that remain. Filtering and sorting
 * then need no database.
 */
#include "core/store/Store.h"

#include "core/model/values/Text.h"

#include <QSet>

#include <algorithm>

namespace tf {

namespace {

QSet<QString> acceptedMembers(sql::Handle& h)
{
    QSet<QString> ids;
    for (const sql::Row& row : h.query(QStringLiteral("SELECT user_id FROM list_memberships WHERE status = 'accepted'\n"
                                                      "UNION SELECT user_id FROM folder_memberships WHERE status = 'accepted'")))
        ids.insert(row.text(QStringLiteral("user_id")));
    return ids;
}

bool offered(const UserRecord& user)
{
    return !user.isAgent() && !user.email.isEmpty();
}

void sortByName(std::vector<UserRecord>& users)
{
    // Case only: digit runs keep their character order here.
    std::stable_sort(users.begin(), users.end(), [](const UserRecord& a, const UserRecord& b) {
        return Text::compareLocaleCaseInsensitive(a.name, b.name) < 0;
    });
}

} // namespace

std::vector<UserRecord> Store::peopleYouWorkWith(const InviteTarget& target) const
{
    std::vector<UserRecord> people = read([&](sql::Handle& h) {
        // Without a signed-in user nobody is taken out as oneself.
        const QString me = meta(QStringLiteral("user_id"), h).value_or(QString());
        QSet<QString> candidates = acceptedMembers(h);
        candidates.subtract(userIDsOn(target, h));
        candidates.remove(me);
        QStringList ids(candidates.begin(), candidates.end());
        // A QSet has no fixed order; sorting makes the lookup the same on each run.
        ids.sort();
        return recordsByID<UserRecord>(ids, h);
    });
    std::erase_if(people, [](const UserRecord& user) { return !offered(user); });
    sortByName(people);
    return people;
}

} // namespace tf
