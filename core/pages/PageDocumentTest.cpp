/*
 * Tests one page document at a time: how blocks are written to the underlying document, how they
 * are read back, and what each edit does to them. Many tests write the raw document by hand to set
 * up keys, fields or layouts that the page's own edits would not produce, then open it as a page.
 * Results are mostly checked twice, directly and after a save and a load. Some tests also run the
 * same edit through PageText on plain blocks and expect the same answer.
 */
#include "core/pages/PageDocument.h"

#include "core/model/values/FractionalIndex.h"
#include "core/pages/DocumentEngineError.h"
#include "testing/pages/PageDocumentTestSupport.h"
#include "core/pages/PageText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tf;
using namespace tf::PageTest;
using namespace tf::PageDocumentTest;

namespace {

std::string after(const std::string& key)
{
    return FractionalIndex::keyAfter(QString::fromStdString(key)).toStdString();
}

// An absent bound leaves that side open, so between(nullopt, "a5") is a key that sorts before
// "a5".
std::string between(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    const auto q = [](const std::optional<std::string>& k) {
        return k ? std::optional<QString>(QString::fromStdString(*k)) : std::nullopt;
    };
    return FractionalIndex::keyBetween(q(a), q(b)).toStdString();
}

// The blocks, read now and again after a save and a load.
void expectBlocks(PageDocument& doc, const Blocks& expected)
{
    EXPECT_EQ(doc.blocks(), expected);
    EXPECT_EQ(reloaded(doc), expected) << "after save and load";
}

} // namespace

TEST(PageDocument, NewDocuments)
{
    PageDocument empty;
    EXPECT_TRUE(empty.blocks().empty());
    // A new page already has its block map, though empty. Copies loaded from that save share the
    // one map instead of each making their own.
    const auto map = empty.document().get(empty.document().root(), "block_map");
    ASSERT_TRUE(map && std::holds_alternative<crdt::ObjectRef>(*map));
    EXPECT_TRUE(empty.document().keys(std::get<crdt::ObjectRef>(*map).id).empty());
    EXPECT_TRUE(reloaded(empty).empty());

    // The second block with id "x" is dropped and the first keeps its content. It uses up no key
    // either: "y" gets the one right after "a0".
    PageDocument doc({text("x", "first"), divider("y"), text("x", "duplicate"), child(Kind::subtask, "z", "S")});
    expectBlocks(doc, {text("x", "first"), divider("y"), child(Kind::subtask, "z", "S")});
    EXPECT_EQ(positions(doc.document()),
        (std::map<std::string, std::string>{{"x", "a0"}, {"y", after("a0")}, {"z", after(after("a0"))}}));
}

TEST(PageDocument, WrittenBlocksStoreOnlyTheirFields)
{
    PageDocument doc({text("e", ""), divider("d"), child(Kind::file, "f", ""), text("h", "hi", {}, Style::quote)});
    expectBlocks(doc, {text("e", ""), divider("d"), child(Kind::file, "f", ""), text("h", "hi", {}, Style::quote)});
    crdt::Document& raw = doc.document();
    const auto object = [&](const std::string& id) {
        const auto map = std::get<crdt::ObjectRef>(*raw.get(raw.root(), "block_map")).id;
        return std::get<crdt::ObjectRef>(*raw.get(map, id)).id;
    };
    // An empty paragraph still gets a text object, of length 0, and a file with an empty reference
    // still gets its "ref". A style is written only when the block has one, and a divider has
    // neither text nor reference.
    EXPECT_EQ(raw.keys(object("e")), (std::vector<std::string>{"id", "kind", "position", "text"}));
    EXPECT_EQ(raw.keys(object("d")), (std::vector<std::string>{"id", "kind", "position"}));
    EXPECT_EQ(raw.keys(object("f")), (std::vector<std::string>{"id", "kind", "position", "ref"}));
    EXPECT_EQ(raw.keys(object("h")), (std::vector<std::string>{"id", "kind", "position", "style", "text"}));
    EXPECT_EQ(raw.length(std::get<crdt::ObjectRef>(*raw.get(object("e"), "text")).id), 0u);
}

