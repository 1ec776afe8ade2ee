/*
 * Pins down what a page block holds, how it is read from and written to JSON, and when two blocks
 * are equal. The makers and the decoder both have to arrive at one canonical shape per kind, in
 * which fields the kind does not use are absent. Assigning a field directly skips that step, so a
 * block can leave the shape until it is written and read again. Failed decoding is checked by the
 * path of the offending key, and equality by canonical equivalence of the strings.
 */
#include "core/pages/PageBlock.h"

#include "core/pages/PageDecodeError.h"
#include "testing/pages/PageTestSupport.h"
#include "core/pages/PageText.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;

TEST(PageBlock, EveryMakerGivesTheCanonicalShape)
{
    // Out of order on purpose: the two bold ranges touch at 3 and have to come out as one from 0
    // to 5, and the italic range from 2 to 2 covers nothing and has to vanish.
    const std::vector<PageMark> marks = {bold(3, 5), bold(0, 3), italic(2, 2)};
    // An expected nullopt means the field must be absent; an empty string or an empty list would
    // not match it.
    struct Case {
        const char* what;
        PageBlock made;
        std::optional<QString> text;
        std::optional<Style> style;
        std::optional<std::vector<PageMark>> marks;
        std::optional<QString> ref;
    } cases[] = {
        {"text maker normalises", PageBlock::textBlock("hello", Style::quote, marks, "b"), "hello", Style::quote,
            std::vector<PageMark>{bold(0, 5)}, std::nullopt},
        {"no marks are absent, not empty", PageBlock::textBlock("x", std::nullopt, {}, "b"), "x", std::nullopt,
            std::nullopt, std::nullopt},
        {"text kind without text", PageBlock("b", Kind::text), "", std::nullopt, std::nullopt, std::nullopt},
        {"text kind drops its ref", PageBlock("b", Kind::text, "t", std::nullopt, std::nullopt, "r"), "t",
            std::nullopt, std::nullopt, std::nullopt},
        {"divider drops everything", PageBlock("b", Kind::divider, "t", Style::heading, marks, "r"), std::nullopt,
            std::nullopt, std::nullopt, std::nullopt},
        {"subtask keeps only its ref", PageBlock("b", Kind::subtask, "t", Style::bullet, marks, "r"), std::nullopt,
            std::nullopt, std::nullopt, "r"},
        {"note keeps its ref", PageBlock::child(Kind::note, "r", "b"), std::nullopt, std::nullopt, std::nullopt, "r"},
        {"child of kind text", PageBlock::child(Kind::text, "r", "b"), "", std::nullopt, std::nullopt, std::nullopt},
        {"child of kind divider", PageBlock::child(Kind::divider, "r", "b"), std::nullopt, std::nullopt,
            std::nullopt, std::nullopt},
        {"divider maker", PageBlock::divider("b"), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The id is the one field that no kind drops, so it is the same for every row.
        EXPECT_EQ(c.made.id, "b") << c.what;
        EXPECT_EQ(c.made.text, c.text) << c.what;
        EXPECT_EQ(c.made.style, c.style) << c.what;
        EXPECT_EQ(c.made.marks, c.marks) << c.what;
        EXPECT_EQ(c.made.ref, c.ref) << c.what;
    }
}

TEST(PageBlock, AssignedFieldsAreKeptAsGiven)
{
    PageBlock block = PageBlock::divider("d");
    block.text = "kept";
    // The range runs backwards, which the assignment neither sorts nor removes. Only the makers
    // and the decoder normalise, so code that sets fields by hand can't count on the canonical
    // shape.
    block.marks = std::vector<PageMark>{bold(5, 1)};
    EXPECT_EQ(block.text, "kept");
    EXPECT_EQ(block.marks, std::vector<PageMark>{bold(5, 1)});
    // Decoding restores the shape.
    EXPECT_EQ(PageBlock::fromJSON(block.toJSON()), PageBlock::divider("d"));
}

TEST(PageBlock, BlankOnlyForTextBlocksOfWhiteSpace)
{
    // The maker turns missing text into "", so a text block with no text at all can only be had by
    // resetting the field afterwards.
    PageBlock withoutText = text("t", "");
    withoutText.text.reset();
    // White space goes beyond ASCII here: the no-break space, the line separator, U+0085 and the
    // ideographic space all count. A space that carries a combining accent does not, nor does the
    // zero width space U+200B. Dividers and children are not blank although they have no text,
    // because the kind decides first.
    struct Case {
        PageBlock block;
        bool blank;
    } cases[] = {
        {text("t", " \n\t"), true},
        {withoutText, true},
        {text("t", u("\u00a0\u2028\u0085\r\u000b\u000c\u3000")), true},
        {text("t", " x "), false},
        {text("t", u(" \u0301")), false},
        {text("t", u("\u200b")), false},
        {divider("d"), false},
        {child(Kind::subtask, "s", "r"), false},
    };
    // The text may be absent, so the failure message needs a fallback to print.
    for (const auto& c : cases) {
        EXPECT_EQ(c.block.isBlank(), c.blank) << c.block.text.value_or("(none)").toStdString();
    }
    EXPECT_TRUE(PageText::isBlank(""));
    EXPECT_TRUE(PageText::isBlank(u("\u2029 ")));
    EXPECT_FALSE(PageText::isBlank("."));
}

TEST(PageBlock, EnumerationsAndTheirRawValues)
{
    QStringList kinds;
    for (Kind kind : PageBlock::allKinds()) {
        kinds << PageBlock::rawValue(kind);
        // Each raw value has to lead back to the kind it came from, since the raw value is what
        // the JSON stores.
        EXPECT_EQ(PageBlock::kindFromRawValue(PageBlock::rawValue(kind)), kind);
        EXPECT_EQ(PageBlock::isChild(kind), kind != Kind::text && kind != Kind::divider);
    }
    // Compares the order as well as the spelling, so a new or reordered kind has to be entered
    // here too.
    EXPECT_EQ(kinds, QStringList({"text", "divider", "subtask", "file", "link", "note"}));

    QStringList styles;
    for (Style style : PageBlock::allStyles()) {
        styles << PageBlock::rawValue(style);
        EXPECT_EQ(PageBlock::styleFromRawValue(PageBlock::rawValue(style)), style);
    }
    EXPECT_EQ(styles, QStringList({"heading", "subheading", "bullet", "number", "quote"}));
    // A quote counts as a list style along with bullets and numbers, while the heading styles do
    // not.
    EXPECT_TRUE(PageBlock::isList(Style::quote));
    EXPECT_TRUE(PageBlock::isList(Style::number));
    EXPECT_FALSE(PageBlock::isList(Style::subheading));

    QStringList names;
    for (PageMark::Name name : PageMark::allNames()) {
        names << PageMark::rawValue(name);
    }
    EXPECT_EQ(names, QStringList({"bold", "italic", "code", "underline"}));

    // Raw values match exactly: another case, a leading space or an empty string gives no kind
    // instead of a near match.
    for (const char* raw : {"Text", "TEXT", "image", "", " text"}) {
        EXPECT_FALSE(PageBlock::kindFromRawValue(QString::fromUtf8(raw))) << raw;
    }
    EXPECT_FALSE(PageBlock::styleFromRawValue(QStringLiteral("Heading")));
    EXPECT_FALSE(PageMark::nameFromRawValue(QStringLiteral("BOLD")));
}

TEST(PageBlock, DecodingBuildsTheCanonicalShapeAfterReadingEveryKey)
{
    // Null for an optional key reads the same as leaving the key out, a text block without text
    // gets "", and an unknown key such as "extra" is passed over. A link without a ref is accepted
    // and stays without one. Keys that the kind has no use for are dropped after they have been
    // read.
    struct Case {
        const char* json;
        PageBlock expected;
    } cases[] = {
        {R"({"id":"a","kind":"text"})", PageBlock::textBlock("", std::nullopt, {}, "a")},
        {R"({"id":"a","kind":"text","text":null,"style":null,"marks":null,"ref":null})",
            PageBlock::textBlock("", std::nullopt, {}, "a")},
        {R"({"id":"a","kind":"text","text":"hi","marks":[{"name":"bold","start":3,"end":5},{"name":"bold","start":0,"end":3}]})",
            text("a", "hi", {bold(0, 5)})},
        {R"({"id":"a","kind":"text","marks":[]})", text("a", "")},
        {R"({"id":"a","kind":"divider","text":"x","ref":"r","style":"quote"})", divider("a")},
        {R"({"id":"a","kind":"subtask","text":"x","ref":"r"})", child(Kind::subtask, "a", "r")},
        {R"({"id":"a","kind":"link"})", PageBlock("a", Kind::link)},
        {R"({"id":"a","kind":"text","text":"x","extra":[1,2]})", text("a", "x")},
    };
    for (const auto& c : cases) {
        const PageBlock read = PageBlock::fromJSON(JSONValue::parse(c.json));
        EXPECT_EQ(read, c.expected) << c.json;
        EXPECT_EQ(read.marks, c.expected.marks) << c.json;
    }
}

TEST(PageBlock, DecodingFailsWholeOnAnyBadKey)
{
    // The path names the key that failed, with the index for an entry in a list: a mark without
    // its end gives "marks[0].end". A missing key, a null and a value of the wrong type all report
    // the same path for a required key. The path is empty when the value as a whole is not an
    // object.
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"kind":"text"})", "id"},
        {R"({"id":null,"kind":"text"})", "id"},
        {R"({"id":3,"kind":"text"})", "id"},
        {R"({"id":"a"})", "kind"},
        {R"({"id":"a","kind":"Text"})", "kind"},
        {R"({"id":"a","kind":"image"})", "kind"},
        {R"({"id":"a","kind":"text","style":"Heading"})", "style"},
        // A divider's style and marks are read before they are dropped.
        {R"({"id":"a","kind":"divider","style":"title"})", "style"},
        {R"({"id":"a","kind":"divider","marks":[{"name":"bold","start":0}]})", "marks[0].end"},
        {R"({"id":"a","kind":"text","marks":{"name":"bold"}})", "marks"},
        {R"({"id":"a","kind":"text","marks":[{"name":"strike","start":0,"end":1}]})", "marks[0].name"},
        {R"({"id":"a","kind":"text","text":5})", "text"},
        {R"({"id":"a","kind":"subtask","ref":true})", "ref"},
        {R"("a")", ""},
    };
    for (const auto& c : cases) {
        // The lambda drops the decoded block, because only the path of the failure is of interest.
        EXPECT_EQ(decodeFailure([](const JSONValue& v) { PageBlock::fromJSON(v); }, c.json), QString::fromUtf8(c.path))
            << c.json;
    }
}

