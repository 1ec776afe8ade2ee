#include "core/present/MentionStore.h"

#include "core/model/records/UserRecord.h"
#include "core/present/AgentStore.h"
#include "core/present/Mention.h"
#include "core/store/Store.h"

#include <QSet>

#include <functional>

namespace tf::present {

namespace {

// The people with accepted access but `me`, in the store's order, whose user
// is known and named. `take` answers whether it took the name; a name once
// taken is passed over after.
void forEachMentionable(const Store& store, const QString& listID, const QString& me,
    const std::function<bool(const UserRecord& user)>& take)
{
    QSet<QString> taken;
    for (const QString& id : store.people(listID)) {
        if (id == me)
            continue;
        const std::optional<UserRecord> user = store.fetch<UserRecord>(id);
        if (!user || user->name.isEmpty() || taken.contains(user->name))
            continue;
        if (take(*user))
            taken.insert(user->name);
    }
}

} // namespace

QStringList mentionNames(const Store& store, const QString& listID, const QString& me)
{
    QStringList names;
    forEachMentionable(store, listID, me, [&](const UserRecord& user) {
        names.push_back(user.name);
        return true;
    });
    return names;
}

std::map<QString, MemberName> mentionMembers(const Store& store, const QString& listID, const QString& me)
{
    std::map<QString, MemberName> members;
    forEachMentionable(store, listID, me, [&](const UserRecord& user) {
        const std::optional<MemberName> name = memberName(store, user.id);
        if (!name)
            return false;
        members.emplace(user.name, *name);
        return true;
    });
    return members;
}

MentionedTitle mention(Store& store, const QString& title, const QString& listID)
{
    if (!title.contains(u'@'))
        return {title, std::nullopt};
    // Folder-aware, so that a list in a shared folder names its folder's people.
    QStringList ids;
    QStringList names;
    for (const QString& id : store.people(listID)) {
        if (const std::optional<UserRecord> user = store.fetch<UserRecord>(id)) {
            ids.push_back(id);
            names.push_back(user->name);
        }
    }
    const Mention::Extracted found = Mention::extract(title, names);
    if (!found.member)
        return {found.title, std::nullopt};
    return {found.title, ids[*found.member]};
}

} // namespace tf::present
