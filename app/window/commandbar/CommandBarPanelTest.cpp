/*
 * Drives the command bar through real key presses, mouse clicks and direct calls, and checks what
 * it shows, what it performs and when it goes away. Most tests share one path: fill the model,
 * open the bar, type words, find a result by its key, perform it, then read back the model, the
 * open bar or the remembered choices. Two numberings run through the code. A result index counts
 * entries of shown(), while a row number counts entries of rows(), where headers take places too.
 * Events are drained between steps so that posted work has run before an expectation reads the
 * state.
 */
#include "app/window/commandbar/CommandBarPanel.h"

#include "app/shell/AppModel.h"
#include "app/shell/CommandBarMemory.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/sidebar/SidebarViewController.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/controls/CardView.h"
#include "app/window/MainMenu.h"
#include "app/window/commandbar/CommandBarRow.h"
#include "app/window/commandbar/KeyCap.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/ActionRouter.h"
#include "kit/actions/FloatingPanel.h"
#include "kit/actions/Scrim.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/tables/RowTable.h"
#include "testing/app/CommandBarWindowFixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::CommandBarPanel;

// Adds one shortcut to the shared window fixture, which supplies the model, the window and the
// helpers that open, type into and search the bar.
class CommandBarPanelTest : public CommandBarWindowFixture {
protected:
    // Returns the new task's ID, which the tests join to a prefix to find its row: "item:" + ID.
    QString addTask(const QString& listID, const QString& title)
    {
        return putTask(*model, listID, title);
    }
};

