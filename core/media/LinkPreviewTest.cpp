/*
 * Feeds small HTML snippets to the page reader and compares the four facts it finds with the
 * expected ones, all against one fixed page address. A second test gives it very long input, where
 * a search that restarts at each opener would not finish in reasonable time. The last one takes a
 * preview through JSON and back, which the cache files of the preview store rely on.
 */
#include "core/media/LinkPreview.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// The address has a folder in its path, so the two kinds of relative reference give different
// results: "/img/a.png" resolves from the host, "pic.jpg" from "/post/".
const QUrl kPage(QStringLiteral("https://example.com/post/1"));

QUrl at(const char* address)
{
    return QUrl(QString::fromUtf8(address));
}

// A null pointer stands for an absent fact, which differs from a present but empty text. The
// arguments come in the member order of the struct, since the aggregate below is filled by
// position.
LinkPreview expect(const char* title, const char* image, const char* description, const char* icon)
{
    const auto text = [](const char* t) { return t ? std::optional(QString::fromUtf8(t)) : std::nullopt; };
    const auto address = [](const char* t) { return t ? std::optional(at(t)) : std::nullopt; };
    return LinkPreview{text(title), address(image), text(description), address(icon)};
}

// An `expected` of `{}` means that all four facts must be absent, not that they go unchecked.
struct ParseCase {
    const char* name;
    const char* html;
    LinkPreview expected;
};

TEST(LinkPreviewTest, ParsesThePageFacts)
{
    // Most cases hold one rule each. For "&amp;quot;" the order of decoding matters: the text
    // holds no "&quot;" while that reference is looked for, and "&amp;" then becomes "&", which
    // leaves "&quot;" as the title. Decoding "&amp;" first would give a bare quotation mark.
    const std::vector<ParseCase> cases = {
        {"og title decoded once, over the title element",
         "<meta property=\"og:title\" content=\"A &amp; B\"><title>Other</title>", expect("A & B", nullptr, nullptr, nullptr)},
        {"a blank first og:title falls to the title element, not the second entry",
         "<meta property='og:title' content='  '><meta property='og:title' content='Second'><title>Element</title>",
         expect("Element", nullptr, nullptr, nullptr)},
        {"names are lower-cased", "<meta name=\"OG:Title\" content=\"Upper\">", expect("Upper", nullptr, nullptr, nullptr)},
        {"property wins over name",
         "<meta property=\"og:title\" name=\"description\" content=\"Only a title\">", expect("Only a title", nullptr, nullptr, nullptr)},
        {"single quotes, content before property",
         "<meta content='It&#39;s' property='og:description'>", expect(nullptr, nullptr, "It's", nullptr)},
        {"title element across lines, upper case", "<TITLE>\n   Two \n\t  Words  \n</TITLE>", expect("Two Words", nullptr, nullptr, nullptr)},
        {"title element of spaces only", "<title>   </title>", {}},
        {"a closer before any opener and an opener word that is longer",
         "</title><titles>No</titles><title lang=\"en\">Yes &lt;3</title>", expect("Yes <3", nullptr, nullptr, nullptr)},
        {"an opener without a closer", "<title>never closed <title>", {}},
        {"relative picture against the page",
         "<meta property=\"og:image\" content=\"/img/a.png\">", expect(nullptr, "https://example.com/img/a.png", nullptr, nullptr)},
        {"a picture relative to the page's folder and one from the page's scheme",
         "<meta property=\"og:image\" content=\"  pic.jpg\t\">", expect(nullptr, "https://example.com/post/pic.jpg", nullptr, nullptr)},
        {"scheme-relative picture",
         "<meta property=\"og:image\" content=\"//cdn.example.net/p.png\">",
         expect(nullptr, "https://cdn.example.net/p.png", nullptr, nullptr)},
        {"data picture gives none and does not fall back",
         "<meta property=\"og:image\" content=\"data:image/png;base64,AAAA\">"
         "<meta name=\"twitter:image\" content=\"/t.png\">",
         {}},
        {"blank og:image falls back to og:image:url, then twitter:image",
         "<meta property=\"og:image\" content=\" \"><meta property=\"og:image:url\" content=\"\">"
         "<meta name=\"twitter:image\" content=\"https://x.example/t.png\">",
         expect(nullptr, "https://x.example/t.png", nullptr, nullptr)},
        {"plain description collapsed", "<meta name=\"description\" content=\" one\n two \">", expect(nullptr, nullptr, "one two", nullptr)},
        {"twitter titles and descriptions are not used",
         "<meta name=\"twitter:title\" content=\"T\"><meta name=\"twitter:description\" content=\"D\">", {}},
        {"unquoted attributes are not seen", "<meta property=og:title content=Bare>", {}},
        {"&amp;quot; stays a reference", "<meta property=\"og:title\" content=\"&amp;quot;\">", expect("&quot;", nullptr, nullptr, nullptr)},
        {"other references are left alone", "<title>a&nbsp;b&#169;</title>", expect("a&nbsp;b&#169;", nullptr, nullptr, nullptr)},
        {"a > inside a quoted value cuts the tag", "<meta content=\"a>b\" property=\"og:title\">", {}},
        {"touch icon over a plain icon that came first",
         "<link rel=\"shortcut icon\" href=\"/f.ico\"><link rel=\"apple-touch-icon\" href=\"/t.png\">",
         expect(nullptr, nullptr, nullptr, "https://example.com/t.png")},
        {"SVG icons skipped by type and by path",
         "<link rel=\"icon\" href=\"/a.SVG\"><link rel=\"icon\" type=\"Image/SVG+xml\" href=\"/b\">"
         "<link rel=\"icon\" href=\"/c.png\">",
         expect(nullptr, nullptr, nullptr, "https://example.com/c.png")},
        {"an icon href with references and a non-web scheme",
         "<link rel=\"icon\" href=\"javascript:x\"><link rel=\"Icon\" href=\" /i.png?a=1&amp;b=2 \">",
         expect(nullptr, nullptr, nullptr, "https://example.com/i.png?a=1&b=2")},
        {"an empty page", "", {}},
        {"not HTML at all", "\x89PNG\r\n\x1a\n binary", {}},
    };
    for (const ParseCase& c : cases) {
        // All cases share the assertions below, so the name in the trace is what tells which one
        // failed.
        SCOPED_TRACE(c.name);
        const LinkPreview got = LinkPreview::parse(QString::fromUtf8(c.html), kPage);
        // Comparing fact by fact, without stopping, makes a failure name the wrong fact and still
        // checks the others.
        EXPECT_EQ(got.title, c.expected.title);
        EXPECT_EQ(got.image, c.expected.image);
        EXPECT_EQ(got.description, c.expected.description);
        EXPECT_EQ(got.icon, c.expected.icon);
    }
}

