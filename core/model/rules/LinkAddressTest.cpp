/*
 * Table-driven tests that fix the accepted addresses, the shortened forms and the display facts of
 * links. Each test runs its rows through the functions and prints the input text on failure. The
 * last one also builds a link record from each row and expects the record's methods to give the
 * same answers as the free functions.
 */
#include "core/model/rules/LinkAddress.h"

#include "core/model/records/LinkRecord.h"

#include <gtest/gtest.h>

using namespace tf;

// The two rows built with QString(n, 'b') mark the scheme's upper limit: "a" and 31 letters make
// 32 characters and pass, one more fails. The lower limit is shown by "c:\\files".
TEST(LinkAddress, IsAddress)
{
    // Outer blanks and a line break do not count against a text, but a space inside does. "1http"
    // fails for its leading digit and "hţtp" for a letter outside ASCII.
    struct Case {
        QString text;
        bool accepted;
    } cases[] = {
        {"https://example.com", true},
        {"  https://example.com/a \n", true},
        {"message:%3Cabc@x%3E", true},
        {"mailto:a@b.c", true},
        {"c:\\files", false},
        {"a" + QString(31, 'b') + ":x", true},
        {"a" + QString(32, 'b') + ":x", false},
        {"https://exa mple.com", false},
        {"https://a\tb", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"DATA:text/html,x", false},
        {"vbScript:x", false},
        {"example.com", false},
        {"", false},
        {"   ", false},
        {"1http://x", false},
        {QString::fromUtf8("hţtp://x"), false},
        {"ftp://files.example", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkAddress::isAddress(c.text), c.accepted) << c.text.toStdString();
    }
}

TEST(LinkAddress, ShortAddress)
{
    struct Case {
        QString address;
        QString shortened;
    } cases[] = {
        {"https://www.Example.com/Path/", "Example.com/Path"},
        {"HTTPS://WWW.Example.com", "Example.com"},
        {"https://http://x.org", "x.org"},
        {"http://a.b///", "a.b"},
        {"https://", ""},
        {"mailto:Me@x.org", "Me@x.org"},
        {"message:abc", "message:abc"},
        {"ftp://www.x", "ftp://www.x"},
        {"", ""},
        // A slash that carries a combining mark is not a slash.
        {QString::fromUtf8("https://x/\u0301"), QString::fromUtf8("x/\u0301")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkAddress::shortAddress(c.address), c.shortened) << c.address.toStdString();
    }
}

// The same id with and without angle brackets must give one address, since both forms should lead
// to the same message link. "/" is encoded as "%2F" although it is a path character, and "ü"
// becomes its two UTF-8 bytes "%C3%BC".
TEST(LinkAddress, MailURL)
{
    struct Case {
        QString id;
        QString url;
    } cases[] = {
        {"<abc@example.com>", "message://%3Cabc@example.com%3E"},
        {"abc@example.com", "message://%3Cabc@example.com%3E"},
        {"  <abc@example.com>\n", "message://%3Cabc@example.com%3E"},
        {"a/b?c#d%e", "message://%3Ca%2Fb%3Fc%23d%25e%3E"},
        {"a b", "message://%3Ca%20b%3E"},
        {QString::fromUtf8("ü"), "message://%3C%C3%BC%3E"},
        {"<<x>>", "message://%3C%3Cx%3E%3E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkAddress::mailURL(c.id), c.url) << c.id.toStdString();
    }
}

// Rows cover each way the host can end: at a slash, at a question mark, before a port and at the
// end of an IPv6 literal. The two empty results come from addresses with no "//" after the scheme.
TEST(LinkAddress, WrittenHostKeepsTheCaseOfTheText)
{
    struct Case {
        QString address;
        QString host;
    } cases[] = {
        {"https://WWW.Example.com/path", "WWW.Example.com"},
        {"http://user:pw@Host.example:8080/x?y#z", "Host.example"},
        {"https://[::1]:443/", "[::1]"},
        {"https://example.com?q", "example.com"},
        {"mailto:someone@example.com", ""},
        {"https:", ""},
    };
    for (const auto& c : cases) {
        // The index of the first colon equals the scheme's length, 5 for "https:", which is the
        // argument the function needs.
        const qsizetype scheme = c.address.indexOf(u':');
        EXPECT_EQ(LinkAddress::writtenHost(c.address, scheme), c.host) << c.address.toStdString();
    }
}

// A title of spaces and tabs gives way to the address, but "\n" counts as a title because line
// breaks are not trimmed there. "mailto:" has its own symbol and is neither mail message nor web.
TEST(LinkAddress, DisplayFacts)
{
    struct Case {
        std::optional<QString> title;
        QString url;
        QString label;
        QString symbol;
        bool email;
        bool web;
    } cases[] = {
        {std::nullopt, "https://www.x.org/", "x.org", "globe", false, true},
        {"Docs", "https://www.x.org/", "Docs", "globe", false, true},
        {" \t ", "http://x.org", "x.org", "globe", false, true},
        {"\n", "http://x.org", "\n", "globe", false, true},
        {" Docs ", "HTTP://x.org", " Docs ", "globe", false, true},
        {std::nullopt, "message://%3Ca@b%3E", "Email", "envelope", true, false},
        {std::nullopt, "Message:x", "Email", "envelope", true, false},
        {std::nullopt, "mailto:a@b.c", "a@b.c", "at", false, false},
        {std::nullopt, "not a url", "not a url", "globe", false, false},
        {std::nullopt, "x.org", "x.org", "globe", false, false},
        {std::nullopt, "ftp://x.org", "ftp://x.org", "globe", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkAddress::label(c.title, c.url), c.label) << c.url.toStdString();
        EXPECT_EQ(LinkAddress::symbol(c.url), c.symbol) << c.url.toStdString();
        EXPECT_EQ(LinkAddress::isEmail(c.url), c.email) << c.url.toStdString();
        EXPECT_EQ(LinkAddress::isWeb(c.url), c.web) << c.url.toStdString();

        // The record takes the row's url and title; the other values are filler that the four
        // checks below do not depend on.
        const LinkRecord link("k1", 0, "t1", "l1", c.url, c.title, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, "a0", std::nullopt);
        EXPECT_EQ(link.label(), c.label) << c.url.toStdString();
        EXPECT_EQ(link.symbol(), c.symbol) << c.url.toStdString();
        EXPECT_EQ(link.isEmail(), c.email) << c.url.toStdString();
        EXPECT_EQ(link.isWeb(), c.web) << c.url.toStdString();
    }
}
