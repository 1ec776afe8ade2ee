/*
 * Exercises a document through its public calls and compares what it reads back: content, marks,
 * heads and saved bytes. To get concurrent edits, a test saves and loads a document into a second
 * copy, edits either side, then joins them with merge or by passing changesSince to applyChanges.
 * Object ids obtained from one copy are used on the other, so these tests rely on ids surviving a
 * save. Heads taken before an edit mark the point from which changes are later asked for, so where
 * they are read matters. The last two tests build long histories, one to bound the saved size per
 * edit, the other to check that rebuilt copies reach the same heads.
 */
#include "crdt/Document.h"

#include "crdt/DocumentError.h"
#include "testing/crdt/TestReads.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace tf::crdt {

// GoogleTest finds this by argument-dependent lookup when a comparison of marks fails, so it has
// to stay in the namespace of Mark and outside the unnamed one. The mark's value is not printed:
// two marks that differ only there look alike in the failure message.
void PrintTo(const Mark& m, std::ostream* os)
{
    *os << m.name << "[" << m.start << "," << m.end << ")";
}

namespace {

using TestReads::objectAt;

// An absent key and a value that is not a string both give nullopt, so a test that must tell them
// apart has to call get itself.
std::optional<std::string> stringAt(const Document& doc, ObjId map, const std::string& key)
{
    const auto v = doc.get(map, key);
    if (!v || !std::holds_alternative<std::string>(*v)) {
        return std::nullopt;
    }
    return std::get<std::string>(*v);
}

// The copy goes through the saved form, so it carries the history as well as the content and gets
// an actor of its own. Edits made afterwards on the two documents are therefore concurrent, while
// ids of objects made before the fork are valid in both.
Document fork(Document& doc)
{
    return Document::load(doc.save());
}

TEST(DocumentTest, MapHoldsScalarsAndObjects)
{
    auto doc = Document::create();
    doc.put(doc.root(), "s", std::string("x"));
    doc.put(doc.root(), "b", true);
    doc.put(doc.root(), "n", nullptr);
    const ObjId inner = doc.putObject(doc.root(), "m", ObjType::Map);
    doc.put(inner, "id", std::string("b1"));

    // Keys come back sorted, not in the order s, b, n, m in which they were put.
    EXPECT_EQ(doc.keys(doc.root()), (std::vector<std::string>{"b", "m", "n", "s"}));
    EXPECT_EQ(*doc.get(doc.root(), "s"), Value(std::string("x")));
    EXPECT_EQ(*doc.get(doc.root(), "b"), Value(true));
    // Null is a stored value: get returns a filled optional holding nullptr here, whereas the
    // absent key below gives an empty optional.
    EXPECT_EQ(*doc.get(doc.root(), "n"), Value(nullptr));
    EXPECT_EQ(*doc.get(doc.root(), "m"), Value(ObjectRef{inner, ObjType::Map}));
    EXPECT_EQ(stringAt(doc, inner, "id"), "b1");
    EXPECT_FALSE(doc.get(doc.root(), "absent"));

    // A fresh object replaces what the key held, its old content with it.
    const ObjId again = doc.putObject(doc.root(), "m", ObjType::Map);
    EXPECT_TRUE(doc.keys(again).empty());
    doc.deleteKey(doc.root(), "s");
    EXPECT_FALSE(doc.get(doc.root(), "s"));
}

TEST(DocumentTest, WrongObjectsAreRefused)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "t", ObjType::Text);
    doc.splice(text, 0, 0, U"ab");
    EXPECT_THROW(doc.put(text, "k", true), DocumentError);
    EXPECT_THROW(doc.get(text, "k"), DocumentError);
    EXPECT_THROW(doc.splice(doc.root(), 0, 0, U"x"), DocumentError);
    // The text holds two characters, so 3 is past its end. The next call starts inside but asks
    // for 1 + 2 = 3, and the mark further down ends at 3, so each is refused for its range.
    EXPECT_THROW(doc.splice(text, 3, 0, U"x"), DocumentError);
    EXPECT_THROW(doc.splice(text, 1, 2, U""), DocumentError);
    // 0xD800 is a surrogate, which is not a Unicode character on its own, so the text refuses it
    // even at a valid position.
    EXPECT_THROW(doc.splice(text, 0, 0, std::u32string(1, char32_t(0xD800))), DocumentError);
    EXPECT_THROW(doc.mark(text, 1, 3, "bold", true), DocumentError);
    EXPECT_THROW(doc.text(ObjId{999, 0}), DocumentError);
    EXPECT_EQ(doc.text(text), U"ab");
}

