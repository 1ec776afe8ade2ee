/*
 * Checks how a to-do's children are looked up, ordered, hidden and extended by drafts, and what
 * each child shows as key and line of text. Small helpers build records in which only the id,
 * position, title, name or address matters and the rest is filler. Most order checks compare keys,
 * which carry both the kind and the lower-cased id, so one list shows the grouping and the order
 * within it.
 */
#include "core/pages/PageChildren.h"

#include "testing/pages/PageTestSupport.h"

#include <gtest/gtest.h>

using namespace tf;
using namespace tf::PageTest;

namespace {

SubtaskRecord subtask(const QString& id, const QString& position, const QString& title = "step", bool done = false)
{
    return SubtaskRecord(id, 3, "task", "list", title, done, position, "me");
}

// Sets only the fields these tests need and leaves the others at their defaults.
FileRecord file(const QString& id, const QString& name = "a.pdf")
{
    FileRecord f;
    f.id = id;
    f.taskID = "task";
    f.name = name;
    return f;
}

// The position can be chosen so that a test can show it has no say in the order of links.
LinkRecord linkRecord(const QString& id, const QString& position = "a0", const QString& url = "https://example.com/")
{
    return LinkRecord(id, 1, "task", "list", url, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, position, std::nullopt);
}

std::vector<QString> keys(const std::vector<PageChild>& children)
{
    std::vector<QString> out;
    for (const PageChild& c : children) {
        out.push_back(c.key());
    }
    return out;
}

} // namespace

