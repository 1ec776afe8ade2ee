#include "core/themes/CommandBarSections.h"
#include "testing/themes/CommandBarFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

CommandSearch::Result itemResult(const char* id, const char* title)
{
    return CommandSearch::Result::item({id, title, "Home", "task", title});
}

std::optional<CommandSearch::Result> lookUp(const QString& taskID)
{
    if (taskID == u"t-9")
        return itemResult("t-9", "Remembered");
    return std::nullopt;
}

// What the panel shows with nothing typed.
std::vector<CommandBarSections::Section> untyped(const CommandBar::Context& context, const QStringList& keys = {})
{
    const std::vector<CommandSearch::Result> recent =
        CommandBarSections::recent(keys, CommandBar::commands(context), context.lists, lookUp);
    return CommandBarSections::sections("", CommandBar::defaults(context), recent, context);
}

TEST(CommandBarSections, NothingTypedGroupsTheDefaults)
{
    struct Case {
        const char* name;
        std::optional<TaskRecord> selected;
        std::optional<QString> here;
        QStringList recentLists;
        QStringList shape;
    };
    const Case cases[] = {
        {"a list shown", std::nullopt, "list:l-home", {"l-work"},
            {"Add to Home: command:new-todo, command:new-page, command:add-link, command:add-file, command:new-list",
                "Go to: command:go:inbox, command:go:today, command:go:starred, list:l-work"}},
        {"a to-do selected", commandItem("Buy milk"), "list:l-home", {"l-work", "l-in"},
            {"Buy milk: command:complete, command:star, command:drill:due, command:drill:move, command:delete",
                "Add to Home: command:new-todo, command:new-page", "Go to: command:go:inbox, command:go:today, list:l-work"}},
        {"nowhere in particular", std::nullopt, std::nullopt, {},
            {"Add to Inbox: command:new-todo, command:new-page, command:add-link, command:add-file, command:new-list",
                "Go to: command:go:inbox, command:go:today, command:go:starred"}},
        {"the inbox shown", std::nullopt, "list:l-in", {},
            {"Add to Inbox: command:new-todo, command:new-page, command:add-link, command:add-file, command:new-list",
                "Go to: command:go:today, command:go:starred, command:go:assigned"}},
        {"a title of spaces", commandItem(" \t "), std::nullopt, {},
            {"To-do: command:complete, command:star, command:drill:due, command:drill:move, command:delete",
                "Add to Inbox: command:new-todo, command:new-page", "Go to: command:go:inbox, command:go:today"}},
        {"a page titled with a line break", commandItem("\n", "page"), std::nullopt, {},
            {"Page: command:star, command:drill:due, command:drill:move, command:delete",
                "Add to Inbox: command:new-todo, command:new-page", "Go to: command:go:inbox, command:go:today"}},
        {"a link titled with spaces", commandItem("  ", "link"), std::nullopt, {},
            {"Link: command:star, command:drill:due, command:drill:move, command:delete",
                "Add to Inbox: command:new-todo, command:new-page", "Go to: command:go:inbox, command:go:today"}},
        {"a title with white space around it", commandItem(" Buy milk\n", "file"), std::nullopt, {},
            {"Buy milk: command:star, command:drill:due, command:drill:move, command:delete",
                "Add to Inbox: command:new-todo, command:new-page", "Go to: command:go:inbox, command:go:today"}},
    };
    for (const Case& c : cases) {
        CommandBar::Context context = commandContext(c.selected, c.here);
        context.recentLists = c.recentLists;
        EXPECT_EQ(shapeOf(untyped(context)), c.shape) << c.name;
    }
}