TEST(DocumentTest, ConcurrentWritesPickOneWinnerAndDeleteRemovesOnlyWhatItSaw)
{
    auto a = Document::create();
    a.put(a.root(), "k", std::string("base"));
    auto b = fork(a);
    a.put(a.root(), "k", std::string("from a"));
    b.put(b.root(), "k", std::string("from b"));
    // The copy c stands for a, so the two writes are merged in both directions. Which one wins is
    // left open; what counts is that both sides choose the same one, and that it is not "base",
    // which both writers had seen and replaced.
    auto c = fork(a);
    c.merge(b);
    b.merge(a);
    EXPECT_EQ(stringAt(b, b.root(), "k"), stringAt(c, c.root(), "k"));
    EXPECT_NE(stringAt(b, b.root(), "k"), "base");

    // A delete concurrent with a write keeps the write it never saw.
    auto d = fork(a);
    auto e = fork(a);
    d.deleteKey(d.root(), "k");
    e.put(e.root(), "k", std::string("later"));
    d.merge(e);
    EXPECT_EQ(stringAt(d, d.root(), "k"), "later");
}

TEST(DocumentTest, SplicesFollowAPlainStringModel)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    std::u32string model;
    // The fixed seed makes every run take the same steps, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        // The added 1 lets the position equal the length, so appending is tried too.
        const std::size_t pos = rng() % (model.size() + 1);
        // About one step in three may delete, up to four characters and never past the end. With
        // 10 characters and pos 8 the bound is min(5, 3) = 3, which gives 0 to 2; at pos 10 it is
        // 1, which gives 0.
        const std::size_t del = model.empty() || rng() % 3 ? 0 : rng() % std::min<std::size_t>(5, model.size() - pos + 1);
        std::u32string ins;
        for (std::size_t k = rng() % 4; k > 0; --k) {
            // One insert in five is an emoji outside the 16-bit range. It counts as one position
            // in the document just as it is one char32_t in the model, so the offsets of both stay
            // in step.
            ins += rng() % 5 == 0 ? char32_t(0x1F600 + rng() % 20) : char32_t('a' + rng() % 26);
        }
        doc.splice(text, pos, del, ins);
        model.replace(pos, del, ins);
        // Continuing on the reloaded document, with the same text id, checks that a loaded state
        // can be edited further and not merely read.
        if (i % 500 == 0) {
            doc = Document::load(doc.save());
        }
    }
    EXPECT_EQ(doc.text(text), model);
    EXPECT_EQ(doc.length(text), model.size());
    auto loaded = Document::load(doc.save());
    EXPECT_EQ(loaded.text(text), model);
}

TEST(DocumentTest, UpdateTextRecordsOnlyTheDifference)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    doc.updateText(text, U"hello world");
    doc.mark(text, 0, 5, "bold", true);
    const Heads before = doc.heads();

    doc.updateText(text, U"hello world");
    // Writing the text it already has must record no change at all, or the heads would move.
    EXPECT_EQ(doc.heads(), before);
    EXPECT_TRUE(doc.changesSince(before).empty());

    // Characters that stay keep their marks; a concurrent edit elsewhere survives.
    auto other = fork(doc);
    // Going from "hello" to "help" keeps "hel" and puts "p" in place of "lo". The new letter falls
    // within the bold range, so the mark ends up as [0, 4), while the other copy's "!" lies
    // outside it.
    doc.updateText(text, U"help world");
    other.updateText(text, U"hello world!");
    doc.merge(other);
    EXPECT_EQ(doc.text(text), U"help world!");
    EXPECT_EQ(doc.marks(text), (std::vector<Mark>{{"bold", 0, 4, true}}));
}

