/*
 * Tests how separate copies of a page come together, through incremental changes since a known
 * point or through a whole save. Each test gives two documents their own edits, exchanges them in
 * both directions and then expects both to read the same blocks. Where two block maps compete for
 * one key, the tests accept either winner but insist that the copies agree on it. The last test
 * covers changes whose base the receiver does not have.
 */
#include "core/pages/PageDocument.h"

#include "core/pages/DocumentEngineError.h"
#include "testing/pages/PageDocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;
using namespace tf::PageDocumentTest;

TEST(PageDocumentSync, CopiesExchangeChangesAndWholeSaves)
{
    const Blocks page = {text("a", "alpha"), divider("d"), text("b", "beta"), child(Kind::subtask, "s", "S")};
    struct Case {
        const char* name;
        std::vector<PageEdit> second;
        Blocks merged;
    };
    // The first copy makes the same edit in every case; only the second copy's edit varies. The
    // merged blocks therefore always hold "alpha bold" with its mark, next to the result of the
    // move, insert or text change.
    const Case cases[] = {
        {"a move", {PageEdit::move("s", std::nullopt)},
            {child(Kind::subtask, "s", "S"), text("a", "alpha bold", {bold(6, 10)}), divider("d"), text("b", "beta")}},
        {"an insert", {PageEdit::insert(QStringLiteral("b"), text("n", "new", {}, Style::bullet))},
            {text("a", "alpha bold", {bold(6, 10)}), divider("d"), text("b", "beta"), text("n", "new", {}, Style::bullet),
                child(Kind::subtask, "s", "S")}},
        {"a text change in another block", {PageEdit::setText("b", "better beta")},
            {text("a", "alpha bold", {bold(6, 10)}), divider("d"), text("b", "better beta"),
                child(Kind::subtask, "s", "S")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both copies load from the same bytes so that they share history. Two pages built
        // separately from these blocks would each have a block map of their own, and one side's
        // edits would be lost on merging.
        const QByteArray stored = PageDocument(page).save();
        PageDocument first = PageDocument::fromBytes(stored);
        PageDocument second = PageDocument::fromBytes(stored);
        // Taken before any edit, so changes(base) later holds just what this copy did after the
        // two parted.
        const crdt::Heads base = first.heads();
        // The order matters: "alpha" has 5 characters, so the range 6 to 10 exists only once the
        // text is "alpha bold".
        first.apply({PageEdit::setText("a", "alpha bold"), PageEdit::mark("a", Name::bold, 6, 10, true)});
        second.apply(c.second);

        second.applyChanges(first.changes(base));
        first.merge(second.save());
        EXPECT_EQ(first.blocks(), c.merged);
        EXPECT_EQ(second.blocks(), c.merged);

        // Everything is now delivered again. The saved bytes are compared, not just the blocks, so
        // a repeat that merely grew the history would show up too.
        const QByteArray firstSaved = first.save();
        second.applyChanges(first.changes(base));
        first.merge(second.save());
        EXPECT_EQ(first.save(), firstSaved) << "a second delivery changes nothing";
        EXPECT_EQ(second.blocks(), c.merged);
        EXPECT_EQ(reloaded(second), c.merged);
    }
}

TEST(PageDocumentSync, ConcurrentTypingInOneBlockKeepsBothSides)
{
    PageDocument first({text("a", "hello world")});
    PageDocument second = PageDocument::fromBytes(first.save());
    first.apply(PageEdit::setText("a", "hello big world"));
    // One side inserts "big " in the middle, the other adds "!" at the end and marks "hello". Both
    // survive only if setText records the characters that differ instead of replacing the whole
    // text.
    second.apply({PageEdit::setText("a", "hello world!"), PageEdit::mark("a", Name::italic, 0, 5, true)});
    first.merge(second);
    second.merge(first);
    const Blocks both = {text("a", "hello big world!", {italic(0, 5)})};
    EXPECT_EQ(first.blocks(), both);
    EXPECT_EQ(second.blocks(), both);
}

// Copies that each converted an older body on their own write two block maps;
// merged, one map wins the key and the other copy's edits are not read.
TEST(PageDocumentSync, ConcurrentConversionsOfAnOlderBodyKeepOneSide)
{
    crdt::Document raw = crdt::Document::create();
    const crdt::ObjId list = raw.putObject(raw.root(), "blocks", crdt::ObjType::List);
    const crdt::ObjId object = raw.insertObject(list, 0, crdt::ObjType::Map);
    raw.put(object, "id", std::string("a"));
    raw.put(object, "kind", std::string("divider"));
    // Both copies open the same list, and each append converts it separately. Block "a" is in both
    // converted maps, so it survives whichever map wins.
    PageDocument first = opened(raw);
    PageDocument second = opened(raw);
    first.apply(PageEdit::append({divider("one")}));
    second.apply(PageEdit::append({divider("two")}));
    first.merge(second);
    second.merge(first);
    const Blocks read = first.blocks();
    EXPECT_EQ(second.blocks(), read);
    EXPECT_TRUE(read == (Blocks{divider("a"), divider("one")}) || read == (Blocks{divider("a"), divider("two")}));
}

// Pages created apart each make their own "block_map"; merged, one map wins.
TEST(PageDocumentSync, PagesCreatedApartKeepOneSidesBlocks)
{
    PageDocument first({text("a", "from first")});
    PageDocument second({text("b", "from second")});
    first.merge(second);
    // One direction merges a document and the other its saved bytes, so both forms of merge are
    // covered.
    second.merge(first.save());
    const Blocks read = first.blocks();
    EXPECT_EQ(second.blocks(), read);
    EXPECT_EQ(reloaded(first), read);
    EXPECT_TRUE(read == (Blocks{text("a", "from first")}) || read == (Blocks{text("b", "from second")}));
}

TEST(PageDocumentSync, ChangesFromAnUnknownBaseThrowAndChangeNothing)
{
    PageDocument first({text("a", "x")});
    PageDocument unrelated({text("z", "other")});
    // The base lies in a history that the first page never saw, so the change made after it
    // depends on something the first page cannot supply.
    const crdt::Heads base = unrelated.heads();
    unrelated.apply(PageEdit::setText("z", "other 2"));
    const QByteArray before = first.save();
    EXPECT_THROW(first.applyChanges(unrelated.changes(base)), DocumentEngineError);
    EXPECT_EQ(first.save(), before);
}
