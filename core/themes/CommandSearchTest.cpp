/*
 * Checks the rows of the command bar: their ids, the words taken from a typed text, the rows for
 * that text, and the defaults for an empty one. Commands and defaults come from CommandBar for a
 * context built by the fixture's helpers, while the hits are made up here rather than searched
 * for. Rows are mostly compared as id lists from idsOf, so order counts as much as content. The
 * expected ids rest on the fixture's lists and on CommandBar's catalogue, and a change to either
 * has to be carried into the tables.
 */
#include "core/themes/CommandSearch.h"
#include "testing/themes/CommandBarFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Numbered from 1, so the first hit is the same whatever the count: hits(1).front() can be
// compared with the first item row made from hits(2). A count of 0 gives no hits.
std::vector<CommandSearch::Hit> hits(int count)
{
    std::vector<CommandSearch::Hit> out;
    for (int i = 1; i <= count; ++i)
        out.push_back({QStringLiteral("t-%1").arg(i), QStringLiteral("Found %1").arg(i), "Home", "task", "[Found]"});
    return out;
}

// Pairs of id and display name, the form in which results() takes its lists, in the order of
// commandLists(). That order is also the order in which the expected list rows stand.
std::vector<std::pair<QString, QString>> listPairs()
{
    std::vector<std::pair<QString, QString>> out;
    for (const ListRecord& l : commandLists())
        out.emplace_back(l.id, CommandBar::name(l));
    return out;
}

// The text goes into the id untouched: "milk " keeps its trailing space, and an empty text still
// gives the bare prefix "add:".
TEST(CommandSearch, ResultIDsNameTheirKindAndKey)
{
    const CommandSearch::Result results[] = {
        CommandSearch::Result::command({"star", "Star", "★", "S"}),
        CommandSearch::Result::list("l-1", "Home"),
        CommandSearch::Result::item(hits(1).front()),
        CommandSearch::Result::showAll("milk "),
        CommandSearch::Result::add(""),
    };
    QStringList ids;
    for (const auto& r : results)
        ids.push_back(r.id());
    EXPECT_EQ(ids, QStringList({"command:star", "list:l-1", "item:t-1", "all:milk ", "add:"}));
    // Both rows hold the text "x" but are different alternatives of the variant, so the kind takes
    // part in the comparison.
    EXPECT_NE(CommandSearch::Result::showAll("x"), CommandSearch::Result::add("x"));
}

