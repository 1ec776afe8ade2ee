/*
 * Runs the page merges against a real store and checks what is left in the page rows, the queue,
 * the bases and the sent creates. The fixture puts one task in one list, and each test adds known
 * pages with a plain put or fresh ones through putFresh. The merges run inside a store write, as
 * they need an open handle, and results are read back after it commits or throws.
 */
#include "core/sync/PageMerges.h"

#include "core/store/QueueRow.h"
#include "testing/sync/PageFixture.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::queueRow;
using testing::makeTask;
using testing::pageObject;
using testing::pageRow;
using testing::shown;
using testing::textBlock;

QString q(const char* text) { return QString::fromUtf8(text); }

class PageMergesTest : public testing::SyncEngineFixture {
protected:
    void SetUp() override
    {
        put(makeList(q("l1")));
        put(makeTask(q("t1"), q("l1")));
    }

    // A page made here: its create is queued (and sent once).
    void putFresh(const QString& id, const std::vector<PageBlock>& blocks)
    {
        // The page row, its queued create and the recorded send at generation 1 together form the
        // state of a create that is still under way.
        const PageRecord page = pageRow(id, q("t1"), blocks, 0);
        put(page);
        seedPending(EntityType::page, id, PendingKind::create);
        store->recordSentCreate(EntityType::page, id, page.json(), 1);
    }

    void mergeDuplicates()
    {
        store->write([](sql::Handle& h) { PageMerges::mergeDuplicates(h); });
    }

    QStringList pageIDs()
    {
        return ids(q("pages"));
    }

    QStringList blocksOf(const QString& id) { return shown(store->fetch<PageRecord>(id)->body); }
    // Sums three tables, so zero proves that no queue entry, base or sent create is left for the
    // id.
    std::int64_t queueRows(const QString& id)
    {
        return rows(q("pending"), q("entity_id"), id) + rows(q("bases"), q("entity_id"), id)
            + rows(q("sent_creates"), q("entity_id"), id);
    }
};

TEST_F(PageMergesTest, PagesOfOneClassStaySideBySide)
{
    struct Case {
        const char* name;
        bool fresh;
    };
    // Both rows fall into one class in each case, so one of the two class lists is empty and the
    // merge returns before it deletes anything.
    for (const Case& c : {Case{"two known pages", false}, Case{"two fresh pages", true}}) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so leftovers of the previous case would otherwise count as
        // extra pages of the same task.
        testing::clearTables(*store, {"pages", "pending", "sent_creates"});
        for (const QString& id : {q("p1"), q("p2")}) {
            if (c.fresh)
                putFresh(id, {textBlock(id + q("-a"), id)});
            else
                put(pageRow(id, q("t1"), {textBlock(id + q("-a"), id)}));
        }
        mergeDuplicates();
        EXPECT_EQ(pageIDs(), QStringList({"p1", "p2"}));
    }
}

TEST_F(PageMergesTest, AFreshPageFoldsIntoTheKnownOneWhichIsQueuedWithItsOldJSONAsBase)
{
    const PageRecord known = pageRow(q("p-k"), q("t1"), {textBlock(q("a"), q("one"))});
    put(known);
    putFresh(q("p-f"), {textBlock(q("b"), q("mine"))});
    // A child of the task exists while the kept row's plain text is rebuilt, since that text is
    // drawn from the blocks and the task's children together.
    put(SubtaskRecord(q("s1"), 5, q("t1"), q("l1"), q("Sub"), false, q("a0"), std::nullopt));
    mergeDuplicates();

    EXPECT_EQ(pageIDs(), QStringList({"p-k"}));
    EXPECT_EQ(queueRows(q("p-f")), 0);
    // Appending does not add a second text block here: "mine" joins block a after a line break,
    // and the id b disappears.
    EXPECT_EQ(blocksOf(q("p-k")), QStringList({"a=one\nmine"})) << "a leading paragraph joins the closing one";
    EXPECT_TRUE(store->fetch<PageRecord>(q("p-k"))->plainText.contains(q("mine")));
    EXPECT_EQ(queueRow(*store, EntityType::page, q("p-k"))->kind, q("update"));
    EXPECT_EQ(queueRow(*store, EntityType::page, q("p-k"))->generation, 1);
    // The base is the page as it was before the fold, without "mine", so the update can be told
    // apart from it.
    EXPECT_EQ(store->base(EntityType::page, q("p-k")), known.json());

    // The first run left a single page row, so there is nothing to fold and the generation is not
    // raised to 2.
    mergeDuplicates();
    EXPECT_EQ(queueRow(*store, EntityType::page, q("p-k"))->generation, 1) << "a second run finds nothing";
}

