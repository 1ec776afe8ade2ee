/*
 * Runs page changes against a local store and checks three things: the stored blocks, the queue of
 * pending changes, and the base or changes handed back. The fixture sets up one to-do without a
 * page, and tests that need one put it in place directly, which queues nothing. Where nothing may
 * be written, everything() is taken before the call and compared after it. The last two tests run
 * the change beside the event loop, one of them against a live change that lands at the same time.
 */
#include "core/sync/PageEdits.h"

#include "platform/async/Blocking.h"
#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/PageFixture.h"
#include "testing/sync/SampleIds.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace tf {
namespace {

using testing::kMe;
using testing::makeList;
using testing::makeTask;
using testing::pageBody;
using testing::pageRow;
using testing::shown;
using testing::textBlock;
using Kind = PageBlock::Kind;

using testing::kTask;

// Blocks are compared in the short form that shown() gives: "a=one" for text with its block id,
// and an ending of ">" plus the child's id for a block that shows a child.
class PageEditsTest : public testing::LocalEditFixture {
protected:
    void SetUp() override
    {
        // The base class goes first: the put() calls below need what it sets up.
        LocalEditFixture::SetUp();
        put(makeList(QStringLiteral("l1")));
        put(makeList(QStringLiteral("l2")));
        // The to-do sits in the second list, so a page that took just any list instead of the
        // to-do's own would be noticed.
        put(makeTask(kTask, QStringLiteral("l2")));
    }

    // A page the server knows, blocks a="one" and b="two".
    PageRecord putKnownPage()
    {
        // Tests refer to these ids and texts directly: edits name "a" and "b", and the expected
        // lists start from "one" and "two".
        const PageRecord page = pageRow(QStringLiteral("p1"), kTask,
                                        {textBlock(QStringLiteral("a"), QStringLiteral("one")),
                                         textBlock(QStringLiteral("b"), QStringLiteral("two"))});
        put(page);
        return page;
    }

