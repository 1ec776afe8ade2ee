/*
 * Mints ids from the context's clock and turns an absent record into a thrown error.
 */
#include "core/sync/EditContext.h"

#include "core/model/values/EngineError.h"
#include "core/model/values/UUIDv7.h"
#include "core/store/Store.h"
#include "platform/clock/Clock.h"

namespace tf {

QString EditContext::newID() const
{
    return UUIDv7::generate(clock.now());
}

template <StoredRecord R>
R EditContext::existing(const QString& id) const
{
    std::optional<R> record = store->read([&](sql::Handle& h) { return Store::find<R>(id, h); });
    if (!record)
        throw EngineError::notFound(id);
    return std::move(*record);
}

// The template's body is visible in this file alone, so a record type missing from these lines
// fails at link time.
template TaskRecord EditContext::existing(const QString&) const;
template NoteRecord EditContext::existing(const QString&) const;
template SubtaskRecord EditContext::existing(const QString&) const;
template LinkRecord EditContext::existing(const QString&) const;

} // namespace tf
