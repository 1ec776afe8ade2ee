/*
 * Exercises the layout report, a JSON object of facts about a running main window, by driving a
 * real window and model and reading the facts back. Most tests follow one path: create tasks
 * through the model's engine, show a window, let pending events run, then call
 * LayoutReport::ownFacts and compare single keys. Three tests go through writeLayoutReport instead
 * and look at the file on disk. The run records, sign-in steps, pasteboard and motion flag are
 * shared by the whole process, so they are reset around each use. Two tests cover the stages that
 * choose a list or a to-do by name.
 */
#include "app/automation/facts/report/LayoutReport.h"

#include "app/automation/RunRecords.h"
#include "app/automation/facts/window/MainWindowFacts.h"
#include "app/detail/window/DetailWindowController.h"
#include "app/shell/AppModel.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/views/Motion.h"
#include "app/views/controls/CountChip.h"
#include "core/present/EmptyState.h"
#include "core/sync/OrderEdits.h"
#include "core/sync/SyncEngine.h"
#include "app/automation/SnapshotMode.h"
#include "app/shell/ConfirmationScriptTesting.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/signin/SignInSteps.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/MainWindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SnapshotMode::applySelection;
using app::SnapshotMode::applyTask;

// The base fixture supplies the model, the window factory, the clock and the event draining used
// here; this class adds two lists, ways to make tasks and a lookup of drawn cells. Windows are
// locals of the tests, so they are destroyed before the model they were built on.
class LayoutReportTest : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    // The id of the inbox, not its title; selections and new tasks take ids, while most facts in
    // the report are keyed by title.
    QString inbox;
    QString groceries;

    // Starts each test with empty process-wide records. The comparisons need this:
    // `unhandled_steps`, for one, is expected to equal exactly ["Paste"], so a step left by an
    // earlier test would fail it.
    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        inbox = addInbox(*model);
        groceries = addList(*model, QStringLiteral("Groceries"));
        app::RunRecords::clearForTest();
        app::ConfirmationScriptTesting::clearLog();
        app::signInSteps().clear();
        app::ProgramPasteboard::useMemory();
    }

    // Returns the new task's id. A new task lands above the earlier ones of its list, and the
    // expected indexes rely on it: of two tasks made in the order Linked, Plain, Plain is row 0
    // and Linked is row 1.
    QString putTask(const QString& list, const QString& title, bool starred = false)
    {
        TaskEdits::NewTask options;
        options.starred = starred;
        return model->engine().tasks().createTask(list, title, options).id;
    }

    // Turns an existing to-do into a page by changing a copy of its record and writing the row
    // through the store. The id must belong to a task the model knows, because the lookup is
    // dereferenced unchecked.
    void makePage(const QString& id)
    {
        TaskRecord task = *model->task(id);
        task.setKind(TaskRecord::Kind::page);
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, task); });
    }

    // The 57 keys the report gathers itself, sorted.
    static QStringList ownKeys()
    {
        // Adding or dropping a key in the report means changing this list too, since it is
        // compared with ownFacts for equality, not for inclusion. The order written here is free
        // because the list is sorted below.
        QStringList keys = {"rows", "filter_bar", "list_menu", "list_history_shown", "row_lines", "selected_rows",
            "row_menu", "sort_menu", "tasks_in_view", "tasks_undrawn", "task_rows_in_view", "hidden_rows",
            "table_rows", "empty_state", "drag_image_drawn", "scroller_gap", "starred", "kinds", "sidebar",
            "sidebar_rows", "sidebar_icons", "detail_open", "detail_axis", "detail_writing", "detail_latest",
            "detail_check_hit", "comment_box_height", "related", "page", "detail_window_titles_hidden", "animates",
            "palette_dark", "windows_dark", "settings_fits", "settings_misaligned", "settings_switched_at_once",
            "theme_cards_ringed", "theme_cards_in_view", "command_bar", "due_popover", "agents_pane", "selection",
            "selected", "can_go_back", "back_stack", "can_go_forward", "widths", "pointers", "rows_seen",
            "unhandled_steps", "unsettled_steps", "sign_in_steps", "alerts_or_sheets", "alerts_or_sheets_seen",
            "dialogs", "diagnostic", "first_paint_ms", "clipboard"};
        keys.sort();
        return keys;
    }

    // A shown window on Groceries, its rows drawn.
    std::unique_ptr<app::MainWindowController> shownOn(const QString& list)
    {
        auto window = makeWindow(*model);
        window->showWindow();
        model->setSelection(app::Selection::list(list));
        // Selecting the list leaves work for the event loop. Without draining it, the live rows
        // and the facts read next could still belong to the earlier selection.
        drainEvents();
        return window;
    }

    // Finds the cell of the first live row with this title, or null when no such row is live. The
    // pointer is borrowed from the table, so it is good only while the table keeps that row.
    static app::TaskCell* liveCell(app::MainWindowController& window, const QString& title)
    {
        app::TaskTableView& table = *window.tasks()->table();
        for (const auto& [row, view] : table.liveRows()) {
            // The live rows also include views that are no task rows, and those fail the cast. The
            // content is looked at only after hasContent() has said there is some.
            auto* card = qobject_cast<app::TaskRowView*>(view);
            if (card && card->cell()->hasContent() && card->cell()->content().task.title == title) {
                return card->cell();
            }
        }
        return nullptr;
    }
};

