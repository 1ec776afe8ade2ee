#include "core/store/Store.h"

#include "core/store/StoreRows.h"

#include <QCollator>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace tf {

namespace {

QSet<QString> userIDs(sql::Handle& h, const QString& sql, const sql::Arguments& arguments = {})
{
    QSet<QString> ids;
    for (const sql::Row& row : h.query(sql, arguments))
        ids.insert(row.text(QStringLiteral("user_id")));
    return ids;
}

QSet<QString> membersOf(const InviteTarget& target, sql::Handle& h)
{
    // Every status counts: a pending invitation already places the person there.
    const QString sql = target.isFolder()
        ? QStringLiteral("SELECT user_id FROM folder_memberships WHERE shared_folder_id = ?")
        : QStringLiteral("SELECT user_id FROM list_memberships WHERE list_id = ?");
    return userIDs(h, sql, {sql::Value(target.id)});
}

bool offered(const UserRecord& user)
{
    return !user.isAgent() && !user.email.isEmpty();
}

void sortByName(std::vector<UserRecord>& users)
{
    // Case only: digit runs keep their character order here.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::stable_sort(users.begin(), users.end(),
                     [&](const UserRecord& a, const UserRecord& b) { return collator.compare(a.name, b.name) < 0; });
}

} // namespace

std::vector<UserRecord> Store::peopleYouWorkWith(const InviteTarget& target)
{
    std::vector<UserRecord> people = read([&](sql::Handle& h) {
        const QString me = meta(QStringLiteral("user_id"), h).value_or(QString());
        QSet<QString> candidates = userIDs(h, QStringLiteral("SELECT user_id FROM list_memberships WHERE status = 'accepted'\n"
                                                             "UNION SELECT user_id FROM folder_memberships WHERE status = 'accepted'"));
        candidates.subtract(membersOf(target, h));
        candidates.remove(me);
        if (candidates.isEmpty())
            return std::vector<UserRecord>();
        QStringList ids(candidates.begin(), candidates.end());
        ids.sort();
        return RowCoding::decodeAll<UserRecord>(
            StoreRows::queryIn(h, QStringLiteral("SELECT * FROM users WHERE id IN (%1)"), ids));
    });
    std::erase_if(people, [](const UserRecord& user) { return !offered(user); });
    sortByName(people);
    return people;
}

} // namespace tf
