#pragma once

#include "crdt/ChangeHash.h"

#include <cstdint>

namespace tf::crdt {

// An object, named by the op that made it: the same on every copy of the document.
// The root map has counter 0.
struct ObjId {
    std::uint64_t counter = 0;
    ActorId actor{};

    bool isRoot() const { return counter == 0; }
    friend bool operator==(const ObjId&, const ObjId&) = default;
};

} // namespace tf::crdt