TEST_F(LayoutReportTest, TheStagesSelectSmartListsBeforeTitlesAndToDosAmongTheOpenOnes)
{
    // A user list titled like a smart list sets up the clash: the name "today" must still reach
    // the smart list.
    addList(*model, QStringLiteral("today"));
    const QString milk = putTask(groceries, QStringLiteral("Milk"));
    const QString done = putTask(groceries, QStringLiteral("Old"));
    model->engine().tasks().completeTask(done, true);

    applySelection(*model, QStringLiteral("today"));
    EXPECT_EQ(model->selection(), app::Selection::smart(SmartList::Today));
    applySelection(*model, QStringLiteral("Inbox"));
    EXPECT_EQ(model->selection(), app::Selection::list(inbox));
    applySelection(*model, QStringLiteral("Groceries"));
    EXPECT_EQ(model->selection(), app::Selection::list(groceries));
    applySelection(*model, QStringLiteral("No such list"));
    // Groceries was selected just before, so an unknown name is seen to keep the selection and not
    // to fall back to some default list.
    EXPECT_EQ(model->selection(), app::Selection::list(groceries)) << "unchanged";

    EXPECT_FALSE(applyTask(*model, QStringLiteral("Old"))) << "completed to-dos are not looked at";
    // Titles match by exact case: "milk" does not find "Milk". After both refusals the selection
    // must still be empty, so a failed stage has no side effect.
    EXPECT_FALSE(applyTask(*model, QStringLiteral("milk")));
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
    EXPECT_TRUE(applyTask(*model, QStringLiteral("Milk")));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{milk});
}