TEST(CommandBarSections, RecentChoicesComeFirstAndAreNotRepeated)
{
    CommandBar::Context context = commandContext(std::nullopt, "list:l-home");
    context.recentLists = {"l-work"};
    EXPECT_EQ(shapeOf(untyped(context, {"command:new-page", "list:l-work", "item:t-9"})),
        QStringList({"Recent: command:new-page, list:l-work, item:t-9",
            "Add to Home: command:new-todo, command:add-link, command:add-file, command:new-list",
            "Go to: command:go:inbox, command:go:today, command:go:starred"}));

    // More recent results than are ever shown: the fourth and fifth are left
    // out below too, and a repeated one counts once.
    const std::vector<CommandSearch::Result> recent{
        CommandSearch::Result::command(CommandBar::commands(context)[0]),
        CommandSearch::Result::command(CommandBar::commands(context)[0]),
        CommandSearch::Result::list("l-work", "Work"),
        itemResult("t-9", "Remembered"),
        CommandSearch::Result::command(CommandBar::commands(context)[1]),
        CommandSearch::Result::command(CommandBar::goTable()[0]),
    };
    EXPECT_EQ(shapeOf(CommandBarSections::sections(" \t", CommandBar::defaults(context), recent, context)),
        QStringList({"Recent: command:new-todo, list:l-work, item:t-9",
            "Add to Home: command:add-link, command:add-file, command:new-list",
            "Go to: command:go:today, command:go:starred"}));
}

TEST(CommandBarSections, TypedTextHasNoRecentAndHeadsListsAndItems)
{
    const CommandBar::Context context = commandContext();
    std::vector<std::pair<QString, QString>> lists;
    for (const ListRecord& l : context.lists)
        lists.emplace_back(l.id, CommandBar::name(l));
    const std::vector<CommandSearch::Result> results = CommandSearch::results("o", CommandBar::commands(context),
        CommandBar::defaults(context), lists, {{"t-1", "Ostrich", "Home", "task", "[Ostrich]"}});
    const std::vector<CommandSearch::Result> recent{CommandSearch::Result::command(CommandBar::commands(context)[0])};
    EXPECT_EQ(shapeOf(CommandBarSections::sections("o", results, recent, context)),
        QStringList({"Add to Inbox: command:new-todo", "Go to: command:go:inbox, command:go:today",
            "Lists: list:l-in, list:l-home, list:l-work", "Items: item:t-1, all:o", ": add:o"}));
}

TEST(CommandBarSections, NothingJoinsASectionTitledRecent)
{
    // A to-do titled "Recent": each of its commands stands alone, and none
    // joins the recent choices.
    CommandBar::Context context = commandContext(commandItem("Recent"));
    EXPECT_EQ(shapeOf(untyped(context, {"command:help"})),
        QStringList({"Recent: command:help", "Recent: command:complete", "Recent: command:star",
            "Recent: command:drill:due", "Recent: command:drill:move", "Recent: command:delete",
            "Add to Inbox: command:new-todo, command:new-page", "Go to: command:go:inbox, command:go:today"}));
}

