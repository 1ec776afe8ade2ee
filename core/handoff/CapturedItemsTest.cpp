/*
 * Checks how shared text, captured pages and mail messages become inbox items, and how a page's
 * snapshot is stored next to its item. The conversion tests run tables or single inputs through
 * the CapturedItems functions and compare the fields of the returned item. The CaptureFiles tests
 * call addCapture on a temporary folder, then look at both the pending items and the files on
 * disk, because a capture must leave either an item with its files or nothing. Expected values
 * written as null pointers stand for absent optionals.
 */
#include "core/handoff/CapturedItems.h"

#include "core/handoff/CaptureError.h"
#include "core/model/records/LinkRecord.h"
#include "core/net/FileAccessError.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tf {
namespace {

using testing::qs;
using testing::qsOrNone;

// The title comes from the page title, else the first line with words in it, else the address
// without scheme and trailing slash. The item keeps text only where the rows expect something
// beyond that: "Read later" plus the address leaves none, while a further "more" keeps the whole
// text with its original line breaks. An empty page title gives no title, yet the shared address
// still stays as text in that row.
TEST(CapturedItemsFromText, TitleAndTextFollowTheSharedValues)
{
    const struct {
        const char* text;
        const char* url;
        const char* pageTitle;
        const char* title; // null: no item
        // Null when the item is expected to carry no text.
        const char* itemText;
    } cases[] = {
        {"Buy milk", nullptr, nullptr, "Buy milk", nullptr},
        {"Read later\nhttps://a.example/p", "https://a.example/p", nullptr, "Read later", nullptr},
        {"Read later\r\nhttps://a.example/p\u2028more", "https://a.example/p", nullptr, "Read later",
            "Read later\r\nhttps://a.example/p\u2028more"},
        {"https://a.example/p", "https://a.example/p", "Page", "Page", "https://a.example/p"},
        {"https://a.example/p", "https://a.example/p", nullptr, "a.example/p", nullptr},
        {"https://a.example/p", "https://a.example/p", "", "a.example/p", "https://a.example/p"},
        {nullptr, "https://a.example/docs/intro/", nullptr, "a.example/docs/intro", nullptr},
        {"  \n ", nullptr, "  ", nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
        {"\n\nSecond\nThird", nullptr, nullptr, "Second", "Second\nThird"},
        {"Only line https://a.example", "https://a.example", nullptr, "Only line", nullptr},
    };
    for (const auto& c : cases) {
        const auto item = CapturedItems::fromText(qsOrNone(c.text), qsOrNone(c.url), qsOrNone(c.pageTitle));
        SCOPED_TRACE(c.text ? c.text : "(none)");
        // A fatal check, so a wrongly missing item ends the test before its fields are read.
        ASSERT_EQ(item.has_value(), c.title != nullptr);
        if (!item)
            continue;
        EXPECT_EQ(item->title, qs(c.title));
        EXPECT_EQ(item->text, qsOrNone(c.itemText));
        // The address passes through unchanged, so the trailing slash of the "docs/intro/" row is
        // gone from the title but still in the url.
        EXPECT_EQ(item->url, qsOrNone(c.url));
        // Even a given page title is used only as the item's title; linkTitle is left for captured
        // pages and mail.
        EXPECT_FALSE(item->linkTitle);
    }
}

TEST(CapturedItemsFromText, TitlesAreCutTo250Characters)
{
    const QString flags = QString(300, QLatin1Char('x'));
    // A page title alone is enough for an item, so the result is dereferenced directly.
    EXPECT_EQ(CapturedItems::fromText(std::nullopt, std::nullopt, flags)->title.size(), 250);
    // Cut at characters, not code units: a flag is two scalars.
    QString emoji;
    for (int i = 0; i < 300; ++i)
        emoji += qs("🇫🇷");
    // Each flag takes four UTF-16 units in a QString, so 300 flags are 1200 units and the 250 kept
    // ones are the first 1000. A cut at 250 units would keep 62 flags and half of another.
    EXPECT_EQ(CapturedItems::fromText(std::nullopt, std::nullopt, emoji)->title, emoji.left(250 * 4));
}

TEST(CapturedItemsFromPage, PageValuesFillTheLinkFields)
{
    // The blanks around the address, the overlong description and the unusable image each test one
    // clean-up step; none of them may cost the page its item.
    const QVariantMap page{{qs("url"), qs(" https://www.news.example/a ")}, {qs("title"), qs("Headline")},
        {qs("selection"), qs("quoted part")}, {qs("description"), QString(1500, QLatin1Char('d'))},
        {qs("image"), qs("not an address")}};
    const auto item = CapturedItems::fromPage(page);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, qs("Headline"));
    EXPECT_EQ(item->url, qs("https://www.news.example/a"));
    EXPECT_EQ(item->text, qs("quoted part"));
    EXPECT_EQ(item->linkTitle, qs("Headline"));
    // 1500 characters went in, so the description is cut at 1000.
    EXPECT_EQ(item->linkDescription->size(), 1000);
    EXPECT_FALSE(item->imageURL);
    EXPECT_EQ(item->siteName, qs("news.example"));

    // The title is a number here. It is ignored instead of being converted to "7", so the item is
    // named after its address and gets no linkTitle.
    const QVariantMap withSite{{qs("url"), qs("https://a.example")}, {qs("site"), qs("A Site")},
        {qs("image"), qs("https://a.example/i.png")}, {qs("title"), 7}};
    const auto other = CapturedItems::fromPage(withSite);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->siteName, qs("A Site"));
    EXPECT_EQ(other->imageURL, qs("https://a.example/i.png"));
    EXPECT_EQ(other->title, qs("a.example"));
    EXPECT_FALSE(other->linkTitle);

