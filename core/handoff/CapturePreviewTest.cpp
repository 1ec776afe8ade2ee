/*
 * Checks the label, fetch flag and description that CapturePreview::of() derives from a captured
 * item. Both tests walk a table of cases: the first varies the address and site name without a
 * fetched preview, the second keeps one web address and varies the two descriptions.
 */
#include "core/handoff/CapturePreview.h"

#include "core/model/records/LinkRecord.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::qs;
using testing::qsOrNone;

TEST(CapturePreview, SiteLabelAndFetchFollowTheAddress)
{
    const struct {
        const char* url;
        const char* siteName;
        const char* site; // null: no preview
        bool fetches;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"https://exa mple.com", nullptr, nullptr, false},
        {"message:%3Cm1@example.com%3E", nullptr, "✉ Mail", false},
        {"MESSAGE:%3Cm1@example.com%3E", "Ann", "✉ Ann", false},
        {"https://WWW.Example.COM/a", nullptr, "🔗 Example.COM", true},
        {"http://news.example/a", nullptr, "🔗 news.example", true},
        {"ftp://files.example/x", nullptr, "🔗 files.example", false},
        {"https://a.example", "", "🔗 ", true},
        {"https://a.example", "A Site", "🔗 A Site", true},
        {"mailto:ann@example.com", nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SharedInbox::Item item = SharedInbox::Item::make({.title = qs("t"), .url = qsOrNone(c.url), .siteName = qsOrNone(c.siteName)});
        SCOPED_TRACE(c.url ? c.url : "(none)");
        const auto preview = CapturePreview::of(item);
        // The null test has to come first, as a string_view must not be built from a null pointer.
        // The table cannot say whether this address is accepted, so the expectation is taken from
        // LinkRecord itself.
        if (c.url && std::string_view(c.url) == "mailto:ann@example.com") {
            // Not a web or mail-message address: labelled by its short form.
            ASSERT_EQ(preview.has_value(), LinkRecord::isAddress(*item.url));
            if (preview) {
                EXPECT_EQ(preview->site, qs("🔗 ") + LinkRecord::shortAddress(*item.url));
                EXPECT_FALSE(preview->fetches);
            }
            continue;
        }
        ASSERT_EQ(preview.has_value(), c.site != nullptr);
        if (!preview)
            continue;
        EXPECT_EQ(preview->site, qs(c.site));
        EXPECT_EQ(preview->fetches, c.fetches);
        // Neither the item nor the call supplies a description here.
        EXPECT_FALSE(preview->description);
    }
}

TEST(CapturePreview, DescriptionIsTheFirstNonBlankOneCut)
{
    // Longer than the limit: of the 500 letters the first 300 must remain.
    const QString longText = QString(500, QLatin1Char('d'));
    const struct {
        std::optional<QString> own;
        std::optional<QString> fetched;
        std::optional<QString> expected;
    } cases[] = {
        {qs("   "), qs(" From page \n"), qs("From page")},
        {qs(" Own "), qs("From page"), qs("Own")},
        {std::nullopt, std::nullopt, std::nullopt},
        {longText, std::nullopt, longText.left(300)},
        {qs("\n"), qs("\t"), std::nullopt},
    };
    for (const auto& c : cases) {
        SharedInbox::Item item = SharedInbox::Item::make({.title = qs("t"), .url = qs("https://a.example")});
        item.linkDescription = c.own;
        LinkPreview fetched;
        fetched.description = c.fetched;
        // Dereferenced without a check because the fixed web address always yields a preview.
        EXPECT_EQ(CapturePreview::of(item, fetched)->description, c.expected);
    }
}

} // namespace
} // namespace tf
