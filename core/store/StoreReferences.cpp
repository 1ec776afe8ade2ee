/*
 * Finds the queued creates that a queued change depends on, meaning the records its JSON body
 * names by id that are themselves still waiting to be created. The const overload opens a read,
 * the next one settles which body counts, and the last one walks the references of the record's
 * type through that body. Only direct references are followed, not those of the creates found.
 */
#include "core/store/Store.h"

#include "core/model/records/RecordReferences.h"

#include <algorithm>

namespace tf {

namespace {

// What the server is told of the record: the body first sent for a create
// sent before (a resend carries it unchanged), else its row as it stands.
std::optional<JSONValue::Object> toldOf(const Pending& change, sql::Handle& h)
{
    if (change.kind == PendingKind::create)
        if (const std::optional<SentCreate> sent = Store::sentCreate(change.type, change.id, h))
            return sent->json;
    return withRecordType(change.type, [&]<class R>(std::type_identity<R>) -> std::optional<JSONValue::Object> {
        const std::optional<R> row = Store::fetch<R>(change.id, h);
        if (!row)
            return std::nullopt;
        return row->json();
    });
}

} // namespace

// Leaves before loading any body when the type has no references or the change is a delete. A
// record with neither a sent body nor a stored row names nothing.
std::vector<Pending> Store::queuedCreatesNamedBy(const Pending& change, sql::Handle& h)
{
    if (RecordReferences::of(change.type).empty() || change.kind == PendingKind::delete_)
        return {};
    const std::optional<JSONValue::Object> told = toldOf(change, h);
    if (!told)
        return {};
    return queuedCreatesNamedBy(change, *told, h);
}

std::vector<Pending> Store::queuedCreatesNamedBy(const Pending& change, const JSONValue::Object& told,
                                                 sql::Handle& h)
{
    if (change.kind == PendingKind::delete_)
        return {};
    std::vector<Pending> creates;
    for (const RecordReference& reference : RecordReferences::of(change.type)) {
        const auto named = told.find(QString::fromLatin1(reference.key));
        const std::optional<QString> id = named == told.end() ? std::nullopt : named->second.stringValue();
        // Passes over a key that is absent, gives no string or is empty, and a record that names
        // itself, which would otherwise wait for its own create.
        if (!id || id->isEmpty() || (reference.target == change.type && *id == change.id))
            continue;
        const std::optional<Pending> queued = pending(reference.target, *id, h);
        // A queued update does not count: a task in list "known" with an update queued yields
        // nothing, one in "fresh" with a create queued yields that create. Two references to one
        // record yield it once.
        if (queued && queued->kind == PendingKind::create && std::find(creates.begin(), creates.end(), *queued) == creates.end())
            creates.push_back(*queued);
    }
    return creates;
}

std::vector<Pending> Store::queuedCreatesNamedBy(const Pending& change) const
{
    return read([&](sql::Handle& h) { return queuedCreatesNamedBy(change, h); });
}

} // namespace tf
