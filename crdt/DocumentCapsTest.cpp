#include "crdt/Document.h"

#include "crdt/ByteWriter.h"
#include "crdt/ColumnWriter.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/OpField.h"
#include "testing/crdt/SavedBodies.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace SavedBodies;

Bytes smallPage()
{
    auto doc = Document::create();
    doc.splice(doc.putObject(doc.root(), "text", ObjType::Text), 0, 0, U"hello world");
    return doc.save();
}

void expectTooMany(const Bytes& body, const char* what)
{
    try {
        Document::load(body);
        ADD_FAILURE() << what << ": loaded";
    } catch (const DocumentError& e) {
        EXPECT_NE(std::string(e.what()).find("too many"), std::string::npos) << what << ": " << e.what();
    }
}

// States that claim more than a document may hold, each claim backed by enough bytes (zeros,
// compressed to nearly nothing) to pass the checks against the bytes left: refused at load
// before room is made for what they claim.
TEST(DocumentCapsTest, StatesPastTheCapsAreRefusedBeforeRoomIsMade)
{
    const auto page = split(smallPage());
    const auto state = [&](const std::function<void(ByteWriter&, ByteWriter&)>& objects) {
        return join(columnState(objects, true), page.history, page.version);
    };
    const auto text = [&](const std::function<void(ByteWriter&, ByteWriter&)>& content) {
        return state([&](ByteWriter& w, ByteWriter& chars) {
            rootWithText(w);
            content(w, chars);
        });
    };
    const auto zeros = [](ByteWriter& w, std::size_t n) { w.bytes(Bytes(n, 0)); };
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case cases[] = {
        {"objects", state([&](ByteWriter& w, ByteWriter&) {
             w.varint(DocumentCaps::kObjects);
             zeros(w, 4 * DocumentCaps::kObjects);
         })},
        {"values under one key", state([&](ByteWriter& w, ByteWriter&) {
             for (std::uint64_t v : {0, 1}) {
                 w.varint(v);
             }
             w.string("k");
             w.varint(DocumentCaps::kValues + 1);
             zeros(w, 3 * DocumentCaps::kValues + 3);
         })},
        {"runs", text([&](ByteWriter& w, ByteWriter&) {
             w.varint(DocumentCaps::kRuns + 1);
             zeros(w, 4 * DocumentCaps::kRuns + 4);
         })},
        {"marks", text([&](ByteWriter& w, ByteWriter&) {
             w.varint(0);
             zeros(w, 8); // four empty run columns
             w.varint(DocumentCaps::kMarks + 1);
             zeros(w, 8 * DocumentCaps::kMarks + 8);
         })},
        {"characters", text([&](ByteWriter& w, ByteWriter& chars) {
             w.varint(1);
             ColumnWriter run(4);
             run[0].signedVarint(2);
             run[1].varint(0);
             run[2].varint(DocumentCaps::kShown + 1);
             run[3].byte(1);
             run.writeTo(w, false);
             chars.bytes(Bytes(DocumentCaps::kShown + 1, 'a'));
         })},
    };
    for (const auto& c : cases) {
        EXPECT_LT(c.body.size(), std::size_t{1} << 16) << c.what;
        expectTooMany(c.body, c.what);
    }
}

// A history that states more changes than a document may hold is refused at load, from the
// count alone.
TEST(DocumentCapsTest, AHistoryPastTheChangeCapIsRefusedAtLoad)
{
    ColumnWriter columns(kOpFieldCount);
    columns[static_cast<std::size_t>(OpField::Author)].buffer().resize(DocumentCaps::kChanges + 1);
    expectTooMany(join(split(smallPage()).state, historySection(columns, DocumentCaps::kChanges + 1)), "changes");
}

} // namespace
} // namespace tf::crdt
