#include "core/present/MentionStore.h"

#include "core/model/records/UserRecord.h"
#include "core/present/Mention.h"
#include "core/store/Store.h"

namespace tf::present {

QStringList mentionNames(Store& store, const QString& listID, const QString& me)
{
    QStringList names;
    for (const QString& id : store.people(listID)) {
        if (id == me)
            continue;
        const std::optional<UserRecord> user = store.fetch<UserRecord>(id);
        if (!user || user->name.isEmpty() || names.contains(user->name))
            continue;
        names.push_back(user->name);
    }
    return names;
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