TEST_F(CommandBarPanelTest, OpensWithCardScrimAndFocusAndEveryWayOutGivesTheKeyboardBack)
{
    // One way of closing the bar. The loop opens a fresh bar for each case, so no case depends on
    // how the one before it ended.
    struct Case {
        const char* name;
        std::function<void(CommandBarPanel&)> leave;
    };
    // Counts clicks that get through to a sidebar button under the bar. The outside click must
    // close the bar without also pressing the button, so the count has to end at 0.
    int newListClicks = 0;
    auto* sidebarButton = window->sidebar()->newListButton();
    QObject::connect(sidebarButton, &QPushButton::clicked, [&] { ++newListClicks; });
    const std::vector<Case> cases{
        {"a second toggle", [&](CommandBarPanel&) { window->perform(QStringLiteral("showCommandBar:"), nullptr); }},
        {"Find", [&](CommandBarPanel&) { window->perform(QStringLiteral("focusSearch:"), nullptr); }},
        {"Escape", [](CommandBarPanel& bar) { QTest::keyClick(bar.field(), Qt::Key_Escape); }},
        {"a click on the scrim",
            [](CommandBarPanel& bar) { QTest::mouseClick(bar.floating()->scrim(), Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"a click outside",
            [&](CommandBarPanel&) { QTest::mouseClick(sidebarButton, Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"leaving the window",
            [&](CommandBarPanel&) {
                // The event is sent straight to the window, so the case doesn't depend on the
                // desktop really moving activation elsewhere.
                QEvent leave(QEvent::WindowDeactivate);
                QCoreApplication::sendEvent(window->window(), &leave);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus starts on the task table in each round. That gives the last expectation a known
        // widget to compare with once the bar has handed the keyboard back.
        window->tasks()->table()->setFocus();
        drainEvents();
        CommandBarPanel* bar = open();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(bar->card()->isVisible());
        EXPECT_TRUE(bar->floating()->scrim()->isVisible());
        // The bar is a child of the top-level window, which ties its lifetime to that window.
        EXPECT_EQ(bar->parentWidget(), window->window());
        EXPECT_TRUE(bar->field()->hasFocus());
        c.leave(*bar);
        drainEvents();
        EXPECT_EQ(openBar(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window->tasks()->table()));
    }
    EXPECT_EQ(newListClicks, 0);
}

// Through the window's menus, as a person presses the keys; Ctrl+Return in
// the field is the bar's, not the menu's.
TEST_F(CommandBarPanelTest, CtrlKAndCtrlFOpenAndCloseItThroughTheMenus)
{
    // Declared before the controller and the menu bar. Locals are destroyed in reverse order, so
    // the router outlives the window that holds a pointer to it.
    kit::ActionRouter router;
    app::MainWindowController::Options o = options();
    o.router = &router;
    auto routed = std::make_unique<app::MainWindowController>(*model, o);
    const auto bar = app::buildMainMenu(router, {});
    bar->install(*routed->window());
    routed->showWindow();
    // Qt fires a window's shortcuts only while that window is active, and the fixture has a window
    // of its own, so this one is made active by hand.
    QApplication::setActiveWindow(routed->window());
    drainEvents();
    for (const Qt::Key key : {Qt::Key_K, Qt::Key_F}) {
        // The opening key goes to the window, the closing one below to the field. The menu
        // shortcut therefore has to work while a text field has the keyboard, with words already
        // in it.
        QTest::keyClick(routed->window(), key, Qt::ControlModifier);
        drainEvents();
        CommandBarPanel* shown = openBar();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->parentWidget(), routed->window());
        type(*shown, QStringLiteral("milk"));
        QTest::keyClick(shown->field(), key, Qt::ControlModifier);
        drainEvents();
        EXPECT_EQ(openBar(), nullptr);
    }
    CommandBarPanel* shown = nullptr;
    QTest::keyClick(routed->window(), Qt::Key_K, Qt::ControlModifier);
    drainEvents();
    shown = openBar();
    ASSERT_NE(shown, nullptr);
    type(*shown, QStringLiteral("milk"));
    // With words in the field, Ctrl+Return closes the bar and turns them into the window's search
    // selection instead of running the chosen row.
    press(*shown, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(openBar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::search(QStringLiteral("milk")));
}

TEST_F(CommandBarPanelTest, AToggleFromASecondWindowOnlyClosesTheFirstBar)
{
    // The second window gets a model of its own, declared first so that it is still there when the
    // window is destroyed.
    auto second = std::make_unique<app::AppModel>(*model, sources());
    auto other = makeWindow(*second);
    other->showWindow();
    drainEvents();
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    // One bar is shared by the windows. With a bar open in the first window, a toggle from the
    // second closes it and returns null; only the next toggle opens one, now parented to the
    // second window.
    EXPECT_EQ(toggle(*other), nullptr);
    EXPECT_EQ(openBar(), nullptr);
    CommandBarPanel* again = toggle(*other);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->parentWidget(), other->window());
}

TEST_F(CommandBarPanelTest, ThePanelDiesWithItsWindow)
{
    // QPointer turns null by itself when the object it watches is destroyed, so the check after
    // the reset doesn't touch freed memory.
    QPointer<CommandBarPanel> bar = open();
    ASSERT_TRUE(bar);
    window.reset();
    drainEvents();
    EXPECT_FALSE(bar);
    // The panel's own record of the open bar must be cleared as well, or a later toggle would
    // reach a destroyed widget.
    EXPECT_EQ(CommandBarPanel::current(), nullptr);
}

TEST_F(CommandBarPanelTest, TheCardSitsBelowTheTopAndAShortWindowEndsItAtTheBottomEdge)
{
    // Input and expected {top, height} for the placement rule. A height is the rows plus 63 for
    // the field: 40 + 63 = 103. The card keeps 20 free below it while it can. At 760 the top moves
    // up to 760 - 20 - 651 = 89, and it stops at 40. At 680 the height is cut to 680 - 40 = 640,
    // and it is never less than 63.
    struct Case {
        int windowHeight;
        int rowsHeight;
        CommandBarPanel::Placement placement;
    };
    const std::vector<Case> cases{
        {800, 40, {110, 103}},
        // 588 + 63 = 651 fits below 110 only in a window of 781 or more.
        {781, 588, {110, 651}},
        {760, 588, {89, 651}},
        {700, 588, {40, 651}},
        {680, 588, {40, 640}},
        {300, 588, {40, 260}},
        // Even a tiny window keeps the field.
        {60, 40, {40, 63}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandBarPanel::place(c.windowHeight, c.rowsHeight), c.placement) << c.windowHeight;
    }
    // The same rule measured on a real card, in one tall and one short window. The expected values
    // come from place() with the bar's actual row height, so this part checks that the layout uses
    // the rule.
    for (int height : {900, 420}) {
        window->window()->resize(1000, height);
        drainEvents();
        CommandBarPanel* bar = open();
        ASSERT_NE(bar, nullptr);
        // The card's position is mapped into window coordinates, because place() counts from the
        // window's top and the card may sit inside other widgets.
        const QRect card(bar->card()->mapTo(window->window(), QPoint(0, 0)), bar->card()->size());
        const CommandBarPanel::Placement expected = CommandBarPanel::place(height, bar->rowsHeight());
        EXPECT_EQ(card.top(), expected.top) << height;
        EXPECT_EQ(card.height(), expected.height) << height;
        EXPECT_EQ(card.width(), CommandBarPanel::cardWidth);
        // The window is 1000 wide, so a centred card begins half its own width left of 500.
        EXPECT_EQ(card.left(), 500 - CommandBarPanel::cardWidth / 2);
        EXPECT_LE(card.bottom(), height);
        bar->close();
        drainEvents();
    }
}

TEST_F(CommandBarPanelTest, RefreshShowsEachCaseOfResultAsAPersonSeesIt)
{
    // Three tasks for three looks: a page has a symbol but no checkbox, a completed to-do has a
    // ticked one, and the third carries markup and an ampersand in its title.
    const QString page = addTask(work, QStringLiteral("Garden page"));
    model->engine().items().setKind(page, TaskRecord::Kind::page);
    const QString done = addTask(work, QStringLiteral("Garden done"));
    model->engine().tasks().completeTask(done, true);
    addTask(work, QStringLiteral("Garden <b>bold</b> & co"));
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);

    // A typed line can always be added; only a drill can match nothing.
    bar->setDrill(QStringLiteral("theme"), std::nullopt);
    type(*bar, QStringLiteral("zzzqqq"));
    EXPECT_TRUE(bar->emptyLabel()->isVisible());
    EXPECT_EQ(bar->emptyLabel()->text(), "Nothing matches");
    EXPECT_EQ(rowTexts(*bar), QStringList{});
    // With no rows to draw, the height is the 40 that the "Nothing matches" label needs.
    EXPECT_EQ(bar->rowsHeight(), 40);

    bar->setDrill(std::nullopt, std::nullopt);
    type(*bar, QStringLiteral("garden"));
    EXPECT_FALSE(bar->emptyLabel()->isVisible());
    // Looks a result up by key and returns its drawn pieces. A missing key fails the expectation
    // and gives empty pieces, so the test goes on without indexing shown() at -1.
    const auto partsOf = [&](const QString& key) {
        const int index = indexOf(*bar, key);
        EXPECT_GE(index, 0) << key.toStdString();
        return index < 0 ? CommandBarPanel::Parts{} : bar->parts(bar->shown()[static_cast<std::size_t>(index)]);
    };
    const CommandBarPanel::Parts pageRow = partsOf(QStringLiteral("item:") + page);
    EXPECT_EQ(pageRow.symbol, "doc.text");
    EXPECT_EQ(pageRow.checkbox, std::nullopt);
    EXPECT_EQ(pageRow.detail, "Work");
    EXPECT_EQ(partsOf(QStringLiteral("item:") + done).checkbox, std::optional<bool>(true));
    EXPECT_EQ(partsOf(QStringLiteral("all:garden")).keys, (QStringList{"⌘", "↩"}));
    const CommandBarPanel::Parts addRow = partsOf(QStringLiteral("add:garden"));
    EXPECT_EQ(addRow.text, "Add “garden” to Inbox");
    EXPECT_EQ(addRow.detail, "⌥↩ Other list");

    // The add row names the list shown, and the inbox for a smart list or a search.
    struct Place {
        // The selection decides where a typed line would go: only a real list gives its name to
        // the add row.
        app::Selection selection;
        const char* text;
    };
    for (const Place& place : {Place{app::Selection::list(work), "Add “garden” to Work"},
             Place{app::Selection::smart(SmartList::Today), "Add “garden” to Inbox"},
             Place{app::Selection::search(QStringLiteral("x")), "Add “garden” to Inbox"}}) {
        model->setSelection(place.selection);
        drainEvents();
        // The add row takes its target from the context the panel holds, not straight from the
        // model, so the new selection counts after a refresh.
        bar->refresh();
        EXPECT_EQ(partsOf(QStringLiteral("add:garden")).text, place.text);
    }
    model->setSelection(app::Selection::list(inbox));
    drainEvents();
    bar->refresh();

    // Markup in a title shows as typed.
    bool sawMarkup = false;
    // Only rows that have a widget at the moment are visited. A row may have no title label, hence
    // the null test before the text is read.
    for (const auto& [row, widget] : bar->table()->liveRows()) {
        auto* view = static_cast<app::CommandBarRow*>(widget);
        if (view->title() && view->title()->text() == QStringLiteral("Garden <b>bold</b> & co")) {
            // The text alone would match even if the label rendered it as markup, so the format is
            // checked too.
            sawMarkup = view->title()->textFormat() == Qt::PlainText;
        }
    }
    EXPECT_TRUE(sawMarkup);
}

TEST_F(CommandBarPanelTest, RowPiecesOfCommandsHintsSnippetsAndTheSoundSwitch)
{
    // The results below are built by hand and passed to parts(), so no search has to find them.
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    using Result = CommandSearch::Result;
    struct Case {
        const char* name;
        Result result;
        // The expected pieces run in this order: symbol, text, keys, switch, detail, snippet,
        // checkbox. The sound row's "true" is therefore its switch, and the trailing "false" of
        // the two hits is an unticked checkbox.
        CommandBarPanel::Parts parts;
    };
    const std::vector<Case> cases{
        {"a key from the fixed table", Result::command({"new-list", "New List", "", ""}),
            {"list.bullet", "New List", {"⇧", "⌘", "N"}, std::nullopt, "", "", std::nullopt}},
        {"the current choice", Result::command({"theme:Classic", "Classic", "", "✓"}),
            {"paintpalette", "Classic", {}, std::nullopt, "✓", "", std::nullopt}},
        {"a drill", Result::command({"drill:theme", "Theme…", "", ""}),
            {"paintpalette", "Theme…", {}, std::nullopt, "›", "", std::nullopt}},
        {"a place", Result::command({"go:today", "Go to Today", "", ""}),
            {"calendar", "Today", {}, std::nullopt, "", "", std::nullopt}},
        {"an unknown command", Result::command({"whatever", "Whatever", "", "⌥X"}),
            {"command", "Whatever", {"⌥", "X"}, std::nullopt, "", "", std::nullopt}},
        {"the sound", Result::command({"sound", "Sound", "", "⌘S"}),
            {"speaker.wave.2", "Completion sound", {}, true, "", "", std::nullopt}},
        {"a hit in the task's own text", Result::item({"gone", "Milk", "Home", "task", "[Milk]"}),
            {"circle", "Milk", {}, std::nullopt, "Home", "", false}},
        {"a hit in a note", Result::item({"gone", "Milk", "Home", "note", "buy [oat]\nmilk"}),
            {"circle", "Milk", {}, std::nullopt, "Home", "buy oat milk", false}},
        {"a list", Result::list("l", "Errands"), {"list.bullet", "Errands", {}, std::nullopt, "", "", std::nullopt}},
    };
    // The ID "gone" belongs to no task, so both hits are drawn as open to-dos. The sound row drops
    // its "⌘S" hint because it shows a switch instead of keys, and "buy [oat]\nmilk" becomes "buy
    // oat milk".
    for (const Case& c : cases) {
        EXPECT_EQ(bar->parts(c.result), c.parts) << c.name;
    }
    putSetting(*model, QStringLiteral("sounds"), QStringLiteral("false"));
    // The switch is drawn from the panel's held context, so the changed setting shows after a
    // refresh.
    bar->refresh();
    EXPECT_EQ(bar->parts(Result::command({"sound", "Sound", "", ""})).toggle, std::optional<bool>(false));
}

TEST_F(CommandBarPanelTest, TheCompleteSymbolFollowsTheSelectedToDo)
{
    const QString task = addTask(inbox, QStringLiteral("Call"));
    const CommandSearch::Result complete = CommandSearch::Result::command({"complete", "Complete", "", ""});
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    // The symbol shows what the command would do: a tick for an open to-do, and an empty circle
    // for a completed one.
    EXPECT_EQ(bar->parts(complete).symbol, "checkmark.circle");
    bar->close();
    model->engine().tasks().completeTask(task, true);
    // The window moves to the Completed list before the finished task is selected there.
    model->setSelection(app::Selection::smart(SmartList::Completed));
    drainEvents();
    model->setSelectedTaskIDs({task});
    drainEvents();
    // A bar opened after the change takes in the new selection. The symbol depends on the selected
    // task's state, not on the command itself, which is the same object in both checks.
    bar = open();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parts(complete).symbol, "circle");
}

TEST_F(CommandBarPanelTest, LinkingIsOfferedWhileThePaneAnswersIt)
{
    const QString task = addTask(inbox, QStringLiteral("Call"));
    // The link command needs a to-do to link from, so one is selected before the bar opens.
    model->setSelectedTaskIDs({task});
    drainEvents();
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("link to"));
    EXPECT_GE(indexOf(*bar, QStringLiteral("command:link")), 0) << "the detail pane links through its plus menu";
    // The typed words stay available as a new to-do even when they also match a command.
    EXPECT_GE(indexOf(*bar, QStringLiteral("add:link to")), 0);
}

TEST_F(CommandBarPanelTest, CapsDrawTheDesktopsKeysAndKeepTheDesignedOnes)
{
    addTask(inbox, QStringLiteral("Garden hose"));
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("garden"));
    // Finds the table row of "all:garden". Rows mix headers and results, so each result row is
    // followed through its index into shown(); -1 means it isn't there.
    const int row = [&] {
        for (std::size_t r = 0; r < bar->rows().size(); ++r) {
            if (const auto* result = std::get_if<CommandBarPanel::ResultRow>(&bar->rows()[r]);
                result && bar->shown()[static_cast<std::size_t>(result->index)].id() == QStringLiteral("all:garden")) {
                return static_cast<int>(r);
            }
        }
        return -1;
    }();
    ASSERT_GE(row, 0);
    // The table keeps widgets for live rows only, so the row is scrolled into view before its
    // widget is asked for.
    bar->table()->scrollToRow(row);
    drainEvents();
    QWidget* widget = bar->table()->widgetForRow(row);
    ASSERT_NE(widget, nullptr);
    // Each key cap has two texts: the designed one, which stays "⌘", and the one painted for this
    // desktop, "Ctrl".
    QStringList designed;
    QStringList drawn;
    for (const app::KeyCap* cap : widget->findChildren<app::KeyCap*>()) {
        designed << cap->text();
        drawn << cap->drawnText();
    }
    EXPECT_EQ(designed, (QStringList{"⌘", "↩"}));
    EXPECT_EQ(drawn.first(), "Ctrl");
    // The accessible description joins the designed keys and doesn't use the painted names.
    EXPECT_EQ(static_cast<app::CommandBarRow*>(widget)->title()->accessibleDescription(), "⌘↩");
}

TEST_F(CommandBarPanelTest, OnlyResultRowsAreChosenAndTheTableStopsAtItsTallest)
{
    // Ten lists and ten tasks that match give more rows than the table may show at once, which
    // forces both the height limit and scrolling.
    for (int i = 0; i < 10; ++i) {
        addList(*model, QStringLiteral("Garden %1").arg(i));
        addTask(work, QStringLiteral("Garden task %1").arg(i));
    }
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("garden"));
    EXPECT_EQ(bar->rowsHeight(), 588);
    for (std::size_t r = 0; r < bar->rows().size(); ++r) {
        const bool header = std::holds_alternative<CommandBarPanel::Header>(bar->rows()[r]);
        // Headers are 30 high and results 36. The height and the right to be selected both follow
        // from the kind of row.
        EXPECT_EQ(bar->heightOfRow(*bar->table(), static_cast<int>(r)), header ? 30 : 36);
        EXPECT_EQ(bar->shouldSelectRow(*bar->table(), static_cast<int>(r)), !header);
    }
    // Row 0 is a header, so the first result, index 0, is selected in row 1.
    EXPECT_EQ(bar->table()->selectedRows(), std::vector<int>{1});

    // Down to the last result scrolls; back up onto a section's first
    // result brings its header into view too.
    const auto inView = [&](int row) {
        const int top = bar->table()->verticalScrollBar()->value();
        const QRect rect = bar->table()->rectOfRow(row);
        return rect.top() >= top && rect.bottom() <= top + bar->table()->viewport()->height();
    };
    const int last = static_cast<int>(bar->shown().size()) - 1;
    // Relies on each Down raising the choice by one result, passing over headers; a choice that
    // got stuck would keep this loop running.
    while (bar->chosen() < last) {
        press(*bar, Qt::Key_Down);
    }
    EXPECT_TRUE(inView(static_cast<int>(bar->rows().size()) - 1));
    EXPECT_GT(bar->table()->verticalScrollBar()->value(), 0);
    while (bar->chosen() > 0) {
        press(*bar, Qt::Key_Up);
    }
    EXPECT_TRUE(inView(0));
    // Moves off the first result, so that the reset after typing can be told from a choice that
    // never moved.
    press(*bar, Qt::Key_Down);
    press(*bar, Qt::Key_Down);
    type(*bar, QStringLiteral(" "));
    EXPECT_EQ(bar->chosen(), 0);
    EXPECT_EQ(bar->table()->verticalScrollBar()->value(), 0);
}