    // Only for use while the to-do has a page, as the result of the read is dereferenced
    // unchecked.
    QStringList stored() { return shown(PageReads::page(*store, kTask)->body); }
};

TEST_F(PageEditsTest, AToDoGetsItsPageAtItsFirstContentNeverForBlankText)
{
    // The three cases take the blank check apart: no words and no style makes no page, a style
    // alone is enough, and so is a divider, which does not count as blank.
    struct Case {
        const char* name;
        PageBlock block;
        bool creates;
    };
    const std::vector<Case> cases = {
        {"blank text", textBlock(QStringLiteral("b"), QStringLiteral("  \n")), false},
        {"a styled empty line", PageBlock(QStringLiteral("b"), Kind::text, QString(), PageBlock::Style::bullet), true},
        {"a divider", PageBlock::divider(QStringLiteral("d")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the page made for the bullet would still be there for the divider, which
        // would then be an update instead of a create.
        testing::clearTables(*store, {"pages", "pending"});
        const std::optional<PageRecord> made =
            pages().editPage(kTask, {PageEdit::insert(std::nullopt, c.block)});
        ASSERT_EQ(made.has_value(), c.creates);
        // Exactly one queued row for a new page, and none when the text was blank.
        EXPECT_EQ(pendingCount(), c.creates ? 1 : 0);
        if (!made)
            continue;
        EXPECT_EQ(made->id.size(), 36);
        // Index 14 is the version digit of a UUID in text form: eight digits, a hyphen, four
        // digits and a hyphen come before it. Version 7 ids begin with a timestamp.
        EXPECT_EQ(made->id.at(14), QLatin1Char('7')) << "a time-ordered id";
        EXPECT_EQ(made->revision, 0);
        EXPECT_EQ(made->listID, QStringLiteral("l2")) << "the to-do's list";
        EXPECT_EQ(made->createdByID, kMe);
        EXPECT_FALSE(made->createdAt);
        EXPECT_EQ(queued(EntityType::page, made->id)->kind, QStringLiteral("create"));
        // A base records the page before its first local change; a page that was made locally has
        // no such earlier state.
        EXPECT_FALSE(store->base(EntityType::page, made->id));
    }
}

TEST_F(PageEditsTest, AChangeThatLeavesTheBlocksAsTheyWereWritesAndQueuesNothing)
{
    const PageRecord page = putKnownPage();
    const std::optional<PageBase> base = pages().pageBase(kTask);
    // Taken once, before both cases: the second is also compared with the untouched store, so a
    // write in the first would show up again.
    const QString before = everything();
    struct Case {
        const char* name;
        std::vector<PageEdit> edits;
    };
    // The second case does apply an edit, but the blocks come out equal, and that comparison
    // decides whether anything is written.
    for (const Case& c : std::vector<Case>{
             {"no edits", {}},
             {"the same text again", {PageEdit::setText(QStringLiteral("a"), QStringLiteral("one"))}},
         }) {
        SCOPED_TRACE(c.name);
        const PageEdits::PageChange result = pages().changePage(kTask, base, c.edits);
        // A base comes back although nothing was stored, so the editor can go on from it.
        ASSERT_TRUE(result.base);
        EXPECT_EQ(result.base->pageID, page.id);
        EXPECT_TRUE(result.changes.isEmpty());
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(PageEditsTest, TwoEditorsFromOneBaseEachKeepTheirOwnLineWhileThePageHoldsBoth)
{
    putKnownPage();
    const std::optional<PageBase> start = pages().pageBase(kTask);
    // The two calls take different paths. The first base still equals the stored body, so its
    // edited document becomes the page. By the second call the page has moved on, so the edits
    // made on the old body are merged in.
    const PageEdits::PageChange first =
        pages().changePage(kTask, start, {PageEdit::setText(QStringLiteral("a"), QStringLiteral("ONE"))});
    const std::optional<PageBase> second =
        pages().editPage(kTask, start, {PageEdit::setText(QStringLiteral("b"), QStringLiteral("TWO"))});

    EXPECT_EQ(stored(), QStringList({"a=ONE", "b=TWO"}));
    // Neither base shows the other editor's text: each editor goes on from what it has on screen,
    // and the page alone holds both.
    EXPECT_EQ(shown(first.base->body), QStringList({"a=ONE", "b=two"}));
    EXPECT_EQ(shown(second->body), QStringList({"a=one", "b=TWO"}));
    EXPECT_FALSE(first.changes.isEmpty());
    EXPECT_EQ(PageReads::page(*store, kTask)->plainText, QStringLiteral("ONE\nTWO"));
    const auto row = queued(EntityType::page, QStringLiteral("p1"));
    EXPECT_EQ(row->kind, QStringLiteral("update"));
    // Both changes share one queued update, whose generation has gone up to 2.
    EXPECT_EQ(row->generation, 2);
    // The base keeps the body as base64 text, so it is decoded before the blocks can be compared.
    EXPECT_EQ(shown(QByteArray::fromBase64(
                  store->base(EntityType::page, QStringLiteral("p1"))->at(QStringLiteral("body")).stringValue()->toLatin1())),
              QStringList({"a=one", "b=two"}))
        << "the base is the page before its first local change";

    // The changes handed back bring another copy of the old page up to date.
    PageDocument other = PageDocument::fromBytes(start->body);
    // Only the first change is applied, so "b" stays "two" although the stored page already has
    // "TWO".
    other.applyChanges(first.changes);
    EXPECT_EQ(shown(other.blocks()), QStringList({"a=ONE", "b=two"}));
}

TEST_F(PageEditsTest, ABaseOfAnotherPageIsAppendedAndABaseWhosePageWentBecomesANewPage)
{
    putKnownPage();
    // The id differs from p1, so the page shares no line with this base and the blocks are
    // appended. One known id, one new text and one blank text cover what happens to each kind.
    const PageBase foreign{QStringLiteral("p-old"),
                           pageBody({textBlock(QStringLiteral("a"), QStringLiteral("one")),
                                     textBlock(QStringLiteral("c"), QStringLiteral("three")),
                                     textBlock(QStringLiteral("e"), QStringLiteral(" "))})};
    // No edits at all: bringing in the base is enough to change the page.
    const std::optional<PageBase> appended = pages().editPage(kTask, foreign, {});
    EXPECT_EQ(stored(), QStringList({"a=one", "b=two\nthree"}))
        << "known ids and blank text are left out, a leading paragraph joins the closing one";
    EXPECT_EQ(appended->pageID, QStringLiteral("p1"));
    // After an append the base handed back is the whole stored page, unlike after a merge.
    EXPECT_EQ(shown(appended->body), stored());

    // The page goes while the editor still holds its base, and the queue goes too, so the row
    // found below can only come from the new page.
    testing::clearTables(*store, {"pages", "pending"});
    const std::optional<PageBase> renewed =
        pages().editPage(kTask, appended, {PageEdit::setText(QStringLiteral("a"), QStringLiteral("uno"))});
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed->pageID, QStringLiteral("p1"));
    // The text that was not edited comes from the base: "b" is there although its page was gone
    // from the store.
    EXPECT_EQ(stored(), QStringList({"a=uno", "b=two\nthree"}));
    EXPECT_EQ(queued(EntityType::page, renewed->pageID)->kind, QStringLiteral("create"));
}

TEST_F(PageEditsTest, FailuresWriteNothing)
{
    PageRecord broken = pageRow(QStringLiteral("p-broken"), QStringLiteral("t-broken"), {});
    // Replaces the valid empty body, so the row is found but its document cannot be opened.
    broken.body = QByteArrayLiteral("garbage");
    put(makeTask(QStringLiteral("t-broken"), QStringLiteral("l1")));
    put(broken);
    putKnownPage();
    const QString before = everything();
    const std::vector<PageEdit> edit = {PageEdit::setText(QStringLiteral("a"), QStringLiteral("x"))};
    struct Case {
        const char* name;
        std::function<void()> operation;
    };
    // In the first case the unreadable bytes come from the store, in the second from the caller.
    // Both have to throw instead of going on with an empty page, which would replace the stored
    // text.
    const std::vector<Case> cases = {
        {"a stored body that does not open", [&] { pages().editPage(QStringLiteral("t-broken"), edit); }},
        {"a base body that does not open",
         [&] { pages().editPage(kTask, PageBase{QStringLiteral("p1"), QByteArrayLiteral("??")}, edit); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.operation(), TfError);
        EXPECT_EQ(everything(), before);
    }
    // The unknown to-do is noticed before its page is looked for, so the error names the to-do.
    EXPECT_EQ(failure([&] { pages().editPage(QStringLiteral("t-none"), edit); }),
              EngineError::notFound(QStringLiteral("t-none")));
    EXPECT_EQ(failure([&] { pages().deletePage(QStringLiteral("p-none")); }),
              EngineError::notFound(QStringLiteral("p-none")));
    EXPECT_EQ(everything(), before);
}

TEST_F(PageEditsTest, ANewPageOverTheLimitIsRefusedWhileAStoredOneOverItCanStillChange)
{
    // Random ideographs barely compress: about 1.8 bytes each keep the body over 2,000,000 bytes.
    QRandomGenerator random(38);
    QString big(1250000, QLatin1Char(' '));
    for (QChar& letter : big)
        letter = QChar(char16_t(0x4E00 + random.bounded(20000u)));
    const QByteArray bigBody = pageBody({textBlock(QStringLiteral("x"), big)});

    // A base whose page is gone becomes a new page, and that is measured.
    EXPECT_EQ(failure([&] { pages().editPage(kTask, PageBase{QStringLiteral("p-gone"), bigBody}, {}); }),
              EngineError::invalid(QStringLiteral("That page is too long (at most 2,000,000).")));
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_FALSE(PageReads::page(*store, kTask));

    // Put in place directly, so this body is over the limit without having been measured as a new
    // page.
    PageRecord stored = pageRow(QStringLiteral("p-big"), kTask, {});
    stored.body = bigBody;
    put(stored);
    // One more character keeps the body over the limit, yet the change has to go through and be
    // queued as an update.
    pages().editPage(kTask, {PageEdit::insert(QStringLiteral("x"), textBlock(QStringLiteral("y"), QStringLiteral("!")))});
    EXPECT_EQ(queued(EntityType::page, QStringLiteral("p-big"))->kind, QStringLiteral("update"));
}

TEST_F(PageEditsTest, DeletingAChildTakesTheBlocksThatShowItWhateverTheLetterCase)
{
    // The record's id is in lower case, while the block below names it in upper case.
    put(LinkRecord(QStringLiteral("lnk-1"), 5, kTask, QStringLiteral("l2"), QStringLiteral("https://x.org"),
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("a0"),
                   std::nullopt));
    put(pageRow(QStringLiteral("p1"), kTask,
                {textBlock(QStringLiteral("a"), QStringLiteral("one")),
                 PageBlock::child(Kind::link, QStringLiteral("LNK-1"), QStringLiteral("k1")),
                 PageBlock::divider(QStringLiteral("d"))}));
    const QString before = everything();
    // Both ids belong to blocks that are on the page, so it is the kind, not a missing block, that
    // makes these calls do nothing.
    pages().deletePageChild(kTask, Kind::divider, QStringLiteral("d"));
    pages().deletePageChild(kTask, Kind::text, QStringLiteral("a"));
    EXPECT_EQ(everything(), before) << "text and dividers are no child records";

    // The record is looked up before the page, so an unknown child fails without any block being
    // touched.
    EXPECT_EQ(failure([&] { pages().deletePageChild(kTask, Kind::subtask, QStringLiteral("s-none")); }),
              EngineError::notFound(QStringLiteral("s-none")));
    EXPECT_EQ(everything(), before);

    pages().deletePageChild(kTask, Kind::link, QStringLiteral("lnk-1"));
    EXPECT_FALSE(store->fetch<LinkRecord>(QStringLiteral("lnk-1")));
    EXPECT_EQ(queued(EntityType::link, QStringLiteral("lnk-1"))->kind, QStringLiteral("delete"));
    // The block between the text and the divider is gone, and its neighbours stay as they were.
    EXPECT_EQ(stored(), QStringList({"a=one", "d="}));
}

TEST_F(PageEditsTest, SubtasksAddedOnThePageGetTheirBlockAtTheEndAndPlacingTwiceWritesNothing)
{
    putKnownPage();
    // The spaces around the title check that it is trimmed on the way into the store.
    const SubtaskRecord made = pages().addSubtaskOnPage(kTask, QStringLiteral("  Milk "), true);
    EXPECT_EQ(made.title, QStringLiteral("Milk"));
    EXPECT_TRUE(made.completed);
    const QStringList blocks = stored();
    ASSERT_EQ(blocks.size(), 3);
    // The block has to name the new record, not just be a third block.
    EXPECT_TRUE(blocks.back().endsWith(QLatin1Char('>') + made.id));

    const QString before = everything();
    // The subtask has its block by now, so a second placing finds no child left over and makes no
    // edit.
    pages().placeAtEndOfPage(kTask);
    EXPECT_EQ(everything(), before);
}

TEST_F(PageEditsTest, WrittenTextStoresItsRowsFirstAndAFailingRowLeavesThePageAsItWas)
{
    putKnownPage();
    // One line for each kind of row: a ticked item becomes a completed subtask, and a bare address
    // becomes a link.
    pages().writeAtEndOfPage(kTask, QStringLiteral("- [x] Call Ann\nhttps://example.org/a"));
    ASSERT_EQ(store->subtasks(kTask).size(), 1u);
    EXPECT_TRUE(store->subtasks(kTask).front().completed);
    ASSERT_EQ(store->links(kTask).size(), 1u);
    const QStringList blocks = stored();
    // Index 2 is the first block after "a" and "b". Its part before ">" is joined with the
    // subtask's id and has to give a block on the page again, so that block shows the subtask.
    EXPECT_TRUE(blocks.contains(blocks.at(2).section(QLatin1Char('>'), 0, 0) + QLatin1Char('>')
                                + store->subtasks(kTask).front().id));

    PageWriting writing;
    // The good row comes first on purpose: it shows that a later failure does not take back what
    // is already stored.
    writing.rows = {PageWriting::Subtask{QStringLiteral("s-new"), QStringLiteral("Buy"), false},
                    PageWriting::Link{QStringLiteral("l-bad"), QStringLiteral("no address")}};
    const QStringList pageBefore = stored();
    EXPECT_EQ(failure([&] { pages().makeRows(writing, kTask); }),
              EngineError::invalid(QStringLiteral("That isn't an address (it needs https:, message:, mailto:\u2026)")));
    EXPECT_TRUE(store->fetch<SubtaskRecord>(QStringLiteral("s-new"))) << "the rows before the failing one stay";
    EXPECT_EQ(stored(), pageBefore);

    writing.rows = {PageWriting::Subtask{QStringLiteral("s-blank"), QStringLiteral(" \n"), false}};
    EXPECT_EQ(failure([&] { pages().makeRows(writing, kTask); }),
              EngineError::invalid(QStringLiteral("A subtask needs a title")));
    // The address is stored without its spaces, and the returned list holds the id that the
    // writing gave.
    writing.rows = {PageWriting::Link{QStringLiteral("l-ok"), QStringLiteral(" https://ok.org ")}};
    EXPECT_EQ(pages().makeRows(writing, kTask), QStringList({"l-ok"}));
    EXPECT_EQ(store->fetch<LinkRecord>(QStringLiteral("l-ok"))->url, QStringLiteral("https://ok.org"));
}

TEST_F(PageEditsTest, LiveChangesFromAnotherDeviceMergeWithoutBeingQueued)
{
    const PageRecord page = putKnownPage();
    PageDocument theirs = PageDocument::fromBytes(page.body);
    // Read before the edit, so the changes sent below hold the new text of "b" and not the whole
    // page.
    const crdt::Heads heads = theirs.heads();
    theirs.apply(PageEdit::setText(QStringLiteral("b"), QStringLiteral("deux")));
    const std::vector<PageBlock> blocks = pages().mergeLivePageChanges(page.id, theirs.changes(heads));
    EXPECT_EQ(shown(blocks), QStringList({"a=one", "b=deux"}));
    EXPECT_EQ(stored(), QStringList({"a=one", "b=deux"}));
    EXPECT_EQ(PageReads::page(*store, kTask)->plainText, QStringLiteral("one\ndeux"));
    // The change came from elsewhere, so it must not go into the queue, and it must not count as a
    // first local change either, which would leave a base behind.
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_FALSE(store->base(EntityType::page, page.id));

    EXPECT_EQ(failure([&] { pages().mergeLivePageChanges(QStringLiteral("p-none"), {}); }),
              EngineError::notFound(QStringLiteral("p-none")));
    const QString before = everything();
    // The failure happens inside the write, after the page was found, and still the row has to
    // stay as it was.
    EXPECT_THROW(pages().mergeLivePageChanges(page.id, QByteArrayLiteral("junk")), TfError);
    EXPECT_EQ(everything(), before);
}

// The change runs beside the event loop while another device's change is
// merged into the stored page: neither overwrites the other, whichever
// commits first.
TEST_F(PageEditsTest, AChangeMadeAsideKeepsALiveChangeThatLandsMeanwhile)
{
    const PageRecord page = putKnownPage();
    // Which commit comes first is up to the threads, so several rounds give both orders a chance.
    // The round number in the texts makes every round a real change.
    for (int round = 0; round < 5; ++round) {
        const QString mine = QStringLiteral("mine %1").arg(round);
        const QString theirs = QStringLiteral("theirs %1").arg(round);
        const std::optional<PageBase> start = pages().pageBase(kTask);
        PageDocument other = PageDocument::fromBytes(start->body);
        const crdt::Heads heads = other.heads();
        other.apply(PageEdit::setText(QStringLiteral("b"), theirs));

        // The task starts to run when it is called, so the work may already be under way when the
        // live change below is merged.
        QCoro::Task<PageEdits::PageChange> saving =
            pages().changePageAside(kTask, start, {PageEdit::setText(QStringLiteral("a"), mine)});
        pages().mergeLivePageChanges(page.id, other.changes(heads));
        const PageEdits::PageChange change = blockOn(std::move(saving));

        // Holds for either order. If the live change lands first, the edits are merged into the
        // page it left; if it lands second, it is applied to the page with the edits in it.
        EXPECT_EQ(stored(), QStringList({"a=" + mine, "b=" + theirs})) << round;
        EXPECT_EQ(PageReads::page(*store, kTask)->plainText, mine + QLatin1Char('\n') + theirs) << round;
        ASSERT_TRUE(change.base) << round;
        EXPECT_EQ(shown(change.base->body).front(), "a=" + mine) << round;
    }
}

TEST_F(PageEditsTest, AChangeMadeAsideThrowsTheEnginesErrorAsItIs)
{
    putKnownPage();
    const std::optional<PageBase> start = pages().pageBase(kTask);
    // The error is thrown on a worker thread and must arrive here with its own type and contents,
    // not wrapped in another exception.
    EXPECT_EQ(failure([&] {
        blockOn(pages().changePageAside(QStringLiteral("t-none"), start, {PageEdit::setText(QStringLiteral("a"), {})}));
    }), EngineError::notFound(QStringLiteral("t-none")));
}

} // namespace
} // namespace tf
