/*
 * Runs the link edits against a local store and checks both the stored row and the queued change.
 * Every test starts from one list holding one to-do, with links added through the edits or put
 * straight into the store. Refused edits are checked by comparing everything() before and after,
 * so a half-done write would show.
 */
#include "core/sync/LinkEdits.h"

#include "testing/sync/LocalEditFixture.h"
#include "testing/sync/SampleIds.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;
using testing::QueueRow;

using testing::kList;
using testing::kTask;
// The same text as the refusal in addLink; the expected errors are built from it, so the two have
// to change together.
const QString kNotAnAddress = QStringLiteral("That isn't an address (it needs https:, message:, mailto:\u2026)");

class LinkEditsTest : public testing::LocalEditFixture {
protected:
    void SetUp() override
    {
        LocalEditFixture::SetUp();
        put(makeList(kList));
        putTask(kTask, kList, QStringLiteral("a0"));
    }

    // Puts the row in through the fixture and not through addLink, so the tests below can expect a
    // later edit to queue as an update, not a create.
    LinkRecord putLink(const QString& id, const QString& url, const QString& position = QStringLiteral("a0"))
    {
        const LinkRecord link(id, 5, kTask, kList, url, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt, position, kMe);
        put(link);
        return link;
    }

    // The fetched value is used unchecked, so the link must exist; a test for a removed link asks
    // the store itself.
    LinkRecord link(const QString& id) { return *store->fetch<LinkRecord>(id); }

    // The id defaults to k1, so a second successful add in the same test has to pass its own.
    LinkRecord add(const QString& url, const LinkEdits::NewLink& facts = {}, const QString& id = QStringLiteral("k1"))
    {
        return links().addLink(kTask, url, facts, id);
    }
};

TEST_F(LinkEditsTest, AddTrimsTheAddressAndOptionalFactsAndGoesLast)
{
    // The five values follow the field order of NewLink: title, description, image, site name,
    // snapshot file. The description is only blanks and so ends up absent, while the file id keeps
    // its surrounding spaces.
    const LinkRecord first = add(QStringLiteral(" \nhttps://example.org/a \t"),
                                 {QStringLiteral("  Title "), QStringLiteral(" \n "), std::nullopt,
                                  QStringLiteral("Site\n"), QStringLiteral(" file-1 ")});
    EXPECT_EQ(first, LinkRecord(QStringLiteral("k1"), 0, kTask, kList, QStringLiteral("https://example.org/a"),
                                QStringLiteral("Title"), std::nullopt, std::nullopt, QStringLiteral("Site"),
                                QStringLiteral(" file-1 "), QStringLiteral("a0"), kMe));
    EXPECT_EQ(link(QStringLiteral("k1")), first);
    EXPECT_EQ(queued(EntityType::link, QStringLiteral("k1"))->kind, QStringLiteral("create"));

    // An address need not be a web page: message: is accepted too. With the first link at "a0",
    // this one must get a greater key to come last.
    const LinkRecord second = add(QStringLiteral("message://%3Cid%3E"), {}, QStringLiteral("k2"));
    EXPECT_GT(second.position, first.position);
    EXPECT_EQ(second.title, std::nullopt);
}