TEST(CommandBarSections, HeadingOfEachKindOfResult)
{
    CommandBar::Context context = commandContext(commandItem("Buy milk"), "list:l-work");
    struct Case {
        CommandSearch::Result result;
        bool typed;
        const char* heading;
    };
    const auto command = [](const char* id) { return CommandSearch::Result::command({id, "", "", ""}); };
    const Case cases[] = {
        {command("quicklook"), false, "Buy milk"},
        {command("due-none"), true, "Buy milk"},
        {command("add-link-clipboard"), false, "Add to Work"},
        {command("new-list"), true, "Add to Work"},
        {command("go:completed"), false, "Go to"},
        {command("move:l-in"), false, "Move to"},
        {command("theme:Notes"), false, "Themes"},
        {command("drill:theme"), false, "Themes"},
        {command("appearance:dark"), false, "Appearance"},
        {command("font:mono"), false, "Appearance"},
        {command("drill:appearance"), false, "Appearance"},
        {command("drill:font"), false, "Appearance"},
        {command("sound"), false, "General"},
        {command("sidebar"), false, "General"},
        {command("help"), false, "General"},
        {command("drill:add-to"), false, "General"},
        {command("gone"), false, "General"},
        {CommandSearch::Result::list("l-home", "Home"), true, "Lists"},
        {CommandSearch::Result::list("l-home", "Home"), false, "Go to"},
        {itemResult("t-2", "Other"), true, "Items"},
        {CommandSearch::Result::showAll("milk"), true, "Items"},
        {CommandSearch::Result::add("milk"), true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandBarSections::section(c.result, context, c.typed), c.heading) << c.result.id().toStdString();

    // Item commands with nothing selected, and adding where there is no inbox.
    context = commandContext();
    context.lists.front().isInbox = false;
    EXPECT_EQ(CommandBarSections::section(command("star"), context, false), "To-do");
    EXPECT_EQ(CommandBarSections::section(command("new-todo"), context, false), "Add to Inbox");
}

TEST(CommandBarSections, RecentKeysThatNoLongerNameAnythingAreSkipped)
{
    const CommandBar::Context context = commandContext();
    const std::vector<Command> commands = CommandBar::commands(context);
    struct Case {
        const char* name;
        QStringList keys;
        QStringList ids;
    };
    const Case cases[] = {
        {"nothing remembered", {}, {}},
        {"gone things make room for later keys",
            {"list:l-gone", "command:complete", "item:t-gone", "bogus:1", "new-todo", "command:new-page", "list:l-in",
                "item:t-9", "command:help"},
            {"command:new-page", "list:l-in", "item:t-9"}},
        {"repeats count once", {"command:help", "command:help", "list:l-home", "list:l-home", "command:sound"},
            {"command:help", "list:l-home", "command:sound"}},
        {"an empty id", {"command:", "list:", "item:", "command:help"}, {"command:help"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(CommandBarSections::recent(c.keys, commands, context.lists, lookUp)), c.ids) << c.name;

    // Lists are named as the sidebar names them; without a lookup no to-do
    // comes back.
    const std::vector<CommandSearch::Result> recent =
        CommandBarSections::recent({"list:l-in", "item:t-9"}, commands, context.lists, {});
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent.front(), CommandSearch::Result::list("l-in", "Inbox"));
}

TEST(CommandBarSections, KeysSplitLeadingModifiersIntoCapsOfTheirOwn)
{
    struct Case {
        QString hint;
        QStringList caps;
    };
    const Case cases[] = {
        {"⌘↩", {"⌘", "↩"}},
        {"⌘K", {"⌘", "K"}},
        {"⌘⇧K", {"⌘", "⇧", "K"}},
        {" ⌥⌃X\t", {"⌥", "⌃", "X"}},
        {"⌘⌘", {"⌘", "⌘"}},
        {"⌘", {"⌘"}},
        {"Space", {"Space"}},
        {"Tab", {"Tab"}},
        {"↑ ↓", {"↑ ↓"}},
        {"⌫", {"⌫"}},
        {"K⌘", {"K⌘"}},
        {"✓", {"✓"}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandBarSections::keys(c.hint), c.caps) << c.hint.toStdString();
}

TEST(CommandBarSections, RememberPutsTheKeyFirstOnceAndKeepsTheLimit)
{
    struct Case {
        const char* name;
        QString key;
        QStringList entries;
        qsizetype keep;
        QStringList expected;
    };
    const QStringList eight{"a", "b", "c", "d", "e", "f", "g", "h"};
    const Case cases[] = {
        {"into nothing", "x", {}, 8, {"x"}},
        {"a new key goes in front", "x", {"a", "b"}, 8, {"x", "a", "b"}},
        {"a known key moves to the front", "b", {"a", "b", "c"}, 8, {"b", "a", "c"}},
        {"already first", "a", {"a", "b"}, 8, {"a", "b"}},
        {"every copy of the key goes", "a", {"b", "a", "c", "a"}, 8, {"a", "b", "c"}},
        {"one past the limit drops the oldest", "x", eight, 8, {"x", "a", "b", "c", "d", "e", "f", "g"}},
        {"a longer list is cut too", "b", eight + QStringList{"i", "j"}, 8, {"b", "a", "c", "d", "e", "f", "g", "h"}},
        {"keep 0", "x", {"a"}, 0, {}},
        {"a negative keep keeps nothing", "x", {"a"}, -1, {}},
        {"the empty key is a key", "", {"", "a"}, 8, {"", "a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandBarSections::remember(c.key, c.entries, c.keep), c.expected) << c.name;
    }
}

} // namespace
} // namespace tf::testing
