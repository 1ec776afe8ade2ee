/*
 * Pins the inline markup rules through the three entry points: styled spans, plain text and runs
 * with parsed URLs. The span table carries most of the rules, including the near misses that must
 * stay plain text. The other tests cover what is built on the spans, and how the reader copes with
 * long runs of markers.
 */
#include "core/present/CommentText.h"

#include "core/present/TestTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf::CommentText {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of Span itself.
inline void PrintTo(const Span& s, std::ostream* os)
{
    *os << "{\"" << s.text.toStdString() << "\"" << (s.bold ? " bold" : "") << (s.italic ? " italic" : "")
        << (s.code ? " code" : "") << (s.link ? " -> " + s.link->toStdString() : std::string()) << "}";
}

} // namespace tf::CommentText

namespace tf {
namespace {

using CommentText::Span;

// Spans written short: flags "b", "i", "c" and a link.
Span plain(const char* text) { return {QString::fromUtf8(text), false, false, false, std::nullopt}; }
// The flags may come in any order, "bi" or "ib"; a null link means no link at all, which differs
// from an empty address.
Span styled(const char* text, const char* flags, const char* link = nullptr)
{
    const QString f = QString::fromLatin1(flags);
    return {QString::fromUtf8(text), f.contains(u'b'), f.contains(u'i'), f.contains(u'c'),
        link ? std::optional<QString>(QString::fromUtf8(link)) : std::nullopt};
}

TEST(CommentText, Spans)
{
    struct Case {
        const char* text;
        std::vector<Span> expected;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"a *b* c", {plain("a "), styled("b", "i"), plain(" c")}},
        {"a _b_ c", {plain("a "), styled("b", "i"), plain(" c")}},
        {"*snake_case_name*", {styled("snake_case_name", "i")}},
        {"snake_case_name", {plain("snake_case_name")}},
        {"2*3*4", {plain("2*3*4")}},
        {"**word**", {styled("word", "b")}},
        {"** word**", {plain("** word**")}},
        {"**word **", {plain("**word **")}},
        {"***word***", {styled("*word", "b"), plain("*")}},
        {"__a__", {plain("__a__")}},
        {"`a*b*`", {styled("a*b*", "c")}},
        {"``", {plain("``")}},
        {"```a`", {styled("`", "c"), plain("a`")}},
        {"*a\nb*", {plain("*a\nb*")}},
        {"**a\u2028b**", {plain("**a\u2028b**")}},
        {"**bold _both_ `code`**", {styled("bold ", "b"), styled("both", "bi"), styled(" ", "b"), styled("code", "bc")}},
        {"_a **b** c_", {styled("a ", "i"), styled("b", "bi"), styled(" c", "i")}},
        {"**a****b**", {styled("ab", "b")}},
        {"*a*b", {plain("*a*b")}},
        {"x*a*", {plain("x*a*")}},
        {"(*a*)", {plain("("), styled("a", "i"), plain(")")}},
        {"see [the docs](https://a.example/x_(y)) now",
            {plain("see "), styled("the docs", "", "https://a.example/x_(y)"), plain(" now")}},
        {"[**b** a](HTTP://x)", {styled("b", "b", "HTTP://x"), styled(" a", "", "HTTP://x")}},
        {"[mail](mailto:a@b.c)", {styled("mail", "", "mailto:a@b.c")}},
        {"[f](ftp://x)", {plain("[f](ftp://x)")}},
        {"[f] (https://x)", {plain("[f] ("), styled("https://x", "", "https://x"), plain(")")}},
        {"[](https://x)", {plain("[]("), styled("https://x", "", "https://x"), plain(")")}},
        {"[a](https://x y)", {plain("[a]("), styled("https://x", "", "https://x"), plain(" y)")}},
        {"[a](https://x", {plain("[a]("), styled("https://x", "", "https://x")}},
        {"[a](mailto:x y)", {plain("[a](mailto:x y)")}},
        {"[a](", {plain("[a](")}},
        {"[[a](https://x)", {styled("[a", "", "https://x")}},
        {"[see https://x.y](https://z)", {styled("see https://x.y", "", "https://z")}},
        {"(see https://a.example/page).",
            {plain("(see "), styled("https://a.example/page", "", "https://a.example/page"), plain(").")}},
        {"https://a.example/x_(y)", {styled("https://a.example/x_(y)", "", "https://a.example/x_(y)")}},
        {"[https://a.example/]]", {plain("["), styled("https://a.example/", "", "https://a.example/"), plain("]]")}},
        {"go www.example.com!", {plain("go "), styled("www.example.com", "", "https://www.example.com"), plain("!")}},
        {"https://x/*a*", {styled("https://x/*a*", "", "https://x/*a*")}},
        {"**https://x**", {styled("https://x", "b", "https://x")}},
        {"me@www.example.com", {plain("me@www.example.com")}},
        {"a.www.example.com /http://x", {plain("a.www.example.com /http://x")}},
        {"http://", {plain("http://")}},
        {"http://...", {plain("http://...")}},
        {"HTTPS://X.org", {styled("HTTPS://X.org", "", "HTTPS://X.org")}},
        {"*é* _🎉_", {styled("é", "i"), plain(" "), styled("🎉", "i")}},
        {"e\u0301*a*", {plain("e\u0301*a*")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Span> expected;
        // Empty texts in a row are left out, since the reader adds no empty span.
        for (const Span& s : c.expected) {
            if (!s.text.isEmpty())
                expected.push_back(s);
        }
        // Comparing whole vectors also checks where spans are split, so two neighbours of the same
        // style left unmerged would fail.
        EXPECT_EQ(CommentText::spans(QString::fromUtf8(c.text)), expected);
    }
}

TEST(CommentText, Plain)
{
    EXPECT_EQ(CommentText::plain(QString()), QString());
    // A labelled link keeps only its label, while a bare address is its own text and stays.
    EXPECT_EQ(CommentText::plain(QStringLiteral("**a** [label](https://x) www.y.z `c`")),
        QStringLiteral("a label www.y.z c"));
}

TEST(CommentText, Attributed)
{
    const auto runs = CommentText::attributed(QStringLiteral("**a** [b](https://x.example/p) [c](http://[bad)"));
    // The two spaces between the marked parts are runs of their own, which makes five; the
    // assertion stops the test before a shorter vector is indexed.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_TRUE(runs[0].strong);
    EXPECT_EQ(runs[0].text, QStringLiteral("a"));
    EXPECT_FALSE(runs[1].strong || runs[1].link);
    EXPECT_EQ(runs[2].link, QUrl(QStringLiteral("https://x.example/p")));
    EXPECT_EQ(runs[4].text, QStringLiteral("c"));
    EXPECT_FALSE(runs[4].link);
}

TEST(CommentText, HostileTextsStayLinear)
{
    // Several of these units open something that never closes, such as "[" with no "]", or
    // "(_a_b", where a letter follows each underscore. Walking to the end of the text from every
    // opener would cost quadratic time.
    for (const QString& unit : {QStringLiteral("*"), QStringLiteral("_a "), QStringLiteral("(_a_b"),
             QStringLiteral("["), QStringLiteral("[a]("), QStringLiteral("`"), QStringLiteral("** a")}) {
        const QString text = unit.repeated(20000);
        // This asks only that some text comes out; a slow search would show as a long run, not as
        // a failed expectation.
        EXPECT_EQ(CommentText::plain(text).size() > 0, true);
    }
}

} // namespace
} // namespace tf
