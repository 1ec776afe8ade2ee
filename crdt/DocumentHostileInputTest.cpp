/*
 * Feeds damaged, cut and forged bytes to Document::load and applyChanges and expects a
 * DocumentError or, where altered bytes happen to load, a document that can still be read and
 * saved. makeSample supplies real saves and change blobs, which the tests then cut or alter. Since
 * a stale checksum would stop most of these inputs at the door, withChecksum or framed repairs it
 * first, so that the parsing code has to do the refusing. Tests of applyChanges also compare the
 * target's save before and after, because a refused blob must leave the document as it was.
 */
#include "crdt/Document.h"

#include "crdt/ByteReader.h"
#include "crdt/ByteWriter.h"
#include "crdt/CompactChange.h"
#include "crdt/SavedChecksums.h"
#include "crdt/DocumentError.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace tf::crdt {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A mutated input gets fresh checksums so that the decoders behind them are exercised.
Bytes withChecksum(Bytes bytes)
{
    SavedChecksums::repair(bytes);
    return bytes;
}

Bytes framed(const char* magic, const Bytes& body, std::uint8_t version = 1)
{
    Bytes out(magic, magic + 4);
    out.push_back(version);
    // Pads with four zero bytes at offsets 5 to 8, the checksum's place, so that the body starts
    // at offset 9 and withChecksum has something to fill in.
    out.resize(9);
    out.insert(out.end(), body.begin(), body.end());
    return withChecksum(out);
}

// A saved document's content, stored without compression.
Bytes plain(const Bytes& content)
{
    // The leading 0 is the encoding byte of a version 1 body, which is what framed writes by
    // default.
    Bytes out{0};
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

// A document with every kind of op, and its history split into a first and a later part.
struct Sample {
    Bytes saved;
    Bytes baseSave;
    // Applied to a document loaded from baseSave, these give the same history as saved, the
    // concurrent writer's change included.
    Bytes laterChanges;
};

Sample makeSample(std::size_t extraText = 0)
{
    auto doc = Document::create();
    const ObjId map = doc.putObject(doc.root(), "block_map", ObjType::Map);
    const ObjId block = doc.putObject(map, "b1", ObjType::Map);
    const ObjId text = doc.putObject(block, "text", ObjType::Text);
    doc.splice(text, 0, 0, U"hello w\U0001F600rld");
    for (std::size_t i = 0; i < extraText; ++i) {
        // The modulo keeps the position inside the text, which starts with 11 characters and only
        // grows here. 400 rounds add 800 characters.
        doc.splice(text, (i * 7) % doc.length(text), 0, i % 3 ? U"ab" : U"c ");
    }
    const ObjId list = doc.putObject(doc.root(), "blocks", ObjType::List);
    doc.insert(list, 0, std::string("x"));
    doc.insertObject(list, 1, ObjType::Map);
    Sample s;
    s.baseSave = doc.save();
    // save has committed the pending edits, so these heads stand for exactly what baseSave holds,
    // and changesSince(base) below starts right after it.
    const Heads base = doc.heads();
    // A loaded document gets an actor of its own, so its edit below is concurrent with those made
    // in doc.
    auto other = Document::load(s.baseSave);
    doc.mark(text, 1, 4, "bold", true);
    doc.splice(text, 2, 3, U"");
    doc.put(block, "style", std::string("heading"));
    // Deleted after its text was edited: the saved state lists only what the root reaches, so
    // edits under b1 have to survive in the history.
    doc.deleteKey(map, "b1");
    doc.put(doc.root(), "n", std::int64_t{-5});
    doc.put(doc.root(), "d", 2.5);
    other.splice(text, 0, 0, U"concurrent ");
    doc.merge(other);
    s.laterChanges = doc.changesSince(base);
    s.saved = doc.save();
    return s;
}

// Reads everything a caller could, so that a document that loads is also safe to use.
void readAll(Document& doc)
{
    std::vector<ObjectRef> todo{{doc.root(), ObjType::Map}};
    // The guard ends the walk after 10000 objects, even if altered bytes gave objects that refer
    // to each other in a circle.
    for (std::size_t guard = 0; !todo.empty() && guard < 10000; ++guard) {
        // Copied before pop_back, which destroys the element; visit may also reallocate the vector
        // while obj is in use.
        const ObjectRef obj = todo.back();
        todo.pop_back();
        const auto visit = [&](const Value& v) {
            if (const auto* ref = std::get_if<ObjectRef>(&v)) {
                todo.push_back(*ref);
            }
        };
        if (obj.type == ObjType::Map) {
            for (const auto& key : doc.keys(obj.id)) {
                visit(*doc.get(obj.id, key));
            }
        } else if (obj.type == ObjType::List) {
            for (const auto& v : doc.values(obj.id)) {
                visit(v);
            }
        } else {
            doc.text(obj.id);
            doc.marks(obj.id);
        }
    }
    const Bytes again = doc.save();
    auto reloaded = Document::load(again);
    EXPECT_EQ(reloaded.save(), again);
}

TEST(DocumentHostileInputTest, RandomBytesAreRefused)
{
    std::mt19937 rng(11);
    auto target = Document::load(makeSample().baseSave);
    const Bytes before = target.save();
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 63, so some inputs are too short for the nine header bytes.
        Bytes junk(rng() % 64);
        for (auto& b : junk) {
            b = static_cast<std::uint8_t>(rng());
        }
        // Half of them look like our formats, so the parsers behind the header are reached.
        if (junk.size() >= 9 && i % 2 == 0) {
            const char* magic = i % 4 == 0 ? "TFDC" : "TFCH";
            std::copy(magic, magic + 4, junk.begin());
            // Version 1 is one that load accepts, so with a repaired checksum a TFDC input gets as
            // far as its encoding byte, actors and changes.
            junk[4] = 1;
            junk = withChecksum(junk);
        }
        EXPECT_THROW(Document::load(junk), DocumentError);
        // Empty input is only expected to be refused by load; the truncation test likewise starts
        // its change blobs at one byte.
        if (!junk.empty()) {
            EXPECT_THROW(target.applyChanges(junk), DocumentError);
        }
    }
    EXPECT_EQ(target.save(), before);
}