TEST(CommandSearch, SearchWordsAreTheTrimmedTextUnlessItAsksForCommands)
{
    struct Case {
        QString text;
        std::optional<QString> words;
    };
    // Trimming takes Unicode spaces too, here U+00A0 and U+3000, but leaves line breaks. The ">"
    // is looked for after trimming and only at the start: "  >" gives no words, while "a>b" is
    // searched as it is.
    const Case cases[] = {
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"> star", std::nullopt},
        {"  >", std::nullopt},
        {" milk\t", "milk"},
        {"\u00A0milk\u3000", "milk"},
        {"\nmilk\n", "\nmilk\n"},
        {"a>b", "a>b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandSearch::searchWords(c.text), c.words) << c.text.toStdString();
}

TEST(CommandSearch, ResultsForTypedText)
{
    const CommandBar::Context context = commandContext(commandItem("Buy milk"));
    const std::vector<Command> commands = CommandBar::commands(context);
    const std::vector<CommandSearch::Result> defaults = CommandBar::defaults(context);
    const QStringList defaultIDs = idsOf(defaults);
    // A lone ">" lists eight commands, more than the three of commandLimit. The loop reads the
    // first eight without a bounds check, so the context must offer at least that many.
    QStringList firstEight;
    for (int i = 0; i < 8; ++i)
        firstEight.push_back("command:" + commands[static_cast<std::size_t>(i)].id);
    // The hits that remain when nine are given: itemLimit is 8, so t-9 is dropped.
    QStringList eightHits;
    for (int i = 1; i <= 8; ++i)
        eightHits.push_back(QStringLiteral("item:t-%1").arg(i));

    struct Case {
        const char* name;
        QString text;
        // The hits are passed in whatever the text is, since results() does not match them against
        // it. "zzz" therefore shows hits titled "Found 1" and so on.
        int hitCount;
        QStringList ids;
    };
    // Blank text gives the defaults and ">" gives commands alone, even when hits are passed in.
    // Otherwise "add" comes last and "all" just before it, present only with hits, and both carry
    // the trimmed text: " zzz " becomes "zzz". "work home" matches no list because both words must
    // be in one title. Line breaks survive trimming but hold no word to narrow by, so "\n\n" gets
    // the first three commands and every list.
    const Case cases[] = {
        {"blank", "", 0, defaultIDs},
        {"spaces and tabs only", " \t\u00A0", 3, defaultIDs},
        {"> alone", ">", 0, firstEight},
        {"> and a word", "> star", 0, {"command:star", "command:go:starred"}},
        {"> with hits given", " >star", 9, {"command:star", "command:go:starred"}},
        {"no match", "zzz", 0, {"add:zzz"}},
        {"one hit", " zzz ", 1, {"item:t-1", "all:zzz", "add:zzz"}},
        {"the most hits", "zzz", 9, eightHits + QStringList{"all:zzz", "add:zzz"}},
        {"commands, lists and hits", "o", 2,
            {"command:complete", "command:drill:move", "command:quicklook", "list:l-in", "list:l-home", "list:l-work",
                "item:t-1", "item:t-2", "all:o", "add:o"}},
        {"a list in any case", "HOME", 0, {"list:l-home", "add:HOME"}},
        {"every word in the list's title", "work home", 0, {"add:work home"}},
        {"line breaks only", "\n\n", 0,
            {"command:complete", "command:star", "command:drill:due", "list:l-in", "list:l-home", "list:l-work",
                "add:\n\n"}},
        {"emoji", "😀", 0, {"add:😀"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(CommandSearch::results(c.text, commands, defaults, listPairs(), hits(c.hitCount))), c.ids)
            << c.name;
}

TEST(CommandSearch, ResultsCutEachGroupToItsLimitAndKeepTheTextsGiven)
{
    // Seven lists match "project" but listLimit is 5, so l-5 and l-6 must be missing below.
    std::vector<std::pair<QString, QString>> lists;
    for (int i = 0; i < 7; ++i)
        lists.emplace_back(QStringLiteral("l-%1").arg(i), QStringLiteral("Project %1").arg(i));
    const std::vector<Command> commands = CommandBar::commands(commandContext());
    const std::vector<CommandSearch::Result> results = CommandSearch::results("project", commands, {}, lists, hits(2));
    EXPECT_EQ(idsOf(results), QStringList({"list:l-0", "list:l-1", "list:l-2", "list:l-3", "list:l-4", "item:t-1",
                                  "item:t-2", "all:project", "add:project"}));
    // Whole rows are compared here, not just ids: the title keeps its capital although the text
    // was typed in lower case.
    EXPECT_EQ(results[0], CommandSearch::Result::list("l-0", "Project 0"));
    EXPECT_EQ(results[5], CommandSearch::Result::item(hits(1).front()));

    // Thousands of characters are searched like any text.
    const QString longText = QString(5000, u'x') + "\n" + QString(5000, u' ');
    // The 5000 trailing spaces are trimmed back to the line break, which stays, so the "add" row
    // holds 5001 characters.
    const auto many = CommandSearch::results(longText, commands, {}, lists, {});
    // ASSERT rather than EXPECT, because front() on an empty vector would be undefined.
    ASSERT_EQ(many.size(), 1u);
    EXPECT_EQ(many.front(), CommandSearch::Result::add(QString(5000, u'x') + "\n"));
}

TEST(CommandSearch, DefaultsBeforeAnythingIsTyped)
{
    struct Case {
        const char* name;
        std::optional<TaskRecord> selected;
        std::optional<QString> here;
        QStringList recent;
        std::optional<QString> clipboard;
        QStringList ids;
    };
    // Without a selection there are five creating commands, three places to go and up to two
    // recent lists; with one, the commands for the selected row come first, followed by two
    // creating commands, two places and at most one recent list. The place already shown is left
    // out and the next moves up: in the inbox, "assigned" fills the third place. A page gets no
    // "complete". Recent ids that are unknown, repeated, the current list or the inbox are passed
    // over without using up a slot: "l-gone", "l-home", "l-work" still gives two lists.
    const Case cases[] = {
        {"nothing selected", std::nullopt, std::nullopt, {}, std::nullopt,
            {"command:new-todo", "command:new-page", "command:add-link", "command:add-file", "command:new-list",
                "command:go:inbox", "command:go:today", "command:go:starred"}},
        {"an address on the clipboard", std::nullopt, std::nullopt, {}, "https://example.com",
            {"command:new-todo", "command:new-page", "command:add-link-clipboard", "command:add-file",
                "command:new-list", "command:go:inbox", "command:go:today", "command:go:starred"}},
        {"the inbox shown", std::nullopt, "list:l-in", {}, std::nullopt,
            {"command:new-todo", "command:new-page", "command:add-link", "command:add-file", "command:new-list",
                "command:go:today", "command:go:starred", "command:go:assigned"}},
        {"a smart list shown", std::nullopt, "smart:starred", {}, std::nullopt,
            {"command:new-todo", "command:new-page", "command:add-link", "command:add-file", "command:new-list",
                "command:go:inbox", "command:go:today", "command:go:assigned"}},
        {"a to-do selected", commandItem("Buy milk"), std::nullopt, {}, std::nullopt,
            {"command:complete", "command:star", "command:drill:due", "command:drill:move", "command:delete",
                "command:new-todo", "command:new-page", "command:go:inbox", "command:go:today"}},
        {"a page selected in the inbox", commandItem("Notes", "page"), "list:l-in", {}, std::nullopt,
            {"command:star", "command:drill:due", "command:drill:move", "command:delete", "command:new-todo",
                "command:new-page", "command:go:today", "command:go:starred"}},
        {"two recent lists", std::nullopt, std::nullopt, {"l-gone", "l-home", "l-work", "l-in"}, std::nullopt,
            {"command:new-todo", "command:new-page", "command:add-link", "command:add-file", "command:new-list",
                "command:go:inbox", "command:go:today", "command:go:starred", "list:l-home", "list:l-work"}},
        {"the current list and the inbox are skipped", std::nullopt, "list:l-work", {"l-work", "l-in", "l-home"},
            std::nullopt,
            {"command:new-todo", "command:new-page", "command:add-link", "command:add-file", "command:new-list",
                "command:go:inbox", "command:go:today", "command:go:starred", "list:l-home"}},
        {"one recent list with a selection", commandItem("Buy milk"), std::nullopt, {"l-home", "l-work"}, std::nullopt,
            {"command:complete", "command:star", "command:drill:due", "command:drill:move", "command:delete",
                "command:new-todo", "command:new-page", "command:go:inbox", "command:go:today", "list:l-home"}},
        {"a repeated recent list once", std::nullopt, std::nullopt, {"l-home", "l-home", "l-work"}, std::nullopt,
            {"command:new-todo", "command:new-page", "command:add-link", "command:add-file", "command:new-list",
                "command:go:inbox", "command:go:today", "command:go:starred", "list:l-home", "list:l-work"}},
    };
    for (const Case& c : cases) {
        // A fresh context for each case, so that no recent list or clipboard address carries over
        // to the next.
        CommandBar::Context context = commandContext(c.selected, c.here);
        context.recentLists = c.recent;
        context.clipboardURL = c.clipboard;
        EXPECT_EQ(idsOf(CommandBar::defaults(context)), c.ids) << c.name;
    }

    // A recent list is shown by its stored title; the rows are the catalogue's.
    CommandBar::Context context = commandContext();
    // The list must be in the context as well as in recentLists, since a recent id without a list
    // gives no row.
    context.lists.push_back(commandList("l-emoji", "🏠 House"));
    context.recentLists = {"l-emoji"};
    const std::vector<CommandSearch::Result> defaults = CommandBar::defaults(context);
    EXPECT_EQ(defaults.back(), CommandSearch::Result::list("l-emoji", "🏠 House"));
    EXPECT_EQ(defaults.front(), CommandSearch::Result::command({"new-todo", "New to-do", "+", ""}));
}

} // namespace
} // namespace tf::testing