TEST(PageBlock, WritingAlwaysHasTextForTextAndNeverAnEmptyMarksList)
{
    EXPECT_EQ(text("a", "").toJSON(), JSONValue::object({{"id", "a"}, {"kind", "text"}, {"text", ""}}));
    // Leaves the canonical shape on purpose, with no text and an empty marks list. The writer
    // still has to give "text" as "" and leave "marks" out, so the output equals that of an
    // ordinary empty text block.
    PageBlock assigned = text("a", "x");
    assigned.text.reset();
    assigned.marks = std::vector<PageMark>();
    EXPECT_EQ(assigned.toJSON(), JSONValue::object({{"id", "a"}, {"kind", "text"}, {"text", ""}}));
    EXPECT_EQ(text("a", "hey", {italic(0, 2)}, Style::heading).toJSON(),
        JSONValue::object({{"id", "a"}, {"kind", "text"}, {"text", "hey"}, {"style", "heading"},
            {"marks", JSONValue::array({JSONValue::object({{"name", "italic"}, {"start", 0}, {"end", 2}})})}}));
    // Keys that do not apply are left out rather than written as null.
    EXPECT_EQ(divider("d").toJSON(), JSONValue::object({{"id", "d"}, {"kind", "divider"}}));
    EXPECT_EQ(child(Kind::file, "f", "F1").toJSON(), JSONValue::object({{"id", "f"}, {"kind", "file"}, {"ref", "F1"}}));
}

