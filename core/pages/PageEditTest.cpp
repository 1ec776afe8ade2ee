/*
 * Pins down the JSON form of page edits: the exact text written, what reading tolerates, which key
 * a failure names, and when two edits are equal. The first three tests run over tables of cases,
 * most of them with the JSON streamed into the failure message to identify the row. The builders
 * for blocks and marks and the decodeFailure helper come from the shared test support. A change to
 * a key, an op name or a default in the edit coding should show up here first.
 */
#include "core/pages/PageEdit.h"

#include "core/pages/PageDecodeError.h"
#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;

namespace {

// Reads without a path argument, so the edit counts as the root value.
PageEdit read(const char* json)
{
    return PageEdit::fromJSON(JSONValue::parse(json));
}

} // namespace

// Expected strings list their keys alphabetically, not in the order Writer names them, and contain
// no spaces, because the comparison is byte for byte. Ops with an optional field appear both with
// and without it, to show that the key stays and only its value becomes null. The mark with start
// -1 shows that offsets are written without a range check.
TEST(PageEdit, WritesEveryKeyOfItsOpAndNullForAbsentOnes)
{
    struct Case {
        PageEdit edit;
        const char* json;
    } cases[] = {
        {PageEdit::setText("b", "hi"), R"({"block":"b","op":"set_text","text":"hi"})"},
        {PageEdit::setStyle("b", std::nullopt), R"({"block":"b","op":"set_style","style":null})"},
        {PageEdit::setStyle("b", Style::subheading), R"({"block":"b","op":"set_style","style":"subheading"})"},
        {PageEdit::mark("b", Name::code, -1, 4, false),
            R"({"block":"b","end":4,"name":"code","on":false,"op":"mark","start":-1})"},
        {PageEdit::insert(std::nullopt, divider("d")), R"({"after":null,"block":{"id":"d","kind":"divider"},"op":"insert"})"},
        {PageEdit::insert("a", text("t", "")),
            R"({"after":"a","block":{"id":"t","kind":"text","text":""},"op":"insert"})"},
        {PageEdit::append({}), R"({"blocks":[],"op":"append"})"},
        {PageEdit::append({divider("d"), child(Kind::link, "l", "L")}),
            R"({"blocks":[{"id":"d","kind":"divider"},{"id":"l","kind":"link","ref":"L"}],"op":"append"})"},
        {PageEdit::split("b", "one", divider("d"), "two", "n"),
            R"({"after":"two","after_id":"n","before":"one","block":"b","insert":{"id":"d","kind":"divider"},"op":"split"})"},
        {PageEdit::remove("b"), R"({"block":"b","op":"remove"})"},
        {PageEdit::move("b", std::nullopt), R"({"after":null,"block":"b","op":"move"})"},
        {PageEdit::move("b", "a"), R"({"after":"a","block":"b","op":"move"})"},
        {PageEdit::setRef("b", "R"), R"({"block":"b","op":"set_ref","ref":"R"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.edit.toJSON().serialize(), QByteArray(c.json));
        // The same row is read back, so a key written under one name and read under another fails
        // here even if the expected string was adjusted to match the writer.
        EXPECT_EQ(PageEdit::fromJSON(JSONValue::parse(c.json)), c.edit) << c.json;
    }
}

// Only "style" and the "after" of insert and move may be missing. A key the op does not use is
// never looked at, so the remove row passes although its "after" is a number. In the last row the
// bold ranges 2 to 3 and 0 to 2 arrive out of order and touch at 2, so they read as a single range
// 0 to 3.
TEST(PageEdit, ReadingTakesMissingOptionalKeysAsNullAndIgnoresForeignKeys)
{
    struct Case {
        const char* json;
        PageEdit expected;
    } cases[] = {
        {R"({"op":"set_style","block":"b"})", PageEdit::setStyle("b", std::nullopt)},
        {R"({"op":"set_style","block":"b","style":null})", PageEdit::setStyle("b", std::nullopt)},
        {R"({"op":"insert","block":{"id":"d","kind":"divider"}})", PageEdit::insert(std::nullopt, divider("d"))},
        {R"({"op":"move","block":"b","after":null})", PageEdit::move("b", std::nullopt)},
        {R"({"op":"move","block":"b"})", PageEdit::move("b", std::nullopt)},
        {R"({"op":"remove","block":"b","text":"ignored","after":7})", PageEdit::remove("b")},
        {R"({"op":"append","blocks":[]})", PageEdit::append({})},
        // Blocks inside are normalised on reading.
        {R"({"op":"insert","after":"a","block":{"id":"t","kind":"text","marks":[{"name":"bold","start":2,"end":3},{"name":"bold","start":0,"end":2}]}})",
            PageEdit::insert("a", text("t", "", {bold(0, 3)}))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read(c.json), c.expected) << c.json;
    }
}

// Rows spoil one thing each, so the expected path does not depend on the order in which keys are
// read. Nothing is converted: the string "0" is no integer, 1 is no boolean, and "Bold" or "Quote"
// with a capital is an unknown name. Nested failures carry the full path, as in "blocks[1].id",
// and a root of the wrong type gives the empty path.
TEST(PageEdit, ReadingFailsWholeWithTheKeyThatFailed)
{
    struct Case {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"block":"b"})", "op"},
        {R"({"op":3,"block":"b"})", "op"},
        {R"({"op":"mark","block":"b","name":"bold","start":0,"end":1})", "on"},
        {R"({"op":"mark","block":"b","name":"bold","start":"0","end":1,"on":true})", "start"},
        {R"({"op":"mark","block":"b","name":"bold","start":0,"end":1.5,"on":true})", "end"},
        {R"({"op":"mark","block":"b","name":"Bold","start":0,"end":1,"on":true})", "name"},
        {R"({"op":"mark","block":"b","name":"bold","start":0,"end":1,"on":1})", "on"},
        {R"({"op":"set_style","block":"b","style":"Quote"})", "style"},
        {R"({"op":"set_text","block":"b"})", "text"},
        {R"({"op":"set_text","text":"t"})", "block"},
        {R"({"op":"set_ref","block":"b","ref":null})", "ref"},
        {R"({"op":"insert","after":"a"})", "block"},
        {R"({"op":"insert","after":5,"block":{"id":"d","kind":"divider"}})", "after"},
        {R"({"op":"insert","block":{"id":"d","kind":"Divider"}})", "block.kind"},
        {R"({"op":"append"})", "blocks"},
        {R"({"op":"append","blocks":[{"id":"d","kind":"divider"},{"kind":"text"}]})", "blocks[1].id"},
        {R"({"op":"move","after":"a"})", "block"},
        {R"({"op":"split","before":"x","insert":{"id":"d","kind":"divider"},"after":"y","after_id":"n"})", "block"},
        {R"({"op":"split","block":"b","insert":{"id":"d","kind":"divider"},"after":"y","after_id":"n"})", "before"},
        {R"({"op":"split","block":"b","before":"x","after":"y","after_id":"n"})", "insert"},
        {R"({"op":"split","block":"b","before":"x","insert":{"id":"d","kind":"divider"},"after_id":"n"})", "after"},
        {R"({"op":"split","block":"b","before":"x","insert":{"id":"d","kind":"divider"},"after":"y"})", "after_id"},
        {R"([{"op":"remove","block":"b"}])", ""},
    };
    for (const auto& c : cases) {
        // Compares only the path of the failure; the wording of the message is left open here.
        EXPECT_EQ(decodeFailure([](const JSONValue& v) { PageEdit::fromJSON(v); }, c.json), QString::fromUtf8(c.path))
            << c.json;
    }
}

