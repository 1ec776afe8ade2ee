#pragma once

// The per-kind merge of a server copy into a local row after a push. The
// templates live here so that every push, wherever its kind is handled,
// instantiates the same merge.

#include "core/model/records/Merge.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"

namespace tf {

template <StoredRecord R>
    requires(!std::is_same_v<R, PageRecord>)
void SyncEngine::mergeReply(const QString& id, const std::optional<JSONValue::Object>& base, const JSONValue& server,
                            sql::Handle& h)
{
    const JSONValue::Object* theirs = server.objectValue();
    if (!theirs)
        return;
    const std::optional<R> local = Store::find<R>(id, h);
    if (!local)
        return;
    // Starts from the server copy, so a list child or a user-level row takes
    // its revision (none when the copy has none).
    JSONValue::Object merged = Merge::threeWay(base, local->json(), *theirs, R::editableFields());
    if constexpr (!R::isLeaf())
        merged.insert_or_assign(QStringLiteral("revision"), JSONValue(local->revision));
    // The row merged into is the one pushed, whatever id the copy names.
    merged.insert_or_assign(QStringLiteral("id"), JSONValue(id));
    Store::updateRow(R::decode(JSONValue(std::move(merged))), h);
    Store::saveBase(R::entityType, id, *theirs, h);
}

// Notes merge their documents: both sides' text survives.
template <>
void SyncEngine::mergeReply<NoteRecord>(const QString& id, const std::optional<JSONValue::Object>& base,
                                        const JSONValue& server, sql::Handle& h);

template <StoredRecord R>
void SyncEngine::withBase(const QString& id, const JSONValue& server, sql::Handle& h) const
{
    if constexpr (std::is_same_v<R, PageRecord>)
        mergeServerPage(id, server, h);
    else if constexpr (std::is_same_v<R, NoteRecord>)
        mergeReply<R>(id, std::nullopt, server, h);
    else
        mergeReply<R>(id, Store::base(R::entityType, id, h), server, h);
}

template <StoredRecord R>
SyncEngine::MergeStep SyncEngine::createMergeStep(const QString& id, const JSONValue::Object& sentBody) const
{
    if constexpr (std::is_same_v<R, PageRecord>)
        return [this, id](sql::Handle& h, const JSONValue& server) { mergeServerPage(id, server, h); };
    else
        return [id, sentBody](sql::Handle& h, const JSONValue& server) { mergeReply<R>(id, sentBody, server, h); };
}

} // namespace tf