TEST(DocumentTest, MarksExpandAtNeitherEdgeButGrowInside)
{
    struct Case {
        const char* what;
        std::size_t at;
        std::u32string typed;
        // The bold range expected after typing. X at 1 gives "hXello" and moves the range to [2,
        // 5) without joining it; XY at 2 lies inside, so the start stays at 1 and the end becomes
        // 4 + 2 = 6.
        std::size_t start, end;
    };
    // "hello" with bold over "ell" [1, 4).
    const Case cases[] = {
        {"before the start", 1, U"X", 2, 5},
        {"after the end", 4, U"X", 1, 4},
        {"at the very start", 0, U"X", 2, 5},
        {"at the very end", 5, U"X", 1, 4},
        {"inside", 2, U"XY", 1, 6},
        {"just before the last", 3, U"X", 1, 5},
    };
    for (const auto& c : cases) {
        for (bool remote : {false, true}) {
            auto doc = Document::create();
            const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
            doc.splice(text, 0, 0, U"hello");
            doc.mark(text, 1, 4, "bold", true);
            // The fork is taken after the mark is set, so the typist's change builds on it. In the
            // local case this document is a mere placeholder and the typing goes straight into
            // doc.
            auto typist = remote ? fork(doc) : Document::create();
            Document& target = remote ? typist : doc;
            target.splice(text, c.at, 0, c.typed);
            if (remote) {
                doc.applyChanges(typist.changesSince(doc.heads()));
            }
            EXPECT_EQ(doc.marks(text), (std::vector<Mark>{{"bold", c.start, c.end, true}}))
                << c.what << (remote ? " (typed on another copy)" : "");
        }
    }
}

TEST(DocumentTest, LaterMarksWinAndNullClears)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    doc.splice(text, 0, 0, U"abcdefgh");
    doc.mark(text, 0, 6, "bold", true);
    // Clearing the middle splits bold [0, 6) into [0, 2) and [4, 6). The marks are read back in
    // order of their start, so the italic one from 3 comes between the two halves.
    doc.mark(text, 2, 4, "bold", nullptr);
    doc.mark(text, 3, 8, "italic", true);
    EXPECT_EQ(doc.marks(text), (std::vector<Mark>{{"bold", 0, 2, true}, {"italic", 3, 8, true}, {"bold", 4, 6, true}}));
    // Deleting a marked range's last character leaves the rest marked.
    doc.splice(text, 5, 1, U"");
    // Index 5 was the last bold character: bold [4, 6) shrinks to [4, 5), and italic [3, 8), which
    // also covered it, to [3, 7).
    EXPECT_EQ(doc.marks(text), (std::vector<Mark>{{"bold", 0, 2, true}, {"italic", 3, 7, true}, {"bold", 4, 5, true}}));
    auto loaded = Document::load(doc.save());
    EXPECT_EQ(loaded.marks(text), doc.marks(text));
}

TEST(DocumentTest, ListsReadInOrder)
{
    auto doc = Document::create();
    const ObjId list = doc.putObject(doc.root(), "blocks", ObjType::List);
    doc.insert(list, 0, std::string("b"));
    doc.insert(list, 0, std::string("a"));
    // Index 2 equals the list's length at this point and so appends, while 9 below is past the end
    // and is refused.
    const ObjId block = doc.insertObject(list, 2, ObjType::Map);
    doc.put(block, "id", std::string("c"));
    EXPECT_THROW(doc.insert(list, 9, true), DocumentError);
    auto loaded = Document::load(doc.save());
    const auto values = loaded.values(list);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], Value(std::string("a")));
    EXPECT_EQ(values[1], Value(std::string("b")));
    EXPECT_EQ(values[2], Value(ObjectRef{block, ObjType::Map}));
    EXPECT_EQ(stringAt(loaded, block, "id"), "c");
}

