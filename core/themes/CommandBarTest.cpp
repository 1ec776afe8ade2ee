/*
 * Pins down what the command bar offers by comparing whole rows, or just their ids, with literal
 * tables. Contexts come from the fixture, then single fields are changed to reach a case. The
 * expectations rely on its three lists, in the order l-in (the inbox), l-home and l-work, and on
 * its item lying in l-home. Row order is part of what is checked, because the catalogue is defined
 * in display order and matching keeps that order.
 */
#include "core/themes/CommandBar.h"
#include "testing/themes/CommandBarFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// Drops commands whose id starts with one of the prefixes and keeps the order of the rest. A test
// can then look at one kind of row without listing all the others.
std::vector<Command> without(const std::vector<Command>& commands, const QStringList& prefixes)
{
    std::vector<Command> out;
    for (const Command& c : commands) {
        bool drop = false;
        for (const QString& p : prefixes)
            drop = drop || c.id.startsWith(p);
        if (!drop)
            out.push_back(c);
    }
    return out;
}

// Returns the first command with the id, or null when there is none. The pointer leads into the
// vector passed in, so that vector must outlive it.
const Command* find(const std::vector<Command>& commands, const QString& id)
{
    for (const Command& c : commands)
        if (c.id == id)
            return &c;
    return nullptr;
}

TEST(CommandBar, NothingSelectedGivesTheGeneralCatalogueRowForRow)
{
    CommandBar::Context context = commandContext();
    // Both differ from the context's defaults, "system" and "theme", so the check marks below must
    // come from these values.
    context.appearance = "dark";
    context.font = "serif";
    // The fields are id, label, glyph and hint. A row added, moved or reworded in the catalogue
    // has to be changed here too.
    const std::vector<Command> expected{
        {"new-todo", "New to-do", "+", ""},
        {"new-page", "New page", "✎", ""},
        {"add-link", "Add link…", "↗", ""},
        {"add-file", "Add file…", "▭", ""},
        {"new-list", "New list", "≡", ""},
        {"go:inbox", "Go to Inbox", "▥", ""},
        {"go:today", "Go to Today", "◷", ""},
        {"go:starred", "Go to Starred", "★", ""},
        {"go:assigned", "Go to Assigned to me", "☺", ""},
        {"go:tomorrow", "Go to Tomorrow", "◶", ""},
        {"go:all", "Go to All", "▤", ""},
        {"go:completed", "Go to Completed", "✓", ""},
        {"sidebar", "Hide sidebar", "▤", ""},
        {"help", "Keyboard shortcuts", "?", "?"},
        {"sound", "Turn completion sound off", "♪", ""},
        {"drill:theme", "Theme…", "◐", ""},
        {"theme:Classic", "Theme: Classic", "◐", ""},
        {"theme:Notes", "Theme: Notes", "◐", ""},
        {"drill:appearance", "Appearance…", "◑", ""},
        {"appearance:system", "Appearance: System", "◑", ""},
        {"appearance:light", "Appearance: Light", "◑", ""},
        {"appearance:dark", "Appearance: Dark", "◑", "✓"},
        {"drill:font", "Font…", "Aa", ""},
        {"font:rounded", "Font: Rounded", "Aa", ""},
        {"font:serif", "Font: Serif", "Aa", "✓"},
        {"font:mono", "Font: Mono", "Aa", ""},
        {"font:grotesk", "Font: Grotesk", "Aa", ""},
        {"font:theme", "Font: The theme’s", "Aa", ""},
    };
    EXPECT_EQ(CommandBar::commands(context), expected);

    // The two labels name what the command will do, not the present state: with the sound off it
    // offers to turn it on.
    context.soundOn = false;
    context.sidebarHidden = true;
    // Held in a variable because find returns pointers into it.
    const std::vector<Command> toggled = CommandBar::commands(context);
    EXPECT_EQ(find(toggled, "sound")->label, "Turn completion sound on");
    EXPECT_EQ(find(toggled, "sidebar")->label, "Show sidebar");
}

