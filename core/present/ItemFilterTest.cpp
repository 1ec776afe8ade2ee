/*
 * Checks how a list of items turns into a bar of pills, which filter ends up in force, which items
 * a filter lets through, and how filters become ids and come back. The first tests build their
 * items in memory with small helpers; the fixture tests take the same facts from stored records,
 * also with the files table broken. Two tests hold applied() to the selected pill of bar() over
 * many pairs of list and choice, since the two have to agree wherever both are used.
 */
#include "core/present/ItemFilter.h"
#include "core/present/ItemTally.h"

#include "core/present/TestPrinting.h"

#include "testing/present/RowsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tf {
namespace {

using namespace testing::rows;
using Kind = TaskRecord::Kind;
using F = ItemFilter;

// The title carries the tags, so "a #work" makes an item tagged work. The file type is none unless
// given, which lets item(Kind::file, ...) stand for a file item without a file.
ItemFilter::Item item(Kind kind, const char* title, bool completed = false, std::optional<QString> fileType = std::nullopt)
{
    return ItemFilter::Item(kind, QString::fromUtf8(title), std::move(fileType), completed);
}

// An open file item. The type is kept as written, so "PDF" and "pdf" make items of different
// types.
ItemFilter::Item fileItem(const char* type, const char* title = "file")
{
    return item(Kind::file, title, false, QString::fromLatin1(type));
}

// Spells a bar out for the message of a failed comparison, for example: selected types,
// switchable: [types "All types" 6].
std::string describe(const ItemFilter::Bar& bar)
{
    std::string out = "selected " + bar.selected.id().toStdString() + (bar.switchable ? ", switchable" : "")
        + (bar.tags ? ", tags" : "") + ":";
    for (const ItemFilter::Pill& p : bar.pills)
        out += " [" + p.filter.id().toStdString() + " \"" + p.label.toStdString() + "\" " + std::to_string(p.count) + "]";
    return out;
}

ItemFilter::Pill pill(const ItemFilter& filter, const char* label, std::int64_t count)
{
    return {filter, QString::fromUtf8(label), count};
}

TEST(ItemFilterBar, WhichPillsAListShows)
{
    const std::vector<ItemFilter::Item> todosOnly{item(Kind::todo, "a"), item(Kind::todo, "b")};
    const std::vector<ItemFilter::Item> todosAndPages{item(Kind::todo, "a"), item(Kind::page, "p"), item(Kind::todo, "c")};
    // Three open items and a completed one. "#work" and "#Work" are one tag with a count of 2, and
    // only the completed item carries old, so choosing that tag has to fall back to the first
    // pill.
    const std::vector<ItemFilter::Item> tagged{item(Kind::todo, "a #work"), item(Kind::todo, "b #Work #home"),
        item(Kind::todo, "c"), item(Kind::todo, "d #old", true)};
    // Six open items and a completed link: the first pill counts 6 and there is no pill for links.
    // To-dos, pages and three file types make five type pills, which together with the one tag
    // give the bar two sides.
    const std::vector<ItemFilter::Item> mixed{item(Kind::todo, "a #work"), item(Kind::page, "p"), fileItem("PDF"),
        fileItem("ZIP"), fileItem("DOCX"), fileItem("PDF", "second"), item(Kind::link, "l", true)};
    struct Case {
        const char* name;
        std::vector<ItemFilter::Item> items;
        ItemFilter chosen;
        ItemFilter::Bar bar;
    };
    // The last braces of each row are a Bar in the order of its members: pills, selected,
    // switchable, tags. A bar that is not needed has no pills and selects all, whatever was
    // chosen.
    const Case cases[] = {
        {"nothing to tell apart", todosOnly, F::todos(), {{}, F::all(), false, false}},
        {"one type pill alone", {fileItem("PDF"), fileItem("PDF")}, F::all(), {{}, F::all(), false, false}},
        {"types", todosAndPages, F::all(),
            {{pill(F::all(), "All", 3), pill(F::todos(), "To-dos", 2), pill(F::pages(), "Pages", 1)}, F::all(), false, false}},
        {"all types on a bar that cannot switch", todosAndPages, F::allTypes(),
            {{pill(F::all(), "All", 3), pill(F::todos(), "To-dos", 2), pill(F::pages(), "Pages", 1)}, F::all(), false, false}},
        // Tags of completed items count nowhere, not even in the first pill.
        {"tags", tagged, F::tag(QStringLiteral("old")),
            {{pill(F::all(), "All", 3), pill(F::tag(QStringLiteral("home")), "#home", 1),
                 pill(F::tag(QStringLiteral("work")), "#work", 2)},
                F::all(), false, true}},
        {"switchable, tags side", mixed, F::all(),
            {{pill(F::all(), "All tags", 6), pill(F::tag(QStringLiteral("work")), "#work", 1)}, F::all(), true, true}},
        {"switchable, a tag", mixed, F::tag(QStringLiteral("work")),
            {{pill(F::all(), "All tags", 6), pill(F::tag(QStringLiteral("work")), "#work", 1)},
                F::tag(QStringLiteral("work")), true, true}},
        // File types in code-point order after the kinds; files get no kind pill.
        {"switchable, types side", mixed, F::files(QStringLiteral("PDF")),
            {{pill(F::allTypes(), "All types", 6), pill(F::todos(), "To-dos", 1), pill(F::pages(), "Pages", 1),
                 pill(F::files(QStringLiteral("DOCX")), "DOCX", 1), pill(F::files(QStringLiteral("PDF")), "PDF", 2),
                 pill(F::files(QStringLiteral("ZIP")), "ZIP", 1)},
                F::files(QStringLiteral("PDF")), true, false}},
        {"switchable, a kind the bar lacks", mixed, F::links(),
            {{pill(F::allTypes(), "All types", 6), pill(F::todos(), "To-dos", 1), pill(F::pages(), "Pages", 1),
                 pill(F::files(QStringLiteral("DOCX")), "DOCX", 1), pill(F::files(QStringLiteral("PDF")), "PDF", 2),
                 pill(F::files(QStringLiteral("ZIP")), "ZIP", 1)},
                F::allTypes(), true, false}},
    };
    for (const Case& c : cases) {
        const ItemFilter::Bar bar = ItemFilter::bar(c.items, c.chosen);
        // Compared with == inside EXPECT_TRUE so that a failure shows both bars through
        // describe().
        EXPECT_TRUE(bar == c.bar) << c.name << "\n  got " << describe(bar) << "\n  not " << describe(c.bar);
    }

    const ItemFilter::Bar tags =
        ItemFilter::bar({item(Kind::todo, "#z"), item(Kind::todo, "#\u00E4"), item(Kind::todo, "#a")}, F::all());
    QStringList labels;
    for (const ItemFilter::Pill& p : tags.pills)
        labels.push_back(p.label);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("All"), QStringLiteral("#a"), QStringLiteral("#z"), QString::fromUtf8("#\u00E4")}));
}

