// Filling a link from its page's preview: only web links, only what the
// link lacks, and never a failure for the caller.

#include "core/sync/SyncEngine.h"

#include "platform/async/Blocking.h"
#include "testing/sync/EngineEditFixture.h"
#include "testing/sync/SampleIds.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

using sql::Handle;
using testing::kMe;
using testing::makeList;

using testing::kList;
using testing::kTask;

// Answers every address with one preview, or throws; counts the calls.
class FakePreviews : public LinkPreviewSource {
public:
    // A default Preview counts as empty, and the engine writes nothing for it.
    Preview answer;
    bool fails = false;
    // The addresses in call order. " fresh" is added when that flag is set, so a match with the
    // bare address also shows that the engine passed false.
    QStringList asked;

    QCoro::Task<Preview> preview(QString url, bool fresh, QDateTime) override
    {
        asked.append(url + (fresh ? QStringLiteral(" fresh") : QString()));
        // The address is noted before this, so a failing call counts as asked. The exception is
        // kept in the task and comes out at the engine's co_await.
        if (fails)
            throw std::runtime_error("no page");
        Preview copy = answer;
        co_return copy;
    }
};

// Each test starts with one list and one to-do for the links to hang on. The test shares the fake
// with the engine, so it can change the answer between calls.
class SyncEngineLinksTest : public testing::EngineEditFixture {
protected:
    std::shared_ptr<FakePreviews> previews = std::make_shared<FakePreviews>();

    void SetUp() override
    {
        EngineEditFixture::SetUp();
        put(makeList(kList));
        putTask(kTask, kList, QStringLiteral("a0"));
        engine->setLinkPreviewSource(previews);
    }

    // The optional fields are all absent, which leaves gaps for a preview to fill. The record is
    // returned for tests that go on to change it.
    LinkRecord putLink(const QString& id, const QString& url, const QString& position = QStringLiteral("a0"))
    {
        const LinkRecord link(id, 5, kTask, kList, url, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                              std::nullopt, position, kMe);
        put(link);
        return link;
    }

    // The link must be in the store, as the optional is dereferenced directly.
    LinkRecord link(const QString& id) { return *store->fetch<LinkRecord>(id); }
};

TEST_F(SyncEngineLinksTest, DescribeFromPageFillsAWebLinksGapsWithTheSiteNameFromItsHost)
{
    struct Case {
        const char* name;
        QString url;
        std::optional<QString> siteName;
    };
    const Case cases[] = {
        {"leading www.", QStringLiteral("https://www.example.org/a"), QStringLiteral("example.org")},
        {"www. in capitals stays", QStringLiteral("http://WWW.Example.org"), QStringLiteral("WWW.Example.org")},
        {"user and port", QStringLiteral("https://me:pw@www.example.org:8080/x"), QStringLiteral("example.org")},
        {"IPv6 with a port", QStringLiteral("http://[::1]:8080/"), QStringLiteral("::1")},
        {"no www.", QStringLiteral("https://docs.example.org"), QStringLiteral("docs.example.org")},
    };
    previews->answer = {QStringLiteral("Page"), QStringLiteral("About it"), QStringLiteral("https://e.org/p.png")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the id k1, and a link described by the case before would have no gaps
        // left.
        testing::clearTables(*store, {"links"});
        putLink(QStringLiteral("k1"), c.url);
        blockOn(engine->describeFromPage(QStringLiteral("k1")));
        const LinkRecord after = link(QStringLiteral("k1"));
        EXPECT_EQ(after.title, QStringLiteral("Page"));
        EXPECT_EQ(after.description, QStringLiteral("About it"));
        EXPECT_EQ(after.imageURL, QStringLiteral("https://e.org/p.png"));
        EXPECT_EQ(after.siteName, c.siteName);
        // The source gets the address as written, with its capitals, user and port.
        EXPECT_EQ(previews->asked.last(), c.url);
    }
}

// Compares the whole store before and after, so a stray queued change would show as well as a
// changed link.
TEST_F(SyncEngineLinksTest, DescribeFromPageLeavesOtherLinksAndEmptyPreviewsAloneAndNeverFails)
{
    putLink(QStringLiteral("mail"), QStringLiteral("mailto:me@example.org"));
    putLink(QStringLiteral("msg"), QStringLiteral("message://%3Cid%3E"));
    putLink(QStringLiteral("web"), QStringLiteral("https://example.org"));
    const QString before = everything();

    // This preview has a title, so a link let through by mistake would also be written. The first
    // two are not web links and "gone" has no row: all three end before the source is asked.
    previews->answer = {QStringLiteral("Page"), {}, {}};
    blockOn(engine->describeFromPage(QStringLiteral("mail")));
    blockOn(engine->describeFromPage(QStringLiteral("msg")));
    blockOn(engine->describeFromPage(QStringLiteral("gone")));
    EXPECT_TRUE(previews->asked.isEmpty());

    // Here the page is asked, but an empty preview ends the work before the write.
    previews->answer = {};
    blockOn(engine->describeFromPage(QStringLiteral("web")));
    EXPECT_EQ(previews->asked, QStringList{QStringLiteral("https://example.org")});
    EXPECT_EQ(everything(), before);

    previews->fails = true;
    QStringList logged;
    engine->addLogger([&](const QString& line) { logged.append(line); });
    // The fake's exception is caught at the co_await and becomes one log line; otherwise blockOn
    // would throw it here.
    blockOn(engine->describeFromPage(QStringLiteral("web")));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(logged.size(), 1);
}

TEST_F(SyncEngineLinksTest, AFailingWriteOfTheDescriptionIsLoggedAndIgnored)
{
    putLink(QStringLiteral("web"), QStringLiteral("https://example.org"));
    previews->answer = {QStringLiteral("Page"), {}, {}};
    QStringList logged;
    engine->addLogger([&](const QString& line) { logged.append(line); });
    // Set up before the snapshot, so the comparison covers just the refused write.
    testing::failUpdates(*store, QStringLiteral("links"), QStringLiteral("no"));
    const QString before = everything();
    EXPECT_NO_THROW(blockOn(engine->describeFromPage(QStringLiteral("web"))));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(logged.size(), 1);
}

// Filling only what is absent does not mean skipping the write: with no gap left, the link keeps
// its values and an update is queued all the same.
TEST_F(SyncEngineLinksTest, DescribeFromPageOfAFullyDescribedLinkStillQueuesAnUpdate)
{
    LinkRecord full = putLink(QStringLiteral("web"), QStringLiteral("https://example.org"));
    store->write([&](Handle& h) {
        full.title = QStringLiteral("T");
        full.description = QStringLiteral("D");
        full.imageURL = QStringLiteral("I");
        full.siteName = QStringLiteral("S");
        Store::updateRow(full, h);
    });
    previews->answer = {QStringLiteral("Page"), QStringLiteral("About"), QStringLiteral("https://e.org/p.png")};
    blockOn(engine->describeFromPage(QStringLiteral("web")));
    // full holds the values from before the call, so "T" has outlived "Page", and the other fields
    // likewise.
    EXPECT_EQ(link(QStringLiteral("web")), full);
    EXPECT_EQ(queued(EntityType::link, QStringLiteral("web"))->kind, QStringLiteral("update"));
}

} // namespace
} // namespace tf