TEST_F(LayoutReportTest, TheReportHoldsThisRunsFactsSortedAtEveryLevel)
{
    const QString milk = putTask(groceries, QStringLiteral("Milk"), true);
    const QString bread = putTask(groceries, QStringLiteral("Bread"));
    const QString notes = putTask(groceries, QStringLiteral("Notes"), true);
    // A second to-do titled Bread, starred where the first is not. `kinds` can hold one entry for
    // the pair, while `starred` must be judged by task and not by title.
    putTask(groceries, QStringLiteral("Bread"), true);
    makePage(notes);
    auto window = makeWindow(*model);
    window->showWindow();
    // Three selections in a row build the history checked further down: leaving the inbox and then
    // Starred puts those two at the end of `back_stack`, the latest last.
    model->setSelection(app::Selection::list(inbox));
    model->setSelection(app::Selection::smart(SmartList::Starred));
    model->setSelection(app::Selection::list(groceries));
    // Selected by id, and the unstarred Bread is the one meant. The report is expected to give the
    // titles in this same order, Bread before Milk.
    model->setSelectedTaskIDs({bread, milk});
    app::RunRecords::unhandledSteps() << QStringLiteral("Paste");
    app::RunRecords::unsettledSteps() << QStringLiteral("syncing unsent:true deferred:0");
    app::signInSteps().append({{QStringLiteral("step"), QStringLiteral("email")},
        {QStringLiteral("field"), QStringLiteral("a@b.org")}, {QStringLiteral("pressed"), QStringLiteral("Continue")}});
    app::ProgramPasteboard::shared().setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    app::RunRecords::menus().insert(QStringLiteral("row:Milk"), {QStringLiteral("Complete"), QStringLiteral("Star")});
    app::RunRecords::menuRings() << QStringList{QStringLiteral("Milk")} << QStringList();
    app::RunRecords::rowsSeen() << QStringList{QStringLiteral("Milk"), QStringLiteral("- (hidden)")};
    app::RunRecords::sidebarMenu() = {QStringLiteral("Rename…")};
    app::RunRecords::settingsSwitchedAtOnce() = false;
    app::RunRecords::pointers() << QStringLiteral("arrow");
    app::RunRecords::widths() << QJsonObject{{"card", 320.5}};

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.json"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Filler that is not JSON. If the report were written over it without cutting the file,
    // leftover bytes after the closing brace would make the parse fail.
    old.write(QByteArray(4096, 'x'));
    old.close();
    app::writeLayoutReport(*window, path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(text, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << "the old file is replaced whole";
    EXPECT_TRUE(text.contains("\n    \"")) << "pretty printed";

    // The report's own keys, and the main window's beside them: no key of
    // one set is a key of the other.
    const QJsonObject own = app::LayoutReport::ownFacts(*window);
    EXPECT_EQ(own.keys(), ownKeys());
    const QJsonObject main = app::mainWindowFacts(*window);
    // Pins the number of main window facts, so a fact added there has to be counted here as well.
    EXPECT_EQ(main.size(), 46);
    for (const QString& key : main.keys()) {
        EXPECT_FALSE(own.contains(key)) << key.toStdString() << " is gathered twice";
    }
    QStringList keys = ownKeys() + main.keys();
    keys.sort();
    // Checked after the two sets are known not to overlap; with a shared key the joined list would
    // hold it twice and could not match the object's keys.
    EXPECT_EQ(report.keys(), keys);
    // The file itself lists them in that order, nested objects too.
    QStringList written;
    // Exactly four spaces of indent mark a top-level key in Qt's indented output; nested keys sit
    // deeper and do not match. The pattern takes lower-case letters and underscores, so a
    // top-level key spelled with a digit or capital would be missing from the result and fail the
    // comparison.
    const QRegularExpression topKey(QStringLiteral("^    \"([a-z_]+)\":"), QRegularExpression::MultilineOption);
    for (auto it = topKey.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
        written << it.next().captured(1);
    }
    EXPECT_EQ(written, keys);
    // Parsing would lose the order in the file, so the nested order is checked in the raw text:
    // inside `kinds`, Bread must come before Notes.
    const qsizetype breadAt = text.indexOf("\"Bread\": \"todo\"");
    const qsizetype notesAt = text.indexOf("\"Notes\": \"page\"");
    EXPECT_TRUE(breadAt > 0 && notesAt > breadAt) << text.toStdString();

    EXPECT_EQ(report.value("selection").toString(), QStringLiteral("Groceries"));
    EXPECT_EQ(report.value("selected").toArray(), QJsonArray({"Bread", "Milk"}));
    QStringList starred;
    for (const QJsonValue& title : report.value("starred").toArray()) {
        starred << title.toString();
    }
    // Sorted before comparing, so the test does not depend on the order in which the report lists
    // starred titles.
    starred.sort();
    EXPECT_EQ(starred, (QStringList{"Bread", "Milk", "Notes"})) << "the starred Bread, not the other";
    EXPECT_EQ(report.value("kinds").toObject(),
        (QJsonObject{{"Bread", "todo"}, {"Milk", "todo"}, {"Notes", "page"}}));
    EXPECT_TRUE(report.value("can_go_back").toBool());
    EXPECT_FALSE(report.value("can_go_forward").toBool());
    const QJsonArray back = report.value("back_stack").toArray();
    // Asserted, not just expected, because the next lines index the last two entries and a shorter
    // array would be read out of range.
    ASSERT_GE(back.size(), 2);
    EXPECT_EQ(back.at(back.size() - 1).toString(), QStringLiteral("smart(starred) 0"));
    EXPECT_EQ(back.at(back.size() - 2).toString(), QStringLiteral("list(\"") + inbox + QStringLiteral("\") 0"));
    EXPECT_EQ(report.value("unhandled_steps").toArray(), QJsonArray({"Paste"}));
    EXPECT_EQ(report.value("pointers").toArray(), QJsonArray({"arrow"}));
    EXPECT_EQ(report.value("widths").toArray(), QJsonArray({QJsonObject{{"card", 320.5}}}));
    EXPECT_EQ(report.value("title_ink").toArray(), QJsonArray()) << "an empty list before any titleInk";
    EXPECT_EQ(report.value("unsettled_steps").toArray(), QJsonArray({"syncing unsent:true deferred:0"}));
    EXPECT_EQ(report.value("sign_in_steps").toArray(),
        QJsonArray({QJsonObject{{"field", "a@b.org"}, {"pressed", "Continue"}, {"step", "email"}}}));
    // The 26 letters put on the pasteboard above are one long unbroken word, which the report
    // replaces and never prints.
    EXPECT_EQ(report.value("clipboard").toString(), QStringLiteral("<token>"));
    // With two to-dos selected, the test asks only that the report agree with the split. The later
    // reading, with one selected, requires the pane to be open.
    EXPECT_EQ(report.value("detail_open").toBool(), !window->split().isCollapsed(app::MainWindowController::detailPane));
    EXPECT_FALSE(report.value("palette_dark").toBool());
    EXPECT_TRUE(report.value("animates").isBool());
    // `menus`, `menu_rings`, `sidebar_menu`, `title_ink` and `confirmed` are not among ownKeys(),
    // so these checks show that the main window's facts reach the file as well.
    EXPECT_EQ(report.value("menus").toObject(), (QJsonObject{{"row:Milk", QJsonArray({"Complete", "Star"})}}));
    EXPECT_EQ(report.value("menu_rings").toArray(), QJsonArray({QJsonArray({"Milk"}), QJsonArray()}));
    EXPECT_EQ(report.value("rows_seen").toArray(), QJsonArray({QJsonArray({"Milk", "- (hidden)"})}));
    EXPECT_EQ(report.value("sidebar_menu").toArray(), QJsonArray({"Rename…"}));
    // Compared as a JSON value because toBool() gives false for null and for a missing key too,
    // which would hide the difference.
    EXPECT_EQ(report.value("settings_switched_at_once"), QJsonValue(false)) << "a recorded false is no null";
    EXPECT_EQ(report.value("confirmed").toArray(), QJsonArray());

    model->setSelectedTaskIDs({milk});
    clock.advance(std::chrono::milliseconds(300));
    putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark"));
    // Facts are gathered anew on each call, so the changed selection and appearance show up here
    // without another file being written.
    const QJsonObject later = app::LayoutReport::facts(*window);
    EXPECT_TRUE(later.value("detail_open").toBool()) << "one selected to-do opens the detail";
    EXPECT_TRUE(later.value("palette_dark").toBool());
}

// The file is written straight from the facts, the maps of titles and the
// rows kept apart, over a longer old one; it says what the document of the
// whole report says, and nothing more.
TEST_F(LayoutReportTest, TheFileIsTheIndentedDocumentOfTheFacts)
{
    // The titles cover what a hand-written JSON writer must get right: quotes, a backslash, a tab,
    // a two-byte letter, an emoji that takes two UTF-16 units, and a private-use character.
    putTask(groceries, QStringLiteral("Milk #home"), true);
    putTask(groceries, QStringLiteral("\"Quoted\" \\ back"));
    putTask(groceries, QString::fromUtf8("café 😀"));
    putTask(inbox, QStringLiteral("Tab\tthere"));
    putTask(groceries, QStringLiteral("Twice"));
    makePage(putTask(groceries, QStringLiteral("Twice")));
    putTask(groceries, QString(QChar(0xE000)) + QStringLiteral(" private"));
    auto window = shownOn(groceries);
    app::RunRecords::menus().insert(QStringLiteral("row:Milk"), {QStringLiteral("Star")});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.json"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(200'000, 'x'));
    old.close();
    app::writeLayoutReport(*window, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject facts = app::LayoutReport::facts(*window);
    // Seven tasks share six titles, because Twice is used by a to-do and a page, so `ids` has six
    // entries. One of the six is in the inbox, which leaves five for `kinds` while Groceries is
    // selected.
    ASSERT_EQ(facts.value("ids").toObject().size(), 6);
    ASSERT_EQ(facts.value("kinds").toObject().size(), 5);
    // A comparison byte by byte, so a difference in escaping, indent, key order or final newline
    // fails, as does any rest of the old file. The facts are read after the write, so nothing may
    // change the window or model in between.
    EXPECT_EQ(file.readAll(), QJsonDocument(facts).toJson(QJsonDocument::Indented));
}

TEST_F(LayoutReportTest, EachDrawnToDoRowHasItsFactsUnderItsTitleTheLaterOfTwoWinning)
{
    const QString done = putTask(groceries, QStringLiteral("Old #done"));
    model->engine().tasks().completeTask(done, true);
    putTask(groceries, QStringLiteral("Twice"));
    putTask(groceries, QStringLiteral("Plain"));
    putTask(groceries, QStringLiteral("Twice"));
    putTask(groceries, QStringLiteral("Buy #milk and #eggs"));
    auto window = shownOn(groceries);
    // Completed tasks have no rows until this toggle, and without it Old #done would be absent
    // from the expected keys.
    window->tasks()->toggleShowCompleted();
    drainEvents();

    const QJsonObject rows = app::LayoutReport::ownFacts(*window).value("rows").toObject();
    EXPECT_EQ(rows.keys(), (QStringList{"Buy #milk and #eggs", "Old #done", "Plain", "Twice"}))
        << "one entry for two rows of a title; the completed block's toggle is no to-do row";
    // The rows from the top are Buy 0, the second Twice 1, Plain 2, the first Twice 3, the
    // completed block's toggle 4 and Old #done 5. Both Twice rows write to one key, and the lower
    // row comes later, hence index 3.
    struct Case {
        const char* title;
        int index;
        int tags;
        // True as well for a row without tags, as there is none out of the theme's colour.
        bool inTheme;
        int targets;
        bool struck;
        bool completed;
    };
    // Tags drawn in the link colour count as themed; a struck title draws
    // its tags in its own grey and offers none to press.
    const Case cases[] = {
        {"Buy #milk and #eggs", 0, 2, true, 2, false, false},
        {"Twice", 3, 0, true, 0, false, false},
        {"Plain", 2, 0, true, 0, false, false},
        {"Old #done", 5, 1, false, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QJsonObject row = rows.value(QString::fromUtf8(c.title)).toObject();
        EXPECT_EQ(row.size(), 13);
        EXPECT_EQ(row.value("index").toInt(), c.index);
        EXPECT_EQ(row.value("tags").toInt(), c.tags);
        EXPECT_EQ(row.value("tags_in_theme").toBool(), c.inTheme);
        EXPECT_EQ(row.value("tag_targets").toInt(), c.targets);
        EXPECT_EQ(row.value("struck").toBool(), c.struck);
        EXPECT_EQ(row.value("completed").toBool(), c.completed);
        EXPECT_EQ(row.value("checkbox").toBool(), c.completed);
        EXPECT_FALSE(row.value("hidden").toBool());
        EXPECT_EQ(row.value("agent").toString(), QString());
        EXPECT_EQ(row.value("agent_status").toString(), QString());
        EXPECT_EQ(row.value("assignee").toString(), QString());
        EXPECT_EQ(row.value("accessories").toArray(), QJsonArray());
    }
}

TEST_F(LayoutReportTest, TheLinkChipIsReadAsANumberAndHiddenRowsStayInTheRows)
{
    putTask(groceries, QStringLiteral("Linked"));
    putTask(groceries, QStringLiteral("Plain"));
    auto window = shownOn(groceries);
    // The live cell is changed directly, so the report must read the drawn view and not the task
    // to see these values.
    app::TaskCell* cell = liveCell(*window, QStringLiteral("Linked"));
    ASSERT_NE(cell, nullptr);
    struct Case {
        const char* chip; // null: hidden
        int links;
        QJsonArray accessories;
    };
    // A visible chip whose text is no number gives -1 and still counts as an accessory; a hidden
    // chip gives 0 and no accessory. So -1 means unreadable and 0 means no chip.
    const Case cases[] = {{"3", 3, {"links"}}, {"12", 12, {"links"}}, {"three", -1, {"links"}}, {nullptr, 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chip ? c.chip : "hidden");
        cell->links()->setVisible(c.chip != nullptr);
        cell->links()->setText(QString::fromUtf8(c.chip));
        const QJsonObject row = app::LayoutReport::ownFacts(*window).value("rows").toObject().value("Linked").toObject();
        // Compared as a JSON value, so a missing `links` key is not mistaken for 0.
        EXPECT_EQ(row.value("links"), QJsonValue(c.links));
        EXPECT_EQ(row.value("accessories").toArray(), c.accessories);
    }

    // Row 1 is Linked, the older task. Hiding it leaves its facts in `rows` and its place in
    // `table_rows`, which stays 2; only the in-view list drops it.
    window->tasks()->table()->hideRows({1});
    const QJsonObject facts = app::LayoutReport::ownFacts(*window);
    EXPECT_TRUE(facts.value("rows").toObject().value("Linked").toObject().value("hidden").toBool());
    EXPECT_FALSE(facts.value("rows").toObject().value("Plain").toObject().value("hidden").toBool());
    EXPECT_EQ(facts.value("hidden_rows"), QJsonValue(1));
    EXPECT_EQ(facts.value("table_rows"), QJsonValue(2));
    EXPECT_EQ(facts.value("task_rows_in_view").toArray(), QJsonArray({"Plain"})) << "a hidden row is not in view";
}

TEST_F(LayoutReportTest, RowsOutOfViewAreReadFromViewsThatNeverCountAsDrawn)
{
    for (int i = 0; i < 60; ++i) {
        putTask(groceries, QStringLiteral("To-do %1").arg(i));
    }
    auto window = shownOn(groceries);
    const int live = static_cast<int>(window->tasks()->table()->liveRows().size());
    // A precondition: if all 60 rows were live, none would be out of view and the checks below
    // would prove nothing.
    ASSERT_LT(live, 60) << "the window keeps only some rows alive";

    const QJsonObject facts = app::LayoutReport::ownFacts(*window);
    EXPECT_EQ(facts.value("rows").toObject().size(), 60);
    // To-do 0 was made first, so the 59 later ones stand above it and its index is 59.
    EXPECT_EQ(facts.value("rows").toObject().value("To-do 0").toObject().value("index"), QJsonValue(59));
    const QJsonArray inView = facts.value("tasks_in_view").toArray();
    EXPECT_FALSE(inView.contains(QJsonValue("To-do 0"))) << "the bottom row was made, not drawn";
    EXPECT_EQ(facts.value("tasks_undrawn").toArray(), QJsonArray());
    EXPECT_EQ(inView, facts.value("task_rows_in_view").toArray());
    // Reading facts for all 60 rows must not make the table create widgets, or the act of
    // reporting would change what counts as drawn.
    EXPECT_EQ(static_cast<int>(window->tasks()->table()->liveRows().size()), live) << "the table made no row of its own";
}

TEST_F(LayoutReportTest, AnEmptyListHasNoRowsButItsSentenceAndItsHiddenRowCount)
{
    // A list of its own shows nothing when empty, the inbox its sentence.
    const QString empty = addList(*model, QStringLiteral("Empty"));
    auto window = shownOn(empty);
    QJsonObject facts = app::LayoutReport::ownFacts(*window);
    EXPECT_EQ(facts.value("empty_state").toString(), QString());
    EXPECT_EQ(facts.value("table_rows"), QJsonValue(0));
    model->setSelection(app::Selection::list(inbox));
    drainEvents();
    facts = app::LayoutReport::ownFacts(*window);
    EXPECT_EQ(facts.value("rows").toObject(), QJsonObject());
    EXPECT_EQ(facts.value("empty_state").toString(), EmptyState::inbox());
    EXPECT_EQ(facts.value("hidden_rows"), QJsonValue(0));

    // The inbox has no to-do here, yet `hidden_rows` goes from 0 to 1. The count follows what was
    // hidden in the table, not the to-dos in `rows`.
    window->tasks()->table()->hideRows({0});
    facts = app::LayoutReport::ownFacts(*window);
    EXPECT_EQ(facts.value("rows").toObject(), QJsonObject());
    EXPECT_EQ(facts.value("hidden_rows"), QJsonValue(1));
    EXPECT_EQ(facts.value("tasks_in_view").toArray(), QJsonArray());
}

TEST_F(LayoutReportTest, WhatMeansOneToDoIsEmptyUnlessExactlyOneIsSelected)
{
    const QString milk = putTask(groceries, QStringLiteral("Milk"));
    const QString bread = putTask(groceries, QStringLiteral("Bread"));
    auto window = shownOn(groceries);
    struct Case {
        const char* name;
        QStringList selected;
        bool oneSelected;
    };
    const Case cases[] = {{"none", {}, false}, {"one", {milk}, true}, {"two", {milk, bread}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setSelectedTaskIDs(c.selected);
        drainEvents();
        // Taken before the facts, as collecting the row menu must leave both the menu ring and the
        // selection as they were.
        const std::optional<QString> ring = window->tasks()->menuRingID();
        const QJsonObject facts = app::LayoutReport::ownFacts(*window);
        EXPECT_EQ(facts.value("detail_axis").toObject().isEmpty(), !c.oneSelected);
        EXPECT_EQ(facts.value("detail_latest").toObject().isEmpty(), !c.oneSelected);
        // The hit text is required to be empty when no single to-do is meant; for one selected
        // to-do this test makes no demand on it.
        if (!c.oneSelected) {
            EXPECT_EQ(facts.value("detail_check_hit").toString(), QString());
        }
        const QJsonArray menu = facts.value("row_menu").toArray();
        // Unlike the detail facts, the row menu is also filled for two selected to-dos; it is
        // empty only when nothing is selected.
        EXPECT_EQ(menu.isEmpty(), c.selected.isEmpty()) << "no selected to-do, no row menu";
        if (!c.selected.isEmpty()) {
            EXPECT_TRUE(menu.contains(QJsonValue("Star")));
            EXPECT_FALSE(menu.contains(QJsonValue(QString()))) << "separators are left out";
        }
        EXPECT_EQ(model->selectedTaskIDs(), c.selected) << "the report leaves the selection";
        EXPECT_EQ(window->tasks()->menuRingID(), ring) << "and the ring";
        // These two keys keep their JSON type in all three cases, so a reader of the report need
        // not handle a null.
        EXPECT_TRUE(facts.value("detail_writing").isObject());
        EXPECT_TRUE(facts.value("comment_box_height").isDouble());
    }
}

TEST_F(LayoutReportTest, TheSortMenuMarksTheCurrentOrderAndLeavesOutWhatValidationHides)
{
    auto window = shownOn(groceries);
    struct Case {
        const char* name;
        QString list;
        const char* sort; // null: never stored
        QJsonArray shown;
    };
    // The order of the cases matters: the model lives through the loop, and the second case stores
    // a sort for Groceries that the first must not see. The check mark then moves from Shared
    // Order to alpha. The inbox offers Manual Order in place of both Shared Order and manual.
    const Case cases[] = {
        {"a list", groceries, nullptr, {"Shared Order ✓", "alpha", "recent", "manual"}},
        {"a list sorted by title", groceries, "alpha", {"Shared Order", "alpha ✓", "recent", "manual"}},
        {"the inbox, in its own order", inbox, nullptr, {"Manual Order ✓", "alpha", "recent"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.sort) {
            model->engine().order().setSort(c.list, QString::fromUtf8(c.sort));
        }
        model->setSelection(app::Selection::list(c.list));
        drainEvents();
        EXPECT_EQ(app::LayoutReport::ownFacts(*window).value("sort_menu").toArray(), c.shown);
    }
}

TEST_F(LayoutReportTest, WindowsOfOneTitleAreDarkOnlyWhenAllOfThemAre)
{
    auto window = shownOn(groceries);
    QWidget light;
    QWidget dark;
    QWidget darkToo;
    // Two windows share the title Twins, one light and one dark, and a single dark one is called
    // Alone. Facts are keyed by title, so one value has to speak for both twins.
    for (QWidget* twin : {&light, &dark, &darkToo}) {
        twin->setWindowTitle(twin == &light || twin == &dark ? QStringLiteral("Twins") : QStringLiteral("Alone"));
        twin->resize(100, 80);
    }
    for (QWidget* darkened : {&dark, &darkToo}) {
        QPalette palette = darkened->palette();
        palette.setColor(QPalette::Window, QColor(30, 30, 30));
        darkened->setPalette(palette);
    }
    for (QWidget* twin : {&light, &dark, &darkToo}) {
        twin->show();
    }
    drainEvents();
    const QJsonObject looks = app::LayoutReport::ownFacts(*window).value("windows_dark").toObject();
    EXPECT_EQ(looks.value("Twins"), QJsonValue(false));
    EXPECT_EQ(looks.value("Alone"), QJsonValue(true));
    // With the light twin hidden, the dark one alone decides, and the value for Twins turns from
    // false to true.
    light.hide();
    drainEvents();
    EXPECT_EQ(app::LayoutReport::ownFacts(*window).value("windows_dark").toObject().value("Twins"), QJsonValue(true))
        << "a hidden window is not looked at";
}

TEST_F(LayoutReportTest, TheAnimationFlagFollowsTheActiveWindowOrTheWatchedMotion)
{
    auto window = shownOn(groceries);
    struct Case {
        bool active;
        bool watched;
        bool animates;
    };
    // Either condition is enough: an inactive window with watched motion animates, and so does an
    // active window without it. Only with neither is the flag false.
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.active) + "/" + std::to_string(c.watched));
        if (c.active) {
            window->window()->activateWindow();
            // activateWindow() is a request to the window system, so Qt's own notion of the active
            // window is also set directly and does not depend on the platform granting it.
            QApplication::setActiveWindow(window->window());
        } else {
            QApplication::setActiveWindow(nullptr);
        }
        app::motionWatched = c.watched;
        drainEvents();
        EXPECT_EQ(app::LayoutReport::ownFacts(*window).value("animates"), QJsonValue(c.animates));
    }
    // The flag is global and would carry over into later tests. The loop uses expectations that do
    // not stop the test, so this line is reached even when a case fails.
    app::motionWatched = false;
}

TEST_F(LayoutReportTest, WithoutASettingsWindowItsKeysAreEmptyAndTheClipboardIsRedacted)
{
    auto window = shownOn(groceries);
    struct Case {
        const char* clipboard;
        const char* reported;
    };
    // The first two cases mark the limit: an unbroken run of 20 letters is replaced and one of 19
    // is kept. In the third, the word after `--token` has just 11 characters and is replaced all
    // the same, with the rest of the command left readable.
    const Case cases[] = {
        {"abcdefghijklmnopqrst", "<token>"},
        {"abcdefghijklmnopqrs", "abcdefghijklmnopqrs"},
        {"tf mcp --token sk_live-123 --verbose", "tf mcp --token <token> --verbose"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        app::ProgramPasteboard::shared().setText(QString::fromUtf8(c.clipboard));
        const QJsonObject facts = app::LayoutReport::ownFacts(*window);
        EXPECT_EQ(facts.value("clipboard").toString(), QString::fromUtf8(c.reported));
        EXPECT_EQ(facts.value("theme_cards_ringed").toArray(), QJsonArray());
        EXPECT_EQ(facts.value("theme_cards_in_view").toArray(), QJsonArray());
        EXPECT_EQ(facts.value("agents_pane").toObject(), QJsonObject());
        // Null says there is nothing to measure, which differs from false; a missing key would
        // compare as undefined and fail here.
        EXPECT_EQ(facts.value("settings_fits"), QJsonValue(QJsonValue::Null));
        EXPECT_EQ(facts.value("settings_misaligned").toArray(), QJsonArray());
        EXPECT_EQ(facts.value("command_bar").toObject(), (QJsonObject{{"open", false}}));
        EXPECT_EQ(facts.value("due_popover").toObject(), (QJsonObject{{"open", false}}));
        // All three keys are present with null values, so the object keeps its shape when there is
        // no diagnostic.
        EXPECT_EQ(facts.value("diagnostic").toObject(),
            (QJsonObject{{"text", QJsonValue::Null}, {"code", QJsonValue::Null}, {"problem", QJsonValue::Null}}));
    }
}

TEST_F(LayoutReportTest, TheSidebarNamesItsTopLevelItsRowsAndTheirIconsTheFirstOfATitleWinning)
{
    addList(*model, QStringLiteral("🍎 Fruit"));
    addList(*model, QStringLiteral("Groceries"));
    auto window = shownOn(groceries);
    const QJsonObject facts = app::LayoutReport::ownFacts(*window);
    const QJsonArray rows = facts.value("sidebar_rows").toArray();
    // `sidebar_rows` is a list and keeps both rows of one title, while `sidebar_icons` is an
    // object and has room for one entry per title.
    EXPECT_EQ(rows.toVariantList().count(QStringLiteral("Groceries")), 2) << "both lists of one title have a row";
    EXPECT_TRUE(rows.contains(QJsonValue("Inbox")));
    const QJsonObject icons = facts.value("sidebar_icons").toObject();
    EXPECT_EQ(icons.value("Inbox").toString(), QStringLiteral("tray"));
    bool fruitShown = false;
    // Searched by value, so the test does not depend on how the report spells the key of a list
    // whose title starts with an emoji.
    for (auto it = icons.constBegin(); it != icons.constEnd(); ++it) {
        fruitShown = fruitShown || it.value().toString() == QStringLiteral("🍎");
    }
    EXPECT_TRUE(fruitShown) << "a list's leading emoji is its icon";
    EXPECT_FALSE(icons.value("Groceries").toString().isEmpty());
    EXPECT_FALSE(facts.value("sidebar").toArray().isEmpty());
}

TEST_F(LayoutReportTest, EachToDoWindowSaysWhetherItsTitleIsHidden)
{
    const QString milk = putTask(groceries, QStringLiteral("Milk"));
    auto window = shownOn(groceries);
    // The main window is already shown and adds no entry, so the array speaks of to-do windows
    // alone.
    EXPECT_EQ(app::LayoutReport::ownFacts(*window).value("detail_window_titles_hidden").toArray(), QJsonArray());
    app::DetailWindowController own(*model, milk);
    own.showWindow();
    drainEvents();
    EXPECT_EQ(app::LayoutReport::ownFacts(*window).value("detail_window_titles_hidden").toArray(), QJsonArray({false}))
        << "a framed window shows its title in the desktop's title bar";
}

TEST_F(LayoutReportTest, AReportThatCannotBeWrittenLeavesNothingBehind)
{
    auto window = makeWindow(*model);
    QTemporaryDir dir;
    // The folder `missing` is never created, so the file cannot be opened. The call must return
    // normally and must not create the folder and file itself.
    const QString path = dir.filePath(QStringLiteral("missing/report.json"));
    app::writeLayoutReport(*window, path);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace tf::testing