// Every filter a bar can offer or a person can have chosen, all aside.
std::vector<ItemFilter> choices()
{
    // Many of these are missing from a given list, such as the tag old that only a completed item
    // carries, so the comparison covers the fallback as well as the pill that is found.
    return {F::allTypes(), F::todos(), F::pages(), F::links(), F::files(QStringLiteral("PDF")),
        F::files(QStringLiteral("ZIP")), F::files(QStringLiteral("FILE")), F::tag(QStringLiteral("work")),
        F::tag(QStringLiteral("home")), F::tag(QStringLiteral("old")), F::tag(QString())};
}

TEST(ItemFilterApplied, TheFilterInForceIsTheBarsSelectedPill)
{
    struct Case {
        const char* name;
        std::vector<ItemFilter::Item> items;
    };
    // These lists probe where applied() may stop reading. In "the tag comes last", four types come
    // first and the bar becomes switchable only with the fifth item: allTypes stays in force
    // because of it, while an answer given after four items would be all.
    const Case cases[] = {
        {"empty", {}},
        {"to-dos only", {item(Kind::todo, "a"), item(Kind::todo, "b")}},
        {"to-dos and pages", {item(Kind::todo, "a"), item(Kind::page, "p")}},
        {"a page only done", {item(Kind::todo, "a"), item(Kind::page, "p", true)}},
        {"tags", {item(Kind::todo, "a #work"), item(Kind::todo, "b #Work #home"), item(Kind::todo, "d #old", true)}},
        {"tags and one type", {item(Kind::todo, "a #work"), fileItem("PDF", "b")}},
        {"two file types", {fileItem("PDF"), fileItem("ZIP")}},
        {"two file types and tags", {fileItem("PDF", "#home"), fileItem("ZIP")}},
        {"one file type twice", {fileItem("PDF"), fileItem("PDF", "#work")}},
        {"a file without a file", {item(Kind::file, "no record"), item(Kind::todo, "a #home")}},
        {"a to-do with a file type", {item(Kind::todo, "a", false, QStringLiteral("PDF"))}},
        {"the tag comes last",
            {item(Kind::todo, "a"), item(Kind::page, "p"), item(Kind::link, "l"), fileItem("ZIP"),
                item(Kind::todo, "z #work")}},
        {"a hash that is no tag", {item(Kind::todo, "call#work"), item(Kind::page, "# home")}},
        {"mixed",
            {item(Kind::todo, "a #work"), item(Kind::page, "p"), fileItem("PDF"), fileItem("ZIP"), fileItem("DOCX"),
                item(Kind::link, "l", true)}},
    };
    for (const Case& c : cases) {
        // choices() leaves all aside, so it is checked here: it stays all for each list, the empty
        // one included.
        EXPECT_EQ(ItemFilter::applied(F::all(), c.items), F::all()) << c.name;
        for (const ItemFilter& chosen : choices()) {
            EXPECT_EQ(ItemFilter::applied(chosen, c.items), ItemFilter::bar(c.items, chosen).selected)
                << c.name << ", chosen " << chosen.id().toStdString();
        }
    }
}

