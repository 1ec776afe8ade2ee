/*
 * Gives a window commands by id and checks what changed in the store, the selection, the open
 * panels and the questions asked. The fixture supplies the window, its model, a clock that can be
 * moved and a prompter that records questions and returns prepared answers. `run` lets queued
 * events finish before it returns, so many checks can read the store straight afterwards; effects
 * that may arrive later are awaited with runUntil. The failing theme write goes through the
 * command bar itself, because there the order of closing and alerting matters.
 */
#include "app/window/MainWindowController.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "app/due/DueDatePopover.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/FocusField.h"
#include "app/window/HelpPanel.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/actions/Popover.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/CommandBarWindowFixture.h"
#include "testing/store/TableRows.h"
#include "testing/themes/RecordingSoundOutput.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::Selection;

class MainWindowCommandBarTest : public CommandBarWindowFixture {
protected:
    // A base class is built before the members of a derived one, so the model and the inbox
    // already exist here. GoogleTest makes a new fixture for each test, and with it a new to-do.
    QString task = putTask(*model, inbox, QStringLiteral("Call Bo"));

    // Dereferences the fetched record directly, so the id must belong to a stored task.
    TaskRecord stored(const QString& id) const { return *model->store().fetch<TaskRecord>(id); }
    QString setting(const QString& key) const { return model->store().setting(key); }
    // Commands may leave work in the event queue; draining it here lets a check read the finished
    // state.
    void run(const QString& id)
    {
        window->performCommand(id);
        drainEvents();
    }
    // The due dates of the clock's now in the user's zone.
    void at(const char* instant, const char* zoneID)
    {
        // The trailing Z makes the instant UTC, and the zone set next decides which calendar day
        // it falls on: 22:30Z on 30 March is 23:30 that evening in Berlin.
        clock.jumpTo(QDateTime::fromString(QString::fromLatin1(instant), Qt::ISODate));
        zone = QString::fromLatin1(zoneID);
    }
};

