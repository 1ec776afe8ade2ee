/*
 * Types addresses into the pane's add field and checks what the link card below it shows and which
 * pages get read. Time is a test clock that moves only through wait(), so the 0.4 s delay can be
 * checked to the millisecond. Pages and pictures come from two callbacks set in the fixture's
 * constructor, and the page callback counts its calls per address. One test replaces the pane with
 * one that reads from a real HTTP server on the loopback.
 */
#include "app/tasks/add/AddLinkCardView.h"
#include "app/views/controls/FocusField.h"
#include "testing/ScriptedHttpServer.h"
#include "testing/app/Gallery.h"
#include "testing/app/TaskListFixture.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;
using namespace std::chrono_literals;

// The card under the add field, reading pages served by the test on its
// clock.
class AddLinkCard : public TaskListFixture {
protected:
    // Page reads per full address. Looking up with [] adds an entry of zero, so checks that
    // nothing was read use empty() or count().
    std::map<QString, int> reads;

    AddLinkCard()
    {
        addInbox(*model);
        show(Selection::list(list(QStringLiteral("Errands"))));
        serving->page = [this](const QUrl& url) -> std::optional<LinkPreviews::Page> {
            ++reads[url.toString()];
            if (url.path() == QStringLiteral("/untitled")) {
                return LinkPreviews::Page{QStringLiteral("<html><body>no title</body></html>"), url};
            }
            return LinkPreviews::Page{QStringLiteral("<html><head><title>Page at ") + url.path()
                    + QStringLiteral("</title><meta property=\"og:image\" content=\"http://127.0.0.1/p.png\"></head></html>"),
                url};
        };
        // Answers every picture address with the same small red PNG, encoded in memory, so the
        // card has a real image to decode.
        serving->data = [](const QUrl&) -> std::optional<QByteArray> {
            QImage red(8, 8, QImage::Format_RGB32);
            red.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            red.save(&buffer, "PNG");
            return png;
        };
    }

    app::AddLinkCardView& card() const { return *pane->linkCard(); }
    // Keys go in where the cursor stands, so a second call adds to the text already there.
    // retype() selects everything first and so replaces it.
    void type(const QString& text)
    {
        pane->addField()->setFocus();
        QTest::keyClicks(pane->addField(), text);
        drainEvents();
    }
    void retype(const QString& text)
    {
        pane->addField()->selectAll();
        type(text);
    }
    // Events are run after the clock has moved, so that a read whose delay has just ended gets to
    // go on before the next check.
    void wait(std::chrono::milliseconds time)
    {
        clock.advance(time);
        drainEvents();
    }
    // Reads the labels, whose text the card shortens when it lacks room. The comparisons below
    // hold only while the window is wide enough for the full texts.
    QString seen() const { return card().title()->text() + QStringLiteral(" | ") + card().site()->text(); }
};

TEST_F(AddLinkCard, ReadsThePageOnceTheAddressStandsStill)
{
    type(QStringLiteral("https://example.com/recipes"));
    EXPECT_EQ(seen(), QStringLiteral("Reading the page\u2026 | example.com"));
    EXPECT_FALSE(card().showsPagePicture()) << "the link symbol";
    EXPECT_EQ(card().accessibleName(), QStringLiteral("Reading the page\u2026, example.com"));

    // Stops one millisecond short of the delay, and the wait(1ms) below completes it: 399 + 1 =
    // 400.
    wait(399ms);
    EXPECT_TRUE(reads.empty()) << "no read before the address stood 0.4 s";
    wait(1ms);
    ASSERT_TRUE(runUntil([&] { return card().title()->text() == QStringLiteral("Page at /recipes"); }));
    EXPECT_EQ(seen(), QStringLiteral("Page at /recipes | example.com"));
    EXPECT_TRUE(card().showsPagePicture());
    EXPECT_EQ(reads[QStringLiteral("https://example.com/recipes")], 1);

    // A page without a title shows the address in short.
    retype(QStringLiteral("https://example.com/untitled"));
    wait(400ms);
    // Waits for any title but the placeholder, so that a wrong fallback fails in the comparison
    // below with its text shown instead of as a timeout.
    ASSERT_TRUE(runUntil([&] { return card().title()->text() != QStringLiteral("Reading the page…"); }));
    EXPECT_EQ(seen(), QStringLiteral("example.com/untitled | example.com"));
    EXPECT_FALSE(card().showsPagePicture());
    // The site's icon is still fetched.
    ASSERT_TRUE(runUntil([&] { return !previews->isLoading(QStringLiteral("https://example.com/untitled")); }));
}