TEST_F(PageMergesTest, AFreshPageThatAddsNothingGoesWithoutQueueingTheKeptOne)
{
    struct Case {
        const char* name;
        std::vector<PageBlock> blocks;
        QByteArray brokenBody;
    };
    // Three ways to append nothing: a block that is already present, an empty document and bytes
    // that cannot be read. Each leaves the kept blocks equal before and after.
    const std::vector<Case> cases = {
        {"its blocks are all there", {textBlock(q("a"), q("one"))}, {}},
        {"it is empty", {}, {}},
        {"its body does not open", {}, QByteArrayLiteral("junk")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::clearTables(*store, {"pages", "pending", "sent_creates"});
        put(pageRow(q("p-k"), q("t1"), {textBlock(q("a"), q("one"))}));
        putFresh(q("p-f"), c.blocks);
        // The body is broken directly in the table after the normal setup, so the row still has
        // its queued create and counts as fresh.
        if (!c.brokenBody.isEmpty())
            testing::setColumn(*store, q("pages"), q("p-f"), q("body"), c.brokenBody);
        mergeDuplicates();
        EXPECT_EQ(pageIDs(), QStringList({"p-k"}));
        EXPECT_EQ(queueRows(q("p-f")), 0);
        // Zero rows for the kept page shows that neither an update nor a base was written for it.
        EXPECT_EQ(queueRows(q("p-k")), 0);
    }
}

TEST_F(PageMergesTest, TheLowestKnownIdSurvivesAndFreshPagesAreAppendedInIdOrder)
{
    // This fresh id sorts before the known one, yet the known page must survive: class decides
    // first, and id order only chooses within a class.
    putFresh(q("p0-fresh"), {textBlock(q("f0"), q("zero"))});
    put(pageRow(q("p1-known"), q("t1"), {textBlock(q("a"), q("one"))}));
    putFresh(q("p2-fresh"), {PageBlock::divider(q("f2"))});
    mergeDuplicates();
    EXPECT_EQ(pageIDs(), QStringList({"p1-known"}));
    const QStringList blocks = blocksOf(q("p1-known"));
    // Three source blocks become two: "zero" joins "one" in the first block, and the divider f2
    // stays a block of its own.
    ASSERT_EQ(blocks.size(), 2) << "the leading paragraph joins the closing one";
    EXPECT_TRUE(blocks.front().contains(q("zero")));
    EXPECT_EQ(blocks.back(), q("f2="));
}

TEST_F(PageMergesTest, AKeptPageWithAQueuedUpdateKeepsItsPlaceAndBase)
{
    put(pageRow(q("p-k"), q("t1"), {textBlock(q("a"), q("one"))}));
    // Another entry is queued first so that the kept page gets place 2, which makes a lost or
    // renewed place visible.
    seedPending(EntityType::page, q("p-other"), PendingKind::update);
    seedPending(EntityType::page, q("p-k"), PendingKind::update);
    // This base differs from the page's own JSON on purpose, so a base overwritten by the merge
    // would show up in the last check.
    const JSONValue::Object base = *JSONValue::object({{"id", "p-k"}, {"revision", 3}}).objectValue();
    seedBase(EntityType::page, q("p-k"), base);
    putFresh(q("p-f"), {textBlock(q("b"), q("two"))});
    mergeDuplicates();
    const auto row = queueRow(*store, EntityType::page, q("p-k"));
    EXPECT_EQ(row->kind, q("update"));
    // Seeding gave generation 1 and the merge raised it to 2, while the entry's place in the queue
    // stayed 2.
    EXPECT_EQ(row->generation, 2);
    EXPECT_EQ(row->seq, 2);
    EXPECT_EQ(store->base(EntityType::page, q("p-k")), base);
}

TEST_F(PageMergesTest, AKeptPageThatDoesNotOpenRollsTheWholeWriteBack)
{
    PageRecord known = pageRow(q("p-k"), q("t1"), {});
    // A broken kept body is not treated like a broken fresh one: opening it throws, because there
    // is no document to append to.
    known.body = QByteArrayLiteral("junk");
    put(known);
    putFresh(q("p-f"), {textBlock(q("b"), q("two"))});
    EXPECT_THROW(store->write([](sql::Handle& h) {
        // An unrelated change in the same write shows that the rollback covers the caller's own
        // work too, not just the merge steps.
        testing::setColumn(h, q("tasks"), q("t1"), q("title"), q("changed"));
        PageMerges::mergeDuplicates(h);
    }), TfError);
    EXPECT_EQ(pageIDs(), QStringList({"p-f", "p-k"}));
    EXPECT_EQ(store->fetch<TaskRecord>(q("t1"))->title, q("To-do t1"));
}

TEST_F(PageMergesTest, AServerCopyMergesIntoTheLocalPageAndBecomesItsBase)
{
    const PageRecord local = pageRow(q("p1"), q("t1"),
                                     {textBlock(q("a"), q("one")), textBlock(q("b"), q("two")),
                                      PageBlock::child(PageBlock::Kind::subtask, q("s1"), q("k"))});
    put(local);
    seedPending(EntityType::page, q("p1"), PendingKind::update);
    // Both documents open from the same bytes and then change different blocks, so they are two
    // concurrent edits with a common history. The merge must keep both, giving "ONE" for a and
    // "TWO" for b.
    PageDocument mine = PageDocument::fromBytes(local.body);
    PageDocument theirs = PageDocument::fromBytes(local.body);
    mine.apply(PageEdit::setText(q("a"), q("ONE")));
    theirs.apply(PageEdit::setText(q("b"), q("TWO")));
    PageRecord stored = local;
    stored.body = mine.save();
    store->write([&](sql::Handle& h) { Store::updateRow(stored, h); });
    // The subtask is stored after the page, so its title can only reach the plain text if the
    // merge reads the children afresh.
    put(SubtaskRecord(q("s1"), 5, q("t1"), q("l1"), q("Sub"), false, q("a0"), std::nullopt));
    PageRecord server = local;
    server.revision = 9;
    server.body = theirs.save();

    store->write([&](sql::Handle& h) { PageMerges::mergeServer(pageObject(server), stored, h); });
    const PageRecord merged = *store->fetch<PageRecord>(q("p1"));
    EXPECT_EQ(shown(merged.body), QStringList({"a=ONE", "b=TWO", "k>s1"}));
    EXPECT_EQ(merged.revision, 9);
    // The author still matches the local row, as the merge copies that row and replaces only its
    // body, plain text and revision.
    EXPECT_EQ(merged.createdByID, local.createdByID);
    EXPECT_TRUE(merged.plainText.contains(q("TWO")));
    EXPECT_TRUE(merged.plainText.contains(q("Sub"))) << "the to-do's current children count";
    EXPECT_EQ(store->base(EntityType::page, q("p1")), *pageObject(server).objectValue());
    EXPECT_EQ(queueRow(*store, EntityType::page, q("p1"))->generation, 1) << "the queued change is not touched";

    JSONValue::Object undecodable = *pageObject(server).objectValue();
    // Without this field the object does not decode, so the call throws and the row keeps revision
    // 9 from the first merge.
    undecodable.erase(q("plain_text"));
    EXPECT_THROW(store->write([&](sql::Handle& h) { PageMerges::mergeServer(JSONValue(undecodable), merged, h); }),
                 TfError);
    EXPECT_EQ(store->fetch<PageRecord>(q("p1"))->revision, 9);
}

TEST_F(PageMergesTest, ARefusedCreateGoesOnlyWhenThePageDidNotChangeSinceItWasSent)
{
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        bool rowStays;
        std::optional<QString> kindAfter;
    };
    // putFresh queues generation 1, and seeding again raises it. The first case therefore still
    // matches the sent generation, and the other two do not.
    const std::vector<Case> cases = {
        {"unchanged", [] {}, false, std::nullopt},
        {"changed since", [&] { seedPending(EntityType::page, q("p-f"), PendingKind::create); }, true, q("create")},
        {"deleted since", [&] { seedPending(EntityType::page, q("p-f"), PendingKind::delete_); }, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::clearTables(*store, {"pages", "pending", "sent_creates"});
        putFresh(q("p-f"), {textBlock(q("b"), q("two"))});
        c.meanwhile();
        const Pending pushed{EntityType::page, q("p-f"), PendingKind::create, 1};
        store->write([&](sql::Handle& h) { PageMerges::revertCreate(pushed, 1, h); });
        EXPECT_EQ(pageIDs(), c.rowStays ? QStringList({"p-f"}) : QStringList());
        const auto row = queueRow(*store, EntityType::page, q("p-f"));
        EXPECT_EQ(row ? std::optional(row->kind) : std::nullopt, c.kindAfter);
        // The record of the sent body must be gone in all three cases, whichever branch was taken.
        EXPECT_FALSE(store->read([](sql::Handle& h) { return Store::sentCreate(EntityType::page, q("p-f"), h); }));
    }
}

} // namespace
} // namespace tf
