#pragma once

#include "crdt/Document.h"

#include <optional>
#include <string>
#include <string_view>

// Reads of a document that never throw: a value the engine cannot give, or a
// value of another form, counts as absent.
namespace tf::PageDocumentRead {

std::optional<crdt::Value> value(const crdt::Document& doc, crdt::ObjId map, std::string_view key);
std::optional<std::string> string(const crdt::Document& doc, crdt::ObjId map, std::string_view key);
std::optional<crdt::ObjId> object(const crdt::Document& doc, crdt::ObjId map, std::string_view key, crdt::ObjType type);
// The text of a text object; empty when it cannot be read.
std::u32string text(const crdt::Document& doc, crdt::ObjId text);

} // namespace tf::PageDocumentRead