TEST_F(CommandBarPanelTest, LongTitlesAndSnippetsAreCutAtTheTailAndShownAsTyped)
{
    // Two hundred letters are wider than the card, so this title can't be shown whole.
    const QString long_ = QStringLiteral("Garden ") + QString(200, QLatin1Char('w'));
    addTask(work, long_);
    const QString noted = addTask(work, QStringLiteral("Garden shed"));
    // "gardening" occurs only in this comment, not in a title, so the task's row has to show a
    // snippet.
    model->engine().details().addComment(noted, QStringLiteral("Buy <i>tulips</i> & gardening gloves"));
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("gardening"));
    bool sawSnippet = false;
    for (const auto& [row, widget] : bar->table()->liveRows()) {
        const QLabel* title = static_cast<app::CommandBarRow*>(widget)->title();
        if (!title) {
            continue;
        }
        // Only plain titles are measured. A rich title's text holds tags and entities, so it is
        // replaced by an empty string, whose width of 0 passes.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->textFormat() == Qt::PlainText ? title->text() : QString()),
            title->width());
        if (title->textFormat() == Qt::RichText) {
            // A row with a snippet uses rich text, so the user's own characters must arrive
            // escaped: "<i>" as "&lt;i&gt;" and "&" as "&amp;".
            EXPECT_TRUE(title->text().contains(QStringLiteral("&lt;i&gt;tulips&lt;/i&gt; &amp;"))) << title->text().toStdString();
            sawSnippet = true;
        }
    }
    EXPECT_TRUE(sawSnippet);
    bar->field()->clear();
    type(*bar, QStringLiteral("garden w"));
    bool sawCut = false;
    for (const auto& [row, widget] : bar->table()->liveRows()) {
        const QLabel* title = static_cast<app::CommandBarRow*>(widget)->title();
        if (title && title->text().startsWith(QStringLiteral("Garden www"))) {
            // U+2026 is the ellipsis. It has to be the last character, which shows that the end of
            // the title was cut and not its middle.
            sawCut = title->text().endsWith(QChar(0x2026));
        }
    }
    EXPECT_TRUE(sawCut);
}

