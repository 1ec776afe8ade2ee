/*
 * Keeps no deletions in memory: each method turns to the store through the caller's handle, so a
 * note commits or fails with the caller's write. The one decision made here is in outdates, which
 * compares a server object's revision with the one its delete was noted at.
 */
#include "core/sync/AcceptedDeletions.h"

#include "core/store/Store.h"
#include "core/sync/ServerObject.h"

namespace tf {

void AcceptedDeletions::note(const LiveKey& key, std::int64_t revision, sql::Handle& h) const
{
    Store::noteAcceptedDeletion(key.type, key.id, revision, static_cast<std::int64_t>(capacity_), h);
}

bool AcceptedDeletions::outdates(const JSONValue& object, sql::Handle& h) const
{
    if (ServerObject::isRemoval(object))
        return false;
    const std::optional<QString> type = ServerObject::text(object, QStringLiteral("type"));
    const std::optional<QString> id = ServerObject::text(object, QStringLiteral("id"));
    if (!type || !id)
        return false;
    const std::optional<std::int64_t> deleted = Store::acceptedDeletion(*type, *id, h);
    if (!deleted)
        return false;
    // Without a revision nothing shows the record came back.
    const JSONValue* revision = object.find(QStringLiteral("revision"));
    const std::optional<std::int64_t> at = revision ? revision->intValue() : std::nullopt;
    // Equal counts as outdated: for a delete noted at 6, an object at 5 or 6 is outdated and one
    // at 7 is not.
    return !at || *at <= *deleted;
}

std::int64_t AcceptedDeletions::mark(sql::Handle& h) const
{
    return Store::lastAcceptedDeletion(h);
}

void AcceptedDeletions::confirm(std::int64_t mark, sql::Handle& h) const
{
    Store::confirmAcceptedDeletions(mark, h);
}

} // namespace tf
