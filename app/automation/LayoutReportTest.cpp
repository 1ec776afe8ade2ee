/*
 * Checks the layout report, and the two functions that pick a list and a to-do by name, against a
 * model and window from MainWindowFixture. SetUp() makes the model with two lists and empties the
 * records the whole process shares. The large test sets up model state and records by hand, writes
 * the report over an old file, reads it back and compares it key by key. A last test gives a path
 * that cannot be opened.
 */
#include "app/automation/LayoutReport.h"

#include "app/automation/RunRecords.h"
#include "app/automation/SnapshotMode.h"
#include "app/shell/ConfirmationScriptTesting.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/signin/SignInSteps.h"
#include "core/sync/TaskEdits.h"
#include "kit/actions/SplitController.h"
#include "kit/desktop/AppPasteboard.h"
#include "testing/app/MainWindowFixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using app::SnapshotMode::applySelection;
using app::SnapshotMode::applyTask;

// inbox and groceries hold the ids of the model's two lists. A window is not made here; the tests
// that need one make it once their tasks exist or when they are ready to write.
class LayoutReportTest : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    QString inbox;
    QString groceries;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        inbox = addInbox(*model);
        groceries = addList(*model, QStringLiteral("Groceries"));
        // These records outlive a test, so without the clearing an earlier test's entries would
        // show up in the exact comparisons below.
        app::RunRecords::clearForTest();
        app::ConfirmationScriptTesting::clearLog();
        app::signInSteps().clear();
        app::ProgramPasteboard::useMemory();
    }

    // Returns the new task's id, which the selection and completion calls take. The star is set at
    // creation, not by a later edit.
    QString putTask(const QString& list, const QString& title, bool starred = false)
    {
        TaskEdits::NewTask options;
        options.starred = starred;
        return model->engine().tasks().createTask(list, title, options).id;
    }

    // Changes the stored record directly instead of going through the engine's edits. The id must
    // belong to an existing task, as the lookup is dereferenced without a check.
    void makePage(const QString& id)
    {
        TaskRecord task = *model->task(id);
        task.setKind(TaskRecord::Kind::page);
        model->store().write([&](sql::Handle& h) { RowCoding::update(h, task); });
    }
};

TEST_F(LayoutReportTest, TheStagesSelectSmartListsBeforeTitlesAndToDosAmongTheOpenOnes)
{
    // Its title equals the name of a smart list, so the first selection below shows which of the
    // two wins.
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
    EXPECT_EQ(model->selection(), app::Selection::list(groceries)) << "unchanged";

    EXPECT_FALSE(applyTask(*model, QStringLiteral("Old"))) << "completed to-dos are not looked at";
    // Titles are compared with their case: milk does not find Milk.
    EXPECT_FALSE(applyTask(*model, QStringLiteral("milk")));
    // The two failed tries must not have selected anything.
    EXPECT_TRUE(model->selectedTaskIDs().isEmpty());
    EXPECT_TRUE(applyTask(*model, QStringLiteral("Milk")));
    EXPECT_EQ(model->selectedTaskIDs(), QStringList{milk});
}

