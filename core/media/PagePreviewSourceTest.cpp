// The engine describes a web link from its page through the preview store.

#include "core/media/PagePreviewSource.h"

#include "core/media/WebFetch.h"
#include "platform/async/Blocking.h"
#include "testing/media/PageServer.h"
#include "testing/sync/EngineEditFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::kMe;
using testing::makeList;

// Adds nothing to the fixture; it only gives the tests below a suite name of their own.
class PagePreviewSourceTest : public testing::EngineEditFixture {};

// Goes the whole way from the engine through the source, the preview store and a fetch to a test
// server, and back into the stored link.
TEST_F(PagePreviewSourceTest, DescribesALinkFromItsPage)
{
    QTemporaryDir dir;
    testing::PageServer web;
    web.page("/article", "<meta property=\"og:title\" content=\"The article\">"
                         "<meta name=\"description\" content=\"What it says\">"
                         "<meta property=\"og:image\" content=\"/cover.png\">");
    auto fetch = std::make_shared<WebFetch>();
    // Page loader and data fetcher are both built on the one `fetch`.
    auto previews = LinkPreviews::create(dir.path(), LinkPreviews::loaderOf(fetch), LinkPreviews::fetcherOf(fetch));
    engine->setLinkPreviewSource(std::make_shared<PagePreviewSource>(previews));

    put(makeList(QStringLiteral("l1")));
    putTask(QStringLiteral("t1"), QStringLiteral("l1"), QStringLiteral("a0"));
    const QString address = web.address("/article");
    // The five empty values are title, description, image address, site name and snapshot file, so
    // whatever the link shows later was filled in from the page.
    put(LinkRecord(QStringLiteral("k1"), 5, QStringLiteral("t1"), QStringLiteral("l1"), address, std::nullopt,
                     std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("a0"), kMe));
    blockOn(engine->describeFromPage(QStringLiteral("k1")));

    const LinkRecord link = *store->fetch<LinkRecord>(QStringLiteral("k1"));
    EXPECT_EQ(link.title, QStringLiteral("The article"));
    EXPECT_EQ(link.description, QStringLiteral("What it says"));
    // The page names its image as "/cover.png"; the link must hold the full address, resolved
    // against the page.
    EXPECT_EQ(link.imageURL, web.address("/cover.png"));
    // A single request has to yield all three fields.
    EXPECT_EQ(web.count("/article"), 1);
}

} // namespace
} // namespace tf
