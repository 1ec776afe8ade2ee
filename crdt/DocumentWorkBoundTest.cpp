#include "crdt/Document.h"

#include "crdt/ByteWriter.h"
#include "crdt/ChangeCodec.h"
#include "crdt/DocumentCaps.h"
#include "crdt/DocumentError.h"
#include "crdt/SavedChecksums.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;

const ActorId kAuthor{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// One change by one actor: a text made at counter 1, then the given ops on it.
struct Crafted {
    Change change;
    std::vector<Op> ops;
};

Crafted craft(const std::function<void(std::vector<Op>&, OpId text)>& more)
{
    Crafted c;
    c.change.seq = 1;
    c.change.startOp = 1;
    Op make;
    make.kind = OpKind::PutObject;
    make.key = "text";
    make.type = ObjType::Text;
    c.ops.push_back(make);
    more(c.ops, OpId{1, 0});
    return c;
}

Bytes withHeader(const char* magic, const Bytes& body)
{
    Bytes out(magic, magic + 4);
    out.push_back(1);
    out.resize(9);
    out.insert(out.end(), body.begin(), body.end());
    SavedChecksums::repair(out);
    return out;
}

Bytes asChangeBlob(const Crafted& c)
{
    const Bytes change = ChangeCodec::encode(c.change, c.ops, {kAuthor}, {});
    ByteWriter body;
    body.varint(1);
    body.varint(change.size());
    body.bytes(change);
    return withHeader("TFCH", body.take());
}

// A saved body of format version 1, stored plain: it is replayed on load.
Bytes asVersionOneBody(const Crafted& c)
{
    ByteWriter body;
    body.byte(0);
    body.varint(1);
    body.bytes(kAuthor);
    body.varint(1);
    body.varint(0); // author
    body.varint(0); // dependencies
    OpId lastObj;
    const std::uint32_t identity[] = {0};
    ChangeCodec::writeOps(body, c.ops, 1, ChangeCodec::ActorMap::table(identity), lastObj);
    return withHeader("TFDC", body.take());
}

Op insertText(OpId text, OpId ref, std::u32string chars)
{
    Op op;
    op.kind = OpKind::InsertText;
    op.obj = text;
    op.ref = ref;
    op.chars = std::move(chars);
    return op;
}

Op deleteRun(OpId text, OpId first, std::uint32_t count)
{
    Op op;
    op.kind = OpKind::DeleteElems;
    op.obj = text;
    op.ref = first;
    op.count = count;
    return op;
}

// Deleting what is deleted already costs nothing, however the deleted run was cut up, so
// bodies of a few bytes per op that delete one long insert over and over load and apply
// at once (they used to cost the insert's length per op).
TEST(DocumentWorkBoundTest, RepeatedDeletesOfALongInsertCostNothing)
{
    constexpr std::uint32_t kLength = 20000;
    constexpr int kRepeats = 20000;
    const std::u32string run(kLength, U'a');
    struct Case {
        const char* what;
        std::size_t cuts; // single characters typed inside the run before the deletes
    };
    const Case cases[] = {{"one run", 0}, {"a run cut in many places", 2000}};
    for (const auto& c : cases) {
        const Crafted crafted = craft([&](std::vector<Op>& ops, OpId text) {
            ops.push_back(insertText(text, {}, run)); // ids 2 .. kLength + 1
            for (std::size_t i = 0; i < c.cuts; ++i) {
                ops.push_back(insertText(text, {2 + 7 * i, 0}, U"b"));
            }
            for (int i = 0; i < kRepeats; ++i) {
                ops.push_back(deleteRun(text, {2, 0}, kLength));
            }
        });
        const std::u32string left(c.cuts, U'b');
        const ObjId text{1, kAuthor};

        auto applied = Document::create();
        applied.applyChanges(asChangeBlob(crafted));
        EXPECT_EQ(applied.text(text), left) << c.what;

        auto loaded = Document::load(asVersionOneBody(crafted));
        EXPECT_EQ(loaded.text(text), left) << c.what;
        EXPECT_EQ(Document::load(loaded.save()).text(text), left) << c.what;
    }
}

void expectTooMany(const std::function<void()>& call, const char* what)
{
    try {
        call();
        ADD_FAILURE() << what << ": accepted";
    } catch (const DocumentError& e) {
        EXPECT_NE(std::string(e.what()).find("too many"), std::string::npos) << what << ": " << e.what();
    }
}

// A change of more ops than a change may hold is refused as changes and in a saved body,
// before room is made for its ops; at the cap, a history of deletes of what is deleted
// already saves into a few kilobytes and is read again at the first call that needs it in
// the time of its ops, each costing a fixed amount.
TEST(DocumentWorkBoundTest, ChangesPastTheOpCapAreRefusedAndAtTheCapCostTheirOps)
{
    const auto deletes = [](std::size_t ops) {
        return craft([&](std::vector<Op>& all, OpId text) {
            all.push_back(insertText(text, {}, std::u32string(20000, U'a')));
            while (all.size() < ops) {
                all.push_back(deleteRun(text, {2, 0}, 20000));
            }
        });
    };
    const Crafted over = deletes(DocumentCaps::kOpsPerChange + 1);
    auto doc = Document::create();
    expectTooMany([&] { doc.applyChanges(asChangeBlob(over)); }, "change blob");
    expectTooMany([&] { Document::load(asVersionOneBody(over)); }, "saved body");
    EXPECT_TRUE(doc.keys(doc.root()).empty());

    doc.applyChanges(asChangeBlob(deletes(DocumentCaps::kOpsPerChange)));
    const Bytes body = doc.save();
    EXPECT_LT(body.size(), std::size_t{8192});
    auto loaded = Document::load(body);
    const ObjId text{1, kAuthor};
    loaded.splice(text, 0, 0, U"x");
    EXPECT_EQ(Document::load(loaded.save()).text(text), U"x");
}

// The writer keeps to the caps too: a change that is full is committed and the next op
// starts another, and an object past the cap is refused with nothing changed, so every
// document saves into a body that loads.
TEST(DocumentWorkBoundTest, TheWriterKeepsToTheCaps)
{
    auto typed = Document::create();
    const ObjId text = typed.putObject(typed.root(), "text", ObjType::Text);
    for (std::size_t i = 0; i < DocumentCaps::kOpsPerChange + 10; ++i) {
        typed.splice(text, i % 2 == 0 ? 0 : typed.length(text), 0, U"x"); // none extends the op before it
    }
    auto copy = Document::create();
    copy.applyChanges(typed.changesSince({}));
    EXPECT_EQ(copy.text(text), typed.text(text));
    EXPECT_EQ(Document::load(typed.save()).heads(), typed.heads());

    auto objects = Document::create();
    const ObjId map = objects.putObject(objects.root(), "m", ObjType::Map);
    for (std::size_t i = 2; i < DocumentCaps::kObjects; ++i) {
        objects.putObject(map, std::to_string(i), ObjType::Map);
    }
    expectTooMany([&] { objects.putObject(map, "one more", ObjType::Text); }, "objects");
    EXPECT_FALSE(objects.get(map, "one more"));
    EXPECT_EQ(Document::load(objects.save()).keys(map).size(), DocumentCaps::kObjects - 2);

    // Objects the root no longer reaches are left out of the state but stay in the history: a
    // copy loaded from it is held to the cap before its history is read, and saves and loads.
    objects.deleteKey(objects.root(), "m");
    auto loaded = Document::load(objects.save());
    expectTooMany([&] { loaded.putObject(loaded.root(), "one more", ObjType::Map); }, "objects");
    loaded.put(loaded.root(), "k", true);
    auto again = Document::load(loaded.save());
    EXPECT_EQ(again.keys(again.root()), std::vector<std::string>{"k"});
    EXPECT_FALSE(again.changesSince({}).empty());
}

// Loading bounds what a history makes by its number of ops that read a value; an edit made
// before the history is read that needs more room than that bound leaves has the history's
// ops counted, and goes in when the count leaves it room.
TEST(DocumentWorkBoundTest, EditsPastTheBoundOfALoadedHistoryAreHeldToItsCount)
{
    auto typed = Document::create();
    const ObjId text = typed.putObject(typed.root(), "text", ObjType::Text);
    for (std::size_t i = 0; i + 101 < DocumentCaps::kObjects; ++i) {
        typed.splice(text, i % 2 == 0 ? 0 : typed.length(text), 0, U"x"); // an op each
        typed.put(typed.root(), "flag", i % 2 == 0);                    // one that reads a value
    }
    auto loaded = Document::load(typed.save());
    for (int i = 0; i < 200; ++i) {
        loaded.putObject(loaded.root(), "m" + std::to_string(i), ObjType::Map);
    }
    auto again = Document::load(loaded.save());
    EXPECT_EQ(again.keys(again.root()).size(), 202u);
    EXPECT_EQ(again.text(text), typed.text(text));
}

// Deletes must name elements of their object; a run reaching past them is refused whole.
TEST(DocumentWorkBoundTest, DeletesBeyondTheElementsAreRefused)
{
    const Crafted crafted = craft([](std::vector<Op>& ops, OpId text) {
        ops.push_back(insertText(text, {}, U"abc"));
        ops.push_back(deleteRun(text, {2, 0}, 4));
    });
    auto doc = Document::create();
    EXPECT_THROW(doc.applyChanges(asChangeBlob(crafted)), DocumentError);
    EXPECT_THROW(Document::load(asVersionOneBody(crafted)), DocumentError);
    EXPECT_TRUE(doc.keys(doc.root()).empty());
}

} // namespace
} // namespace tf::crdt