// The op is quoted in the message exactly as it was read, including the empty string and the
// trailing space of the last case. The other keys are valid for set_text, so only the op can be
// the cause.
TEST(PageEdit, UnknownOpNamesTheOpAsRead)
{
    for (const char* op : {"Set_Text", "SET_TEXT", "delete", "", "set_text "}) {
        const JSONValue json = JSONValue::object({{"op", QString::fromUtf8(op)}, {"block", "b"}, {"text", "t"}});
        try {
            PageEdit::fromJSON(json);
            // Without this, a call that accepts the op would let the test pass silently, since the
            // expectations sit in the catch block.
            ADD_FAILURE() << op;
        } catch (const PageDecodeError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("unknown page op ") + QString::fromUtf8(op));
            EXPECT_EQ(e.path(), "op");
        }
    }
}

// The list goes through serialized text, not just the value tree, so non-ASCII content is tested
// as well. The emoji takes two UTF-16 units, which gives that text four scalars in five units;
// marks count scalars, so an offset in the wrong unit would differ.
TEST(PageEdit, ListsAreArraysInApplicationOrder)
{
    const std::vector<PageEdit> edits = {
        PageEdit::remove("a"),
        PageEdit::mark(u("bl\u00f6ck"), Name::underline, 0, 3, true),
        PageEdit::insert("x", text("t", u("😀 e\u0301"), {italic(1, 3)}, Style::bullet)),
    };
    const JSONValue json = PageEdit::toJSON(edits);
    ASSERT_TRUE(json.isArray());
    EXPECT_EQ(PageEdit::listFromJSON(JSONValue::parse(json.serialize())), edits);
    EXPECT_TRUE(PageEdit::listFromJSON(JSONValue::array({})).empty());
    // One bad edit fails the whole list and names its place.
    EXPECT_EQ(decodeFailure([](const JSONValue& v) { PageEdit::listFromJSON(v); },
                  R"([{"op":"remove","block":"a"},{"op":"remove"}])"),
        "[1].block");
}

// Text compares by canonical equivalence: a precomposed é equals e followed by a combining accent.
// The same strings under two different ops are unequal, and a missing "after" is not the same as
// an empty one.
TEST(PageEdit, EqualityComparesCaseAndPayload)
{
    EXPECT_EQ(PageEdit::setText(u("caf\u00e9"), "x"), PageEdit::setText(u("cafe\u0301"), "x"));
    EXPECT_NE(PageEdit::setText("b", "x"), PageEdit::setRef("b", "x"));
    EXPECT_NE(PageEdit::mark("b", Name::bold, 0, 1, true), PageEdit::mark("b", Name::bold, 0, 1, false));
    EXPECT_NE(PageEdit::move("b", std::nullopt), PageEdit::move("b", ""));
    EXPECT_NE(PageEdit::insert("a", text("t", "x")), PageEdit::insert("a", text("t", "y")));
}