TEST_F(AddLinkCard, TypingOnCancelsTheReadAndAnOldPageNeverShows)
{
    // Each keystroke within 0.4 s puts the read off.
    type(QStringLiteral("https://example.com/a"));
    wait(300ms);
    type(QStringLiteral("b"));
    // 600 ms have passed since the first address but only 300 ms since the "b", so nothing may
    // have been read. The next 100 ms complete the 400 ms for /ab.
    wait(300ms);
    EXPECT_TRUE(reads.empty());
    wait(100ms);
    ASSERT_TRUE(runUntil([&] { return card().title()->text() == QStringLiteral("Page at /ab"); }));
    EXPECT_EQ(reads.count(QStringLiteral("https://example.com/a")), 0u);

    // The address changes while a slow page is read: its result is dropped.
    serving->delay = 1000ms;
    retype(QStringLiteral("https://example.com/slow"));
    wait(400ms);
    retype(QStringLiteral("https://example.org/next"));
    // Long enough for the slow page to finish while the card already stands on the new address.
    // The count of 1 below shows that the page really was read and its result thrown away.
    wait(1000ms);
    EXPECT_EQ(reads[QStringLiteral("https://example.com/slow")], 1);
    EXPECT_EQ(seen(), QStringLiteral("Reading the page\u2026 | example.org")) << "nothing of the old page";
    wait(1000ms);
    ASSERT_TRUE(runUntil([&] { return card().title()->text() == QStringLiteral("Page at /next"); }));

    // Away and back to the address read last: its result at once.
    QTest::keyClick(pane->addField(), Qt::Key_Backspace);
    drainEvents();
    EXPECT_EQ(seen(), QStringLiteral("Reading the page… | example.org"));
    type(QStringLiteral("t"));
    EXPECT_EQ(seen(), QStringLiteral("Page at /next | example.org"));
}

TEST_F(AddLinkCard, OnlyWebAddressesAreRead)
{
    struct Case {
        const char* typed;
        bool shown;
    };
    // Each address is checked twice: whether the card appears right after typing, and whether a
    // page read follows once the delay is over. The refused ones must fail both.
    const Case cases[] = {
        {"https://example.com/a", true},
        {"http://example.com/b", true},
        {"ftp://example.com/c", false},
        {"file:///etc/passwd", false},
        {"mailto:ann@example.com", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(QString::fromUtf8(c.typed));
        EXPECT_EQ(!card().isHidden(), c.shown);
        wait(400ms);
        drainEvents();
        EXPECT_EQ(reads.count(QString::fromUtf8(c.typed)) > 0, c.shown);
    }
}

TEST_F(AddLinkCard, APaneGoneWhileAPageIsReadIsLeftAlone)
{
    serving->delay = 1000ms;
    type(QStringLiteral("https://example.com/away"));
    wait(400ms);
    delete pane;
    // Cleared so that nothing reaches the deleted pane through the fixture.
    pane = nullptr;
    wait(1000ms);
    // A card that went during the delay would never have started the read, so a count of 1 proves
    // that the pane was deleted while the page was loading.
    EXPECT_EQ(reads[QStringLiteral("https://example.com/away")], 1);
}

TEST_F(AddLinkCard, APageServedOnTheLoopbackShowsItsTitleAndSite)
{
    ScriptedHttpServer site;
    site.replyAlways({200, "<html><head><title>Bread &amp; Butter</title></head><body>Knead.</body></html>",
        {{"Content-Type", "text/html; charset=utf-8"}}});
    // The fixture's pane reads from the callbacks, so it makes way for one whose previews go over
    // HTTP and are stored in a folder of their own.
    delete pane;
    app::TaskListViewController::Options options;
    options.deferred = &deferred;
    options.windowIsActive = [] { return true; };
    options.previews = LinkPreviews::create(root.filePath(QStringLiteral("loopback-previews")));
    pane = new app::TaskListViewController(*model, options, &window);
    window.layout()->addWidget(pane);
    drainEvents();

    const QString address = site.url(QStringLiteral("/bread")).toString();
    type(address);
    EXPECT_EQ(seen(), QStringLiteral("Reading the page… | 127.0.0.1"));
    wait(400ms);
    ASSERT_TRUE(runUntil([&] { return card().title()->text() == QStringLiteral("Bread & Butter"); })) << seen().toStdString();
    EXPECT_EQ(card().site()->text(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(card().title()->textFormat(), Qt::PlainText) << "a page's title is text, never markup";
    ASSERT_FALSE(site.requests.empty());
    EXPECT_EQ(site.requests.front().path(), QStringLiteral("/bread"));
    EXPECT_EQ(site.requests.front().headers.count("authorization"), 0u) << "no token goes to a page";
    // The server is local to this test, so the load is allowed to finish before it goes away.
    ASSERT_TRUE(runUntil([&] { return !options.previews->isLoading(address); }));
}

TEST_F(AddLinkCard, ReviewPictures)
{
    Gallery gallery(QStringLiteral("link-card"));
    for (const bool dark : {false, true}) {
        putSetting(*model, QStringLiteral("appearance"), dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // Each mode has its own address. With the same one, the result kept from the light round
        // would show at once and the "reading" picture of the dark round would be lost.
        retype(dark ? QStringLiteral("https://example.com/dark") : QStringLiteral("https://example.com/light"));
        EXPECT_TRUE(gallery.save(window, QStringLiteral("reading") + mode));
        wait(400ms);
        ASSERT_TRUE(runUntil([&] { return card().showsPagePicture(); }));
        EXPECT_TRUE(gallery.save(window, QStringLiteral("loaded") + mode));
    }
}

} // namespace
} // namespace tf::testing
