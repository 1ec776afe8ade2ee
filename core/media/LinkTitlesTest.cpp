/*
 * Runs the titling coroutines on the fixture's engine and store, with a page loader that answers
 * from a map instead of the network. Each test puts items and pages, blocks on a coroutine and
 * then checks what came of it: the addresses loaded, in order, the stored titles, and whether an
 * update is pending. The loader also offers a hook that runs in the middle of a load, which lets a
 * test edit an item between the two reads the code makes.
 */
#include "core/media/LinkTitles.h"

#include "core/sync/SyncEngine.h"
#include "platform/async/Blocking.h"
#include "testing/sync/SyncEngineFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tf {
namespace {

using testing::makeList;
using testing::makeTask;

const QString kList = QStringLiteral("l1");

// Every page shares the host example.org, so an item titled "example.org" counts as untitled.
QString pageAt(const char* path)
{
    return QStringLiteral("https://example.org/") + QLatin1String(path);
}

// Members are initialised in the order declared: `previews` needs `dir` for its path, and its
// loader uses `pages`, `loaded` and `whileLoading`, so it has to stay the last of them.
class LinkTitlesTest : public testing::SyncEngineFixture {
protected:
    QTemporaryDir dir;
    // The title element of each page; a page not here does not load.
    std::map<QString, QString> pages;
    // One entry for each call of the loader, in order; an address answered from the preview
    // store's memory adds nothing.
    QStringList loaded;
    // Called with the address after the load is recorded and before the page is looked up, while
    // the coroutine under test is still waiting.
    std::function<void(const QString&)> whileLoading;
    // The second callback finds no data for any address, as these tests look at titles alone.
    std::shared_ptr<LinkPreviews> previews = LinkPreviews::create(
        dir.path(),
        [this](QUrl url) -> QCoro::Task<std::optional<LinkPreviews::Page>> {
            const QString address = url.toString();
            loaded << address;
            if (whileLoading)
                whileLoading(address);
            const auto it = pages.find(address);
            if (it == pages.end())
                co_return std::nullopt;
            co_return LinkPreviews::Page{QStringLiteral("<title>") + it->second + QStringLiteral("</title>"), url};
        },
        [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; });

    void SetUp() override { put(makeList(kList)); }