TEST_F(MainWindowCommandBarTest, EachCommandChangesTheStoreOrTheWindow)
{
    const QString page = putTask(*model, inbox, QStringLiteral("Notes"));
    // Made a page first, so that "totodo" has a kind to change.
    model->engine().items().setKind(page, TaskRecord::Kind::page);
    struct Case {
        QString id;
        // The selected to-do, when the command needs one.
        std::function<QString()> select;
        std::function<void()> check;
    };
    const auto selectTask = [&] { return task; };
    // The order matters, as the cases share one model. The second "star" undoes the first, the
    // second "sound" turns back on what the first turned off, "due-none" has a date to clear, and
    // "go:nowhere" expects the Completed list because the case before it went there. The repeated
    // move checks that a to-do already in the target list stays in it.
    const std::vector<Case> cases{
        {QStringLiteral("star"), selectTask, [&] { EXPECT_TRUE(stored(task).starred); }},
        {QStringLiteral("star"), selectTask, [&] { EXPECT_FALSE(stored(task).starred); }},
        {QStringLiteral("due-today"), selectTask, [&] { EXPECT_EQ(stored(task).dueDate, "2024-03-04"); }},
        {QStringLiteral("due-tomorrow"), selectTask, [&] { EXPECT_EQ(stored(task).dueDate, "2024-03-05"); }},
        {QStringLiteral("due-next-week"), selectTask, [&] { EXPECT_EQ(stored(task).dueDate, "2024-03-11"); }},
        {QStringLiteral("due-none"), selectTask, [&] { EXPECT_EQ(stored(task).dueDate, std::nullopt); }},
        {QStringLiteral("move:") + work, selectTask, [&] { EXPECT_EQ(stored(task).listID, work); }},
        {QStringLiteral("move:") + work, selectTask, [&] { EXPECT_EQ(stored(task).listID, work); }},
        {QStringLiteral("totodo"), [&] { return page; },
            [&] { EXPECT_EQ(stored(page).kind(), TaskRecord::Kind::todo); }},
        {QStringLiteral("sound"), nullptr, [&] { EXPECT_EQ(setting(QStringLiteral("sounds")), "false"); }},
        {QStringLiteral("sound"), nullptr, [&] { EXPECT_EQ(setting(QStringLiteral("sounds")), "true"); }},
        {QStringLiteral("appearance:dark"), nullptr, [&] { EXPECT_EQ(setting(QStringLiteral("appearance")), "dark"); }},
        {QStringLiteral("font:serif"), nullptr, [&] { EXPECT_EQ(setting(QStringLiteral("font")), "serif"); }},
        {QStringLiteral("go:completed"), nullptr,
            [&] { EXPECT_EQ(model->selection(), Selection::smart(SmartList::Completed)); }},
        {QStringLiteral("go:nowhere"), nullptr,
            [&] { EXPECT_EQ(model->selection(), Selection::smart(SmartList::Completed)); }},
        {QStringLiteral("go:inbox"), nullptr, [&] { EXPECT_EQ(model->selection(), Selection::list(inbox)); }},
        {QStringLiteral("sidebar"), nullptr, [&] { EXPECT_TRUE(window->split().willBeCollapsed(0)); }},
        {QStringLiteral("help"), nullptr, [&] {
            // An ASSERT inside a lambda leaves just that lambda, which is enough to keep front()
            // from being called on an empty list. The panel is closed afterwards so that it
            // doesn't stay open for later cases.
            ASSERT_EQ(app::HelpPanel::openPanels().size(), 1U);
            EXPECT_EQ(app::HelpPanel::openPanels().front()->kind(), app::HelpPanel::Kind::shortcuts);
            app::HelpPanel::openPanels().front()->window()->close();
        }},
        {QStringLiteral("no-such-command"), nullptr, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        if (c.select) {
            // The list is selected and its events handled before the to-do is, so that late work
            // from the change of list can't disturb the new selection.
            model->setSelection(Selection::list(inbox));
            drainEvents();
            model->setSelectedTaskIDs({c.select()});
        }
        run(c.id);
        ASSERT_TRUE(runUntil([] { return true; }));
        c.check();
    }
    // A failed write would show as an alert, so an empty record also says that no command in the
    // table failed that way.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MainWindowCommandBarTest, CommandsOnTheSelectedToDoWantExactlyOne)
{
    const QString other = putTask(*model, inbox, QStringLiteral("Write"));
    // No to-do and two to-dos both leave the command without a selected record, and neither task
    // may change: with two selected, acting on the first alone would be wrong too.
    for (const QStringList& selected : {QStringList{}, QStringList{task, other}}) {
        model->setSelectedTaskIDs(selected);
        for (const char* id : {"star", "due-today", "due-none", "totodo", "complete", "due-pick"}) {
            run(QString::fromLatin1(id));
        }
        run(QStringLiteral("move:") + work);
        for (const QString& id : {task, other}) {
            const TaskRecord t = stored(id);
            EXPECT_FALSE(t.starred);
            EXPECT_EQ(t.dueDate, std::nullopt);
            EXPECT_EQ(t.listID, inbox);
            EXPECT_FALSE(t.completed);
        }
    }
    // Covers "due-pick", which would show itself in a popover and not in the stored fields.
    EXPECT_FALSE(app::DueDatePopover::shown());
}

// The days are calendar days: across the night the clocks go forward a
// day is 23 hours long, and 24 hours after 23:30 is already the day after.
TEST_F(MainWindowCommandBarTest, DueDatesCountCalendarDaysAcrossAClockChange)
{
    struct Case {
        const char* now;
        const char* zone;
        const char* command;
        const char* due;
    };
    // In time order: the clock only goes forward.
    const std::vector<Case> cases{
        {"2024-03-10T04:30:00Z", "America/New_York", "due-tomorrow", "2024-03-10"},
        {"2024-03-10T04:30:00Z", "America/New_York", "due-next-week", "2024-03-16"},
        {"2024-03-30T22:30:00Z", "Europe/Berlin", "due-today", "2024-03-30"},
        {"2024-03-30T22:30:00Z", "Europe/Berlin", "due-tomorrow", "2024-03-31"},
        {"2024-03-30T22:30:00Z", "Europe/Berlin", "due-next-week", "2024-04-06"},
    };
    // Selected once for the whole table. Neighbouring rows expect different dates, so a command
    // that did nothing would be caught by the date left from the row before. In the first row it
    // is 23:30 on 9 March in New York; adding 24 hours would land at 00:30 on 11 March, while the
    // next calendar day is the 10th. In Berlin the same sum from 23:30 on 30 March would give 1
    // April instead of the 31st.
    model->setSelectedTaskIDs({task});
    for (const Case& c : cases) {
        at(c.now, c.zone);
        run(QString::fromLatin1(c.command));
        EXPECT_EQ(stored(task).dueDate, QString::fromLatin1(c.due)) << c.now << " " << c.zone << " " << c.command;
    }
}

TEST_F(MainWindowCommandBarTest, AThemePlaysItsSoundEvenWhenItsWriteFails)
{
    // Takes the place of the real output and notes what is played. The player is shared by the
    // process and this object is local, so it has to be detached again before the test ends.
    RecordingSoundOutput output;
    ThemeSoundPlayer::shared().setOutput(&output);
    // Saving a setting may insert a row or update one, so both are made to fail.
    failInserts(model->store(), QStringLiteral("settings"), QStringLiteral("disk full"));
    failUpdates(model->store(), QStringLiteral("settings"), QStringLiteral("disk full"));
    const Theme& other = Theme::all().back();
    // Through the bar: it has closed before the alert comes.
    app::CommandBarPanel* bar = open();
    ASSERT_NE(bar, nullptr);
    // Opens the level that lists the themes; the result is then found by its id, not by a fixed
    // position.
    bar->setDrill(QStringLiteral("theme"), std::nullopt);
    bar->performResult(indexOf(*bar, QStringLiteral("command:theme:") + other.name));
    drainEvents();
    EXPECT_EQ(openBar(), nullptr);
    ASSERT_TRUE(runUntil([&] { return !output.played.isEmpty(); }));
    // Detached as soon as the sound has been noted; the checks below read the local record.
    ThemeSoundPlayer::shared().setOutput(nullptr);
    EXPECT_EQ(output.played, QStringList{rawValue(other.sound())});
    ASSERT_TRUE(runUntil([&] { return !prompter.asked().empty(); }));
    // Another round of events before counting, so that a second alert would have its chance to
    // appear.
    drainEvents();
    EXPECT_EQ(prompter.asked().size(), 1U);
    EXPECT_EQ(prompter.asked().front().message, "That didn't work");
    // The sound was played, yet the stored theme is not the chosen one: the two don't depend on
    // each other.
    EXPECT_NE(setting(QStringLiteral("theme")), other.name);
}

TEST_F(MainWindowCommandBarTest, AThemeIsChosenInOneWrite)
{
    const Theme& other = Theme::all().back();
    run(QStringLiteral("theme:") + other.name);
    EXPECT_EQ(setting(QStringLiteral("theme")), other.name);
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MainWindowCommandBarTest, LinksComeFromTheQuestionOrTheClipboardIntoTheTargetList)
{
    app::ProgramPasteboard::useMemory();
    struct Case {
        const char* name;
        // Prepares the answer or the clipboard ahead of the command, since the question is asked
        // and answered while `run` is under way.
        std::function<void()> before;
        const char* command;
        std::optional<QString> added;
    };
    // The typed address has spaces around it, which addLink trims. The cancelled question and the
    // words that hold no address must leave the list as it was.
    const std::vector<Case> cases{
        {"a typed address", [&] { prompter.answerText(QStringLiteral("OK"), QStringLiteral("  https://example.com/a ")); },
            "add-link", QStringLiteral("https://example.com/a")},
        {"a cancelled question", [&] { prompter.answer(QStringLiteral("Cancel")); }, "add-link", std::nullopt},
        {"an address on the clipboard",
            [] { app::ProgramPasteboard::shared().setText(QStringLiteral("https://example.org/b")); },
            "add-link-clipboard", QStringLiteral("https://example.org/b")},
        {"words on the clipboard", [] { app::ProgramPasteboard::shared().setText(QStringLiteral("no link here")); },
            "add-link-clipboard", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, because the links added by earlier cases stay in the list.
        const std::size_t before = tasksOf(work).size();
        // The link goes to the model's target list, so the list is selected before the command is
        // given.
        model->setSelection(Selection::list(work));
        drainEvents();
        c.before();
        run(QString::fromLatin1(c.command));
        const std::vector<TaskRecord> now = tasksOf(work);
        if (!c.added) {
            EXPECT_EQ(now.size(), before);
            continue;
        }
        ASSERT_EQ(now.size(), before + 1);
        const auto found = std::find_if(now.begin(), now.end(), [](const TaskRecord& t) { return t.kind() == TaskRecord::Kind::link; });
        ASSERT_NE(found, now.end());
    }
}

TEST_F(MainWindowCommandBarTest, PickingADateOpensTheWhenPopoverForTheDetailPanesToDo)
{
    model->setSelectedTaskIDs({task});
    drainEvents();
    // "due-pick" does nothing until the detail pane holds a to-do, so the test waits for the pane
    // to show this one.
    ASSERT_TRUE(runUntil([&] { return window->detail()->task() && window->detail()->task()->id == task; }));
    run(QStringLiteral("due-pick"));
    EXPECT_TRUE(app::DueDatePopover::shown());
    if (kit::Popover* shown = app::DueDatePopover::shown()) {
        // Closed here so that the popover doesn't stay open after the test.
        shown->close();
    }
}

TEST_F(MainWindowCommandBarTest, RenameAsksTheDetailPaneAndNewToDoFocusesTheAddField)
{
    int renames = 0;
    // Rename changes nothing by itself: it emits this signal, and counting shows that the request
    // goes out exactly once, with no to-do selected by the test.
    QObject::connect(model.get(), &app::AppModel::editTaskTitle, [&] { ++renames; });
    run(QStringLiteral("rename"));
    EXPECT_EQ(renames, 1);
    run(QStringLiteral("new-todo"));
    EXPECT_TRUE(window->tasks()->addField()->hasFocus());
}

} // namespace
} // namespace tf::testing
