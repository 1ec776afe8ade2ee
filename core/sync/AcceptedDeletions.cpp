#include "core/sync/AcceptedDeletions.h"

#include "core/sync/ServerObject.h"

namespace tf {

void AcceptedDeletions::note(const LiveKey& key, std::int64_t revision)
{
    if (!revisions_.insert_or_assign(key, revision).second)
        return;
    order_.push_back(key);
    if (order_.size() > capacity_) {
        revisions_.erase(order_.front());
        order_.pop_front();
    }
}

bool AcceptedDeletions::outdates(const JSONValue& object) const
{
    if (revisions_.empty() || ServerObject::isRemoval(object))
        return false;
    const std::optional<QString> type = ServerObject::text(object, QStringLiteral("type"));
    const std::optional<QString> id = ServerObject::text(object, QStringLiteral("id"));
    if (!type || !id)
        return false;
    const auto deleted = revisions_.find(LiveKey{*type, *id});
    if (deleted == revisions_.end())
        return false;
    // Without a revision nothing shows the record came back.
    const JSONValue* revision = object.find(QStringLiteral("revision"));
    const std::optional<std::int64_t> at = revision ? revision->intValue() : std::nullopt;
    return !at || *at <= deleted->second;
}

} // namespace tf
