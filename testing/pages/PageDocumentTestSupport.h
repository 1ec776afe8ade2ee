#pragma once

// Fixtures for the page document tests: raw engine documents written key by
// key, the layout read back, and a document read again after save and load.

#include "core/pages/EngineText.h"
#include "core/pages/PageDocument.h"
#include "testing/pages/PageTestSupport.h"

#include <map>
#include <optional>
#include <string>

namespace tf::PageDocumentTest {

// The "position" of every block object under "block_map", by key.
inline std::map<std::string, std::string> positions(crdt::Document& doc)
{
    std::map<std::string, std::string> out;
    const auto map = doc.get(doc.root(), "block_map");
    if (!map || !std::holds_alternative<crdt::ObjectRef>(*map)) {
        return out;
    }
    const crdt::ObjId id = std::get<crdt::ObjectRef>(*map).id;
    for (const std::string& key : doc.keys(id)) {
        const auto block = doc.get(id, key);
        if (!block || !std::holds_alternative<crdt::ObjectRef>(*block)) {
            continue;
        }
        const auto position = doc.get(std::get<crdt::ObjectRef>(*block).id, "position");
        out[key] = position && std::holds_alternative<std::string>(*position) ? std::get<std::string>(*position)
                                                                                : std::string("<none>");
    }
    return out;
}

inline std::vector<PageBlock> reloaded(PageDocument& doc)
{
    return PageDocument::fromBytes(doc.save()).blocks();
}

// One raw block object under `map`, for layouts no edit would write.
inline crdt::ObjId rawBlock(crdt::Document& doc, crdt::ObjId map, const std::string& key, const std::string& kind,
    const std::optional<std::string>& position, const std::string& text = {})
{
    const crdt::ObjId object = doc.putObject(map, key, crdt::ObjType::Map);
    doc.put(object, "id", key);
    doc.put(object, "kind", kind);
    if (position) {
        doc.put(object, "position", *position);
    }
    if (kind == "text") {
        const crdt::ObjId t = doc.putObject(object, "text", crdt::ObjType::Text);
        doc.splice(t, 0, 0, EngineText::scalars(QString::fromStdString(text)));
    }
    return object;
}

inline crdt::ObjId rawBlockMap(crdt::Document& doc)
{
    return doc.putObject(doc.root(), "block_map", crdt::ObjType::Map);
}

inline PageDocument opened(crdt::Document& doc)
{
    return PageDocument::fromBytes(EngineText::bytes(doc.save()));
}

} // namespace tf::PageDocumentTest
