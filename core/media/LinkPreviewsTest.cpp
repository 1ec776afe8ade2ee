/*
 * Runs the preview store against a local page server, with cache files in a temporary folder. Most
 * tests load an address, then look at three things: the returned entry, the files left on disk and
 * the number of requests the server counted. A second store over the same folder plays the part of
 * a new launch, since it starts with empty memory. The time is passed in as an argument, so ages
 * are tested without waiting.
 */
#include "core/media/LinkPreviews.h"

#include "core/media/WebFetch.h"
#include "platform/async/Blocking.h"
#include "platform/async/TaskProbe.h"
#include "testing/media/PageServer.h"
#include "testing/themes/EventsUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::PageServer;
using Entry = LinkPreviews::Entry;

// A fixed time for the `now` arguments. Cache files get their times from the real clock unless a
// test sets them.
const QDateTime kNow = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);

QByteArray pageWith(const QByteArray& head)
{
    return "<html><head>" + head + "</head><body>text</body></html>";
}

// The order of the members matters: `previews` is built by make(), which uses `dir` and `fetch`,
// so both must be declared before it.
class LinkPreviewsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PageServer web;
    std::shared_ptr<WebFetch> fetch = std::make_shared<WebFetch>();
    std::shared_ptr<LinkPreviews> previews = make();

    // Each call gives a store with empty memory over the same folder, so what it finds through
    // cached() comes from disk.
    std::shared_ptr<LinkPreviews> make()
    {
        return LinkPreviews::create(dir.path(), LinkPreviews::loaderOf(fetch), LinkPreviews::fetcherOf(fetch));
    }
    // Rebuilds the store's file name from the public key(), so tests can look at a file, or plant
    // one, without going through a load.
    QString file(const QString& address, const char* suffix) const
    {
        return QDir(dir.path()).filePath(LinkPreviews::key(address) + QLatin1String(suffix));
    }
    bool exists(const QString& address, const char* suffix) const { return QFile::exists(file(address, suffix)); }
    Entry load(const QString& address, bool fresh = false)
    {
        return blockOn(previews->preview(address, fresh, kNow));
    }
};

TEST_F(LinkPreviewsTest, ConcurrentPreviewsOfOneAddressShareOneRequest)
{
    // The last flag holds the answer back until release(), which keeps the load running while the
    // second caller arrives.
    web.serve("/a", {200, pageWith("<title>A page</title>"), {}, PageServer::Body::whole, true});
    const QString a = web.address("/a");
    auto first = TaskProbe<Entry>::start(previews->preview(a, false, kNow));
    auto second = TaskProbe<Entry>::start(previews->preview(a, false, kNow));
    // Waiting for the open request proves that the load has reached the server before its state is
    // checked.
    ASSERT_TRUE(testing::eventsUntil([&] { return web.open() == 1; }));
    EXPECT_TRUE(previews->isLoading(a));
    web.release();
    ASSERT_TRUE(testing::eventsUntil([&] { return first->done() && second->done(); }));

    EXPECT_EQ(web.count("/a"), 1);
    EXPECT_EQ(first->value().preview.title, QStringLiteral("A page"));
    // Both callers get the one entry of the shared load.
    EXPECT_EQ(first->value(), second->value());
    // Holds because the load leaves the map before its waiters are woken.
    EXPECT_FALSE(previews->isLoading(a));
    EXPECT_TRUE(previews->inMemory(a));
    EXPECT_EQ(load(a), first->value()) << "answered from memory";
    EXPECT_EQ(web.count("/a"), 1);
}

TEST_F(LinkPreviewsTest, FreshForgetsAndLoadsAgainOrJoinsTheRunningLoad)
{
    web.page("/p", pageWith("<meta property=\"og:image\" content=\"/pic.png\"><title>One</title>"));
    web.serve("/pic.png", {200, "png bytes"});
    const QString p = web.address("/p");
    EXPECT_EQ(load(p).preview.title, QStringLiteral("One"));
    ASSERT_TRUE(exists(p, ".img"));

    // The new page names no picture, so an .img file found after this load could only be left over
    // from the first.
    web.page("/p", pageWith("<title>Two</title>"));
    const Entry again = load(p, true);
    EXPECT_EQ(again.preview.title, QStringLiteral("Two"));
    EXPECT_EQ(again.pictureFile, std::nullopt);
    EXPECT_FALSE(exists(p, ".img")) << "the old picture was forgotten";
    EXPECT_EQ(web.count("/p"), 2);

    web.serve("/p", {200, pageWith("<title>Three</title>"), {}, PageServer::Body::whole, true});
    auto running = TaskProbe<Entry>::start(previews->preview(p, true, kNow));
    ASSERT_TRUE(testing::eventsUntil([&] { return web.open() == 1; }));
    // This call forgets the address as well, but finds the load still registered and joins it. The
    // count therefore goes from 2 to 3, not to 4.
    auto joining = TaskProbe<Entry>::start(previews->preview(p, true, kNow));
    web.release();
    ASSERT_TRUE(testing::eventsUntil([&] { return running->done() && joining->done(); }));
    EXPECT_EQ(web.count("/p"), 3) << "the second fresh call joined the load";
    EXPECT_EQ(joining->value().preview.title, QStringLiteral("Three"));
}