TEST(PageDocument, MarksAreClampedToTheText)
{
    struct Case {
        std::int64_t start, end;
        Marks stored;
    };
    // "hello" has 5 characters, so -3 to 2 becomes 0 to 2 and 4 to 9 becomes 4 to 5. A range
    // wholly past the end, or one of no length, stores no mark. The extreme values check that
    // clamping does not overflow.
    const Case cases[] = {
        {-3, 2, {bold(0, 2)}},
        {4, 9, {bold(4, 5)}},
        {7, 9, {}},
        {2, 2, {}},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), {bold(0, 5)}},
    };
    for (const Case& c : cases) {
        // Marks can arrive with a new block or through an edit, and both ways must clamp alike.
        PageDocument made({PageBlock(QStringLiteral("b"), Kind::text, QStringLiteral("hello"), std::nullopt,
            Marks{bold(c.start, c.end)})});
        expectBlocks(made, {text("b", "hello", c.stored)});
        PageDocument edited({text("b", "hello")});
        edited.apply(PageEdit::mark("b", Name::bold, c.start, c.end, true));
        expectBlocks(edited, {text("b", "hello", c.stored)});
    }
    // Unmarking the middle of a range leaves both ends marked: 0 to 5 without 1 to 3 is 0 to 1 and
    // 3 to 5.
    PageDocument doc({text("b", "hello", {bold(0, 5)})});
    doc.apply(PageEdit::mark("b", Name::bold, 1, 3, false));
    expectBlocks(doc, {text("b", "hello", {bold(0, 1), bold(3, 5)})});
}

TEST(PageDocument, EqualKeysReadByIdAndTheNextPlacementRepairsThem)
{
    // Each of these edits gives some block a position, and that is what sets off the repair of
    // equal keys.
    const PageEdit placements[] = {
        PageEdit::insert(QStringLiteral("c"), divider("n")),
        PageEdit::append({divider("n")}),
        PageEdit::move("c", std::nullopt),
    };
    for (const PageEdit& placement : placements) {
        crdt::Document raw = crdt::Document::create();
        const auto map = rawBlockMap(raw);
        // The blocks are written in the reverse of the expected order, so neither the order of
        // writing nor the map can be what sorts them. "a" and "b" share the key "a1" and fall back
        // to their ids.
        rawBlock(raw, map, "c", "divider", "a3");
        rawBlock(raw, map, "b", "text", "a1", "second");
        rawBlock(raw, map, "a", "text", "a1", "first");
        PageDocument doc = opened(raw);
        EXPECT_EQ(ids(doc.blocks()), (std::vector<QString>{"a", "b", "c"}));
        const auto before = positions(doc.document());
        doc.apply(placement);
        const auto keys = positions(doc.document());
        EXPECT_EQ(keys.at("a"), "a1");
        // The first of the equal blocks keeps its key and the next one moves up between "a1" and
        // "a3". This holds even when "c" itself is moved to the top, so the repair works from the
        // key "c" had before the move.
        EXPECT_EQ(keys.at("b"), between("a1", "a3")) << placement.toJSON().description().toStdString();
        EXPECT_EQ(positions(PageDocument::fromBytes(doc.save()).document()), keys);
    }
    // Reading and edits that place nothing leave the keys alone.
    crdt::Document raw = crdt::Document::create();
    const auto map = rawBlockMap(raw);
    rawBlock(raw, map, "b", "text", "a1", "second");
    rawBlock(raw, map, "a", "text", "a1", "first");
    PageDocument doc = opened(raw);
    doc.blocks();
    doc.apply(PageEdit::setText("a", "changed"));
    EXPECT_EQ(positions(doc.document()), (std::map<std::string, std::string>{{"a", "a1"}, {"b", "a1"}}));
}