TEST(DocumentHostileInputTest, TruncatedInputIsRefusedAndChangesNothing)
{
    const Sample s = makeSample();
    for (std::size_t n = 0; n < s.saved.size(); ++n) {
        const Bytes cut(s.saved.begin(), s.saved.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(Document::load(cut), DocumentError) << n;
        // With the checksum repaired, the cut has to be noticed from the lengths and counts
        // inside.
        EXPECT_THROW(Document::load(withChecksum(cut)), DocumentError) << n;
    }
    auto target = Document::load(s.baseSave);
    const Bytes before = target.save();
    for (std::size_t n = 1; n < s.laterChanges.size(); ++n) {
        const Bytes cut(s.laterChanges.begin(), s.laterChanges.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(target.applyChanges(withChecksum(cut)), DocumentError) << n;
    }
    EXPECT_EQ(target.save(), before);
    target.applyChanges(s.laterChanges);
    // Equal histories save to equal bytes, so this also shows that the refused prefixes left
    // nothing behind that hinders the whole blob.
    EXPECT_EQ(target.save(), Document::load(s.saved).save());
}

TEST(DocumentHostileInputTest, AlteredBytesEitherFailCleanlyOrGiveAUsableDocument)
{
    // The larger sample saves compressed, the smaller one plain.
    for (const Sample& s : {makeSample(), makeSample(400)}) {
    std::mt19937 rng(5);
    auto target = Document::load(s.baseSave);
    const Bytes before = target.save();
    // Each round loads and reads a whole document, so the large sample gets a tenth of the rounds.
    const int rounds = s.saved.size() > 1000 ? 300 : 3000;
    for (int i = 0; i < rounds; ++i) {
        const bool whole = i % 2 == 0;
        Bytes bytes = whole ? s.saved : s.laterChanges;
        for (int k = 1 + static_cast<int>(rng() % 3); k > 0; --k) {
            // Offsets start at 9, leaving magic and version intact. The mask is 1 to 255, never 0,
            // so each step changes its byte, though two steps on the same byte can cancel out.
            bytes[9 + rng() % (bytes.size() - 9)] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        }
        bytes = withChecksum(bytes);
        if (whole) {
            try {
                auto doc = Document::load(bytes);
                // Kept inside the try because load leaves the history unread: damage there can
                // still surface as a DocumentError from a later call.
                readAll(doc);
            } catch (const DocumentError&) {
            }
        } else {
            try {
                auto copy = Document::load(before);
                copy.applyChanges(bytes);
                readAll(copy);
            } catch (const DocumentError&) {
            }
            try {
                target.applyChanges(bytes);
                // Reached only if the blob was accepted; target goes back to the base so that the
                // next round's comparison with before still holds.
                target = Document::load(before);
            } catch (const DocumentError&) {
                EXPECT_EQ(target.save(), before);
            }
        }
    }
    }
}

TEST(DocumentHostileInputTest, HeadersAndCountsAreCheckedBeforeUse)
{
    const Sample s = makeSample();
    Bytes otherVersion = s.saved;
    // Version 5 passes the header check, but its body needs a third section after the history.
    // This save is version 6 and has none, so it is refused while its sections are read.
    otherVersion[4] = 5;
    Bytes badChecksum = s.saved; // a byte of the state section, which loading checks
    // Offset 12 lies past the header, the encoding byte and the short length, so the section still
    // parses and the unrepaired checksum is what refuses it.
    badChecksum[12] ^= 1;

    ByteWriter hugeActors;
    // Claims 2^40 actors with no bytes behind them; the count must be held against the remaining
    // data before anything is sized by it.
    hugeActors.varint(std::uint64_t{1} << 40);
    ByteWriter hugeChanges;
    // Zero actors, so that reading gets past them to the count of changes.
    hugeChanges.varint(0);
    hugeChanges.varint(std::uint64_t{1} << 60);
    ByteWriter hugeText; // one actor, one change whose insert claims 2^32 characters
    hugeText.varint(1);
    hugeText.bytes(Bytes(16, 7));
    for (std::uint64_t v : {1, 0, 0, 1, 4, 1, 0}) { // changes, author, deps, ops, insert, root, head
        hugeText.varint(v);
    }
    hugeText.varint(std::uint64_t{1} << 32);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"other version", otherVersion},
        {"bad checksum", badChecksum},
        {"change blob as document", s.laterChanges},
        {"actor count beyond the data", framed("TFDC", plain(hugeActors.take()))},
        {"change count beyond the data", framed("TFDC", plain(hugeChanges.take()))},
        {"text length beyond the data", framed("TFDC", plain(hugeText.take()))},
        {"unknown content encoding", framed("TFDC", {7, 0, 0})},
        {"compressed size beyond the cap", framed("TFDC", {1, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F})},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Document::load(c.bytes), DocumentError) << c.what;
    }
    auto target = Document::create();
    // The reverse of the case above that loads a change blob as a document.
    EXPECT_THROW(target.applyChanges(s.saved), DocumentError);
    EXPECT_THROW(target.applyChanges(framed("TFCH", {0x05})), DocumentError);
}