TEST(ItemFilterMatch, KindsTypesAndTagsButNotCompletion)
{
    struct Case {
        ItemFilter filter;
        ItemFilter::Item item;
        bool passes;
    };
    // File types are compared letter for letter, tags without regard to case. A hash inside a
    // word, as in "Call#work", begins no tag, and a file item without a type does not pass for the
    // type FILE.
    const Case cases[] = {
        {F::all(), item(Kind::file, "x", true), true},
        {F::allTypes(), item(Kind::link, "x"), true},
        {F::todos(), item(Kind::todo, "x", true), true},
        {F::todos(), fileItem("PDF"), false},
        {F::pages(), item(Kind::page, "x"), true},
        {F::links(), item(Kind::page, "x"), false},
        {F::files(QStringLiteral("PDF")), fileItem("PDF"), true},
        {F::files(QStringLiteral("pdf")), fileItem("PDF"), false},
        {F::files(QStringLiteral("FILE")), item(Kind::file, "no file record"), false},
        {F::tag(QStringLiteral("work")), item(Kind::todo, "Call #Work", true), true},
        {F::tag(QStringLiteral("work")), item(Kind::todo, "Call#work"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.filter.matches(c.item), c.passes) << c.filter.id().toStdString() << " " << c.item.title.toStdString();
}

TEST(ItemFilterID, IdsReadBackInTheirOrder)
{
    struct Case {
        const char* id;
        ItemFilter filter;
    };
    const Case cases[] = {
        {"types", F::allTypes()},
        {"todos", F::todos()},
        {"pages", F::pages()},
        {"notes", F::pages()},
        {"links", F::links()},
        {"file:pdf", F::files(QStringLiteral("pdf"))},
        {"file:", F::files(QString())},
        {"tag:Work", F::tag(QStringLiteral("work"))},
        {"tag:file:x", F::tag(QStringLiteral("file:x"))},
        {"all", F::all()},
        {"", F::all()},
        {"Todos", F::all()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemFilter::fromID(QString::fromLatin1(c.id)), c.filter) << c.id;
    // fromID() lower-cases a tag but tag() keeps it as given, so the way there and back is tried
    // with a tag that is lower-case already.
    for (const ItemFilter& f : {F::all(), F::allTypes(), F::todos(), F::pages(), F::links(), F::files(QStringLiteral("PDF")),
             F::tag(QStringLiteral("work"))})
        EXPECT_EQ(ItemFilter::fromID(f.id()), f) << f.id().toStdString();
    EXPECT_EQ(F::allTypes().id(), QStringLiteral("types"));
    EXPECT_EQ(F::tag(QStringLiteral("work")).label(), QStringLiteral("#work"));
    EXPECT_EQ(F::files(QStringLiteral("PDF")).label(), QStringLiteral("PDF"));
    // Both filters hold the text "a" and differ only in their case, which therefore has to go into
    // the hash too.
    EXPECT_NE(qHash(F::tag(QStringLiteral("a"))), qHash(F::files(QStringLiteral("a"))));
}

class ItemFilterStoreTest : public RowsFixture {
protected:
    // Reads the list anew at each call, so a call after breakTable() or file() works on the store
    // as it then is.
    std::vector<TaskRecord> shared() const { return store.tasks(kShared); }
};

TEST_F(ItemFilterStoreTest, FileTypesComeFromTheFirstFile)
{
    // Of these two files, f0 is both the first one added and the lower id; its PDF has to win over
    // the ZIP of f9.
    file("f0", "t04", "a.PDF", 10);
    file("f9", "t04", "b.ZIP", 10);
    // Read through the store, or in a read under way as a head reads it.
    const auto typesAgree = [&](const char* taskID, const std::optional<QString>& type) {
        SCOPED_TRACE(taskID);
        const TaskRecord task = *stored(taskID);
        EXPECT_EQ(ItemFilter::fileType(task, store), type);
        EXPECT_EQ(store.read([&](sql::Handle& h) { return ItemFilter::fileType(task, h); }), type);
    };
    // Three answers to keep apart: a type taken from a file, FILE as a type in its own right, and
    // no type at all.
    typesAgree("t04", QStringLiteral("PDF"));
    typesAgree("t05", QStringLiteral("FILE"));
    typesAgree("t02", std::nullopt);
    EXPECT_TRUE(F::files(QStringLiteral("FILE")).matches(*stored("t05"), store));
    EXPECT_TRUE(F::pages().matches(*stored("t09"), store));
    EXPECT_TRUE(F::todos().matches(*stored("t06"), store));

    // Open items of the shared list: three to-dos, two pages (one stored as
    // "note"), a link and two files, and tags.
    const ItemFilter::Bar bar = ItemFilter::bar(shared(), F::files(QStringLiteral("PDF")), store);
    // The list has tags and several types, so the bar can switch; choosing a file type is what
    // puts the types side in view.
    EXPECT_TRUE(bar.switchable);
    EXPECT_FALSE(bar.tags);
    EXPECT_EQ(bar.selected, F::files(QStringLiteral("PDF")));
    EXPECT_EQ(ItemFilter::applied(F::files(QStringLiteral("PDF")), shared(), store), F::files(QStringLiteral("PDF")));
    // A tag only a completed item carries falls back to the first pill.
    EXPECT_EQ(ItemFilter::applied(F::tag(QStringLiteral("done")), shared(), store), F::all());
    // t04 counts as PDF alone, so its second file gives no ZIP pill. The choice belongs to the
    // types side and falls back to that side's first pill.
    EXPECT_EQ(ItemFilter::applied(F::files(QStringLiteral("ZIP")), shared(), store), F::allTypes());

    // A failed read of the files must not throw out of fileType(): it gives none, and t04 then
    // fails the very filter that matches its type.
    breakTable("files");
    typesAgree("t04", std::nullopt);
    EXPECT_FALSE(F::files(QStringLiteral("PDF")).matches(*stored("t04"), store));
    EXPECT_EQ(ItemFilter::applied(F::all(), shared(), store), F::all());
    // Without file types the bar is still switchable (to-dos, pages and a link).
    EXPECT_EQ(ItemFilter::applied(F::files(QStringLiteral("PDF")), shared(), store), F::allTypes());
}

TEST_F(ItemFilterStoreTest, TheFilterInForceOverStoredItemsIsTheBarsSelectedPill)
{
    file("f0", "t04", "a.PDF", 10);
    // The readable round has to run first, as nothing in the loop mends the table once it is
    // broken.
    for (const bool broken : {false, true}) {
        if (broken)
            breakTable("files");
        for (const ItemFilter& chosen : choices()) {
            EXPECT_EQ(ItemFilter::applied(chosen, shared(), store), ItemFilter::bar(shared(), chosen, store).selected)
                << chosen.id().toStdString() << (broken ? ", files unreadable" : "");
        }
    }
}

// The list read in one pass counts what its items count one by one, the
// completed ones (a completed file among them) adding nothing.
TEST_F(ItemFilterStoreTest, AStoredListTalliesAsItsItemsOneByOne)
{
    // The completed copy of t04 joins this vector only and is never put in the store. Its own id
    // keeps it apart from the open t04.
    std::vector<TaskRecord> tasks = shared();
    TaskRecord doneFile = *stored("t04");
    doneFile.id = QStringLiteral("t04-done");
    doneFile.completed = true;
    tasks.push_back(doneFile);
    std::vector<ItemFilter::Item> items;
    for (const TaskRecord& task : tasks)
        items.emplace_back(task, store);
    const ItemTally tally(tasks, store);
    EXPECT_TRUE(tally == ItemTally(items));
    // Counted without any tally, so two tallies that agree on a wrong number would still be
    // noticed.
    const auto open = std::count_if(tasks.begin(), tasks.end(), [](const TaskRecord& t) { return !t.completed; });
    EXPECT_EQ(tally.open(), open);
    // An Item has no id, so this can be asked only of the tally made from records; it knows the
    // completed item although that adds to no count.
    EXPECT_TRUE(tally.contains(QStringLiteral("t04-done")));
}

} // namespace
} // namespace tf