TEST(PageDocument, MissingAndInvalidKeysSortFirstAndGetKeysBeforeTheFirstValidOne)
{
    crdt::Document raw = crdt::Document::create();
    const auto map = rawBlockMap(raw);
    // Only "v" has a usable key. "m" has none, "n" has a number where a string belongs and "i" has
    // a string that is no valid key.
    rawBlock(raw, map, "v", "text", "a5", "valid");
    rawBlock(raw, map, "m", "text", std::nullopt, "missing");
    rawBlock(raw, map, "i", "divider", "!!");
    const crdt::ObjId number = rawBlock(raw, map, "n", "divider", std::nullopt);
    raw.put(number, "position", std::int64_t(3));
    PageDocument doc = opened(raw);
    // The number counts as no key at all, so "m" and "n" come first, ordered by id. The invalid
    // string sorts after them, and the valid key comes last.
    EXPECT_EQ(ids(doc.blocks()), (std::vector<QString>{"m", "n", "i", "v"}));
    doc.apply(PageEdit::append({divider("z")}));
    const auto keys = positions(doc.document());
    EXPECT_EQ(keys.at("v"), "a5");
    // Each repaired block goes between the key just given and "a5", which keeps the order that was
    // read before the edit. The valid key stays as it was, and the appended block goes after it.
    EXPECT_EQ(keys.at("m"), between(std::nullopt, "a5"));
    EXPECT_EQ(keys.at("n"), between(keys.at("m"), "a5"));
    EXPECT_EQ(keys.at("i"), between(keys.at("n"), "a5"));
    EXPECT_EQ(keys.at("z"), after("a5"));
    expectBlocks(doc, {text("m", "missing"), divider("n"), divider("i"), text("v", "valid"), divider("z")});
}

TEST(PageDocument, Placements)
{
    const Blocks page = {text("a", "A"), divider("b"), text("c", "C")};
    struct Case {
        const char* name;
        PageEdit edit;
        std::vector<QString> order;
    };
    // An anchor that is not on the page sends the block to the end, both for an insert and for a
    // move. Inserting an id that is already there, moving a block after itself and moving a
    // missing block change nothing. An append skips only the blocks whose ids are present and
    // still places the others.
    const Case cases[] = {
        {"insert at the top", PageEdit::insert(std::nullopt, divider("n")), {"n", "a", "b", "c"}},
        {"insert after a", PageEdit::insert(QStringLiteral("a"), divider("n")), {"a", "n", "b", "c"}},
        {"insert after the last", PageEdit::insert(QStringLiteral("c"), divider("n")), {"a", "b", "c", "n"}},
        {"insert after a missing id", PageEdit::insert(QStringLiteral("gone"), divider("n")), {"a", "b", "c", "n"}},
        {"insert of a present id", PageEdit::insert(std::nullopt, text("c", "other")), {"a", "b", "c"}},
        {"move after itself", PageEdit::move("b", QStringLiteral("b")), {"a", "b", "c"}},
        {"move of a missing block", PageEdit::move("gone", std::nullopt), {"a", "b", "c"}},
        {"move to the top", PageEdit::move("c", std::nullopt), {"c", "a", "b"}},
        {"move down", PageEdit::move("a", QStringLiteral("c")), {"b", "c", "a"}},
        {"move after a missing id", PageEdit::move("a", QStringLiteral("gone")), {"b", "c", "a"}},
        {"append", PageEdit::append({divider("n"), text("a", "again"), text("m", "M")}), {"a", "b", "c", "n", "m"}},
    };
    for (const Case& c : cases) {
        PageDocument doc(page);
        doc.apply(c.edit);
        EXPECT_EQ(ids(doc.blocks()), c.order) << c.name;
        EXPECT_EQ(ids(reloaded(doc)), c.order) << c.name;
        // The stored document and the plain list of blocks must apply an edit in the same way, or
        // a page would read differently depending on which of them handled it.
        EXPECT_EQ(doc.blocks(), PageText::applying({c.edit}, page)) << c.name;
    }
    // The order of ids alone would not show whether the insert had overwritten "c", so the
    // contents are compared with the original page as well.
    PageDocument doc(page);
    doc.apply(PageEdit::insert(std::nullopt, text("c", "other")));
    expectBlocks(doc, page);
}

TEST(PageDocument, StylesAndRefs)
{
    crdt::Document raw = crdt::Document::create();
    const auto map = rawBlockMap(raw);
    const auto t = rawBlock(raw, map, "t", "text", "a1", "x");
    // An unknown style reads as no style, and a subtask without a "ref" reads as one with an empty
    // reference.
    raw.put(t, "style", std::string("shout"));
    rawBlock(raw, map, "d", "divider", "a2");
    rawBlock(raw, map, "s", "subtask", "a3");
    PageDocument doc = opened(raw);
    expectBlocks(doc, {text("t", "x"), divider("d"), child(Kind::subtask, "s", "")});

    // Only edits that fit the kind of block take effect: the divider ignores both style and
    // reference, and the text block ignores the reference. Clearing the style of "t" must also
    // remove the stored "shout", although it already read as none.
    doc.apply({PageEdit::setStyle("t", std::nullopt), PageEdit::setStyle("d", Style::heading),
        PageEdit::setRef("t", "R"), PageEdit::setRef("d", "R"), PageEdit::setRef("s", "S1")});
    expectBlocks(doc, {text("t", "x"), divider("d"), child(Kind::subtask, "s", "S1")});
    EXPECT_FALSE(doc.document().get(t, "style").has_value());
    doc.apply(PageEdit::setStyle("t", Style::bullet));
    expectBlocks(doc, {text("t", "x", {}, Style::bullet), divider("d"), child(Kind::subtask, "s", "S1")});
}

