#pragma once

#include "crdt/ObjType.h"
#include "crdt/OpId.h"
#include "crdt/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tf::crdt {

enum class OpKind : std::uint8_t {
    Put = 1,          // a scalar under a map key
    PutObject = 2,    // a new object under a map key
    DeleteKey = 3,    // a map key removed
    InsertText = 4,   // a run of characters, each after the one before it
    InsertValue = 5,  // a scalar list element
    InsertObject = 6, // a new object as a list element
    DeleteElems = 7,  // a run of sequence elements hidden, ids counting up or down
    Mark = 8,         // a named value over the elements from ref to refEnd
};

// One operation as a change holds it. Ops that make something take ids from the change's
// counter range (width() of them); deletes take none.
struct Op {
    OpKind kind = OpKind::Put;
    OpId obj;
    std::string key;          // map key, or the mark's name
    std::vector<OpId> pred;   // map ops: the values this op replaces
    OpId ref;                 // inserts: the element before; deletes: the first target; marks: the first element
    OpId refEnd;              // marks: the last element
    std::u32string chars;     // InsertText
    Scalar value;             // Put, InsertValue, Mark
    ObjType type = ObjType::Map; // PutObject, InsertObject
    std::uint32_t count = 0;  // DeleteElems
    bool descending = false;  // DeleteElems

    std::uint64_t width() const
    {
        switch (kind) {
        case OpKind::InsertText:
            return chars.size();
        case OpKind::DeleteKey:
        case OpKind::DeleteElems:
            return 0;
        default:
            return 1;
        }
    }

    // The id of the k-th target of a DeleteElems run.
    OpId target(std::uint32_t k) const
    {
        return {descending ? ref.counter - k : ref.counter + k, ref.actor};
    }
    // The lowest id a DeleteElems run targets: the run is the count ids from there up.
    OpId lowestTarget() const { return descending ? OpId{ref.counter - (count - 1), ref.actor} : ref; }
};

} // namespace tf::crdt