TEST_F(LinkPreviewsTest, PictureAndIconBoundsAtTheirLimits)
{
    // `iconFetched` and `iconKept` are apart because an icon can be requested and then dropped for
    // its size.
    struct Case {
        const char* name;
        qsizetype picture;
        qsizetype icon;
        bool pictureKept;
        bool iconFetched;
        bool iconKept;
    };
    // The bounds are exclusive. A picture of 9,999,999 bytes is kept, so the icon is never asked
    // for; one of 10,000,000 is not kept, and the icon of 999,999 bytes is stored in its place. An
    // icon of 1,000,000 bytes is fetched but not stored.
    const Case cases[] = {
        {"picture just under", 9'999'999, 10, true, false, false},
        {"picture at the bound: the icon instead", 10'000'000, 999'999, false, true, true},
        {"icon at its bound", 10'000'001, 1'000'000, false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own page, picture and icon paths, so neither the request counts nor
        // the cache files of the cases mix.
        const QString path = QStringLiteral("/page%1").arg(++n);
        web.page(path, pageWith("<meta property=\"og:image\" content=\"/pic" + QByteArray::number(n)
                                + "\"><link rel=\"icon\" href=\"/icon" + QByteArray::number(n) + "\">"));
        web.serve(QStringLiteral("/pic%1").arg(n), {200, QByteArray(c.picture, 'p')});
        web.serve(QStringLiteral("/icon%1").arg(n), {200, QByteArray(c.icon, 'i')});
        const QString address = web.address(path);
        const Entry entry = load(address);
        EXPECT_EQ(entry.pictureFile.has_value(), c.pictureKept);
        EXPECT_EQ(exists(address, ".img"), c.pictureKept);
        EXPECT_EQ(web.count(QStringLiteral("/icon%1").arg(n)), c.iconFetched ? 1 : 0);
        EXPECT_EQ(exists(address, ".ico"), c.iconKept);
        if (c.pictureKept) {
            // The size on disk shows that the picture was written whole.
            EXPECT_EQ(QFileInfo(*entry.pictureFile).size(), c.picture);
        }
        EXPECT_EQ(web.count("/favicon.ico"), 0) << "the page named its icon";
    }
}

TEST_F(LinkPreviewsTest, AFailedPageIsKeptEmptyUntilTheRetryTimeThenLoadedAgain)
{
    // The error body has a title, so an empty preview also shows that the body of a 404 is not
    // read as a page.
    web.serve("/gone", {404, "<title>Not found</title>"});
    const QString gone = web.address("/gone");
    const Entry entry = load(gone);
    EXPECT_TRUE(entry.preview.isEmpty());
    // No icon is served here, so the entry ends with neither file, and that is what lets its age
    // count below.
    EXPECT_EQ(web.count("/favicon.ico"), 1) << "the conventional icon is still tried";

    QFile json(file(gone, ".json"));
    // The file must be open for its time to be set. ReadWrite keeps the content, while WriteOnly
    // alone would empty it.
    ASSERT_TRUE(json.open(QIODevice::ReadWrite));
    const JSONValue stored = JSONValue::parse(json.readAll());
    // The stored object still holds the address, which decoding ignores, so it equals an empty
    // preview.
    EXPECT_EQ(LinkPreview::fromJSON(stored), LinkPreview{});
    const QDateTime written = kNow.addSecs(-10'000);
    ASSERT_TRUE(json.setFileTime(written, QFileDevice::FileModificationTime));
    json.close();

    // A store that has not seen the address reads it from disk.
    EXPECT_TRUE(make()->cached(gone, written.addSecs(LinkPreviews::retryEmptySeconds)));
    // The limit itself still counts as young: 3600 seconds answers, 3601 does not. Each check
    // needs a store of its own, because a hit would stay in memory and answer the next call
    // whatever the time.
    EXPECT_FALSE(make()->cached(gone, written.addSecs(LinkPreviews::retryEmptySeconds + 1)));
    EXPECT_TRUE(previews->cached(gone, written.addSecs(100'000))) << "memory has no age";

    auto later = make();
    web.page("/gone", pageWith("<title>Back</title>"));
    // One second past the limit the file no longer answers, so the page is requested again and its
    // new title comes back.
    EXPECT_EQ(blockOn(later->preview(gone, false, written.addSecs(3601))).preview.title, QStringLiteral("Back"));
}

TEST_F(LinkPreviewsTest, AStoredPictureOrIconKeepsAnEntryWhateverItsAge)
{
    // The page states nothing about itself, so only the icon file at the conventional path can
    // keep the entry alive.
    web.page("/iconic", pageWith(""));
    web.serve("/favicon.ico", {200, "ico"});
    const QString address = web.address("/iconic");
    load(address);
    ASSERT_TRUE(exists(address, ".ico"));
    // Five years is far past the retry time, which applies only when both files are missing.
    EXPECT_TRUE(make()->cached(address, kNow.addYears(5)));
}

TEST_F(LinkPreviewsTest, ACacheFileOfAnotherAddressOrNoPreviewReadsAsAbsent)
{
    const QString address = QStringLiteral("https://example.com/x");
    struct Case {
        const char* name;
        QByteArray content;
        bool found;
    };
    // The second case stands for two addresses whose keys collide: the file name fits but the
    // stored address does not. In the third the title alone would decode, yet without an address
    // it cannot be told whose it is.
    const Case cases[] = {
        {"its own address", R"({"address":"https://example.com/x","title":"T"})", true},
        {"another address under the same name", R"({"address":"https://evil.example/","title":"T"})", false},
        {"no address", R"({"title":"T"})", false},
        {"not an object", R"(["T"])", false},
        {"not JSON", "garbage", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Planted under the name the store itself would use for this address, so only the content
        // can make it miss.
        QFile json(file(address, ".json"));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly | QIODevice::Truncate));
        json.write(c.content);
        json.close();
        EXPECT_EQ(make()->cached(address, kNow).has_value(), c.found);
        // Reading does not remove a file it cannot use.
        EXPECT_TRUE(QFile::exists(json.fileName())) << "the file is left for the next load";
    }
}

TEST_F(LinkPreviewsTest, BadPagesGiveEmptyOrPartialPreviewsNeverAFailure)
{
    WebFetch::Settings quick;
    // The short time-out ends the endless and trickling answers quickly.
    quick.timeoutMs = 400;
    fetch = std::make_shared<WebFetch>(quick);
    // The store has to be made anew, because its loader and fetcher captured the earlier `fetch`;
    // assigning the member alone would change nothing.
    previews = make();
    web.serve("/endless", {200, "<title>x", {}, PageServer::Body::endless});
    web.serve("/trickle", {200, "", {}, PageServer::Body::trickle});
    web.redirect("/loop", "/loop");
    web.serve("/error", {500, "<title>Server error</title>"});
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    web.page("/binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11));
    web.page("/inline", pageWith("<meta property=\"og:image\" content=\"data:image/png;base64,AAAA\">"));
    for (const char* path : {"/endless", "/trickle", "/loop", "/error", "/binary", "/inline"}) {
        SCOPED_TRACE(path);
        const Entry entry = load(web.address(QString::fromLatin1(path)));
        EXPECT_EQ(entry.preview.title, std::nullopt);
        EXPECT_EQ(entry.preview.image, std::nullopt);
        EXPECT_EQ(entry.pictureFile, std::nullopt);
    }
    // Qt resends a request once when the connection closes under it, so each
    // hop may be asked twice; a loop without a cap would run to the time-out.
    EXPECT_LE(web.count("/loop"), 2 * (WebFetch::Settings{}.maxRedirects + 1)) << "redirects stop at their cap";
    EXPECT_TRUE(load(QStringLiteral("not an address at all")).preview.isEmpty());
    EXPECT_TRUE(load(QStringLiteral("mailto:someone@example.com")).preview.isEmpty());
    // An address that is not a web page makes no request, yet its empty result is written like any
    // other.
    EXPECT_TRUE(exists(QStringLiteral("mailto:someone@example.com"), ".json"));
}

TEST_F(LinkPreviewsTest, AnEndlessPictureIsAbortedAsTooLargeAndTheIconTaken)
{
    // The page names no icon, so the one at "/favicon.ico" has to step in.
    web.page("/p", pageWith("<meta property=\"og:image\" content=\"/forever.png\">"));
    // The answer never ends, so the load can finish only because the fetch gives up; nothing of
    // the picture is kept.
    web.serve("/forever.png", {200, "0123456789abcdef", {}, PageServer::Body::endless});
    web.serve("/favicon.ico", {200, "icon"});
    const QString address = web.address("/p");
    const Entry entry = load(address);
    EXPECT_EQ(entry.pictureFile, std::nullopt);
    EXPECT_FALSE(exists(address, ".img"));
    EXPECT_TRUE(exists(address, ".ico"));
}

TEST_F(LinkPreviewsTest, APageIsCutAtItsBound)
{
    const QByteArray head = "<html><head><title>Kept</title>";
    // Head and filler together are 10 bytes short of the bound, so only "<meta prop" of the tag
    // that follows still fits. The title stands before the cut and survives.
    const QByteArray filler(LinkPreviews::pageBytes - head.size() - 10, ' ');
    web.page("/long", head + filler + "<meta property=\"og:description\" content=\"past the cut\">");
    // The same kind of tag well inside the bound is read, which shows that the cut, not the tag,
    // made the description absent above.
    web.page("/short", head + "<meta property=\"og:description\" content=\"inside\">");
    const Entry cut = load(web.address("/long"));
    EXPECT_EQ(cut.preview.title, QStringLiteral("Kept"));
    EXPECT_EQ(cut.preview.description, std::nullopt);
    EXPECT_EQ(load(web.address("/short")).preview.description, QStringLiteral("inside"));
}

TEST_F(LinkPreviewsTest, RequestsCarryTheUserAgentAndNothingOfOurs)
{
    // Sets a cookie for the whole host, so a fetch that kept cookies would send it with the
    // requests that follow.
    web.serve("/cookie", {200, pageWith("<title>C</title>"), {{"Set-Cookie", "session=secret; Path=/"}}});
    web.page("/next", pageWith("<title>N</title>"));
    load(web.address("/cookie"));
    QUrl withCredentials = web.url("/next");
    withCredentials.setUserInfo(QStringLiteral("user:password"));
    // toString() keeps the user name and password in the address, so they do reach the store.
    load(withCredentials.toString());
    // Without this check the loop below could pass although the page with credentials was never
    // requested.
    ASSERT_EQ(web.count("/next"), 1);
    // Covers every request the server recorded, those for icons included, not just the two pages.
    for (const PageServer::Request& request : web.requests) {
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_EQ(request.headers.count("cookie"), 0u);
        EXPECT_EQ(request.headers.count("authorization"), 0u);
        EXPECT_EQ(request.headers.at("user-agent"), QByteArray("Mozilla/5.0 (compatible; Tallyforge)"));
    }
}

TEST(LinkPreviewsKeys, AreUnpaddedHashesAndFaviconsKeepAnExplicitPort)
{
    EXPECT_EQ(LinkPreviews::key(QString()), QStringLiteral("cbf29ce484222325"));
    // This key has 15 digits instead of 16: the hash starts with a zero digit, and no padding is
    // added.
    EXPECT_EQ(LinkPreviews::key(QStringLiteral("https://example.com/0")), QStringLiteral("469f834057ec82c"));

    struct Case {
        const char* address;
        const char* favicon;
    };
    // A null `favicon` means that none may be given. Scheme and host come out in lower case, and
    // an explicit port stays even when it is the scheme's default, as 443 is for https. The last
    // address has a web scheme but no host.
    const Case cases[] = {
        {"https://example.com:8443/a/b?q=1#f", "https://example.com:8443/favicon.ico"},
        {"HTTP://Example.COM/page", "http://example.com/favicon.ico"},
        {"https://example.com:443/", "https://example.com:443/favicon.ico"},
        {"http://[::1]:8080/x", "http://[::1]:8080/favicon.ico"},
        {"mailto:a@example.com", nullptr},
        {"ftp://example.com/", nullptr},
        {"https:///nohost", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const std::optional<QUrl> icon = LinkPreviews::favicon(QUrl(QString::fromUtf8(c.address)));
        if (c.favicon) {
            EXPECT_EQ(icon, QUrl(QString::fromUtf8(c.favicon)));
        } else {
            EXPECT_EQ(icon, std::nullopt);
        }
    }
}

} // namespace
} // namespace tf