TEST(PageDocument, RemovalJoinsTheTextRunAround)
{
    struct Case {
        const char* name;
        Blocks page;
        QString removed;
        Blocks after;
    };
    // Joined texts are separated by a line break and later marks shift to match. In the first case
    // "a" and the break take up 2 characters, so italic 1 to 2 in "bc" becomes 3 to 4. The first
    // block of the run gives the result its id and style, even when its own text is empty, and
    // empty texts add no break. Removing a missing block joins nothing.
    const Case cases[] = {
        {"a divider between two paragraphs",
            {text("a", "a", {bold(0, 1)}), divider("d"), text("b", "bc", {italic(1, 2)})}, "d",
            {text("a", "a\nbc", {bold(0, 1), italic(3, 4)})}},
        {"the last block after two paragraphs", {text("a", "x"), text("b", "y", {code(0, 1)}), divider("d")}, "d",
            {text("a", "x\ny", {code(2, 3)})}},
        {"empty texts are left out", {text("a", ""), text("b", "b", {bold(0, 1)}), divider("d"), text("c", ""),
            text("e", "e", {underline(0, 1)}, Style::heading)}, "d", {text("a", "b\ne", {bold(0, 1), underline(2, 3)})}},
        {"a paragraph with one neighbour", {divider("d"), text("a", "a"), text("b", "b")}, "a",
            {divider("d"), text("b", "b")}},
        {"the first joined block keeps its style", {text("a", "1", {}, Style::quote), child(Kind::link, "l", "L"),
            text("b", "2", {}, Style::heading)}, "l", {text("a", "1\n2", {}, Style::quote)}},
        {"a missing block", {text("a", "1"), divider("d"), text("b", "2")}, "gone",
            {text("a", "1"), divider("d"), text("b", "2")}},
    };
    for (const Case& c : cases) {
        PageDocument doc(c.page);
        doc.apply(PageEdit::remove(c.removed));
        SCOPED_TRACE(c.name);
        expectBlocks(doc, c.after);
        EXPECT_EQ(doc.blocks(), PageText::applying({PageEdit::remove(c.removed)}, c.page));
        // Blocks that do not read are left out of blocks(), so the raw map is counted too, to show
        // that the joined blocks are really gone from it.
        EXPECT_EQ(positions(doc.document()).size(), c.after.size()) << "joined blocks leave the block map";
    }
}

TEST(PageDocument, SplitPlacesTwoNewBlocks)
{
    PageDocument doc({text("B", "hello", {bold(0, 5)}, Style::bullet), divider("z")});
    // The first half keeps its id, its style and the part of the mark that still fits: bold 0 to 5
    // becomes 0 to 2. The second half starts plain, with neither the bold nor the bullet.
    doc.apply(PageEdit::split("B", "he", divider("D"), "llo", "C"));
    expectBlocks(doc, {text("B", "he", {bold(0, 2)}, Style::bullet), divider("D"), text("C", "llo"), divider("z")});

    // A new id already on the page is not placed a second time.
    PageDocument twice({text("B", "hello"), divider("D")});
    twice.apply(PageEdit::split("B", "he", divider("D"), "llo", "C"));
    expectBlocks(twice, {text("B", "he"), divider("D"), text("C", "llo")});
    // Not a text block: nothing at all.
    PageDocument onDivider({divider("B")});
    onDivider.apply(PageEdit::split("B", "he", divider("D"), "llo", "C"));
    expectBlocks(onDivider, {divider("B")});
}

