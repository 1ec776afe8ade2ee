#pragma once

// Reads for the engine's tests (test code only).

#include "crdt/Document.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace tf::crdt::TestReads {

// The object under `key` of `map`; a failed expectation and an empty id
// when the key holds no object.
inline ObjId objectAt(const Document& doc, ObjId map, const std::string& key)
{
    const auto v = doc.get(map, key);
    EXPECT_TRUE(v && std::holds_alternative<ObjectRef>(*v)) << key;
    return v && std::holds_alternative<ObjectRef>(*v) ? std::get<ObjectRef>(*v).id : ObjId{};
}

} // namespace tf::crdt::TestReads