TEST(DocumentTest, SaveAndLoadKeepContentHeadsAndHistory)
{
    auto doc = Document::create();
    const ObjId blocks = doc.putObject(doc.root(), "block_map", ObjType::Map);
    const ObjId block = doc.putObject(blocks, "b1", ObjType::Map);
    const ObjId text = doc.putObject(block, "text", ObjType::Text);
    doc.updateText(text, U"caf\u00e9 \U0001F600");
    doc.mark(text, 0, 4, "italic", true);
    const Heads first = doc.heads();
    doc.put(block, "style", std::string("heading"));

    const auto bytes = doc.save();
    // Saving must not alter the document, and a loaded copy must save to the very same bytes.
    EXPECT_EQ(doc.save(), bytes);
    auto loaded = Document::load(bytes);
    EXPECT_EQ(loaded.heads(), doc.heads());
    EXPECT_EQ(loaded.save(), bytes);
    // Each copy needs its own actor, as two copies writing under one could give different ops the
    // same id.
    EXPECT_NE(loaded.actor(), doc.actor());
    EXPECT_EQ(loaded.text(text), U"caf\u00e9 \U0001F600");
    // Length counts code points: four letters, a space and one emoji make 6, whatever their
    // encoded size.
    EXPECT_EQ(loaded.length(text), 6u);
    EXPECT_EQ(loaded.marks(text), doc.marks(text));
    EXPECT_EQ(stringAt(loaded, block, "style"), "heading");
    EXPECT_EQ(objectAt(loaded, blocks, "b1"), block);
    // History survives: the loaded copy still knows what came after the first heads.
    EXPECT_EQ(loaded.changesSince(first), doc.changesSince(first));
    EXPECT_TRUE(loaded.changesSince(loaded.heads()).empty());
}

TEST(DocumentTest, ChangesTravelAndArriveOnlyOnce)
{
    auto a = Document::create();
    const ObjId text = a.putObject(a.root(), "text", ObjType::Text);
    auto b = fork(a);
    const Heads start = a.heads();
    a.splice(text, 0, 0, U"live");
    const auto changes = a.changesSince(start);
    ASSERT_FALSE(changes.empty());

    b.applyChanges(changes);
    const Heads afterOnce = b.heads();
    // The same changes arrive a second time as a blob and a third time by merge. Changes already
    // held are skipped, so the heads stay put and the text does not become "livelive".
    b.applyChanges(changes);
    b.merge(a);
    EXPECT_EQ(b.heads(), afterOnce);
    EXPECT_EQ(b.heads(), a.heads());
    EXPECT_EQ(b.text(text), U"live");

    EXPECT_THROW(a.changesSince({ChangeHash{}}), DocumentError);
    // An empty blob is valid input, because changesSince returns one when there is nothing new to
    // send.
    b.applyChanges({});
    EXPECT_EQ(b.heads(), afterOnce);
}

TEST(DocumentTest, MergingItselfOrACopyAddsNothingButPendingEdits)
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    doc.splice(text, 0, 0, U"abc");
    auto copy = fork(doc);
    const Heads heads = doc.heads();
    const auto saved = doc.save();

    // Here source and target are the same object, so merge has to cope with reading from the
    // document it writes to.
    doc.merge(doc);
    doc.merge(copy);
    EXPECT_EQ(doc.heads(), heads);
    EXPECT_EQ(doc.save(), saved);

    // What the other copy has not committed yet is committed and merged.
    copy.put(copy.root(), "done", true);
    doc.merge(copy);
    EXPECT_EQ(doc.get(doc.root(), "done"), Value(true));
    EXPECT_EQ(doc.heads(), copy.heads());
    EXPECT_NE(doc.heads(), heads);
}

TEST(DocumentTest, ChangesWithMissingDependenciesChangeNothing)
{
    auto a = Document::create();
    const ObjId text = a.putObject(a.root(), "text", ObjType::Text);
    auto b = Document::create();
    const Heads h0 = a.heads();
    a.splice(text, 0, 0, U"one");
    const Heads h1 = a.heads();
    a.splice(text, 3, 0, U" two");
    const auto second = a.changesSince(h1);

    const auto before = b.save();
    // The blob holds the change for " two" but not the one for "one" that it depends on, and b has
    // neither. The refusal must leave b's saved bytes and heads as they were.
    EXPECT_THROW(b.applyChanges(second), DocumentError);
    EXPECT_EQ(b.save(), before);
    EXPECT_TRUE(b.heads().empty());

    // Out of order within one blob is fine: a blob is applied as a whole.
    b.applyChanges(a.changesSince({}));
    EXPECT_EQ(b.text(text), U"one two");
    (void)h0;
}

