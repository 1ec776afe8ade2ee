/*
 * Builds a page document from blocks and turns the engine's objects back into PageBlocks. Reading
 * goes from the root's block map, or the older list when there is no map, to each object's id and
 * kind, and from there to its ref, style, text and marks. Objects that do not read as blocks, such
 * as those without an id or of an unknown kind, are passed over, so that one of them does not hide
 * the rest of the page. Blocks come back as copies, and each read starts from the engine document
 * again.
 */
#include "core/pages/PageDocument.h"

#include "core/model/values/FractionalIndex.h"
#include "core/pages/DocumentEngineError.h"
#include "core/pages/EngineText.h"
#include "core/pages/PageDocumentRead.h"

#include "crdt/DocumentError.h"

#include <algorithm>
#include <unordered_set>

namespace tf {

namespace Read = PageDocumentRead;

namespace {

// ensureBlockMap writes these two names as literals; both places must agree, or converted pages
// would not be found.
constexpr std::string_view blockMapKey = "block_map";
constexpr std::string_view blocksKey = "blocks";

} // namespace

PageDocument::PageDocument(const std::vector<PageBlock>& blocks) : engine_(EngineDocument::create())
{
    DocumentEngineError::guard([&] {
        const crdt::ObjId map = doc().putObject(doc().root(), blockMapKey, crdt::ObjType::Map);
        std::optional<QString> prev;
        for (const PageBlock& block : blocks) {
            // A repeated id is skipped before a key is computed: ids x, y, x use two keys, and the
            // second x changes nothing.
            if (Read::value(doc(), map, EngineText::utf8(block.id))) {
                continue;
            }
            const QString key = prev ? FractionalIndex::keyAfter(prev) : QStringLiteral("a0");
            write(block, EngineText::utf8(key), map);
            prev = key;
        }
    });
}

PageDocument PageDocument::fromBytes(const QByteArray& bytes)
{
    return PageDocument(EngineDocument::load(bytes));
}

std::optional<PageDocument::Head> PageDocument::readHead(crdt::ObjId object) const
{
    // Both strings must be there and the kind known, else the object is no block to any reader
    // here.
    auto id = Read::string(doc(), object, "id");
    const auto kindName = Read::string(doc(), object, "kind");
    if (!id || !kindName) {
        return std::nullopt;
    }
    const auto kind = PageBlock::kindFromRawValue(EngineText::fromUtf8(*kindName));
    if (!kind) {
        return std::nullopt;
    }
    return Head{std::move(*id), *kind};
}

PageBlock PageDocument::readBlock(crdt::ObjId object, const Head& head) const
{
    const QString blockID = EngineText::fromUtf8(head.id);
    if (head.kind == PageBlock::Kind::divider) {
        return PageBlock::divider(blockID);
    }
    // A child without a ref still reads as a child, with an empty ref.
    if (PageBlock::isChild(head.kind)) {
        return PageBlock::child(head.kind, EngineText::fromUtf8(Read::string(doc(), object, "ref").value_or("")), blockID);
    }
    std::optional<PageBlock::Style> style;
    if (const auto styleName = Read::string(doc(), object, "style")) {
        style = PageBlock::styleFromRawValue(EngineText::fromUtf8(*styleName));
    }
    QString text;
    std::vector<PageMark> marks;
    // A text block without a text object reads as empty text without marks; textObject makes the
    // missing object when an edit needs it.
    if (const auto textID = Read::object(doc(), object, "text", crdt::ObjType::Text)) {
        text = EngineText::fromScalars(Read::text(doc(), *textID));
        marks = readMarks(*textID);
    }
    return PageBlock::textBlock(text, style, marks, blockID);
}

std::optional<PageBlock> PageDocument::readBlock(crdt::ObjId object) const
{
    const auto head = readHead(object);
    if (!head) {
        return std::nullopt;
    }
    return readBlock(object, *head);
}

std::vector<PageMark> PageDocument::readMarks(crdt::ObjId text) const
{
    std::vector<crdt::Mark> inForce;
    try {
        inForce = doc().marks(text);
    } catch (const crdt::DocumentError&) {
        return {};
    }
    std::vector<PageMark> marks;
    for (const crdt::Mark& mark : inForce) {
        const auto name = PageMark::nameFromRawValue(EngineText::fromUtf8(mark.name));
        // Taking a mark away writes null over its range (see markClamped), so null and false both
        // mean that the mark is not set there.
        const bool set = !std::holds_alternative<std::nullptr_t>(mark.value)
            && !(std::holds_alternative<bool>(mark.value) && !std::get<bool>(mark.value));
        if (name && set) {
            marks.emplace_back(*name, static_cast<std::int64_t>(mark.start), static_cast<std::int64_t>(mark.end));
        }
    }
    return marks;
}

std::optional<crdt::ObjId> PageDocument::blockMap() const
{
    return Read::object(doc(), doc().root(), blockMapKey, crdt::ObjType::Map);
}

std::vector<PageDocument::Entry> PageDocument::entries() const
{
    std::vector<Entry> out;
    // Once the map exists the list is not looked at, even if the map holds no blocks.
    if (const auto map = blockMap()) {
        for (PageOrder::Entry& placed : placedEntries(*map)) {
            PageBlock block = readBlock(placed.object, Head{placed.key, placed.kind});
            out.push_back(Entry{std::move(block), std::move(placed.key), std::move(placed.position), placed.object});
        }
        // Positions are compared as bytes. Equal ones, such as the empty position of blocks
        // without a key, fall back to the block id, so the same data gives the same order.
        std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
            return a.position != b.position ? a.position < b.position : a.key < b.key;
        });
        return out;
    }
    const auto list = Read::object(doc(), doc().root(), blocksKey, crdt::ObjType::List);
    if (!list) {
        return out;
    }
    std::vector<crdt::Value> values;
    try {
        values = doc().values(*list);
    } catch (const crdt::DocumentError&) {
    }
    std::unordered_set<std::string> taken;
    for (const crdt::Value& value : values) {
        const auto* ref = std::get_if<crdt::ObjectRef>(&value);
        if (!ref || ref->type != crdt::ObjType::Map) {
            continue;
        }
        auto block = readBlock(ref->id);
        if (!block) {
            continue;
        }
        // List order is page order here, so the position stays empty and nothing is sorted. Of
        // several objects with one id, the first that reads as a block wins.
        std::string key = EngineText::utf8(block->id);
        if (taken.insert(key).second) {
            out.push_back(Entry{std::move(*block), std::move(key), std::string(), ref->id});
        }
    }
    return out;
}

