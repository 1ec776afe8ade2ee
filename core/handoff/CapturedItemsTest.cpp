#include "core/handoff/CapturedItems.h"

#include "core/handoff/CaptureError.h"
#include "core/model/records/LinkRecord.h"
#include "core/net/FileAccessError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tf {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

std::optional<QString> o(const char* text)
{
    return text ? std::optional(s(text)) : std::nullopt;
}

TEST(CapturedItemsFromText, TitleAndTextFollowTheSharedValues)
{
    const struct {
        const char* text;
        const char* url;
        const char* pageTitle;
        const char* title; // null: no item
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
        const auto item = CapturedItems::fromText(o(c.text), o(c.url), o(c.pageTitle));
        SCOPED_TRACE(c.text ? c.text : "(none)");
        ASSERT_EQ(item.has_value(), c.title != nullptr);
        if (!item)
            continue;
        EXPECT_EQ(item->title, s(c.title));
        EXPECT_EQ(item->text, o(c.itemText));
        EXPECT_EQ(item->url, o(c.url));
        EXPECT_FALSE(item->linkTitle);
    }
}

TEST(CapturedItemsFromText, TitlesAreCutTo250Characters)
{
    const QString flags = QString(300, QLatin1Char('x'));
    EXPECT_EQ(CapturedItems::fromText(std::nullopt, std::nullopt, flags)->title.size(), 250);
    // Cut at characters, not code units: a flag is two scalars.
    QString emoji;
    for (int i = 0; i < 300; ++i)
        emoji += s("🇫🇷");
    EXPECT_EQ(CapturedItems::fromText(std::nullopt, std::nullopt, emoji)->title, emoji.left(250 * 4));
}

TEST(CapturedItemsFromPage, PageValuesFillTheLinkFields)
{
    const QVariantMap page{{s("url"), s(" https://www.news.example/a ")}, {s("title"), s("Headline")},
        {s("selection"), s("quoted part")}, {s("description"), QString(1500, QLatin1Char('d'))},
        {s("image"), s("not an address")}};
    const auto item = CapturedItems::fromPage(page);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, s("Headline"));
    EXPECT_EQ(item->url, s("https://www.news.example/a"));
    EXPECT_EQ(item->text, s("quoted part"));
    EXPECT_EQ(item->linkTitle, s("Headline"));
    EXPECT_EQ(item->linkDescription->size(), 1000);
    EXPECT_FALSE(item->imageURL);
    EXPECT_EQ(item->siteName, s("news.example"));

    const QVariantMap withSite{{s("url"), s("https://a.example")}, {s("site"), s("A Site")},
        {s("image"), s("https://a.example/i.png")}, {s("title"), 7}};
    const auto other = CapturedItems::fromPage(withSite);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->siteName, s("A Site"));
    EXPECT_EQ(other->imageURL, s("https://a.example/i.png"));
    EXPECT_EQ(other->title, s("a.example"));
    EXPECT_FALSE(other->linkTitle);

    EXPECT_FALSE(CapturedItems::fromPage({{s("title"), s("No address")}}));
    EXPECT_FALSE(CapturedItems::fromPage({{s("url"), 5}, {s("title"), s("t")}}));
}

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
        const auto item = CapturedItems::email(s(c.subject), s(c.sender), s("m1@example.com"));
        EXPECT_EQ(item.title, s(c.title));
        EXPECT_EQ(item.siteName, s(c.site));
        EXPECT_EQ(item.linkTitle, o(c.linkTitle));
        EXPECT_EQ(item.url, LinkRecord::mailURL(s("m1@example.com")));
        EXPECT_FALSE(item.text);
    }
}

TEST(CapturedItemsPreviewTitle, OnlyAnUntouchedTitleTakesThePreview)
{
    EXPECT_EQ(CapturedItems::titleAfterPreview(s("a.example"), s("a.example"), s(" Real ")), s("Real"));
    EXPECT_EQ(CapturedItems::titleAfterPreview(s("Mine"), s("a.example"), s("Real")), s("Mine"));
    EXPECT_EQ(CapturedItems::titleAfterPreview(s("a.example"), s("a.example"), s("  ")), s("a.example"));
    EXPECT_EQ(CapturedItems::titleAfterPreview(s("a.example"), s("a.example"), std::nullopt), s("a.example"));
}

class CaptureFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::optional<QString> base() const { return dir.path(); }
    QString inbox() const { return dir.path() + s("/SharedInbox"); }

    static QString dataAddress(const char* type, qsizetype bytes)
    {
        return s("data:image/") + s(type) + s(";base64,") + QString::fromLatin1(QByteArray(bytes, 'p').toBase64());
    }
    QVariantMap page(const QString& snapshot) const
    {
        return {{s("url"), s("https://a.example/p")}, {s("title"), s("P")}, {s("snapshot"), snapshot}};
    }
};

TEST_F(CaptureFiles, TheSnapshotIsKeptBesideTheItemWhenItDecodesWithinBounds)
{
    const struct {
        QString snapshot;
        const char* extension; // null: no snapshot
    } cases[] = {
        {dataAddress("png", 10), "png"},
        {dataAddress("webp", 10), "jpg"},
        {dataAddress("png", CapturedItems::maximumSnapshotBytes), "png"},
        {dataAddress("png", CapturedItems::maximumSnapshotBytes + 1), nullptr},
        {s("data:image/png;base64"), nullptr},
        {s("data:image/png;base64,aGVsbG8=\n"), nullptr},
        {s("data:image/png;base64,aGVs bG8="), nullptr},
        {s("data:image/png;base64,aGVsbG8"), nullptr},
        {s("data:image/png;base64,aé"), nullptr},
        {s("data:text/plain;base64,aGVsbG8="), nullptr},
        {s(" data:image/png;base64,aGVsbG8="), nullptr},
    };
    for (const auto& c : cases) {
        QDir(inbox()).removeRecursively();
        CapturedItems::addCapture(page(c.snapshot), base());
        const auto items = SharedInbox::pending(base());
        ASSERT_EQ(items.size(), 1u);
        SCOPED_TRACE(c.snapshot.left(40).toStdString());
        if (!c.extension) {
            EXPECT_FALSE(items[0].snapshotPath);
            EXPECT_EQ(QDir(inbox()).entryList(QDir::Files).size(), 1);
            continue;
        }
        const QString name = items[0].id + s("-snapshot.") + s(c.extension);
        EXPECT_EQ(items[0].snapshotPath, name);
        EXPECT_TRUE(QFileInfo(inbox() + s("/") + name).isFile());
    }
}

TEST_F(CaptureFiles, APageWithoutAddressIsRefusedAndWritesNothing)
{
    try {
        CapturedItems::addCapture({{s("title"), s("P")}, {s("snapshot"), dataAddress("png", 4)}}, base());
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
    const auto failingWrite = [&](const SharedInbox::Item& item, const std::optional<QString>&) {
        snapshotSeen = item.snapshotPath;
        ASSERT_TRUE(QFileInfo(inbox() + s("/") + *item.snapshotPath).isFile());
        throw FileAccessError(s("item"), s("disk full"));
    };
    EXPECT_THROW(CapturedItems::addCapture(page(dataAddress("png", 16)), base(), failingWrite), FileAccessError);
    ASSERT_TRUE(snapshotSeen);
    EXPECT_TRUE(QDir(inbox()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace tf