// The one change of a compact change blob with its dependencies (the bytes of each hash that
// it holds) rewritten; the rest kept as it is.
Bytes withDeps(const Bytes& blob, const std::function<void(std::vector<ChangeHash>&)>& rewrite)
{
    ByteReader outer(std::span<const std::uint8_t>(blob).subspan(9));
    // Only the first change is rewritten and the count is written back as 1, so the blob must hold
    // a single change.
    EXPECT_EQ(outer.varint(), 1u);
    ByteReader in(outer.bytes(outer.count(1)));
    ByteWriter change;
    const std::uint8_t flags = in.byte();
    change.byte(flags);
    // The flags tell whether dependencies are whole 32-byte hashes or prefixes; the same width is
    // used for reading and writing back, so the flags stay true.
    const std::size_t width = (flags & CompactChange::kWholeDeps) != 0 ? 32 : CompactChange::kPrefix;
    std::vector<ChangeHash> deps(in.count(width));
    for (auto& d : deps) {
        const auto b = in.bytes(width);
        std::copy(b.begin(), b.end(), d.begin());
    }
    rewrite(deps);
    change.varint(deps.size());
    for (const auto& d : deps) {
        change.bytes(std::span(d).first(width));
    }
    change.bytes(in.bytes(in.remaining()));
    ByteWriter body;
    body.varint(1);
    // The length is taken anew, since rewrite may have added or removed dependencies.
    body.varint(change.buffer().size());
    body.bytes(change.buffer());
    return framed("TFCH", body.take(), blob[4]);
}