TEST(PageDocument, AppendFromAnotherPage)
{
    PageDocument doc({text("a", "x"), child(Kind::subtask, "s", "Task-ID")});
    // Nothing here is added: "a" is an id already on the page, the second text holds only white
    // space, and "task-id" matches the subtask's "Task-ID" without regard to case.
    doc.append({text("a", "same id"), text("blank", "  \n"), child(Kind::subtask, "s2", "task-id")});
    expectBlocks(doc, {text("a", "x"), child(Kind::subtask, "s", "Task-ID")});

    PageDocument joining({divider("d"), text("x", "x")});
    // The first given paragraph joins the closing one and loses its own id, its bold moving from 0
    // to 1 to 2 to 3. Only that seam is joined; "z" follows a divider and stays a block of its
    // own.
    joining.append({text("y", "y", {bold(0, 1)}), divider("e"), text("z", "z")});
    expectBlocks(joining, {divider("d"), text("x", "x\ny", {bold(2, 3)}), divider("e"), text("z", "z")});

    struct Case {
        const char* name;
        Blocks mine;
        Blocks from;
        Blocks after;
    };
    // Paragraphs join only when their styles are equal, and an empty closing paragraph takes the
    // text without a leading line break. References are compared with those already on the page
    // but not among the given blocks, so "F" and "f" both arrive.
    const Case cases[] = {
        {"onto an empty closing paragraph", {text("x", "")}, {text("y", "y", {italic(0, 1)})},
            {text("x", "y", {italic(0, 1)})}},
        {"a styled paragraph onto a plain one", {text("x", "x")}, {text("y", "y", {}, Style::heading)},
            {text("x", "x"), text("y", "y", {}, Style::heading)}},
        {"the same style joins", {text("x", "x", {}, Style::quote)}, {text("y", "y", {}, Style::quote)},
            {text("x", "x\ny", {}, Style::quote)}},
        {"onto an empty page", {}, {text("y", "y"), divider("d")}, {text("y", "y"), divider("d")}},
        {"given blocks are not compared with each other", {divider("d")},
            {child(Kind::file, "f1", "F"), child(Kind::file, "f2", "f")},
            {divider("d"), child(Kind::file, "f1", "F"), child(Kind::file, "f2", "f")}},
    };
    for (const Case& c : cases) {
        PageDocument page(c.mine);
        page.append(c.from);
        SCOPED_TRACE(c.name);
        expectBlocks(page, c.after);
    }
}

TEST(PageDocument, BlocksThatDoNotReadAreLeftOut)
{
    crdt::Document raw = crdt::Document::create();
    const auto map = rawBlockMap(raw);
    rawBlock(raw, map, "ok", "text", "a5", "fine");
    // From here to the stray text object, each entry breaks one rule: an unknown kind, an "id"
    // that differs from the map key, an "id" that is no string, a missing kind, and map values
    // that are not maps. Each is skipped without disturbing the rest.
    rawBlock(raw, map, "kind", "paragraph", "a1");
    const auto wrongID = rawBlock(raw, map, "key", "divider", "a1");
    raw.put(wrongID, "id", std::string("other"));
    const auto numberID = rawBlock(raw, map, "num", "divider", "a1");
    raw.put(numberID, "id", std::int64_t(1));
    const auto noKind = raw.putObject(map, "nokind", crdt::ObjType::Map);
    raw.put(noKind, "id", std::string("nokind"));
    raw.put(map, "scalar", std::string("x"));
    raw.putObject(map, "text", crdt::ObjType::Text);
    // A text field of the wrong form does not cost the block its place; it reads as an empty
    // paragraph.
    const auto textAsString = rawBlock(raw, map, "ts", "text", "a6");
    raw.put(textAsString, "text", std::string("not a text object"));
    const auto marked = rawBlock(raw, map, "mk", "text", "a7", "abc");
    const auto markedText = std::get<crdt::ObjectRef>(*raw.get(marked, "text")).id;
    // A mark with the value false and a mark with an unknown name are left out, while a string as
    // the value still counts as on. Only the italic on "c" is read.
    raw.mark(markedText, 0, 1, "bold", false);
    raw.mark(markedText, 1, 2, "strike", true);
    raw.mark(markedText, 2, 3, "italic", std::string("yes"));
    PageDocument doc = opened(raw);
    expectBlocks(doc, {text("ok", "fine"), text("ts", ""), text("mk", "abc", {italic(2, 3)})});

    // Setting text on a block without a text object makes one.
    doc.apply(PageEdit::setText("ts", "now"));
    expectBlocks(doc, {text("ok", "fine"), text("ts", "now"), text("mk", "abc", {italic(2, 3)})});
}

