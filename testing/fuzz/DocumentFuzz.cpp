// libFuzzer target for the document loader and the change decoder (see crdt/README.md): what
// loads must show, take a first edit and save again (before and after its history is read)
// into a body that loads to the same document; changes must apply whole or not at all.
#include "crdt/Document.h"
#include "testing/crdt/DocumentDump.h"
#include "testing/crdt/HistoryShapes.h"
#include "crdt/DocumentError.h"
#include "crdt/SavedChecksums.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using tf::crdt::Document;
using tf::crdt::DocumentError;
using tf::crdt::ObjectRef;
using tf::crdt::ObjType;

void require(bool holds, const char* property)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz: property broken: %s\n", property);
        std::abort();
    }
}

// Random bytes rarely carry a valid checksum; the first input byte asks for one to be
// written so that the decoders behind it are reached too.
std::vector<std::uint8_t> prepare(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data + (size > 0 ? 1 : 0), data + size);
    if (size > 0 && (data[0] & 1)) {
        tf::crdt::SavedChecksums::repair(bytes);
    }
    return bytes;
}

Document& base()
{
    static Document doc = [] {
        auto d = Document::create();
        const auto text = d.putObject(d.root(), "text", ObjType::Text);
        d.splice(text, 0, 0, U"seed");
        d.mark(text, 0, 2, "bold", true);
        return Document::load(d.save());
    }();
    return doc;
}

// An edit as a page typed in right after opening makes it: a character in the root's text
// when there is one, a key of the root otherwise.
void editFirst(Document& doc)
{
    const auto text = doc.get(doc.root(), "text");
    if (text && std::holds_alternative<ObjectRef>(*text) && std::get<ObjectRef>(*text).type == ObjType::Text) {
        const auto id = std::get<ObjectRef>(*text).id;
        doc.splice(id, doc.length(id) / 2, 0, U"x");
    } else {
        doc.put(doc.root(), "fuzz", true);
    }
}

// A body saved and loaded again: reads as shown, saves to the same bytes, and takes another
// edit and save (beside the history it has not read) that loads again too.
void reloads(const std::vector<std::uint8_t>& saved, const std::string& shown)
{
    try {
        auto again = Document::load(saved);
        require(tf::crdt::DocumentDump::of(again) == shown, "a saved body reads back as it was");
        require(again.save() == saved, "a loaded body saves to the same bytes");
        editFirst(again);
        const auto resaved = again.save();
        require(tf::crdt::DocumentDump::of(Document::load(resaved)) == tf::crdt::DocumentDump::of(again),
                "a body saved after an edit reads back as it was");
    } catch (const DocumentError&) {
        require(false, "a body the engine saved loads");
    }
}

void loadEditAndSave(const std::vector<std::uint8_t>& bytes)
{
    std::optional<Document> doc;
    std::vector<std::uint8_t> saved;
    try {
        doc = Document::load(bytes);
        const auto heads = doc->heads();
        editFirst(*doc);
        require(doc->heads() != heads, "an edit after loading commits");
        (void)doc->changesSince(heads);
        saved = doc->save();
    } catch (const DocumentError&) {
        return;
    }
    // Whatever loaded, was edited and saved loads again to the same document.
    reloads(saved, tf::crdt::DocumentDump::of(*doc));
    // Then its history is read (replayed and checked against the state); when it reads, the
    // copy saved with it reads to the same history, and saving it whole loads again.
    try {
        (void)doc->changesSince({});
    } catch (const DocumentError&) {
        return;
    }
    try {
        auto copy = Document::load(saved);
        require(tf::crdt::HistoryShapes::historyIn(copy.changesSince({})) ==
                    tf::crdt::HistoryShapes::historyIn(doc->changesSince({})),
                "a saved history reads as it was");
        copy.put(copy.root(), "whole", true);
        doc->put(doc->root(), "whole", true);
        reloads(doc->save(), tf::crdt::DocumentDump::of(*doc));
    } catch (const DocumentError&) {
        require(false, "a history read before saving reads from the body saved");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = prepare(data, size);
    loadEditAndSave(bytes);
    auto copy = Document::load(base().save());
    const auto before = copy.save();
    try {
        copy.applyChanges(bytes);
        (void)copy.save();
    } catch (const DocumentError&) {
        require(copy.save() == before, "refused changes change nothing");
    }
    return 0;
}