TEST_F(CommandBarPanelTest, KeysMoveTheChoiceDrillAndPerform)
{
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    const int last = static_cast<int>(bar->shown().size()) - 1;
    // Up on the first result stays there, and the loop below presses Down last + 3 times to show
    // that the other end doesn't wrap round either.
    press(*bar, Qt::Key_Up);
    EXPECT_EQ(bar->chosen(), 0);
    for (int i = 0; i <= last + 2; ++i) {
        press(*bar, Qt::Key_Down);
    }
    EXPECT_EQ(bar->chosen(), last);
    // Typing brings the choice back to the first result.
    type(*bar, QStringLiteral("the"));
    EXPECT_EQ(bar->chosen(), 0);

    // Into a drill: an empty field and its placeholder; Delete in the empty
    // field or Escape comes back; a second Escape closes.
    bar->performResult(indexOf(*bar, QStringLiteral("command:drill:theme")));
    drainEvents();
    ASSERT_EQ(openBar(), bar);
    EXPECT_EQ(bar->drill(), std::optional<QString>("theme"));
    EXPECT_EQ(bar->field()->text(), "");
    EXPECT_EQ(bar->field()->placeholderText(), "Theme…");
    ASSERT_FALSE(bar->rows().empty());
    // A drill has a single section, so there is one header more than there are results.
    EXPECT_EQ(bar->rows().size(), bar->shown().size() + 1);
    type(*bar, QStringLiteral("x"));
    // The first Backspace only removes the "x". Leaving the drill takes a second one, pressed when
    // the field is already empty.
    press(*bar, Qt::Key_Backspace);
    EXPECT_EQ(bar->drill(), std::optional<QString>("theme"));
    press(*bar, Qt::Key_Backspace);
    EXPECT_EQ(bar->drill(), std::nullopt);
    EXPECT_EQ(bar->field()->placeholderText(), "Search or type a command…");
    // At the top level Delete is the field's own.
    type(*bar, QStringLiteral("ab"));
    press(*bar, Qt::Key_Backspace);
    EXPECT_EQ(bar->field()->text(), "a");
    bar->field()->clear();
    bar->setDrill(QStringLiteral("due"), std::nullopt);
    press(*bar, Qt::Key_Escape);
    EXPECT_EQ(openBar(), bar);
    EXPECT_EQ(bar->drill(), std::nullopt);
    press(*bar, Qt::Key_Escape);
    EXPECT_EQ(openBar(), nullptr);
}