TEST(PageDocument, OlderListLayoutReadsInOrderAndConvertsOnTheFirstEdit)
{
    crdt::Document raw = crdt::Document::create();
    const crdt::ObjId list = raw.putObject(raw.root(), "blocks", crdt::ObjType::List);
    const auto element = [&](std::size_t index, const std::string& id, const std::string& kind, const std::string& t) {
        const crdt::ObjId object = raw.insertObject(list, index, crdt::ObjType::Map);
        raw.put(object, "id", id);
        raw.put(object, "kind", kind);
        // Every element gets the same key, to show that this layout is ordered by place in the
        // list and that the stored position is ignored.
        raw.put(object, "position", std::string("zz"));
        if (kind == "text") {
            raw.splice(raw.putObject(object, "text", crdt::ObjType::Text), 0, 0, EngineText::scalars(QString::fromStdString(t)));
        }
    };
    element(0, "b", "text", "second");
    // Inserted at index 0, so "a" ends up before "b" although it is written later. The second "a"
    // and the plain string further on are both dropped when read.
    element(0, "a", "text", "first");
    element(2, "a", "divider", "");
    element(3, "c", "divider", "");
    raw.insert(list, 4, std::string("not a block"));
    PageDocument doc = opened(raw);
    const Blocks older = {text("a", "first"), text("b", "second"), divider("c")};
    expectBlocks(doc, older);
    // Reading and saving do not convert the page: there are still no positions in a block map.
    EXPECT_TRUE(positions(doc.document()).empty());
    const QByteArray unchanged = doc.save();
    EXPECT_EQ(PageDocument::fromBytes(unchanged).blocks(), older);

    doc.apply(PageEdit::setText("b", "edited"));
    expectBlocks(doc, {text("a", "first"), text("b", "edited"), divider("c")});
    // The conversion hands out fresh keys in list order, starting at "a0", and does not carry over
    // "zz". The old list is removed in the same step, so that it cannot be read as a second source
    // of blocks.
    EXPECT_EQ(positions(doc.document()),
        (std::map<std::string, std::string>{{"a", "a0"}, {"b", after("a0")}, {"c", after(after("a0"))}}));
    EXPECT_FALSE(doc.document().get(doc.document().root(), "blocks").has_value());
    PageDocument again = PageDocument::fromBytes(doc.save());
    EXPECT_FALSE(again.document().get(again.document().root(), "blocks").has_value());
}

TEST(PageDocument, BytesThatDoNotLoadThrowAndChangeNothing)
{
    PageDocument doc({text("a", "keep")});
    for (const QByteArray& bad : {QByteArray(), QByteArray("TFDC\x01\x00\x00"), QByteArray(100, 'x')}) {
        EXPECT_THROW(PageDocument::fromBytes(bad), DocumentEngineError);
        EXPECT_THROW(doc.merge(bad), DocumentEngineError);
        // Empty input is swapped for one junk byte here, so this test makes no claim about
        // applying an empty set of changes.
        EXPECT_THROW(doc.applyChanges(bad.isEmpty() ? QByteArray("x") : bad), DocumentEngineError);
    }
    expectBlocks(doc, {text("a", "keep")});
}

TEST(PageDocument, LoneSurrogatesAreWrittenAsReplacementCharacters)
{
    // A low surrogate without its partner is replaced by a single character, so later offsets do
    // not shift: "b" and "c" are still characters 2 and 3, and bold 2 to 4 covers them.
    const QString broken = QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("bc");
    PageDocument doc({PageBlock(QStringLiteral("t"), Kind::text, broken, std::nullopt, Marks{bold(2, 4)})});
    expectBlocks(doc, {text("t", u("a\uFFFDbc"), {bold(2, 4)})});
    // Adds a high surrogate with nothing after it. The text before it is unchanged, so the bold
    // stays on "bc" and does not spread to the new character.
    doc.apply(PageEdit::setText("t", broken + QChar(0xD801)));
    expectBlocks(doc, {text("t", u("a\uFFFDbc\uFFFD"), {bold(2, 4)})});
}
