/*
 * Checks which parts of a text become clickable, with their exact ranges and the URLs they open.
 * Most tests compare the whole result with an expected list, so an extra, missing or misplaced
 * match fails as well. Map and flight searches are tested with made-up hosts, and again with empty
 * or blank ones, where those kinds must vanish. The tables pair texts that should match with near
 * misses that should not.
 */
#include "core/present/TestPrinting.h"
#include "core/present/TextLinks.h"
#include "platform/bundle/BundleInfo.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

namespace tf {
namespace {

using Found = TextLinks::Found;

Found found(const QString& text, const QString& part, const QString& url)
{
    // The range is that of the first occurrence of the part, so a part that also stands earlier in
    // the text would give the wrong expectation. A part that is absent gives location -1, which no
    // real match has.
    return Found{text.indexOf(part), part.size(), QUrl(url)};
}

TEST(TextLinks, LinksNeedAWrittenScheme)
{
    // The comma after "b=1" ends the clause and is trimmed from the match. The bare host and the
    // bare mail address have no scheme and stay plain text.
    const QString text = QStringLiteral("See https://example.org/docs/a?b=1, or example.org, or ann@example.org.");
    EXPECT_EQ(TextLinks::find(text),
        std::vector<Found>{found(text, QStringLiteral("https://example.org/docs/a?b=1"),
            QStringLiteral("https://example.org/docs/a?b=1"))});

    const QString mail = QStringLiteral("Write to mailto:ann@example.org today");
    EXPECT_EQ(TextLinks::find(mail), std::vector<Found>{found(mail, QStringLiteral("mailto:ann@example.org"),
                                         QStringLiteral("mailto:ann@example.org"))});

    // An empty list of links means nothing may be found. In "a_(b))" the link first takes both
    // closing brackets; with one opening and two closing, the last is cut, and the balanced pair
    // that remains is kept. "xhttps:" fails because a letter stands right before the scheme.
    struct Case {
        const char* text;
        std::vector<const char*> links;
    } cases[] = {
        {"HTTP://Example.org/x", {"HTTP://Example.org/x"}},
        {"(see http://example.org/a_(b))", {"http://example.org/a_(b)"}},
        {"(see http://example.org/a)", {"http://example.org/a"}},
        {"end: https://example.org/x.", {"https://example.org/x"}},
        {"two https://a.example and http://b.example/", {"https://a.example", "http://b.example/"}},
        {"<https://example.org/q>", {"https://example.org/q"}},
        {"just https:// here", {}},
        {"ftp://example.org/file", {}},
        {"www.example.org", {}},
        {"ann@example.org", {}},
        {"xhttps://example.org", {}},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        std::vector<Found> want;
        for (const char* link : c.links)
            want.push_back(found(t, QString::fromUtf8(link), QString::fromUtf8(link)));
        // The table's text is added to the failure message, since all cases share this line.
        EXPECT_EQ(TextLinks::find(t), want) << c.text;
    }
}

TEST(TextLinks, RangesCountUtf16Units)
{
    const QString text = QStringLiteral("\U0001F600 https://example.org");
    const std::vector<Found> links = TextLinks::find(text);
    // An assertion rather than an expectation, because the lines below read the first element.
    ASSERT_EQ(links.size(), 1u);
    // The emoji is one character but two units.
    EXPECT_EQ(links[0].location, 3);
    EXPECT_EQ(links[0].length, 19);
    EXPECT_EQ(links[0].url, QUrl(QStringLiteral("https://example.org")));
}

TEST(TextLinks, PhoneNumbersBecomeTheirDigits)
{
    // "555 123 4567" passes although it resembles digits grouped by thousands, because its last
    // group has four digits; "1 234 567" has only groups of three after the first and is refused.
    // "12 34" has the shape of a phone number and is dropped only later, for its length.
    struct Case {
        const char* text;
        const char* number; // as written in the text, or empty for none
        const char* tel;
    } cases[] = {
        {"Call (555) 123-4567 now", "(555) 123-4567", "tel:5551234567"},
        {"Call +49 30 1234567.", "+49 30 1234567", "tel:+49301234567"},
        {"ring 555 123 4567", "555 123 4567", "tel:5551234567"},
        {"ring 555.123.4567", "555.123.4567", "tel:5551234567"},
        {"+4930123456", "+4930123456", "tel:+4930123456"},
        {"code 12 34", "", ""},        // six digits or fewer
        {"due 2026-03-10", "", ""},    // a date
        {"on 10.03.2026", "", ""},     // a date
        {"order 55512345", "", ""},    // one run of digits is no number to call
        {"pi is 3.14159265", "", ""},
        {"population 1 234 567", "", ""}, // grouped by thousands
        {"v1.2.3-45", "", ""},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        std::vector<Found> want;
        // An empty number leaves the expected list empty.
        if (*c.number)
            want.push_back(found(t, QString::fromUtf8(c.number), QString::fromLatin1(c.tel)));
        EXPECT_EQ(TextLinks::find(t), want) << c.text;
    }
}

// Hosts as the bundle information gives them, none of a real service.
const TextLinks::Hosts kHosts = TextLinks::Hosts::from({
    {QString::fromLatin1(BundleInfo::mapSearchHostKey), QStringLiteral("maps.test")},
    {QString::fromLatin1(BundleInfo::webSearchHostKey), QStringLiteral(" search.test\n")},
});

TEST(TextLinks, StreetAddressesOpenAMapSearch)
{
    const QString text = QStringLiteral("Party at 1600 Pennsylvania Avenue\nWashington, DC 20500 on Friday");
    const QString address = QStringLiteral("1600 Pennsylvania Avenue\nWashington, DC 20500");
    const std::vector<Found> links = TextLinks::find(text, kHosts);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].location, text.indexOf(address));
    // The range covers the line break as typed; only the search text below has it replaced by a
    // space.
    EXPECT_EQ(links[0].length, address.size());
    EXPECT_EQ(links[0].url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(links[0].url.host(), QStringLiteral("maps.test"));
    EXPECT_EQ(links[0].url.path(), QStringLiteral("/"));
    EXPECT_EQ(QUrlQuery(links[0].url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
        QStringLiteral("1600 Pennsylvania Avenue Washington, DC 20500"));

    // The ZIP code is no phone number, and a street without its town is not enough.
    EXPECT_EQ(TextLinks::find(QStringLiteral("10 Downing Street"), kHosts), std::vector<Found>{});
    // The street and the town may also be separated by a comma on one line, and the match then
    // spans the whole text.
    const QString oneLine = QStringLiteral("221 Baker St, Springfield, IL 62701");
    ASSERT_EQ(TextLinks::find(oneLine, kHosts).size(), 1u);
    EXPECT_EQ(TextLinks::find(oneLine, kHosts)[0].length, oneLine.size());
}

// Without hosts in the bundle information, addresses and flights offer
// nothing to open, while links and phone numbers still do.
TEST(TextLinks, NoHostsOfferNoMapOrSearch)
{
    const QString text = QStringLiteral(
        "221 Baker St, Springfield, IL 62701 on flight UA 123, call +1 415 555 0100, https://example.org/a");
    // In text order, as find returns them: the phone number stands before the link, though links
    // are looked for first.
    const std::vector<Found> want{
        found(text, QStringLiteral("+1 415 555 0100"), QStringLiteral("tel:+14155550100")),
        found(text, QStringLiteral("https://example.org/a"), QStringLiteral("https://example.org/a")),
    };
    EXPECT_EQ(TextLinks::find(text), want);
    EXPECT_EQ(TextLinks::find(text, TextLinks::Hosts::from({})), want);
    // A host of spaces is trimmed to nothing, and the search host is missing altogether, so both
    // searches are off.
    const TextLinks::Hosts blank = TextLinks::Hosts::from({
        {QString::fromLatin1(BundleInfo::mapSearchHostKey), QStringLiteral("  ")},
    });
    EXPECT_EQ(TextLinks::find(text, blank), want);
    // The same text with both hosts known gives the address, the flight, the phone number and the
    // link.
    EXPECT_EQ(TextLinks::find(text, kHosts).size(), 4u);

    // Each host counts on its own: the flight is left out while the address, first in the text,
    // still opens the map.
    const TextLinks::Hosts onlyMap{QStringLiteral("maps.test"), QString()};
    const std::vector<Found> mapOnly = TextLinks::find(text, onlyMap);
    ASSERT_EQ(mapOnly.size(), 3u);
    EXPECT_EQ(mapOnly[0].url.host(), QStringLiteral("maps.test"));
}

// A code and number written apart count only right after the word "flight", which is why "LA 2024"
// and "CA 94110" are refused although both codes are known. "UA1234567" fails because at most four
// digits may follow the code.
TEST(TextLinks, FlightsOpenAWebSearch)
{
    const QString text = QStringLiteral("Landing on flight UA 123 & then BA2490.");
    const std::vector<Found> links = TextLinks::find(text, kHosts);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].location, text.indexOf(QStringLiteral("UA 123")));
    EXPECT_EQ(links[0].length, 6);
    // The host was given with a space before it and a line break after it, so this also checks the
    // trimming in Hosts::from.
    EXPECT_EQ(links[0].url.host(), QStringLiteral("search.test"));
    EXPECT_EQ(links[0].url.path(), QStringLiteral("/search"));
    EXPECT_EQ(QUrlQuery(links[0].url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
        QStringLiteral("UA 123 flight"));
    EXPECT_EQ(QUrlQuery(links[1].url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
        QStringLiteral("BA2490 flight"));

    // Two capitals and a number elsewhere are no flight.
    for (const char* text : {"in LA 2024", "size XL 42", "CA 94110", "UA1234567"})
        EXPECT_EQ(TextLinks::find(QString::fromLatin1(text), kHosts), std::vector<Found>{}) << text;
}

TEST(TextLinks, LinksWinOverWhatTheyContainAndEmptyTextFindsNothing)
{
    // "UA123" at the end would be a flight by itself. Links are collected first, so it overlaps an
    // accepted match and is rejected.
    const QString text = QStringLiteral("https://example.org/call/555-123-4567/UA123");
    EXPECT_EQ(TextLinks::find(text), std::vector<Found>{found(text, text, text)});
    EXPECT_TRUE(TextLinks::find(QString()).empty());
}

} // namespace
} // namespace tf