TEST_F(CommandBarPanelTest, AClickOnAResultPerformsItAndOneOnAHeaderDoesNothing)
{
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("today"));
    const int today = indexOf(*bar, QStringLiteral("command:go:today"));
    ASSERT_GE(today, 0);
    // Turns a result index into its row number, skipping the headers in between.
    const auto rowOf = [&](int index) {
        for (std::size_t r = 0; r < bar->rows().size(); ++r) {
            if (const auto* result = std::get_if<CommandBarPanel::ResultRow>(&bar->rows()[r]); result && result->index == index) {
                return static_cast<int>(r);
            }
        }
        return -1;
    };
    const auto clickRow = [&](int row) {
        // The rectangle is in content coordinates while a click needs viewport coordinates, so the
        // scroll offset is taken off.
        const QRect rect = bar->table()->rectOfRow(row);
        QTest::mouseClick(bar->table()->viewport(), Qt::LeftButton, {},
            rect.center() - QPoint(0, bar->table()->verticalScrollBar()->value()));
        drainEvents();
    };
    ASSERT_TRUE(std::holds_alternative<CommandBarPanel::Header>(bar->rows().front()));
    clickRow(0);
    EXPECT_EQ(openBar(), bar);
    // A click on a header must not take the keyboard from the field either, or the next typed
    // letter would be lost.
    EXPECT_TRUE(bar->field()->hasFocus());
    clickRow(rowOf(today));
    EXPECT_EQ(openBar(), nullptr);
    EXPECT_EQ(model->selection(), app::Selection::smart(SmartList::Today));
}

