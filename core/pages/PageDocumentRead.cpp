/*
 * Reads map entries and text out of a document, turning the DocumentError that the document throws
 * into an empty result. The string and object readers go through the plain value read and then
 * check which form came back, so a caller sees one kind of absence and cannot tell a failed read
 * from a value of the wrong form.
 */
#include "core/pages/PageDocumentRead.h"

#include "crdt/DocumentError.h"

namespace tf::PageDocumentRead {

std::optional<crdt::Value> value(const crdt::Document& doc, crdt::ObjId map, std::string_view key)
{
    try {
        return doc.get(map, key);
    } catch (const crdt::DocumentError&) {
        return std::nullopt;
    }
}

std::optional<std::string> string(const crdt::Document& doc, crdt::ObjId map, std::string_view key)
{
    const auto v = value(doc, map, key);
    if (!v) {
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(&*v)) {
        return *s;
    }
    return std::nullopt;
}

std::optional<crdt::ObjId> object(const crdt::Document& doc, crdt::ObjId map, std::string_view key, crdt::ObjType type)
{
    const auto v = value(doc, map, key);
    if (!v) {
        return std::nullopt;
    }
    // The object's type must match too: asking for a Text under a key that holds a Map gives
    // nothing.
    if (const auto* ref = std::get_if<crdt::ObjectRef>(&*v); ref && ref->type == type) {
        return ref->id;
    }
    return std::nullopt;
}

std::u32string text(const crdt::Document& doc, crdt::ObjId text)
{
    try {
        return doc.text(text);
    } catch (const crdt::DocumentError&) {
        return {};
    }
}

} // namespace tf::PageDocumentRead
