#pragma once

#include "crdt/ObjId.h"
#include "crdt/ObjType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace tf::crdt {

// A scalar held by a map key, a list element or a mark.
using Scalar = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string>;

struct ObjectRef {
    ObjId id;
    ObjType type = ObjType::Map;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// What a read gives: a scalar or an object with its kind.
using Value = std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, ObjectRef>;

inline Value toValue(const Scalar& scalar)
{
    return std::visit([](const auto& v) { return Value(v); }, scalar);
}

} // namespace tf::crdt
