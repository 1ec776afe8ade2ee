/*
 * Checks the page reads on a task with two subtasks, first without a page and then with pages
 * whose blocks place some, none or all but one of the children. It also pins which row counts as
 * the task's page, how a broken body reads, and how a page record travels as JSON.
 */
#include "core/sync/PageReads.h"

#include "testing/sync/PageFixture.h"
#include "testing/sync/SyncEngineFixture.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;
using testing::pageRow;
using testing::shown;
using testing::textBlock;
using Kind = PageBlock::Kind;

class PageReadsTest : public testing::SyncEngineFixture {
protected:
    void SetUp() override
    {
        put(makeList(QStringLiteral("l1")));
        put(makeTask(QStringLiteral("t1"), QStringLiteral("l1")));
        // Stored in the reverse of their order keys, a2 before a1, so a result that followed
        // insertion order would put s-b first and fail.
        put(SubtaskRecord(QStringLiteral("s-b"), 5, QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("B"),
                          false, QStringLiteral("a2"), std::nullopt));
        put(SubtaskRecord(QStringLiteral("s-a"), 5, QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("A"),
                          false, QStringLiteral("a1"), std::nullopt));
    }

    QStringList unplacedIDs()
    {
        // Keeps the order of the returned children, because the tests check the order as well as
        // the set.
        QStringList ids;
        for (const PageChild& child : PageReads::unplacedChildren(*store, QStringLiteral("t1")))
            ids.append(child.id());
        return ids;
    }
};

TEST_F(PageReadsTest, AToDoWithoutAPageShowsEveryChildUnplacedThenTheEndRow)
{
    EXPECT_FALSE(PageReads::page(*store, QStringLiteral("t1")));
    EXPECT_EQ(unplacedIDs(), QStringList({"s-a", "s-b"})) << "in the children's page order";
    const std::vector<PageDrawn> rows = PageReads::drawPage(*store, QStringLiteral("t1"));
    // Two unplaced subtasks plus the closing end row make three.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<PageDrawn::End>(rows.back().row));
    EXPECT_EQ(PageReads::pageChildren(*store, QStringLiteral("t1")).subtasks.size(), 2u);
}

TEST_F(PageReadsTest, TheLowestPageIdInByteOrderIsTheToDosPageWhicheverWasWrittenLast)
{
    put(pageRow(QStringLiteral("p-b"), QStringLiteral("t1"), {textBlock(QStringLiteral("x"), QStringLiteral("B"))}));
    // The expected page is written second of three, so neither the first nor the last write wins
    // by chance.
    put(pageRow(QStringLiteral("P-z"), QStringLiteral("t1"), {textBlock(QStringLiteral("y"), QStringLiteral("Z"))}));
    put(pageRow(QStringLiteral("p-a"), QStringLiteral("t1"), {textBlock(QStringLiteral("z"), QStringLiteral("A"))}));
    // "P" (0x50) sorts before "p" (0x70) in bytes, though not in a caseless order.
    EXPECT_EQ(PageReads::page(*store, QStringLiteral("t1"))->id, QStringLiteral("P-z"));
    const std::vector<PageDrawn> rows = PageReads::drawPage(*store, QStringLiteral("t1"));
    // The drawn text is "Z", which shows that drawing picks the same row as the page read does.
    EXPECT_EQ(std::get<PageDrawn::Text>(rows.front().row).block.text, QStringLiteral("Z"));
}

TEST_F(PageReadsTest, AChildIsUnplacedUntilABlockShowsItAndAgainOnceThatBlockIsGone)
{
    put(pageRow(QStringLiteral("p1"), QStringLiteral("t1"),
                {textBlock(QStringLiteral("x"), QStringLiteral("Hi")),
                 PageBlock::child(Kind::subtask, QStringLiteral("S-B"), QStringLiteral("b1"))}));
    EXPECT_EQ(unplacedIDs(), QStringList({"s-a"})) << "a ref in other letter case still places its child";

    store->write([&](sql::Handle& h) {
        PageRecord page = *Store::find<PageRecord>(QStringLiteral("p1"), h);
        // Only the body is replaced and the subtask row is untouched, so s-b comes back as
        // unplaced purely because its block is gone.
        page.body = testing::pageBody({textBlock(QStringLiteral("x"), QStringLiteral("Hi"))});
        Store::updateRow(page, h);
    });
    EXPECT_EQ(unplacedIDs(), QStringList({"s-a", "s-b"}));
}

TEST_F(PageReadsTest, ABodyThatDoesNotOpenReadsAsAnEmptyPageWithoutAnError)
{
    PageRecord broken = pageRow(QStringLiteral("p1"), QStringLiteral("t1"), {});
    broken.body = QByteArrayLiteral("not a saved document");
    put(broken);
    EXPECT_TRUE(PageBase::blocksOf(broken.body).empty());
    // Both ways of opening a body must agree that unreadable bytes mean no blocks.
    EXPECT_TRUE((PageBase{broken.id, broken.body}.blocks().empty()));
    EXPECT_EQ(unplacedIDs(), QStringList({"s-a", "s-b"}));
    // Same count as for a task without a page: two children and the end row.
    EXPECT_EQ(PageReads::drawPage(*store, QStringLiteral("t1")).size(), 3u);

    // Written at the end of an empty page: the unplaced children first, then the text.
    const PageWriting writing = PageReads::endOfPageWriting(*store, QStringLiteral("t1"), QStringLiteral("Hello"), clock);
    ASSERT_EQ(writing.edits.size(), 1u);
    const auto& append = std::get<PageEdit::Append>(writing.edits.front().operation);
    // Block ids are newly made on each run, so the expected strings are built from the ids in the
    // result and only the child refs are fixed.
    EXPECT_EQ(shown(append.blocks).mid(0, 2), QStringList({append.blocks[0].id + ">s-a", append.blocks[1].id + ">s-b"}));
    EXPECT_EQ(append.blocks.back().text, QStringLiteral("Hello"));
}

TEST_F(PageReadsTest, APageMadeHereTravelsWithRevisionZeroNoTimesAndItsBodyInBase64)
{
    // The bytes 01 FF are not valid UTF-8, so they survive only if the body is encoded as binary.
    // Their sixteen bits split into 0, 31 and 60, which Base64 writes as "Af8" plus one padding
    // sign.
    const PageRecord page(QStringLiteral("p1"), 0, QStringLiteral("t1"), QStringLiteral("l1"), QByteArray("\x01\xff", 2),
                          QStringLiteral("Hi"), QStringLiteral("u-me"));
    const JSONValue::Object json = page.json();
    EXPECT_EQ(json.at(QStringLiteral("revision")), JSONValue(0));
    EXPECT_FALSE(json.contains(QStringLiteral("created_at")));
    EXPECT_FALSE(json.contains(QStringLiteral("updated_at")));
    EXPECT_EQ(json.at(QStringLiteral("body")), JSONValue(QStringLiteral("Af8=")));

    JSONValue::Object server = json;
    // A null author is allowed and decodes to no value, whereas the missing plain text below is an
    // error.
    server[QStringLiteral("created_by_id")] = JSONValue();
    EXPECT_FALSE(PageRecord::decode(JSONValue(server)).createdByID);
    server.erase(QStringLiteral("plain_text"));
    EXPECT_THROW(PageRecord::decode(JSONValue(server)), TfError);
}

} // namespace
} // namespace tf