    EXPECT_FALSE(CapturedItems::fromPage({{qs("title"), qs("No address")}}));
    // A url of the wrong type counts as no url, and the title does not make up for it.
    EXPECT_FALSE(CapturedItems::fromPage({{qs("url"), 5}, {qs("title"), qs("t")}}));
}

// The subject, trimmed, wins as title and is the only source of linkTitle. Without one the title
// is built from the sender: the display name without quotes, else the bare address, else just
// "Email". The site name follows the sender even when a subject is present.
TEST(CapturedItemsEmail, SenderAndSubjectNameTheItem)
{
    const struct {
        const char* subject;
        const char* sender;
        const char* title;
        const char* site;
        const char* linkTitle;
    } cases[] = {
        {"", "\"Ann Lee\" <ann@example.com>", "Email from Ann Lee", "Ann Lee", nullptr},
        {"", "<ann@example.com>", "Email from ann@example.com", "ann@example.com", nullptr},
        {"", "", "Email", "Mail", nullptr},
        {" Invoice ", "Bob <b@example.com>", "Invoice", "Bob", "Invoice"},
        {"", "plain@example.com", "Email from plain@example.com", "plain@example.com", nullptr},
    };
    for (const auto& c : cases) {
        const auto item = CapturedItems::email(qs(c.subject), qs(c.sender), qs("m1@example.com"));
        EXPECT_EQ(item.title, qs(c.title));
        EXPECT_EQ(item.siteName, qs(c.site));
        EXPECT_EQ(item.linkTitle, qsOrNone(c.linkTitle));
        // The link depends on the message ID alone, so it is the same for each row.
        EXPECT_EQ(item.url, LinkRecord::mailURL(qs("m1@example.com")));
        EXPECT_FALSE(item.text);
    }
}

// The captured title acts as the mark of an untouched field: the preview is taken only while
// current and captured are equal. A preview that is blank after trimming counts as none.
TEST(CapturedItemsPreviewTitle, OnlyAnUntouchedTitleTakesThePreview)
{
    EXPECT_EQ(CapturedItems::titleAfterPreview(qs("a.example"), qs("a.example"), qs(" Real ")), qs("Real"));
    EXPECT_EQ(CapturedItems::titleAfterPreview(qs("Mine"), qs("a.example"), qs("Real")), qs("Mine"));
    EXPECT_EQ(CapturedItems::titleAfterPreview(qs("a.example"), qs("a.example"), qs("  ")), qs("a.example"));
    EXPECT_EQ(CapturedItems::titleAfterPreview(qs("a.example"), qs("a.example"), std::nullopt), qs("a.example"));
}

// GoogleTest builds a new fixture object for each test, so each one gets its own folder, which
// QTemporaryDir removes afterwards.
class CaptureFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::optional<QString> base() const { return dir.path(); }
    // The folder that SharedInbox uses below the base. It must match the inbox's own naming, or
    // the checks on files would look in the wrong place.
    QString inbox() const { return dir.path() + qs("/SharedInbox"); }

    // The size is that of the decoded data: 10 bytes become 16 base64 characters. The content is a
    // run of 'p' and no real image, so the tests depend on the declared type only.
    static QString dataAddress(const char* type, qsizetype bytes)
    {
        return qs("data:image/") + qs(type) + qs(";base64,") + QString::fromLatin1(QByteArray(bytes, 'p').toBase64());
    }
    // Address and title are valid, so the snapshot alone decides how these captures differ.
    QVariantMap page(const QString& snapshot) const
    {
        return {{qs("url"), qs("https://a.example/p")}, {qs("title"), qs("P")}, {qs("snapshot"), snapshot}};
    }
};