TEST_F(LinkEditsTest, AddRefusesWhatIsNotAnAddressAfterLookingForTheToDo)
{
    struct Case {
        const char* name;
        QString taskID;
        QString url;
        EngineError error;
    };
    // The first case is wrong in both ways and expects notFound, which fixes the order of the two
    // checks. "C:\x" has the look of a scheme followed by a colon and is still refused, and
    // neither the leading space nor the capitals get the script address through.
    const Case cases[] = {
        {"bad address on a missing to-do", QStringLiteral("nope"), QStringLiteral("not an address"),
         EngineError::notFound(QStringLiteral("nope"))},
        {"no scheme", kTask, QStringLiteral("example.org"), EngineError::invalid(kNotAnAddress)},
        {"drive letter", kTask, QStringLiteral("C:\\x"), EngineError::invalid(kNotAnAddress)},
        {"script", kTask, QStringLiteral(" JavaScript:alert(1)"), EngineError::invalid(kNotAnAddress)},
        {"space inside", kTask, QStringLiteral("https://a b"), EngineError::invalid(kNotAnAddress)},
        {"blank", kTask, QStringLiteral(" \n"), EngineError::invalid(kNotAnAddress)},
    };
    const QString before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same id serves every case because no case manages to store a link.
        EXPECT_EQ(failure([&] { links().addLink(c.taskID, c.url, {}, QStringLiteral("k1")); }), c.error);
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(LinkEditsTest, AToDoTakesTwoHundredLinksAndRefusesTheNext)
{
    // The rows go in directly, with padded ids such as x007 for 7, and all share the key "a0".
    // With 199 there, the next add makes 200 and passes, and the one after it is refused.
    putMany<LinkRecord>(199, [](int i) {
        return LinkRecord(QStringLiteral("x%1").arg(i, 3, 10, QLatin1Char('0')), 5, kTask, kList,
                          QStringLiteral("https://e.org"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, QStringLiteral("a0"), std::nullopt);
    });
    EXPECT_EQ(failure([&] { add(QStringLiteral("https://200.org")); }), std::nullopt);
    const QString before = everything();
    // A new id, so that the refusal can only come from the count and not from an id already taken.
    EXPECT_EQ(failure([&] { add(QStringLiteral("https://201.org"), {}, QStringLiteral("k2")); }),
              EngineError::invalid(QStringLiteral("This to-do is full (at most 200).")));
    EXPECT_EQ(everything(), before);
}

TEST_F(LinkEditsTest, DescribeFillsOnlyGapsAndStillQueuesAnUpdate)
{
    struct Case {
        const char* name;
        std::optional<QString> storedTitle;
        std::optional<QString> storedDescription;
        std::optional<QString> givenTitle;
        std::optional<QString> givenDescription;
        std::optional<QString> title;
        std::optional<QString> description;
    };
    // Here std::nullopt is an absent value and QString() a present, empty one. " Page " keeps its
    // spaces because describeLink does not trim, unlike renameLink. In the last case the empty
    // title is ignored while the empty description is stored, as only the title is tested for
    // emptiness.
    const Case cases[] = {
        {"both absent", std::nullopt, std::nullopt, QStringLiteral(" Page "), QStringLiteral("About"),
         QStringLiteral(" Page "), QStringLiteral("About")},
        {"present values stay", QStringLiteral("Mine"), QStringLiteral("Kept"), QStringLiteral("Page"),
         QStringLiteral("About"), QStringLiteral("Mine"), QStringLiteral("Kept")},
        {"empty stored values stay", QString(), QString(), QStringLiteral("Page"), QStringLiteral("About"), QString(),
         QString()},
        {"an empty given title fills nothing", std::nullopt, std::nullopt, QString(), QString(), std::nullopt,
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses k1, so the row and the queue entry of the case before have to go first.
        testing::clearTables(*store, {"links", "pending"});
        LinkRecord stored = putLink(QStringLiteral("k1"), QStringLiteral("https://e.org"));
        // Sets the stored facts on the row itself, queuing nothing by way of LinkEdits. The site
        // name is always present and the image always absent, so each case also sees one fact kept
        // and one filled.
        store->write([&](Handle& h) {
            stored.title = c.storedTitle;
            stored.description = c.storedDescription;
            stored.siteName = QStringLiteral("site");
            Store::updateRow(stored, h);
        });
        links().describeLink(QStringLiteral("k1"), c.givenTitle, c.givenDescription, QStringLiteral("https://e.org/p.png"),
                             QStringLiteral("other"));
        const LinkRecord after = link(QStringLiteral("k1"));
        EXPECT_EQ(after.title, c.title);
        EXPECT_EQ(after.description, c.description);
        EXPECT_EQ(after.imageURL, QStringLiteral("https://e.org/p.png"));
        EXPECT_EQ(after.siteName, QStringLiteral("site"));
        EXPECT_EQ(queued(EntityType::link, QStringLiteral("k1"))->kind, QStringLiteral("update"));
    }
}

TEST_F(LinkEditsTest, RenameTrimsAndABlankTitleFallsBackToTheAddress)
{
    putLink(QStringLiteral("k1"), QStringLiteral("https://www.example.org/"));
    links().renameLink(QStringLiteral("k1"), QStringLiteral("  Docs \n"));
    EXPECT_EQ(link(QStringLiteral("k1")).title, QStringLiteral("Docs"));
    links().renameLink(QStringLiteral("k1"), QStringLiteral(" \n\t"));
    EXPECT_EQ(link(QStringLiteral("k1")).title, std::nullopt);
    EXPECT_EQ(link(QStringLiteral("k1")).label(), QStringLiteral("example.org"));
    EXPECT_EQ(queued(EntityType::link, QStringLiteral("k1")), (QueueRow{QStringLiteral("update"), 2, 1}));
}

TEST_F(LinkEditsTest, EditsOfAMissingLinkFailWithItsIdAndWriteNothing)
{
    putLink(QStringLiteral("k1"), QStringLiteral("https://e.org"));
    const QString before = everything();
    // The operations meet the missing id at different points: reorderLink at its first lookup, the
    // other three inside their write, which must then leave nothing behind.
    const std::function<void()> operations[] = {
        [&] { links().describeLink(QStringLiteral("gone"), QStringLiteral("T"), {}, {}, {}); },
        [&] { links().renameLink(QStringLiteral("gone"), QStringLiteral("T")); },
        [&] { links().reorderLink(QStringLiteral("gone"), Placement::top()); },
        [&] { links().deleteLink(QStringLiteral("gone")); },
    };
    for (const auto& operation : operations) {
        EXPECT_EQ(failure(operation), EngineError::notFound(QStringLiteral("gone")));
        EXPECT_EQ(everything(), before);
    }
    // This link exists, but a link cannot be its own neighbour: placed after itself, it is
    // reported as not found.
    EXPECT_EQ(failure([&] { links().reorderLink(QStringLiteral("k1"), Placement::after(QStringLiteral("k1"))); }),
              EngineError::notFound(QStringLiteral("k1")));
    EXPECT_EQ(everything(), before);
}

TEST_F(LinkEditsTest, ReorderRenewsEqualKeysFirstAndDeleteQueuesTheRemoval)
{
    // k1 and k2 share the key "a0", so no key fits between them. Moving k3 before k2 therefore
    // needs new keys for the siblings first.
    putLink(QStringLiteral("k1"), QStringLiteral("https://1.org"), QStringLiteral("a0"));
    putLink(QStringLiteral("k2"), QStringLiteral("https://2.org"), QStringLiteral("a0"));
    putLink(QStringLiteral("k3"), QStringLiteral("https://3.org"), QStringLiteral("a1"));

    links().reorderLink(QStringLiteral("k3"), Placement::before(QStringLiteral("k2")));

    const std::vector<LinkRecord> order = store->links(kTask);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0].id, QStringLiteral("k1"));
    EXPECT_EQ(order[1].id, QStringLiteral("k3"));
    EXPECT_EQ(order[2].id, QStringLiteral("k2"));
    // Strictly rising keys show that the tie is really gone, not just that the rows are listed in
    // the wanted order.
    EXPECT_LT(order[0].position, order[1].position);
    EXPECT_LT(order[1].position, order[2].position);
    // The renewed key of k2 is queued ahead of the move of k3, which was placed relative to it.
    EXPECT_LT(queued(EntityType::link, QStringLiteral("k2"))->seq, queued(EntityType::link, QStringLiteral("k3"))->seq);

    // The row leaves the store at once, and the queue entry alone still carries the removal.
    links().deleteLink(QStringLiteral("k1"));
    EXPECT_FALSE(store->fetch<LinkRecord>(QStringLiteral("k1")));
    EXPECT_EQ(queued(EntityType::link, QStringLiteral("k1"))->kind, QStringLiteral("delete"));
}

} // namespace
} // namespace tf