TEST(DocumentTest, ManySmallSavesStaySmall)
{
    // Growth per saved edit: an editor typing into one open copy (one actor), and a page
    // opened afresh for every edit (a new actor each time), as the sync engine does.
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    const std::size_t empty = doc.save().size();
    constexpr int kEdits = 10000;
    for (int i = 0; i < kEdits; ++i) {
        doc.splice(text, doc.length(text) / 2, 0, U"x");
        // Asking for the heads after each splice closes it as a change of its own, so the bound
        // below measures the cost per change and not that of one big change.
        doc.heads();
    }
    EXPECT_LT((doc.save().size() - empty) / kEdits, 12u);

    auto page = Document::create();
    const ObjId body = page.putObject(page.root(), "text", ObjType::Text);
    page.splice(body, 0, 0, std::u32string(500, U'x'));
    auto bytes = page.save();
    const std::size_t before = bytes.size();
    constexpr int kOpenings = 200;
    for (int i = 0; i < kOpenings; ++i) {
        auto copy = Document::load(bytes);
        // Each opening replaces one character with two, so the text grows by one and ends at 500 +
        // 200. Stepping by 2 skips the pair just written: the first goes to 0 and 1, the next
        // starts at 2.
        copy.splice(body, 2 * i, 1, U"yz");
        bytes = copy.save();
    }
    EXPECT_EQ(Document::load(bytes).length(body), 500u + kOpenings);
    // The new actor (16 bytes) and a handful of bytes of change and ops.
    EXPECT_LT((bytes.size() - before) / kOpenings, 36u);
}

TEST(DocumentTest, LongHistoriesTravelWithTheHashesTheyWereCommittedWith)
{
    // Past the few hundred latest changes a document writes hashes again when asked, from
    // the changes as it keeps them; a peer checks every one it receives against them.
    struct Case {
        const char* name;
        int writers;
        int turn; // keystrokes a writer types before the other merges them
    };
    const Case cases[] = {{"one writer", 1, 0}, {"two writers in turns", 2, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = Document::create();
        const ObjId text = a.putObject(a.root(), "text", ObjType::Text);
        auto b = fork(a);
        std::optional<Document> early;
        Heads earlyHeads;
        for (int i = 0; i < 1200; ++i) {
            // With a turn of 70, a types edits 0 to 69, b types 70 to 139, and so on. The test for
            // two writers must come first, since the single writer's turn is 0 and would be a
            // division by zero.
            Document& doc = c.writers == 2 && (i / c.turn) % 2 == 1 ? b : a;
            if (c.writers == 2 && i > 0 && i % c.turn == 0) {
                // The writer taking over merges the other's turn before its own edit, so the
                // length read next covers both writers' text.
                doc.merge(&doc == &a ? b : a);
            }
            const std::size_t at = doc.length(text) / 2;
            if (i == 500) {
                doc.splice(text, at, 0, std::u32string(300, U'p')); // wider than a byte, ops and ids
            } else if (i == 900) {
                doc.splice(text, 10, 280, U"");
            } else {
                doc.splice(text, at, 0, std::u32string(1, char32_t(U'a' + i % 26)));
            }
            doc.heads();
            if (i == 100) {
                // In the two-writer case b is typing at this step, so a, and with it the early
                // copy, still stands where its first turn ended at edit 69.
                early = fork(a);
                earlyHeads = a.heads();
            }
        }
        // The last turn, edits 1190 to 1199, belongs to b, so a lacks those ten until this merge.
        if (c.writers == 2) {
            a.merge(b);
        }
        const Heads end = a.heads();
        const auto saved = a.save();

        // The early copy receives a long stretch of history on top of its own, the fresh one below
        // the whole of it. Equal heads show that the hashes came out the same on both routes.
        early->applyChanges(a.changesSince(earlyHeads));
        EXPECT_EQ(early->heads(), end);
        EXPECT_EQ(early->text(text), a.text(text));
        auto fresh = Document::create();
        fresh.applyChanges(a.changesSince({}));
        EXPECT_EQ(fresh.heads(), end);
        EXPECT_EQ(fresh.text(text), a.text(text));
        auto loaded = Document::load(saved);
        EXPECT_EQ(loaded.heads(), end);
        loaded.merge(a);
        EXPECT_EQ(loaded.heads(), end);
        EXPECT_EQ(loaded.changesSince(end), std::vector<std::uint8_t>{});
    }
}

} // namespace
} // namespace tf::crdt
