/*
 * Checks that applying a list of edits to a page document in one call ends in the same page as
 * applying the same edits in separate calls. Each case builds a page as saved bytes, may edit it
 * first and merge changes from a second copy, then runs its edits both ways. The two results are
 * compared with each other, both as blocks and as the position keys stored in the document. No
 * expected page is written out, so a new case needs a starting page and edits and nothing more.
 */
#include "core/pages/PageDocument.h"

#include "core/pages/EngineText.h"
#include "testing/pages/PageDocumentTestSupport.h"
#include "testing/pages/PageTestSupport.h"

#include "crdt/Document.h"

#include <gtest/gtest.h>

#include <span>

using namespace tf;
using namespace tf::PageTest;
using namespace tf::PageDocumentTest;

namespace {

// A divider stands between a and b while b and c already touch, so removing d makes one run of
// three texts; s ends the page with a block that is not text. Returning saved bytes lets two
// documents be loaded from the same start.
QByteArray plainPage()
{
    return PageDocument({text("a", "one", {bold(0, 3)}), divider("d"), text("b", "two"), text("c", "three"),
                            child(Kind::subtask, "s", "S1")})
        .save();
}

// Keys missing, invalid and repeated, as another writer may leave them.
QByteArray untidyPage()
{
    // Written block by block into the raw document with chosen keys: a and b share a1, c has none,
    // the key of e is not a valid one, and f has a key of its own.
    crdt::Document raw = crdt::Document::create();
    const auto map = rawBlockMap(raw);
    rawBlock(raw, map, "a", "text", "a1", "one");
    rawBlock(raw, map, "b", "text", "a1", "two");
    rawBlock(raw, map, "c", "divider", std::nullopt);
    rawBlock(raw, map, "e", "divider", "!!");
    rawBlock(raw, map, "f", "text", "a5", "five");
    return EngineText::bytes(raw.save());
}

struct Case {
    const char* name;
    QByteArray (*page)();
    // Applied on the page, then the remote edits made on another copy of it merged in.
    Edits before;
    // Made on a copy that has not seen `before`, so both sides can insert after the same block
    // without knowing of each other; empty when the case has no merge.
    Edits remote;
    Edits edits;
};

// The page as a case starts it, edited by `edits` in one list or one at a time.
PageDocument edited(const Case& c, std::span<const PageEdit> edits, bool oneList)
{
    const QByteArray start = c.page();
    PageDocument doc = PageDocument::fromBytes(start);
    doc.apply(c.before);
    if (!c.remote.empty()) {
        PageDocument other = PageDocument::fromBytes(start);
        // Taken before the remote edits, so that the changes asked for below are the ones those
        // edits made.
        const crdt::Heads heads = other.heads();
        other.apply(c.remote);
        doc.applyChanges(other.changes(heads));
    }
    if (oneList) {
        doc.apply(std::vector<PageEdit>(edits.begin(), edits.end()));
    } else {
        // Each call gets a single edit, so no order kept within a call can reach the next edit.
        for (const PageEdit& edit : edits) {
            doc.apply(edit);
        }
    }
    return doc;
}

} // namespace

// One list of edits keeps the order of the blocks from edit to edit: after
// each of its edits the page holds the blocks and keys it holds when each
// edit reads the order afresh.
TEST(PageOrder, EditsInOneListPlaceAsEditsOneAtATime)
{
    const std::vector<Case> cases = {
        {"inserts at the top, in the middle, at the end and after a missing block", plainPage, {}, {},
            {PageEdit::insert(std::nullopt, text("x1", "top")), PageEdit::insert("b", text("x2", "middle")),
                PageEdit::insert("s", divider("x3")), PageEdit::insert("x2", text("x4", "after x2")),
                PageEdit::insert("missing", text("x5", "end")), PageEdit::insert(std::nullopt, text("x6", "top again")),
                PageEdit::insert("x1", text("x1", "taken"))}},
        {"a pasted run after the first line", plainPage, {}, {},
            {PageEdit::setText("a", "one more"), PageEdit::insert("a", text("p1", "1")),
                PageEdit::insert("p1", text("p2", "2")), PageEdit::insert("p2", text("p3", "3")),
                PageEdit::insert("p3", text("p4", "4")), PageEdit::insert("p4", text("p5", "5"))}},
        {"inserts around removals that join text runs", plainPage, {}, {},
            {PageEdit::insert("a", text("x1", "after a")), PageEdit::remove("d"),
                PageEdit::insert("a", text("x2", "after the join")), PageEdit::insert("x2", divider("x3")),
                PageEdit::insert("x3", text("x4", "below the rule")), PageEdit::remove("x3"),
                PageEdit::insert(std::nullopt, text("x5", "top")), PageEdit::remove("s"),
                PageEdit::insert("a", text("x6", "last"))}},
        {"moves among inserts", plainPage, {}, {},
            {PageEdit::move("s", std::nullopt), PageEdit::insert("s", text("x1", "under s")),
                PageEdit::move("a", "c"), PageEdit::insert("a", divider("x2")), PageEdit::move("x1", "missing"),
                PageEdit::move("c", "c"), PageEdit::insert("c", text("x3", "after c")),
                PageEdit::move("x3", std::nullopt), PageEdit::insert("x1", text("x4", "end")),
                PageEdit::move("d", "x4")}},
        {"appends and splits between inserts", plainPage, {}, {},
            {PageEdit::append({text("x1", "appended"), divider("x2"), text("a", "taken")}),
                PageEdit::insert("x1", text("x3", "after x1")),
                PageEdit::split("b", "t", divider("x4"), "wo", "x5"), PageEdit::insert("x5", text("x6", "after x5")),
                PageEdit::remove("x4"), PageEdit::append({text("x7", "last")}),
                PageEdit::insert("x7", text("x8", "very last"))}},
        {"after a remote insert at the same place", plainPage, {PageEdit::insert("a", text("x1", "mine"))},
            {PageEdit::insert("a", text("r1", "theirs")), PageEdit::insert("r1", text("r2", "theirs too")),
                PageEdit::remove("s")},
            {PageEdit::insert("a", text("x2", "between")), PageEdit::insert("x1", text("x3", "after mine")),
                PageEdit::move("r1", std::nullopt), PageEdit::insert("r2", text("x4", "after theirs")),
                PageEdit::remove("d"), PageEdit::insert(std::nullopt, text("x5", "top"))}},
        {"keys missing, invalid and repeated", untidyPage, {}, {},
            {PageEdit::remove("c"), PageEdit::insert("a", text("x1", "after a")),
                PageEdit::insert("b", text("x2", "after b")), PageEdit::move("f", std::nullopt),
                PageEdit::remove("e"), PageEdit::insert(std::nullopt, text("x3", "top")),
                PageEdit::insert("a", divider("x4"))}},
    };
    for (const Case& c : cases) {
        // Each prefix is tried, from no edits to the full list, on a page built anew. The smallest
        // failing n points at the edit where the two ways part: if 4 is the first to fail, it is
        // the fourth edit.
        for (size_t n = 0; n <= c.edits.size(); ++n) {
            const std::span<const PageEdit> edits(c.edits.data(), n);
            PageDocument together = edited(c, edits, true);
            PageDocument alone = edited(c, edits, false);
            EXPECT_EQ(together.blocks(), alone.blocks()) << c.name << ", edits " << n;
            // Different position keys can give the same order of blocks, so equal blocks alone
            // would not prove that both ways chose the same keys.
            EXPECT_EQ(positions(together.document()), positions(alone.document())) << c.name << ", edits " << n;
        }
    }
}