    // Puts the item without queueing an update, so a later `queued` answer of true comes from the
    // code under test.
    TaskRecord putItem(const QString& id, const char* kind, const std::optional<QString>& url,
                       const QString& title, const QString& position, bool completed = false)
    {
        TaskRecord item = makeTask(id, kList);
        item.kindValue = QString::fromLatin1(kind);
        item.url = url;
        item.title = title;
        item.position = position;
        item.completed = completed;
        put(item);
        return item;
    }
    QString title(const QString& id) { return store->fetch<TaskRecord>(id)->title; }
    // True when an update of this task is waiting in the store, which tells a title that was never
    // written from one rewritten with the same text.
    bool queued(const QString& id) { return store->pending(EntityType::task, id).has_value(); }
};

TEST_F(LinkTitlesTest, TitlingTakesPageTitlesOnlyForUntitledOpenLinks)
{
    // 300 characters against a limit of 250, so the stored title must be the first 250.
    const QString long300 = QString(300, QLatin1Char('x'));
    pages = {{pageAt("plain"), QStringLiteral("  The Plain Page \n")},
             {pageAt("typed"), QStringLiteral("Typed page")},
             {pageAt("done"), QStringLiteral("Done page")},
             {pageAt("case"), QStringLiteral("EXAMPLE.ORG")},
             {pageAt("long"), long300},
             {pageAt("blank"), QStringLiteral("   ")}};
    putItem("plain", "link", pageAt("plain"), "example.org", "a1");
    putItem("typed", "link", pageAt("typed"), "My own title", "a2");
    putItem("done", "link", pageAt("done"), "example.org", "a3", true);
    putItem("case", "link", pageAt("case"), "example.org", "a4");
    putItem("long", "link", pageAt("long"), "example.org", "a5");
    putItem("blank", "link", pageAt("blank"), "example.org", "a6");
    // No page is registered for this address, so its load fails.
    putItem("gone", "link", pageAt("gone"), "example.org", "a7");
    putItem("todo", "todo", pageAt("todo"), "example.org", "a8");

    blockOn(media::titleLinkItemsFromPages(*engine, kList, previews, 20));

    // The exact list shows both the position order and that the failing page did not stop the
    // pass; "gone" is last only because of its position a7.
    EXPECT_EQ(loaded, (QStringList{pageAt("plain"), pageAt("case"), pageAt("long"), pageAt("blank"), pageAt("gone")}));
    EXPECT_EQ(title("plain"), QStringLiteral("The Plain Page"));
    EXPECT_EQ(title("typed"), QStringLiteral("My own title"));
    EXPECT_EQ(title("done"), QStringLiteral("example.org"));
    EXPECT_EQ(title("case"), QStringLiteral("example.org"));
    EXPECT_EQ(title("long"), long300.left(250));
    EXPECT_EQ(title("blank"), QStringLiteral("example.org"));
    EXPECT_EQ(title("gone"), QStringLiteral("example.org"));
    for (const char* id : {"typed", "done", "case", "blank", "gone", "todo"})
        EXPECT_FALSE(queued(QString::fromLatin1(id))) << id;
    EXPECT_TRUE(queued("plain"));

    // "case", "blank" and "gone" still count as untitled and are tried again, yet the loader is
    // not called, because the preview store remembers their results.
    loaded.clear();
    blockOn(media::titleLinkItemsFromPages(*engine, kList, previews, 20));
    EXPECT_EQ(loaded, QStringList()) << "kept in memory, failures too";
}

// The items are put in the order c, a, b with positions "ac", "aa" and "ab", so loading a before b
// shows that position decides, not the order of creation.
TEST_F(LinkTitlesTest, TheLimitCountsUntitledLinksInPositionOrder)
{
    for (const char* id : {"c", "a", "b"}) {
        pages[pageAt(id)] = QStringLiteral("Page ") + QLatin1String(id);
        putItem(QString::fromLatin1(id), "link", pageAt(id), "example.org", QStringLiteral("a") + QLatin1String(id));
    }
    blockOn(media::titleLinkItemsFromPages(*engine, kList, previews, 0));
    EXPECT_TRUE(loaded.isEmpty());
    blockOn(media::titleLinkItemsFromPages(*engine, kList, previews, 2));
    EXPECT_EQ(loaded, (QStringList{pageAt("a"), pageAt("b")}));
    EXPECT_EQ(title("c"), QStringLiteral("example.org"));
    // By now a and b have page titles and no longer count, which leaves c as the only item to
    // load.
    blockOn(media::titleLinkItemsFromPages(*engine, kList, previews, 5));
    EXPECT_EQ(title("c"), QStringLiteral("Page c"));
}

TEST_F(LinkTitlesTest, ATitleTypedWhileThePageLoadsIsKept)
{
    pages[pageAt("p")] = QStringLiteral("From the page");
    putItem("p", "link", pageAt("p"), "example.org", "a1");
    // The edit lands after the first read has found the item untitled, so only the second read can
    // notice it.
    whileLoading = [this](const QString&) {
        store->write([&](sql::Handle& h) {
            Store::queueUpdate(QStringLiteral("p"), [](TaskRecord& t) { t.title = QStringLiteral("Typed meanwhile"); },
                               engine->limits(), engine->userID(), h);
        });
    };
    blockOn(media::titleLinkItemFromPage(*engine, "p", previews));
    EXPECT_EQ(title("p"), QStringLiteral("Typed meanwhile"));
}

// Covers the four answers to a refresh: a title taken, a title already equal, a page with a blank
// title, and items that are not web links.
TEST_F(LinkTitlesTest, RefreshingLoadsAgainAndTakesThePageTitleOverAnyOther)
{
    pages = {{pageAt("typed"), QStringLiteral("Fresh title")},
             {pageAt("done"), QStringLiteral("Done page")},
             {pageAt("same"), QStringLiteral(" Same ")},
             {pageAt("blank"), QStringLiteral(" ")}};
    putItem("typed", "link", pageAt("typed"), "My own title", "a1");
    // Completed, and therefore skipped by the list pass, but a refresh asked for by id still goes
    // through.
    putItem("done", "link", pageAt("done"), "example.org", "a2", true);
    putItem("same", "link", pageAt("same"), "Same", "a3");
    putItem("blank", "link", pageAt("blank"), "Kept", "a4");
    EXPECT_TRUE(blockOn(media::refreshLinkItem(*engine, "typed", previews)));
    EXPECT_EQ(title("typed"), QStringLiteral("Fresh title"));
    EXPECT_TRUE(blockOn(media::refreshLinkItem(*engine, "done", previews)));
    EXPECT_EQ(title("done"), QStringLiteral("Done page"));
    // " Same " is trimmed to "Same", which the item already has: the answer is true although
    // nothing is written.
    EXPECT_TRUE(blockOn(media::refreshLinkItem(*engine, "same", previews)));
    EXPECT_FALSE(queued("same")) << "nothing to write";
    EXPECT_FALSE(blockOn(media::refreshLinkItem(*engine, "blank", previews)));
    EXPECT_EQ(title("blank"), QStringLiteral("Kept"));

    pages[pageAt("typed")] = QStringLiteral("Changed again");
    EXPECT_TRUE(blockOn(media::refreshLinkItem(*engine, "typed", previews)));
    EXPECT_EQ(title("typed"), QStringLiteral("Changed again")) << "the cache is bypassed";
    // One load for each of the two refreshes; had the second used the remembered entry, the count
    // would be 1.
    EXPECT_EQ(loaded.count(pageAt("typed")), 2);

    loaded.clear();
    // The first three have a web address but another kind, "ftp" has another scheme, "bare" has no
    // address, and "missing" was never stored. Each must be refused before any load starts.
    putItem("todo", "todo", pageAt("x"), "T", "b1");
    putItem("page", "page", pageAt("x"), "P", "b2");
    putItem("file", "file", pageAt("x"), "F", "b3");
    putItem("ftp", "link", QStringLiteral("ftp://example.org/x"), "example.org", "b4");
    putItem("bare", "link", std::nullopt, "example.org", "b5");
    for (const char* id : {"todo", "page", "file", "ftp", "bare", "missing"})
        EXPECT_FALSE(blockOn(media::refreshLinkItem(*engine, QString::fromLatin1(id), previews))) << id;
    EXPECT_TRUE(loaded.isEmpty());
}

} // namespace
} // namespace tf