TEST(DocumentHostileInputTest, ChangesWhoseDependenciesCouldNotBeSavedAreRefused)
{
    // A change that depends on two concurrent ones.
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    auto other = Document::load(doc.save());
    doc.splice(text, 0, 0, U"a");
    other.splice(text, 0, 0, U"b");
    doc.merge(other);
    auto target = Document::load(doc.save());
    // Two heads, one for each concurrent insert, so the next change has two dependencies to repeat
    // or swap.
    const Heads merged = doc.heads();
    doc.splice(text, 0, 0, U"c");
    const Bytes change = doc.changesSince(merged);

    struct Case {
        const char* what;
        std::function<void(std::vector<ChangeHash>&)> rewrite;
    };
    // From dependencies p, q these make p, q, q, then p, p, then q, p.
    const Case cases[] = {
        {"repeated dependency", [](auto& deps) { deps.push_back(deps.back()); }},
        {"dependency given twice", [](auto& deps) { deps = {deps.front(), deps.front()}; }},
        {"dependencies out of order", [](auto& deps) { std::swap(deps.front(), deps.back()); }},
    };
    const Bytes before = target.save();
    for (const auto& c : cases) {
        EXPECT_THROW(target.applyChanges(withDeps(change, c.rewrite)), DocumentError) << c.what;
        EXPECT_EQ(target.save(), before) << c.what;
    }
    // Rewriting nothing must be accepted, which shows that the refusals above come from the
    // altered dependencies and not from withDeps itself.
    target.applyChanges(withDeps(change, [](auto&) {}));
    EXPECT_EQ(Document::load(target.save()).text(text), doc.text(text));
}

// A compact change names its dependencies by their hashes' first bytes and is written out
// whole again by the receiver: named after another change the receiver holds, or after one
// it lacks, it is refused, not taken as a change of other content.
TEST(DocumentHostileInputTest, CompactChangesNamingOtherDependenciesAreRefused)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    // Heads are taken between the edits so that each edit is a change of its own, and the blob
    // made below holds just the insert of "b".
    const Heads empty = doc.heads();
    doc.splice(text, 0, 0, U"a");
    const Heads typed = doc.heads();
    auto target = Document::load(doc.save());
    doc.splice(text, 1, 0, U"b");
    const Bytes change = doc.changesSince(typed);
    ChangeHash unknown = typed.front();
    // The first byte is within the prefix, so the difference remains when withDeps shortens the
    // hash.
    unknown[0] ^= 1;

    struct Case {
        const char* what;
        ChangeHash dep;
    };
    const Case cases[] = {
        {"another change the receiver holds", empty.front()},
        {"a change the receiver lacks", unknown},
    };
    const Bytes before = target.save();
    for (const auto& c : cases) {
        EXPECT_THROW(target.applyChanges(withDeps(change, [&](auto& deps) { deps = {c.dep}; })), DocumentError)
            << c.what;
        EXPECT_EQ(target.save(), before) << c.what;
    }
    target.applyChanges(change);
    // Equal heads mean the receiver rebuilt the change with the very hash its writer gave it.
    EXPECT_EQ(target.heads(), doc.heads());
    EXPECT_EQ(target.text(text), U"ab");
}

} // namespace
} // namespace tf::crdt
