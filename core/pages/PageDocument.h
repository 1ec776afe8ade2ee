#pragma once

#include "core/pages/PageBlock.h"
#include "core/pages/PageEdit.h"
#include "core/pages/PageOrder.h"

#include "core/pages/EngineDocument.h"

#include "crdt/ChangeHash.h"
#include "crdt/Document.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tf {

// A to-do's page as a document of the document engine, so that copies edited
// on several devices merge without losing work. The root's "block_map" holds
// one map per block under the block's id, each with a fractional "position"
// key; the page's order is the byte order of those keys, so an insert or a
// move writes a single key. The older layout, a "blocks" list, is read as it
// is and converted by the first edit.
//
// Reading never writes. Engine failures throw DocumentEngineError, key
// computations FractionalIndex::InvalidKey; a failing operation keeps the
// writes it made before the failure.
class PageDocument {
public:
    // A new document holding the blocks in order (of duplicate ids the first wins).
    explicit PageDocument(const std::vector<PageBlock>& blocks = {});
    // Throws DocumentEngineError when the bytes are no saved document.
    static PageDocument fromBytes(const QByteArray& bytes);

    PageDocument(PageDocument&&) noexcept = default;
    PageDocument& operator=(PageDocument&&) noexcept = default;

    // The page's blocks in page order; what does not read as a block is left out.
    std::vector<PageBlock> blocks() const;

    void apply(const PageEdit& edit);
    // In order; stops at the first edit that throws, the earlier ones staying applied.
    void apply(const std::vector<PageEdit>& edits);
    // Adds the blocks of another page that this one lacks, joining a leading
    // paragraph onto a closing one.
    void append(const std::vector<PageBlock>& from);

    void merge(PageDocument& other) { engine_.merge(other.engine_); }
    void merge(const QByteArray& bytes);
    QByteArray save() { return engine_.save(); }
    crdt::Heads heads() { return engine_.heads(); }
    QByteArray changes(const crdt::Heads& since) { return engine_.changes(since); }
    // Changes from changes(since) of another copy; throws on bad data.
    void applyChanges(const QByteArray& changes) { engine_.applyChanges(changes); }

    // The engine document itself, for callers that inspect its layout.
    crdt::Document& document() { return engine_.document(); }

private:
    struct Entry {
        PageBlock block;
        std::string key;
        std::string position;
        crdt::ObjId object;
    };

    // The id and known kind of a block object: what makes it read as a block.
    struct Head {
        std::string id;
        PageBlock::Kind kind = PageBlock::Kind::text;
    };

    explicit PageDocument(EngineDocument engine) : engine_(std::move(engine)) {}

    crdt::Document& doc() { return engine_.document(); }
    const crdt::Document& doc() const { return engine_.document(); }

    // Reading (PageDocument.cpp)
    std::optional<Head> readHead(crdt::ObjId object) const;
    PageBlock readBlock(crdt::ObjId object, const Head& head) const;
    std::optional<PageBlock> readBlock(crdt::ObjId object) const;
    std::vector<PageMark> readMarks(crdt::ObjId text) const;
    std::vector<Entry> entries() const;
    // The block objects of the map that read as blocks, in key order, texts left out.
    std::vector<PageOrder::Entry> placedEntries(crdt::ObjId map) const;
    std::optional<crdt::ObjId> blockMap() const;
    std::optional<Entry> findBlock(crdt::ObjId map, const QString& id) const;

    // Writing (PageDocumentEdits.cpp)
    crdt::ObjId ensureBlockMap();
    PageOrder& order(crdt::ObjId map);
    PageOrder& repairedOrder(crdt::ObjId map);
    std::string position(crdt::ObjId map, const std::optional<QString>& after, const std::optional<QString>& excluding);
    void place(const PageBlock& block, const std::string& position, crdt::ObjId map, const std::optional<std::string>& after);
    crdt::ObjId write(const PageBlock& block, const std::string& position, crdt::ObjId map);
    crdt::ObjId textObject(crdt::ObjId block);
    void markClamped(crdt::ObjId text, PageMark::Name name, std::int64_t start, std::int64_t end, bool on);
    void joinTextRun(crdt::ObjId map, const std::optional<std::string>& before);
    void applyEdit(crdt::ObjId map, const PageEdit& edit);
    void applyAll(std::span<const PageEdit> edits);

    EngineDocument engine_;
    // Read by the first edit of an apply that needs it, kept up to date by
    // the later ones, dropped at its end: nothing else changes the document meanwhile.
    std::optional<PageOrder> order_;
};

} // namespace tf
