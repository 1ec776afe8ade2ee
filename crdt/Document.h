#pragma once

#include "crdt/ChangeHash.h"
#include "crdt/Mark.h"
#include "crdt/ObjId.h"
#include "crdt/ObjType.h"
#include "crdt/Value.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tf::crdt {

struct DocumentState;

// A collaborative document: a root map holding maps, lists and texts. Every edit is an op
// of the current change; the change is committed (hashed, given the current heads as its
// dependencies) before heads, save, changesSince, applyChanges and merge. Text positions
// and lengths count Unicode scalar values. Marks expand at neither edge: text typed just
// before or after a marked range does not take the mark, text typed inside it does.
// Every created or loaded document writes under a fresh random actor.
//
// All failures throw DocumentError. A document is used by one thread at a time.
class Document {
public:
    static Document create();
    // Throws DocumentError on anything that is not a saved document.
    static Document load(std::span<const std::uint8_t> bytes);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    ObjId root() const { return {}; }
    const ActorId& actor() const;

    // Maps. A new object or value replaces whatever the key held.
    ObjId putObject(ObjId map, std::string_view key, ObjType type);
    void put(ObjId map, std::string_view key, Scalar value);
    std::optional<Value> get(ObjId map, std::string_view key) const;
    void deleteKey(ObjId map, std::string_view key);
    std::vector<std::string> keys(ObjId map) const; // in byte order

    // Lists.
    std::vector<Value> values(ObjId list) const;
    void insert(ObjId list, std::size_t index, Scalar value);
    ObjId insertObject(ObjId list, std::size_t index, ObjType type);

    // Texts (and the length of lists).
    std::u32string text(ObjId text) const;
    std::size_t length(ObjId seq) const;
    void splice(ObjId text, std::size_t pos, std::size_t deleteCount, std::u32string_view insert);
    // Records only what differs between the text and newText (common prefix and suffix kept),
    // so unchanged characters keep their identity and marks; an equal text records nothing.
    void updateText(ObjId text, std::u32string_view newText);
    void mark(ObjId text, std::size_t start, std::size_t end, std::string_view name, Scalar value);
    // The marks in force, null values left out, by start.
    std::vector<Mark> marks(ObjId text) const;

    // History and exchange.
    Heads heads();
    std::vector<std::uint8_t> save();
    // The changes that the given heads do not include; no bytes when there are none. Of no
    // heads, on a copy unchanged since it was loaded, the body it was loaded from, as is.
    std::vector<std::uint8_t> changesSince(const Heads& heads);
    // Applies changes from changesSince of another copy (a saved body among them, merged): changes
    // already here are skipped; on bad data or missing dependencies it throws and the
    // document is unchanged.
    void applyChanges(std::span<const std::uint8_t> bytes);
    void merge(Document& other);

private:
    explicit Document(std::unique_ptr<DocumentState> state);

    std::unique_ptr<DocumentState> state_;
};

} // namespace tf::crdt
