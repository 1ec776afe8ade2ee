#pragma once

#include "core/model/values/JSONValue.h"
#include "core/sync/LiveKey.h"

#include <cstddef>
#include <cstdint>

namespace tf::sql {
class Handle;
}

namespace tf {

// The records whose delete the server took from this engine, each with the
// revision the delete went at. A message the server sent before the delete
// (a live echo that reached us late, after the delete's reply) still names
// the record at that revision or an older one: writing it would bring the
// record back until the next walk. A record the server brings back (a
// restore) comes at a newer revision and is written as usual.
//
// They are kept in the store, in the write that settles the delete, so a
// restart forgets none; a walk that began after them has read the server's
// tree as it is and confirms them.
class AcceptedDeletions {
public:
    explicit AcceptedDeletions(std::size_t capacity = 512) : capacity_(capacity) {}

    void note(const LiveKey& key, std::int64_t revision, sql::Handle& h) const;
    // Whether a server object shows a record deleted here as it was before
    // the delete. Removals are never outdated: they agree with the delete.
    bool outdates(const JSONValue& object, sql::Handle& h) const;

    // Where a walk begins: confirm() with it once the walk has ended.
    std::int64_t mark(sql::Handle& h) const;
    void confirm(std::int64_t mark, sql::Handle& h) const;

private:
    // A late echo is seconds old: the oldest deletions go first.
    std::size_t capacity_;
};

} // namespace tf
