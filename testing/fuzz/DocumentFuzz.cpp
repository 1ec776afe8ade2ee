// libFuzzer target for the document loader and the change decoder (see crdt/README.md).
#include "crdt/Document.h"
#include "crdt/DocumentError.h"
#include "crdt/SavedChecksums.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using tf::crdt::Document;
using tf::crdt::DocumentError;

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
        const auto text = d.putObject(d.root(), "text", tf::crdt::ObjType::Text);
        d.splice(text, 0, 0, U"seed");
        d.mark(text, 0, 2, "bold", true);
        return Document::load(d.save());
    }();
    return doc;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = prepare(data, size);
    try {
        auto doc = Document::load(bytes);
        auto again = Document::load(doc.save());
        (void)again.heads();
    } catch (const DocumentError&) {
    }
    try {
        auto copy = Document::load(base().save());
        copy.applyChanges(bytes);
        (void)copy.save();
    } catch (const DocumentError&) {
    }
    return 0;
}