TEST_F(CommandBarPanelTest, ReturnWithModifiers)
{
    struct Case {
        const char* name;
        QString typed;
        std::optional<QString> drill;
        Qt::KeyboardModifiers modifiers;
        bool staysOpen;
        // Only a search is compared as written. A list here merely stands for "the selection
        // didn't change", which the loop checks against the inbox.
        std::optional<app::Selection> selection;
    };
    const std::vector<Case> cases{
        {"Ctrl+Return searches the words", QStringLiteral("  milk "), std::nullopt, Qt::ControlModifier, false,
            app::Selection::search(QStringLiteral("milk"))},
        // Without words Ctrl+Return is a plain Return: the first row, the
        // commands-only search's first command, runs.
        {"Ctrl+Return on commands only", QStringLiteral(">sidebar"), std::nullopt, Qt::ControlModifier, false,
            app::Selection::list(QString())},
        // Option never performs; the choice is no add row here.
        {"Alt+Return on a command", QStringLiteral(">sidebar"), std::nullopt, Qt::AltModifier, true,
            app::Selection::list(QString())},
        {"Ctrl+Return in a drill", QString(), QStringLiteral("appearance"), Qt::ControlModifier, false,
            app::Selection::list(QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a search behind, so each round starts from the inbox again.
        model->setSelection(app::Selection::list(inbox));
        drainEvents();
        CommandBarPanel* bar = open();
        ASSERT_NE(bar, nullptr);
        if (c.drill) {
            bar->setDrill(c.drill, std::nullopt);
        }
        type(*bar, c.typed);
        press(*bar, Qt::Key_Return, c.modifiers);
        EXPECT_EQ(openBar() != nullptr, c.staysOpen);
        if (c.selection && c.selection->kind() == app::Selection::Case::search) {
            EXPECT_EQ(model->selection(), c.selection);
        } else {
            EXPECT_EQ(model->selection(), app::Selection::list(inbox));
        }
        // Closes a bar that a case left open on purpose, so the next round opens its own.
        if (CommandBarPanel* still = openBar()) {
            still->close();
        }
        drainEvents();
    }
}

TEST_F(CommandBarPanelTest, AddingGoesToTheTargetListOrThroughAddToWithoutMovingTheWindow)
{
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("Buy milk"));
    bar->performResult(indexOf(*bar, QStringLiteral("add:Buy milk")));
    // The new task arrives in the list some time after the call, so the test waits for it instead
    // of reading at once.
    ASSERT_TRUE(runUntil([&] { return tasksOf(inbox).size() == 1; }));
    EXPECT_EQ(tasksOf(inbox).front().title, "Buy milk");
    EXPECT_EQ(openBar(), nullptr);
    EXPECT_EQ(sounds.played(), std::vector<QString>{"Pop"});

    // Alt+Return on the add row: the add-to drill, titled with the text.
    bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("Call Bo"));
    // The text moves out of the field and into the drill: the field is emptied for filtering
    // lists, and the header carries the words until a list is picked.
    bar->addToList(indexOf(*bar, QStringLiteral("add:Call Bo")));
    EXPECT_EQ(bar->drill(), std::optional<QString>("add-to"));
    EXPECT_EQ(bar->field()->text(), "");
    ASSERT_FALSE(bar->rows().empty());
    EXPECT_EQ(std::get<CommandBarPanel::Header>(bar->rows().front()).title, "Add “Call Bo” to ");
    bar->performResult(indexOf(*bar, QStringLiteral("command:addto:") + work));
    ASSERT_TRUE(runUntil([&] { return tasksOf(work).size() == 1; }));
    EXPECT_EQ(tasksOf(work).front().title, "Call Bo");
    // Adding to another list must leave the window where it was.
    EXPECT_EQ(model->selection(), app::Selection::list(inbox));
    // Nothing of adding is remembered.
    EXPECT_EQ(app::CommandBarMemory::loadRecent(), QStringList{});

    // Only spaces: closed, nothing added, no sound; sounds off: no "Pop".
    sounds.clear();
    bar = open();
    ASSERT_NE(bar, nullptr);
    CommandBarPanel::add(QStringLiteral("   "), std::nullopt, *model);
    putSetting(*model, QStringLiteral("sounds"), QStringLiteral("false"));
    CommandBarPanel::add(QStringLiteral("Quiet one"), std::nullopt, *model);
    // The two tasks are "Buy milk" from above and "Quiet one"; the line of spaces accounts for
    // none.
    ASSERT_TRUE(runUntil([&] { return tasksOf(inbox).size() == 2; }));
    EXPECT_EQ(sounds.played(), std::vector<QString>{});
}

