#pragma once

#include "crdt/Value.h"

#include <cstddef>
#include <string>

namespace tf::crdt {

// A mark in force over [start, end) of a text, in Unicode scalar values.
struct Mark {
    std::string name;
    std::size_t start = 0;
    std::size_t end = 0;
    Scalar value;
    friend bool operator==(const Mark&, const Mark&) = default;
};

} // namespace tf::crdt