TEST_F(CaptureFiles, TheSnapshotIsKeptBesideTheItemWhenItDecodesWithinBounds)
{
    // The two rows at the size limit both encode to 20,000,000 characters: 14,999,999 bytes end in
    // one padding sign, 15,000,000 in none. Only the decoded size tells them apart. The later rows
    // need strict decoding, since Qt's base64 decoder skips invalid characters by default and
    // would accept the stray blank and line break.
    const struct {
        QString snapshot;
        const char* extension; // null: no snapshot
    } cases[] = {
        {dataAddress("png", 10), "png"},
        {dataAddress("webp", 10), "jpg"},
        {dataAddress("png", CapturedItems::maximumSnapshotBytes), "png"},
        {dataAddress("png", CapturedItems::maximumSnapshotBytes + 1), nullptr},
        {qs("data:image/png;base64"), nullptr},
        {qs("data:image/png;base64,aGVsbG8=\n"), nullptr},
        {qs("data:image/png;base64,aGVs bG8="), nullptr},
        {qs("data:image/png;base64,aGVsbG8"), nullptr},
        {qs("data:image/png;base64,aé"), nullptr},
        {qs("data:text/plain;base64,aGVsbG8="), nullptr},
        {qs(" data:image/png;base64,aGVsbG8="), nullptr},
    };
    for (const auto& c : cases) {
        // Each row starts without an inbox; items left from earlier rows would push the pending
        // count above one.
        QDir(inbox()).removeRecursively();
        CapturedItems::addCapture(page(c.snapshot), base());
        const auto items = SharedInbox::pending(base());
        // The item is written even when its snapshot is refused.
        ASSERT_EQ(items.size(), 1u);
        SCOPED_TRACE(c.snapshot.left(40).toStdString());
        if (!c.extension) {
            EXPECT_FALSE(items[0].snapshotPath);
            // One file means the item alone, with no part of the refused snapshot left behind.
            EXPECT_EQ(QDir(inbox()).entryList(QDir::Files).size(), 1);
            continue;
        }
        // The item stores the bare file name, built from its own id, and not a full path.
        const QString name = items[0].id + qs("-snapshot.") + qs(c.extension);
        EXPECT_EQ(items[0].snapshotPath, name);
        EXPECT_TRUE(QFileInfo(inbox() + qs("/") + name).isFile());
    }
}

TEST_F(CaptureFiles, APageWithoutAddressIsRefusedAndWritesNothing)
{
    // The snapshot is a good one, so the refusal comes from the missing address alone. That the
    // inbox folder does not even exist afterwards shows that the item is checked before anything
    // is written.
    try {
        CapturedItems::addCapture({{qs("title"), qs("P")}, {qs("snapshot"), dataAddress("png", 4)}}, base());
        FAIL() << "no failure";
    } catch (const CaptureError& error) {
        EXPECT_STREQ(error.what(), "Nothing to capture on this page.");
    }
    EXPECT_FALSE(QFileInfo::exists(inbox()));
    EXPECT_FALSE(CapturedItems::tryAddCapture({}, base()));
}

TEST_F(CaptureFiles, AFailedItemWriteTakesItsSnapshotWithIt)
{
    std::optional<QString> snapshotSeen;
    // Takes the place of SharedInbox::add and fails as a full disk would. The snapshot has to be
    // on disk by the time the writer runs, so an item is not stored before the file it names.
    const auto failingWrite = [&](const SharedInbox::Item& item, const std::optional<QString>&) {
        snapshotSeen = item.snapshotPath;
        ASSERT_TRUE(QFileInfo(inbox() + qs("/") + *item.snapshotPath).isFile());
        throw FileAccessError(qs("item"), qs("disk full"));
    };
    EXPECT_THROW(CapturedItems::addCapture(page(dataAddress("png", 16)), base(), failingWrite), FileAccessError);
    // Proves that the writer was reached with a snapshot; without this, the empty folder below
    // could also mean that none was ever written.
    ASSERT_TRUE(snapshotSeen);
    EXPECT_TRUE(QDir(inbox()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace tf