TEST_F(CommandBarPanelTest, PerformingRemembersListsToDosAndCommandsOnly)
{
    const QString task = addTask(work, QStringLiteral("Garden hose"));
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("Work"));
    bar->performResult(indexOf(*bar, QStringLiteral("list:") + work));
    drainEvents();
    EXPECT_EQ(model->selection(), app::Selection::list(work));

    bar = open();
    type(*bar, QStringLiteral("hose"));
    bar->performResult(indexOf(*bar, QStringLiteral("item:") + task));
    drainEvents();
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{task});

    bar = open();
    type(*bar, QStringLiteral("hose"));
    // "Show all" is performed last, yet the expected memory has no entry for it. It holds the
    // to-do and the list, the newest first.
    bar->performResult(indexOf(*bar, QStringLiteral("all:hose")));
    drainEvents();
    EXPECT_EQ(app::CommandBarMemory::loadRecent(), (QStringList{QStringLiteral("item:") + task, QStringLiteral("list:") + work}));

    // Out of range: nothing, the bar stays.
    bar = open();
    bar->performResult(-1);
    // The size is one past the last valid index, the nearest value that has to be refused.
    bar->performResult(static_cast<int>(bar->shown().size()));
    bar->addToList(99);
    EXPECT_EQ(openBar(), bar);
}