TEST(PageBlock, JSONRoundTripOfCanonicalBlocks)
{
    // Covers non-ASCII ids and text, marks with a style, an empty text, and a link that has no
    // ref.
    const std::vector<PageBlock> blocks = {
        text(u("bl\u00f6ck"), u("e\u0301 😀 done"), {bold(0, 2), code(3, 4)}, Style::number),
        text("t", ""),
        divider("d"),
        child(Kind::subtask, "s", "S-1"),
        child(Kind::note, "n", "note"),
        PageBlock("l", Kind::link),
    };
    for (const PageBlock& block : blocks) {
        // Goes through the serialized text and the parser, not just the value tree, so escaping
        // and encoding are part of the round trip.
        EXPECT_EQ(PageBlock::fromJSON(JSONValue::parse(block.toJSON().serialize())), block);
    }
}

TEST(PageBlock, EqualityAndHashUnderCanonicalEquivalence)
{
    const PageBlock composed = text(u("caf\u00e9"), u("\u00e9t\u00e9"));
    const PageBlock decomposed = text(u("cafe\u0301"), u("e\u0301te\u0301"));
    EXPECT_EQ(composed, decomposed);
    // Equal blocks must hash alike, or a hash set would keep both spellings as separate members.
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_NE(composed, text(u("caf\u00e9"), u("ete")));
    // This pair and the two after it differ in one field each, the marks, the style and the kind,
    // so none of these may be left out of the comparison.
    EXPECT_NE(text("a", "x", {bold(0, 1)}), text("a", "x"));
    EXPECT_NE(text("a", "x", {}, Style::quote), text("a", "x"));
    EXPECT_NE(child(Kind::file, "a", "r"), child(Kind::link, "a", "r"));
    QSet<PageBlock> set{composed, decomposed, divider("d")};
    // Three blocks go in and two remain, since the composed and decomposed spellings are one
    // member.
    EXPECT_EQ(set.size(), 2);
}