TEST_F(LayoutReportTest, TheReportHoldsThisRunsFactsSortedAtEveryLevel)
{
    const QString milk = putTask(groceries, QStringLiteral("Milk"), true);
    const QString bread = putTask(groceries, QStringLiteral("Bread"));
    const QString notes = putTask(groceries, QStringLiteral("Notes"), true);
    // A second Bread, this one starred. In the starred list the title must appear once, from this
    // task, while kinds has room for only one entry under it.
    putTask(groceries, QStringLiteral("Bread"), true);
    // One page among the to-dos, so that kinds holds two different values.
    makePage(notes);
    auto window = makeWindow(*model);
    window->showWindow();
    // Each change puts the place being left on the back stack: Groceries ends as the current one,
    // with Starred last on the stack and the inbox before it.
    model->setSelection(app::Selection::list(inbox));
    model->setSelection(app::Selection::smart(SmartList::Starred));
    model->setSelection(app::Selection::list(groceries));
    model->setSelectedTaskIDs({bread, milk});
    app::RunRecords::unhandledSteps() << QStringLiteral("Paste");
    app::RunRecords::unsettledSteps() << QStringLiteral("syncing unsent:true deferred:0");
    app::signInSteps().append({{QStringLiteral("step"), QStringLiteral("email")},
        {QStringLiteral("field"), QStringLiteral("a@b.org")}, {QStringLiteral("pressed"), QStringLiteral("Continue")}});
    // 26 characters, all of the sort a token may hold and more than the 20 needed, so the whole
    // text is redacted.
    app::ProgramPasteboard::shared().setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    app::RunRecords::menus().insert(QStringLiteral("row:Milk"), {QStringLiteral("Complete"), QStringLiteral("Star")});
    // The second ring is empty on purpose: it must come out as an empty array, not vanish.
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
    // If the writer did not truncate, any of these bytes left after the new text would make the
    // parse below fail.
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

    // In sorted order, because the list is compared with the order in the file as well as with the
    // parsed keys.
    const QStringList keys = {"activity_rows_seen", "activity_window",
        "alerts_or_sheets", "alerts_or_sheets_seen", "animates", "back_stack", "can_go_back",
        "can_go_forward", "clipboard", "comment_links_clicked", "comment_menus", "confirmed", "detail_open",
        "dialogs", "kinds", "menu_rings", "menus", "palette_dark", "pointers", "quick_capture",
        "quick_capture_open_after", "report_menu", "rows_seen", "selected", "selection",
        "settings_switched_at_once", "sidebar_menu", "sign_in_steps", "starred", "title_ink", "unhandled_steps",
        "unsettled_steps", "widths"};
    // The parsed object sorts its keys itself, so this proves which keys there are but not how the
    // file orders them.
    EXPECT_EQ(report.keys(), keys);
    // The file itself lists them in that order, nested objects too.
    QStringList written;
    // Exactly four spaces before the quote is the indent of the top level; nested keys sit deeper
    // and do not match. The multiline option lets the caret match at the start of each line.
    const QRegularExpression topKey(QStringLiteral("^    \"([a-z_]+)\":"), QRegularExpression::MultilineOption);
    for (auto it = topKey.globalMatch(QString::fromUtf8(text)); it.hasNext();) {
        written << it.next().captured(1);
    }
    EXPECT_EQ(written, keys);
    // These two lie inside kinds, so their order in the raw text shows that nested objects are
    // sorted too. A missing one gives -1 and fails the check below.
    const qsizetype breadAt = text.indexOf("\"Bread\": \"todo\"");
    const qsizetype notesAt = text.indexOf("\"Notes\": \"page\"");
    EXPECT_TRUE(breadAt > 0 && notesAt > breadAt) << text.toStdString();

    EXPECT_EQ(report.value("selection").toString(), QStringLiteral("Groceries"));
    EXPECT_EQ(report.value("selected").toArray(), QJsonArray({"Bread", "Milk"}));
    QStringList starred;
    for (const QJsonValue& title : report.value("starred").toArray()) {
        starred << title.toString();
    }
    // Sorted first, so the test does not depend on the order in which the list shows its tasks.
    starred.sort();
    EXPECT_EQ(starred, (QStringList{"Bread", "Milk", "Notes"})) << "the starred Bread, not the other";
    EXPECT_EQ(report.value("kinds").toObject(),
        (QJsonObject{{"Bread", "todo"}, {"Milk", "todo"}, {"Notes", "page"}}));
    EXPECT_TRUE(report.value("can_go_back").toBool());
    EXPECT_FALSE(report.value("can_go_forward").toBool());
    const QJsonArray back = report.value("back_stack").toArray();
    // A lower bound, with the entries counted from the end, since the model's selection before the
    // first change may have left an entry of its own.
    ASSERT_GE(back.size(), 2);
    // The 0 is the number of to-dos selected when the place was left; none were selected until
    // Groceries was shown.
    EXPECT_EQ(back.at(back.size() - 1).toString(), QStringLiteral("smart(starred) 0"));
    EXPECT_EQ(back.at(back.size() - 2).toString(), QStringLiteral("list(\"") + inbox + QStringLiteral("\") 0"));
    EXPECT_EQ(report.value("unhandled_steps").toArray(), QJsonArray({"Paste"}));
    EXPECT_EQ(report.value("pointers").toArray(), QJsonArray({"arrow"}));
    EXPECT_EQ(report.value("widths").toArray(), QJsonArray({QJsonObject{{"card", 320.5}}}));
    EXPECT_EQ(report.value("title_ink").toArray(), QJsonArray()) << "an empty list before any titleInk";
    EXPECT_EQ(report.value("unsettled_steps").toArray(), QJsonArray({"syncing unsent:true deferred:0"}));
    EXPECT_EQ(report.value("sign_in_steps").toArray(),
        QJsonArray({QJsonObject{{"field", "a@b.org"}, {"pressed", "Continue"}, {"step", "email"}}}));
    EXPECT_EQ(report.value("clipboard").toString(), QStringLiteral("<token>"));
    // Two to-dos are selected here, so the value is only held against the split view; the fixed
    // expectation follows below with one selected.
    EXPECT_EQ(report.value("detail_open").toBool(), !window->split().isCollapsed(app::MainWindowController::detailPane));
    EXPECT_FALSE(report.value("palette_dark").toBool());
    // Whether the window is active depends on the desktop the test runs on, so only the type is
    // checked.
    EXPECT_TRUE(report.value("animates").isBool());
    EXPECT_EQ(report.value("menus").toObject(), (QJsonObject{{"row:Milk", QJsonArray({"Complete", "Star"})}}));
    EXPECT_EQ(report.value("menu_rings").toArray(), QJsonArray({QJsonArray({"Milk"}), QJsonArray()}));
    EXPECT_EQ(report.value("rows_seen").toArray(), QJsonArray({QJsonArray({"Milk", "- (hidden)"})}));
    EXPECT_EQ(report.value("sidebar_menu").toArray(), QJsonArray({"Rename…"}));
    EXPECT_EQ(report.value("settings_switched_at_once"), QJsonValue(false)) << "a recorded false is no null";
    EXPECT_EQ(report.value("confirmed").toArray(), QJsonArray());

    // From two selected to-dos to one, which is what opens the detail pane.
    model->setSelectedTaskIDs({milk});
    clock.advance(std::chrono::milliseconds(300));
    putSetting(*model, QStringLiteral("appearance"), QStringLiteral("dark"));
    // Taken straight from facts() on the same window: a report follows the state at the moment of
    // the call, not that of the first one.
    const QJsonObject later = app::LayoutReport::facts(*window);
    EXPECT_TRUE(later.value("detail_open").toBool()) << "one selected to-do opens the detail";
    EXPECT_TRUE(later.value("palette_dark").toBool());
}

// The folder named missing is never made inside the temporary one, so opening the file fails and
// the writer returns without a word.
TEST_F(LayoutReportTest, AReportThatCannotBeWrittenLeavesNothingBehind)
{
    auto window = makeWindow(*model);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing/report.json"));
    app::writeLayoutReport(*window, path);
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace tf::testing