TEST(CommandBar, AnOpenToDoGetsItsCommandsFirst)
{
    // The due date is what brings in the "due-none" row; the kind is left empty, which counts as a
    // to-do.
    const CommandBar::Context context = commandContext(commandItem("Buy milk", std::nullopt, false, "2024-03-09"));
    // The rows for the item come as a block before the general ones. The moves go to l-in and
    // l-work but not to l-home, where the item already lies.
    const std::vector<Command> expected{
        {"complete", "Complete “Buy milk”", "✓", "⌘↩"},
        {"star", "Star", "★", "S"},
        {"drill:due", "Due…", "◷", ""},
        {"drill:move", "Move to…", "→", ""},
        {"delete", "Delete", "⌫", "⌫"},
        {"rename", "Rename", "Aa", "↩"},
        {"quicklook", "Quick Look", "◎", "Space"},
        {"link", "Link to another item…", "∞", ""},
        {"indent", "Make it a subtask of the item above", "⇥", "Tab"},
        {"due-today", "Due today", "◷", ""},
        {"due-tomorrow", "Due tomorrow", "◷", ""},
        {"due-next-week", "Due next week", "◷", ""},
        {"due-pick", "Pick a due date…", "◷", ""},
        {"due-none", "Remove the due date", "◷", ""},
        {"move:l-in", "Move to Inbox", "→", ""},
        {"move:l-work", "Move to Work", "→", ""},
    };
    const std::vector<Command> all = CommandBar::commands(context);
    // Stops the test here when the catalogue is too short, as the range taken next would otherwise
    // run past its end.
    ASSERT_GE(all.size(), expected.size());
    EXPECT_EQ(std::vector<Command>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    // The general catalogue follows directly after the item's block.
    EXPECT_EQ(all[expected.size()].id, "new-todo");
}

TEST(CommandBar, ACompletedStarredToDoIsMarkedNotDoneAndUnstarred)
{
    // The title has spaces at both ends to show that the label quotes it as it is, without
    // trimming. The empty due date is why "due-none" must be absent.
    const std::vector<Command> all = CommandBar::commands(commandContext(commandItem("  Buy ", "todo", true, {}, true)));
    EXPECT_EQ(find(all, "complete")->label, "Mark “  Buy ” not done");
    EXPECT_EQ(find(all, "star")->label, "Unstar");
    EXPECT_EQ(find(all, "due-none"), nullptr);
}

// Each kind gets either "complete" and "indent" or "totodo", never a mix. An item with no kind at
// all counts as a to-do, and so does a reminder.
TEST(CommandBar, OnlyToDosAreCompletedAndIndentedOtherItemsTurnIntoToDos)
{
    struct Case {
        std::optional<QString> kind;
        bool todo;
    };
    const Case cases[] = {
        {std::nullopt, true},
        {"todo", true},
        {"reminder", true},
        {"page", false},
        {"note", false},
        {"link", false},
        {"file", false},
    };
    for (const Case& c : cases) {
        const QStringList ids = idsOf(CommandBar::commands(commandContext(commandItem("Item", c.kind))));
        const std::string name = c.kind.value_or("(none)").toStdString();
        EXPECT_EQ(ids.contains("complete"), c.todo) << name;
        EXPECT_EQ(ids.contains("indent"), c.todo) << name;
        EXPECT_EQ(ids.contains("totodo"), !c.todo) << name;
        if (!c.todo) {
            // The conversion row has a fixed place, right after "link". If both ids were missing,
            // indexOf would give -1 twice and this comparison would still fail.
            EXPECT_EQ(ids.indexOf("totodo"), ids.indexOf("link") + 1) << name;
            // Without "complete" in front, "star" becomes the first row of the item's block.
            EXPECT_EQ(ids.first(), "star") << name;
        }
    }
}

// Checks two things for each place: the go id derived from it, and that the catalogue shows the go
// table without that id.
TEST(CommandBar, ThePlaceShownLeavesOutItsGoCommand)
{
    struct Case {
        std::optional<QString> here;
        bool withInbox;
        std::optional<QString> goID;
    };
    // "go:agents" names no row: all seven stay.
    const Case cases[] = {
        {std::nullopt, true, std::nullopt},
        {"smart:today", true, "go:today"},
        {"smart:completed", true, "go:completed"},
        {"smart:agents", true, "go:agents"},
        {"list:l-in", true, "go:inbox"},
        {"list:l-home", true, std::nullopt},
        {"list:l-in", false, std::nullopt},
        {"List:l-in", true, std::nullopt},
    };
    for (const Case& c : cases) {
        CommandBar::Context context = commandContext(std::nullopt, c.here);
        // The first list is the inbox. Clearing its flag leaves a list with the id l-in that is no
        // longer the inbox, which shows that the flag counts and not the id.
        if (!c.withInbox)
            context.lists.front().isInbox = false;
        const std::string name = c.here.value_or("(none)").toStdString();
        EXPECT_EQ(CommandBar::currentGoID(context), c.goID) << name;
        QStringList expected;
        // Built from the go table rather than written out, so this test checks what is left out
        // and in which order, while the row-for-row test fixes the rows themselves.
        for (const Command& go : CommandBar::goTable())
            if (go.id != c.goID)
                expected.push_back(go.id);
        QStringList shown;
        for (const QString& id : idsOf(CommandBar::commands(context)))
            if (id.startsWith("go:"))
                shown.push_back(id);
        EXPECT_EQ(shown, expected) << name;
    }
}

// Expects one mark for the appearance and one for the font when both values are known. Values in
// other case, or empty ones, match no choice and leave their group without a mark.
TEST(CommandBar, ChoicesInEffectAreCheckedOnlyOnAnExactValue)
{
    struct Case {
        const char* appearance;
        const char* font;
        QStringList checked;
    };
    const Case cases[] = {
        {"dark", "theme", {"appearance:dark", "font:theme"}},
        {"system", "mono", {"appearance:system", "font:mono"}},
        {"Dark", "Serif", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        CommandBar::Context context = commandContext();
        context.appearance = c.appearance;
        context.font = c.font;
        QStringList checked;
        // The hint column also carries keys such as "?", so rows are picked by the mark itself.
        for (const Command& command : CommandBar::commands(context))
            if (command.hint == "✓")
                checked.push_back(command.id);
        EXPECT_EQ(checked, c.checked) << c.appearance << " " << c.font;
    }
}

TEST(CommandBar, AClipboardAddressWithAHostIsOfferedByItsHost)
{
    struct Case {
        std::optional<QString> clipboard;
        const char* id;
        const char* label;
    };
    const Case cases[] = {
        {std::nullopt, "add-link", "Add link…"},
        {"https://www.example.com/a?b", "add-link-clipboard", "Add link from clipboard: example.com"},
        {"http://Example.org:8080/x", "add-link-clipboard", "Add link from clipboard: Example.org"},
        // The "www." test minds case.
        {"https://WWW.example.com", "add-link-clipboard", "Add link from clipboard: WWW.example.com"},
        {"https://wwwexample.com", "add-link-clipboard", "Add link from clipboard: wwwexample.com"},
        {"ftp://user@files.example.net/f", "add-link-clipboard", "Add link from clipboard: files.example.net"},
        {"not an address", "add-link", "Add link…"},
        {"example.com", "add-link", "Add link…"},
        {"mailto:someone@example.com", "add-link", "Add link…"},
        {"https://", "add-link", "Add link…"},
        {"", "add-link", "Add link…"},
        {" https://example.com\n", "add-link", "Add link…"},
    };
    for (const Case& c : cases) {
        CommandBar::Context context = commandContext();
        context.clipboardURL = c.clipboard;
        const Command row = CommandBar::commands(context)[2];
        const std::string name = c.clipboard.value_or("(none)").toStdString();
        // The id changes along with the label, and the bar's defaults look for
        // "add-link-clipboard" to decide which of the two to show.
        EXPECT_EQ(row.id, c.id) << name;
        EXPECT_EQ(row.label, c.label) << name;
        EXPECT_EQ(row.glyph, "↗") << name;
    }
}

// Labels behind a drill are shorter than in the catalogue, "Today" instead of "Due today", because
// the heading already says the rest.
TEST(CommandBar, DrillsListTheirChoicesUnderTheirTitles)
{
    const CommandBar::Context none = commandContext();
    CommandBar::Context selected = commandContext(commandItem("Item", std::nullopt, false, "2024-03-09"));
    selected.appearance = "light";
    struct Case {
        const char* name;
        // A reference, so the contexts must be declared before the table and live as long as it
        // does.
        const CommandBar::Context& context;
        std::vector<Command> choices;
        const char* title;
    };
    // "due" and "move" have no choices without a selected item but keep their titles. Unknown
    // names, the empty one included, give no choices and come back as their own title.
    const Case cases[] = {
        {"due", none, {}, "Due"},
        {"move", none, {}, "Move to"},
        {"due", selected,
            {{"due-today", "Today", "◷", ""}, {"due-tomorrow", "Tomorrow", "◷", ""},
                {"due-next-week", "Next week", "◷", ""}, {"due-pick", "Pick a date…", "◷", ""},
                {"due-none", "No due date", "◷", ""}},
            "Due"},
        {"move", selected, {{"move:l-in", "Inbox", "→", ""}, {"move:l-work", "Work", "→", ""}}, "Move to"},
        {"theme", none, {{"theme:Classic", "Classic", "◐", ""}, {"theme:Notes", "Notes", "◐", ""}}, "Theme"},
        {"add-to", selected,
            {{"addto:l-in", "Inbox", "≡", ""}, {"addto:l-home", "Home", "≡", ""}, {"addto:l-work", "Work", "≡", ""}},
            "Add to"},
        {"appearance", selected,
            {{"appearance:system", "System", "◑", ""}, {"appearance:light", "Light", "◑", "✓"},
                {"appearance:dark", "Dark", "◑", ""}},
            "Appearance"},
        {"font", none,
            {{"font:rounded", "Rounded", "Aa", ""}, {"font:serif", "Serif", "Aa", ""}, {"font:mono", "Mono", "Aa", ""},
                {"font:grotesk", "Grotesk", "Aa", ""}, {"font:theme", "The theme’s", "Aa", "✓"}},
            "Font"},
        {"colour", selected, {}, "colour"},
        {"", selected, {}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandBar::drill(c.name, c.context), c.choices) << c.name;
        EXPECT_EQ(CommandBar::drillTitle(c.name), c.title) << c.name;
    }
    // An item without a due date has nothing to remove.
    EXPECT_EQ(idsOf(CommandBar::drill("due", commandContext(commandItem("Item")))).size(), 4);
}

TEST(CommandBar, MatchesNeedEveryWordOfTheLabelInAnyCase)
{
    // The item's title becomes part of the "complete" label, which lets the table try letters
    // beyond ASCII. It has no due date, so "due-none" is not among the rows.
    const std::vector<Command> commands = CommandBar::commands(commandContext(commandItem("Ünïcode Straße")));
    struct Case {
        const char* text;
        qsizetype limit;
        QStringList ids;
    };
    // Tabs and line breaks separate words just as spaces do. "quicklook" finds nothing although it
    // is an id, because the label reads "Quick Look" and ids are not searched. For "theme" the
    // limit of 3 matters: "Font: The theme’s" would match as well but comes later. Blank text
    // keeps the first commands up to the limit.
    const Case cases[] = {
        {"due tom", 8, {"due-tomorrow"}},
        {"tom due", 8, {"due-tomorrow"}},
        {"DUE TOMORROW", 8, {"due-tomorrow"}},
        {"due\ttom\n", 8, {"due-tomorrow"}},
        {"quicklook", 8, {}},
        {"quick look", 8, {"quicklook"}},
        {"straße", 8, {"complete"}},
        {"ÜNÏ", 8, {"complete"}},
        {"theme", 3, {"drill:theme", "theme:Classic", "theme:Notes"}},
        {"zzz", 8, {}},
        {"   ", 3, {"complete", "star", "drill:due"}},
        {"", 2, {"complete", "star"}},
        {"star", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idsOf(CommandBar::matches(c.text, commands, c.limit)), c.ids) << c.text;
}

TEST(CommandBar, TablesNamesAndTheListNewItemsGoTo)
{
    // The values are stored in ids such as "font:serif" and compared with the context's font, so a
    // changed value breaks more than the label shown.
    const std::vector<CommandBar::Pair> fonts{{"rounded", "Rounded"}, {"serif", "Serif"}, {"mono", "Mono"},
        {"grotesk", "Grotesk"}, {"theme", "The theme’s"}};
    EXPECT_EQ(CommandBar::fonts(), fonts);
    const std::vector<CommandBar::Pair> shortcuts{{"Command bar", "⌘K"}, {"Keyboard shortcuts", "?"},
        {"Move the selection", "↑ ↓"}, {"Quick Look", "Space"}, {"Complete a to-do", "⌘↩"}, {"Rename", "↩"},
        {"Star", "S"}, {"Make it a subtask of the item above", "Tab"}, {"Delete", "⌫"}, {"Close, or deselect", "Esc"}};
    EXPECT_EQ(CommandBar::shortcuts(), shortcuts);

    // The inbox flag overrides the list's own title; other titles are kept as they are, emoji
    // included.
    EXPECT_EQ(CommandBar::name(commandList("l-in", "Stuff", true)), "Inbox");
    EXPECT_EQ(CommandBar::name(commandList("l-x", "🏠 Home")), "🏠 Home");

    struct Case {
        std::optional<QString> here;
        bool withInbox;
        std::optional<QString> addTo;
    };
    // The list shown comes first and needs no inbox. A list id that no longer exists, a smart list
    // and no place at all fall back to the inbox, and with no inbox either there is no target.
    const Case cases[] = {
        {"list:l-work", true, "l-work"},
        {"list:l-gone", true, "l-in"},
        {"smart:today", true, "l-in"},
        {std::nullopt, true, "l-in"},
        {"list:l-work", false, "l-work"},
        {std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        CommandBar::Context context = commandContext(std::nullopt, c.here);
        if (!c.withInbox)
            context.lists.front().isInbox = false;
        const std::optional<ListRecord> target = context.addTo();
        // Compares ids in place of whole records, keeping "no list" as its own outcome.
        EXPECT_EQ(target ? std::optional(target->id) : std::nullopt, c.addTo) << c.here.value_or("(none)").toStdString();
    }
}

// Ids in the catalogue need not be unique: a theme's id is made from its name, and rows of equal
// name are not merged. Code that looks up commands by id has to choose one of them.
TEST(CommandBar, TwoThemesOfOneNameGiveTwoRowsOfOneID)
{
    CommandBar::Context context = commandContext();
    context.themes = {"Twin", "Twin"};
    // The prefixes have to cover every row that is not a theme. A new kind of general command must
    // be added here, or it shows up among the themes.
    const std::vector<Command> themes = without(CommandBar::commands(context),
        {"new-", "add-", "go:", "sidebar", "help", "sound", "drill:", "appearance:", "font:"});
    EXPECT_EQ(idsOf(themes), QStringList({"theme:Twin", "theme:Twin"}));
}

} // namespace
} // namespace tf::testing