std::vector<PageOrder::Entry> PageDocument::placedEntries(crdt::ObjId map) const
{
    std::vector<std::string> keys;
    try {
        keys = doc().keys(map);
    } catch (const crdt::DocumentError&) {
    }
    std::vector<PageOrder::Entry> out;
    out.reserve(keys.size());
    for (std::string& key : keys) {
        const auto object = Read::object(doc(), map, key, crdt::ObjType::Map);
        if (!object) {
            continue;
        }
        const auto head = readHead(*object);
        // The id inside the object must repeat the map key. Edits reach a block by that key, so a
        // block shown under another id could not be found again.
        if (!head || head->id != key) {
            continue;
        }
        std::string position = Read::string(doc(), *object, "position").value_or("");
        out.push_back(PageOrder::Entry{std::move(key), std::move(position), *object, head->kind});
    }
    return out;
}

std::optional<PageDocument::Entry> PageDocument::findBlock(crdt::ObjId map, const QString& id) const
{
    // Makes the same tests as placedEntries for one key, so an edit finds the blocks that a read
    // of the map lists, without going through the whole map.
    std::string key = EngineText::utf8(id);
    const auto object = Read::object(doc(), map, key, crdt::ObjType::Map);
    if (!object) {
        return std::nullopt;
    }
    const auto head = readHead(*object);
    if (!head || head->id != key) {
        return std::nullopt;
    }
    std::string position = Read::string(doc(), *object, "position").value_or("");
    return Entry{readBlock(*object, *head), std::move(key), std::move(position), *object};
}

std::vector<PageBlock> PageDocument::blocks() const
{
    std::vector<PageBlock> out;
    for (Entry& entry : entries()) {
        out.push_back(std::move(entry.block));
    }
    return out;
}

void PageDocument::merge(const QByteArray& bytes)
{
    // Loading comes first, so bytes that do not load throw before this document changes. The named
    // local is needed because merge takes a non-const reference.
    PageDocument other = fromBytes(bytes);
    merge(other);
}

} // namespace tf