TEST(LinkPreviewTest, ManyUnclosedTitleOpenersStayLinear)
{
    // A quadratic search would take minutes here under the sanitizers.
    const QString html = QStringLiteral("<title>").repeated(70'000) + QStringLiteral("x");
    // There is no closer at all, so each opener is a candidate. Scanning to the end from each of
    // the 70,000 openers in 490,001 characters would take about 17 billion steps.
    EXPECT_EQ(LinkPreview::parse(html, kPage).title, std::nullopt);
    const QString closed = QStringLiteral("<title>").repeated(70'000) + QStringLiteral("x</title>");
    // The first opener pairs with the only closer, so the other 69,999 openers are plain text of
    // the title.
    EXPECT_EQ(LinkPreview::parse(closed, kPage).title, QStringLiteral("<title>").repeated(69'999) + "x");
}

TEST(LinkPreviewTest, CodesOnlyThePresentKeysAndIgnoresOthers)
{
    const LinkPreview full{"T", at("https://e.example/p.png"), "D", at("https://e.example/i.ico")};
    EXPECT_EQ(LinkPreview::fromJSON(JSONValue(full.json())), full);
    // Absent facts leave no key behind, not even a null one.
    EXPECT_EQ(JSONValue(LinkPreview{}.json()).serialize(), QByteArray("{}"));
    // Unknown keys must pass, because the store keeps the page's address in the same object as the
    // preview.
    EXPECT_EQ(LinkPreview::fromJSON(JSONValue::parse(R"({"title":"T","extra":[1]})")), expect("T", nullptr, nullptr, nullptr));
    // One known key of the wrong type rejects the whole object; the title is not just dropped. The
    // store then treats its cache file as missing.
    EXPECT_EQ(LinkPreview::fromJSON(JSONValue::parse(R"({"title":3})")), std::nullopt);
    EXPECT_EQ(LinkPreview::fromJSON(JSONValue::parse(R"(["title"])")), std::nullopt);
}

} // namespace
} // namespace tf