TEST(PageChildren, LookupIgnoresCaseAndStaysInTheBlocksKind)
{
    PageChildren children;
    children.subtasks = {subtask("s-one", "a0"), subtask(u("stra\u00dfe"), "a1")};
    // Two ids that differ only in case share one lookup key, so the list order has to decide
    // between them.
    children.files = {file("f-1", "first.txt"), file("F-1", "second.txt")};
    children.links = {linkRecord("L-Caps")};

    // Lower-casing is not case folding: "STRASSE" does not find "straße", while the capital sharp
    // s U+1E9E lower-cases to ß and does. The id "s-one" belongs to a subtask, so asking for it as
    // any other kind finds nothing.
    struct Case {
        Kind kind;
        QString id;
        std::optional<QString> found;
    } cases[] = {
        {Kind::subtask, "S-ONE", "s-one"},
        {Kind::file, "s-one", std::nullopt},
        {Kind::note, "s-one", std::nullopt},
        {Kind::text, "s-one", std::nullopt},
        {Kind::divider, "s-one", std::nullopt},
        {Kind::link, "l-caps", "L-Caps"},
        {Kind::subtask, u("STRASSE"), std::nullopt},
        {Kind::subtask, u("STRA\u1e9eE"), u("stra\u00dfe")},
        {Kind::subtask, "nothing", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<PageChild> found = children.child(c.kind, c.id);
        // Compares the id as stored, so "l-caps" has to return "L-Caps" and not the spelling that
        // was asked for.
        EXPECT_EQ(found ? std::optional<QString>(found->id()) : std::nullopt, c.found) << c.id.toStdString();
    }
    // The first of two files with one id, ignoring case.
    ASSERT_TRUE(children.child(Kind::file, "f-1"));
    EXPECT_EQ(std::get<FileRecord>(children.child(Kind::file, "f-1")->record).name, "first.txt");
}

TEST(PageChildren, OrderedBySubtaskPositionThenFileAndLinkIDsAsUtf8)
{
    PageChildren children;
    // Capital "B" comes before "a" because bytes are compared, not letters. U+E000 comes before
    // U+1F600 in UTF-8, whereas UTF-16 units would reverse them, since the emoji starts with a
    // surrogate below U+E000. The two subtasks at "a" are settled by id.
    children.subtasks = {
        subtask("s3", "b"), subtask("s2", "B"), subtask("s1b", "a"), subtask("s1a", "a"),
        subtask("s5", u("\U0001F600")), subtask("s4", u("\uE000"))};
    children.files = {file("fb"), file("fa")};
    // The positions run against the ids: "la" has the later position "z9" and still comes first,
    // because links go by id alone.
    children.links = {linkRecord("lb", "a0"), linkRecord("la", "z9")};
    EXPECT_EQ(keys(children.ordered()), (std::vector<QString>{"subtask:s2", "subtask:s1a", "subtask:s1b",
                                            "subtask:s3", "subtask:s4", "subtask:s5", "file:fa", "file:fb",
                                            "link:la", "link:lb"}));
}

TEST(PageChildren, HidingOnlyRemovesFiles)
{
    PageChildren children;
    children.subtasks = {subtask("s", "a0")};
    children.files = {file("f1"), file("F2"), file("f3")};
    children.links = {linkRecord("l")};
    EXPECT_EQ(children.hiding({}), children);
    // "s" and "L" match a subtask and a link, which must both stay; only "f2" has an effect, and
    // it removes "F2" despite the case.
    const PageChildren hidden = children.hiding({"s", "f2", "L"});
    EXPECT_EQ(hidden.subtasks, children.subtasks);
    EXPECT_EQ(hidden.links, children.links);
    ASSERT_EQ(hidden.files.size(), 2u);
    EXPECT_EQ(hidden.files[0].id, "f1");
    EXPECT_EQ(hidden.files[1].id, "f3");
}

TEST(PageChildren, AddingPlaceholdersForNewDraftIDsInIDOrder)
{
    PageChildren children;
    children.subtasks = {subtask("old", "a0")};
    // "OLD" is already there as "old", so two of the three drafts are added, "bb" before "zz"
    // whatever order the set yields.
    const PageChildren added = children.adding({"OLD", "zz", "bb"}, "T", "L");
    ASSERT_EQ(added.subtasks.size(), 3u);
    // The stored subtask keeps its place and its content.
    EXPECT_EQ(added.subtasks[0], children.subtasks[0]);
    const SubtaskRecord expectedFirst("bb", 0, "T", "L", "", false, QString(QChar(0x7F)), std::nullopt);
    EXPECT_EQ(added.subtasks[1], expectedFirst);
    EXPECT_EQ(added.subtasks[2].id, "zz");
    // Placeholders come after every stored subtask.
    children.subtasks.push_back(subtask("late", "zzzz"));
    // Even the position "zzzz" sorts before the placeholder's, as "z" is U+007A and the
    // placeholder uses U+007F. The draft "A" appears lower-cased because the list shows keys.
    EXPECT_EQ(keys(children.adding({"A"}, "T", "L").ordered()),
        (std::vector<QString>{"subtask:old", "subtask:late", "subtask:a"}));
}

TEST(PageChildren, KeysAndPlainTextLines)
{
    // The id and the line keep the stored case, and only the key is lower-cased. An empty title
    // still leaves the box and its trailing space.
    struct Case {
        PageChild child;
        QString id;
        QString key;
        QString line;
    } cases[] = {
        {subtask("S1", "a0", "Buy milk", true), "S1", "subtask:s1", "[x] Buy milk"},
        {subtask("s2", "a0", "", false), "s2", "subtask:s2", "[ ] "},
        {file("F", "Report.PDF"), "F", "file:f", "Report.PDF"},
        {linkRecord("Link-ID", "a0", "https://Example.com/A"), "Link-ID", "link:link-id", "https://Example.com/A"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.child.id(), c.id);
        EXPECT_EQ(c.child.key(), c.key);
        EXPECT_EQ(c.child.plainText(), c.line);
    }
    // The kind follows from the type of record alone, so records with little more than an id are
    // enough here.
    EXPECT_EQ(PageChild(file("f")).kind(), Kind::file);
    EXPECT_EQ(PageChild(linkRecord("l")).kind(), Kind::link);
    EXPECT_EQ(PageChild(subtask("s", "a")).kind(), Kind::subtask);
}
