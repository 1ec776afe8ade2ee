#pragma once

#include <cstddef>
#include <cstdint>

namespace tf::crdt {

// The fields a saved history keeps apart, one column each: a column holds values of one
// kind side by side, which compress far better than ops written whole.
enum class OpField : std::uint8_t {
    Author, // a change's author
    Deps,   // a change's dependencies: count, then distances back
    Ops,    // a change's op count
    Kind,
    Obj,    // an op's object
    Ref,    // element and predecessor ids, as distances
    Actor,  // the actor of every id written
    Key,    // map keys and mark names
    Pred,   // predecessor counts
    Value,  // scalars and object types
    Length, // insert lengths
    Count,  // delete counts
    Flag,   // a delete's direction
    Chars,  // inserted characters the saved state does not hold
    Places, // from format version 6: text inserts' and deletes' ids, range coded (PlaceModel)
};

// The columns of a history up to format version 5 and of the changes saved beside one;
// a history from version 6 on has one more, its places.
inline constexpr std::size_t kOpFieldCount = 14;
inline constexpr std::size_t kPlacedFieldCount = 15;

} // namespace tf::crdt