TEST_F(CommandBarPanelTest, AnUnreadableMemoryReadsAsEmptyAndIsRewrittenWhole)
{
    // The broken text is in place before the bar opens, so both the reading at opening and the
    // later writing meet it.
    put(QStringLiteral("command-bar-recent.json"), "{not json");
    CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    type(*bar, QStringLiteral("today"));
    bar->performResult(indexOf(*bar, QStringLiteral("command:go:today")));
    drainEvents();
    EXPECT_EQ(app::CommandBarMemory::loadRecent(), QStringList{"command:go:today"});
}

TEST_F(CommandBarPanelTest, OnlyAWebAddressOnTheClipboardCounts)
{
    struct Case {
        // The clipboard's text and the address expected from it; no value means that the text is
        // refused.
        QString text;
        std::optional<QString> address;
    };
    const std::vector<Case> cases{
        {QStringLiteral("  https://example.com/a?b=1\n"), QStringLiteral("https://example.com/a?b=1")},
        {QStringLiteral("HTTP://Example.com"), QStringLiteral("HTTP://Example.com")},
        {QStringLiteral("https://example.com/a b"), std::nullopt},
        {QStringLiteral("https://example.com/") + QString(1990, QLatin1Char('a')), std::nullopt},
        {QStringLiteral("ftp://example.com"), std::nullopt},
        {QStringLiteral("https://"), std::nullopt},
        {QStringLiteral("just words"), std::nullopt},
    };
    app::ProgramPasteboard::useMemory();
    for (const Case& c : cases) {
        app::ProgramPasteboard::shared().setText(c.text);
        EXPECT_EQ(CommandBarPanel::clipboardURL(), c.address) << c.text.left(40).toStdString();
    }
}

} // namespace
} // namespace tf::testing
