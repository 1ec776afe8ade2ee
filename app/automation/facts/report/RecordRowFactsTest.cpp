/*
 * Checks the facts worked out from a row's content against those read from a real cell, and checks
 * that no answer is given where only a view can tell. The fixture keeps one model, one list and
 * one reused row view; each case makes a to-do through the engine, changes its content and puts it
 * through both ways. A second test holds the title check against a real text document. The last
 * fills a window's table and compares the whole report with facts read from a view for every to-do
 * row.
 */
#include "app/automation/facts/report/RecordRowFacts.h"

#include "app/automation/facts/report/MadeRowViews.h"
#include "app/automation/facts/report/TaskTableFacts.h"
#include "app/shell/AppModel.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/tasks/cells/TaskRowView.h"
#include "app/tasks/cells/TaskTitleLabel.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/tasks/list/TaskTableView.h"
#include "app/window/MainWindowController.h"
#include "core/present/TaskRowContent.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "core/sync/TaskEdits.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/store/RecordMakers.h"

#include <QFontMetricsF>
#include <QJsonDocument>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tf::testing {
namespace {

// Used for failure messages only; the comparisons are made on the structs themselves.
std::string text(const app::TaskRowFacts& facts)
{
    return QJsonDocument(facts.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

// One view made as the report makes them, reused for every row, beside
// the facts worked out from the row's content alone.
class RecordRowFactsTest : public MainWindowFixture {
protected:
    std::unique_ptr<app::AppModel> model;
    // Declared after the model it is made with, so it is destroyed before it.
    std::unique_ptr<app::TaskRowView> view;
    QString list;

    void SetUp() override
    {
        zone = QString();
        automation = true;
        model = primary();
        list = addList(*model, QStringLiteral("Groceries"));
        view = std::make_unique<app::TaskRowView>(*model);
        // Set ahead of show(), so the view goes through showing and layout without appearing on
        // the screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        // The two people take the two ways through assignee(): Bo has no avatar key and gives
        // "initials", Pia has one and gives no answer. The "u-gone" of a later case is left out of
        // the store on purpose.
        model->store().write([&](sql::Handle& h) {
            UserRecord bo = makeUser(QStringLiteral("u-bo"));
            bo.name = QStringLiteral("Bo");
            RowCoding::insert(h, bo);
            UserRecord pictured = makeUser(QStringLiteral("u-pic"));
            pictured.name = QStringLiteral("Pia");
            pictured.avatarKey = QStringLiteral("avatars/pia.png");
            RowCoding::insert(h, pictured);
        });
    }

    TaskRowContent stored(const QString& title, bool completedSince = false)
    {
        TaskRowContent content;
        content.task = model->engine().tasks().createTask(list, title, {});
        // Completed after the row was made: the row shows it open.
        if (completedSince) {
            // The content keeps the copy made before this call, so its task still reads as open
            // while the store has it completed. The "completed" fact has to come from the store to
            // match.
            model->engine().tasks().completeTask(content.task.id, true);
        }
        // A fixed day keeps the due texts the same whenever the test runs. Without showsDue no due
        // text is worked out at all, so it is on unless a case turns it off.
        content.today = QStringLiteral("2024-03-04");
        content.state.showsDue = true;
        return content;
    }

    // The width of a cell whose title has just its own measure of room.
    int titleRoomFor(const QString& title) const
    {
        const QFontMetricsF metrics(app::TaskCell::titleFont(model->palette()));
        const int measure = static_cast<int>(std::ceil(metrics.horizontalAdvance(title)));
        // What the cell takes beside a title is 600 less the room left at 600. If a title measures
        // 120 and the room at 600 is 500, the cell is 120 + 600 - 500 = 220 wide. The measure is
        // rounded up so that the room is not a fraction short.
        return measure + 600 - app::TaskCell::titleRoom(600, {});
    }

    // The slow way: the cell is laid out at the width and its facts are read back. One view serves
    // every case, so anything configure() left over from the case before would show up as a
    // difference.
    app::TaskRowFacts viewed(const TaskRowContent& content, int width, int index, bool hidden)
    {
        view->resize(width, 46);
        view->cell()->configure(content);
        return app::TaskTableFacts::cellFacts(*view->cell(), index, hidden, *model);
    }
};

TEST_F(RecordRowFactsTest, FactsFromTheContentAreTheMadeViewsOrThereAreNone)
{
    // Its two tags make the width matter. With the "#" signs removed it has no tags, titleFits()
    // is not asked, and even a cell 300 wide is answered from the content.
    const QString longTitle = QStringLiteral("Plan the whole spring garden with #seeds, #tools and a long list of chores");
    struct Case {
        const char* what;
        QString title;
        std::function<void(TaskRowContent&)> change;
        // The cell's width; below 100, the title's measure and the room
        // beside it, plus this.
        int width;
        // Whether the content alone answers.
        bool answers;
    };
    const auto none = [](TaskRowContent&) {};
    // Checked and struck but not completing: the strike is settled, so the content can answer.
    const auto struck = [](TaskRowContent& c) { c.state.checked = c.state.struck = true; };
    // The cases without an answer cover a strike under way, a possible picture, a title that reads
    // back differently, and tags whose title cannot be shown to fit. Three billion links are more
    // than an int holds, so linkChip() gives -1, which the view's chip has to read back as well.
    const Case cases[] = {
        {"a plain title", "Milk", none, 600, true},
        {"tags that fit", "Buy #milk and #eggs", none, 600, true},
        {"tags on a struck title", "Old #done", struck, 600, true},
        {"a struck title being ticked", "Ticking #now", [](TaskRowContent& c) {
             c.state.checked = c.state.completing = c.state.struck = true;
         }, 600, false},
        {"a tick waiting, not struck yet", "Soon #done", [](TaskRowContent& c) {
             // Completing without struck is answered: the title is still drawn plain, so its tag
             // goes through titleFits() like that of an open row.
             c.state.checked = c.state.completing = true;
         }, 600, true},
        {"due today with a tag", "Call #home", [](TaskRowContent& c) { c.task.dueDate = c.today; }, 600, true},
        {"due today, repeating", "Call #mum", [](TaskRowContent& c) {
             c.task.dueDate = c.today;
             c.task.recurrenceType = QStringLiteral("weekly");
         }, 600, true},
        {"due in the list's own day", "Call #dad", [](TaskRowContent& c) {
             c.task.dueDate = c.today;
             c.listDay = c.today;
         }, 600, true},
        {"overdue", "Pay", [](TaskRowContent& c) { c.task.dueDate = QStringLiteral("2024-02-01"); }, 600, true},
        {"repeating, due in the list's own day", "Water #plants", [](TaskRowContent& c) {
             c.task.dueDate = c.today;
             c.task.recurrenceType = QStringLiteral("daily");
             c.listDay = c.today;
         }, 600, true},
        {"due hidden by the row", "Quiet", [](TaskRowContent& c) {
             // The date is set, yet neither a due text nor a "date: " accessory may appear.
             c.task.dueDate = c.today;
             c.state.showsDue = false;
         }, 600, true},
        {"a link chip", "Read", [](TaskRowContent& c) { c.links = 3; }, 600, true},
        {"a link count past an int", "Read more", [](TaskRowContent& c) { c.links = 3'000'000'000LL; }, 600, true},
        {"every count, no tags", "Busy", [](TaskRowContent& c) {
             // Without tags the width is not checked, so the counts do not stand in the way. The
             // accessories come out as subtasks, links, comments, the date and the assignee.
             c.subtasksDone = 1, c.subtasksTotal = 4, c.comments = 2, c.unreadComments = 1, c.links = 1;
             c.task.dueDate = QStringLiteral("2024-03-09");
             c.task.assigneeID = QStringLiteral("u-bo");
         }, 600, true},
        {"counts beside tags", "Busy #work", [](TaskRowContent& c) { c.subtasksTotal = 2; }, 600, false},
        {"a person's initials", "Ask #bo", [](TaskRowContent& c) { c.task.assigneeID = QStringLiteral("u-bo"); },
            600, true},
        {"a person not stored", "Ask someone", [](TaskRowContent& c) { c.task.assigneeID = QStringLiteral("u-gone"); },
            600, true},
        {"a person who may have a picture", "Ask Pia", [](TaskRowContent& c) {
             c.task.assigneeID = QStringLiteral("u-pic");
         }, 600, false},
        {"an agent at work", "Summarise #notes", [](TaskRowContent& c) {
             // The agent is looked at before the store, so the face is "agent" although the
             // assignee is a stored person.
             c.task.assigneeID = QStringLiteral("u-bo");
             c.agent = AgentFace{AgentColor::violet, AgentWorkStatus::working, QStringLiteral("Scribe"), std::nullopt};
         }, 600, true},
        {"an agent without a status or an assignee", "Queue", [](TaskRowContent& c) {
             // With no assignee the face stays empty, while the agent's label is still reported
             // and its status is an empty text.
             c.agent = AgentFace{AgentColor::violet, std::nullopt, QStringLiteral("Scribe"), std::nullopt};
         }, 600, true},
        {"tags in a narrow cell", "Buy #milk and #eggs", none, 200, false},
        {"tags with room to spare", "Buy #milk and #eggs", none, 6, true},
        {"tags with almost room enough", "Buy #milk and #eggs", none, -3, false},
        {"tags past the room", longTitle, none, 420, false},
        {"a long title without tags", longTitle, [](TaskRowContent& c) {
             c.task.title.remove(QLatin1Char('#'));
         }, 300, true},
        {"a no-break space", "Tea\u00A0time", none, 600, false},
        {"a line break", "Two\nlines", none, 600, false},
        {"a tab beside tags", "Tab\t#here", none, 600, false},
        {"a tab without tags", "Tab\there", none, 600, true},
        {"an empty struck title", "", struck, 600, true},
        {"stored as completed, shown open", "Done elsewhere", none, 600, true},
    };
    // One instance serves every case, so its cached due texts carry over. Cases due on the same
    // day are told apart by the list day and the repeat flag in the key.
    const app::RecordRowFacts fromContent(*model);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Goes by the opening words of the case's description, so rewording that description would
        // leave the to-do open in the store.
        const bool completed = QByteArray(c.what).startsWith("stored as completed");
        TaskRowContent content = stored(c.title, completed);
        // Comes before the width, which is measured from the title as the case leaves it.
        c.change(content);
        // A case of 6 gives the title 6 pixels past its measure, more than the slack of 4 that
        // titleFits() asks for; one of -3 leaves it short of its own measure.
        const int width = c.width >= 100 ? c.width : titleRoomFor(content.task.title) + c.width;
        // Alternates, so that both values of the flag are compared along the cases.
        const bool hidden = index % 2 == 1;
        const std::optional<app::TaskRowFacts> fast = fromContent.of(content, index, hidden, width);
        const app::TaskRowFacts made = viewed(content, width, index, hidden);
        EXPECT_EQ(fast.has_value(), c.answers) << text(made);
        if (fast) {
            EXPECT_EQ(*fast, made) << text(*fast) << "\n" << text(made);
        }
        ++index;
    }
}

TEST_F(RecordRowFactsTest, TheTitleReadsBackAsItselfUnlessTheTextEngineTurnsItIntoAnother)
{
    struct Case {
        QString title;
        bool same;
    };
    // The tab is below the space and is looked up, but it is not among the altered characters. The
    // accented letter and the emoji are past the no-break space and pass the same lookup.
    const Case cases[] = {{QStringLiteral("Plain"), true}, {QStringLiteral("café 😀 #tag"), true},
        {QString(), true}, {QStringLiteral("tab\there"), true}, {QStringLiteral("a\r\nb"), false},
        {QStringLiteral("nb\u00A0sp"), false}, {QStringLiteral("line\u2028sep"), false},
        {QStringLiteral("para\u2029sep"), false}, {QStringLiteral("x\uFDD0"), false}};
    QTextDocument document;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QTextCursor all(&document);
        // Selecting everything makes the insertion replace the text of the case before, also when
        // the new title is empty.
        all.select(QTextCursor::Document);
        all.insertText(c.title);
        // Ties the table to what Qt does, and the next check ties readsBackAsIs() to the table.
        // Should the text engine start altering other characters, this one fails first.
        EXPECT_EQ(document.toPlainText() == c.title, c.same) << "the engine's own reading";
        EXPECT_EQ(app::RecordRowFacts::readsBackAsIs(c.title), c.same);
    }
}

TEST_F(RecordRowFactsTest, TheTablesRowsAreThoseItsViewsShowTheLastOfATitleWinning)
{
    TaskEdits& tasks = model->engine().tasks();
    for (int i = 0; i < 50; ++i) {
        // Of the 50 to-dos the eight at 0, 7 and so on to 49 share one title, which leaves 43
        // different titles.
        const QString title = i % 7 == 0 ? QStringLiteral("Twice #again") : QStringLiteral("To-do %1 #n%2").arg(i).arg(i % 3);
        TaskEdits::NewTask options;
        if (i % 5 == 0) {
            // The remainder keeps the day between 1 and 28, and it is padded to two digits: 5
            // gives 2024-03-06, 45 gives 2024-03-18.
            options.dueDate = QStringLiteral("2024-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        }
        const QString id = tasks.createTask(list, title, options).id;
        if (i % 11 == 0) {
            tasks.completeTask(id, true);
        }
    }
    auto window = makeWindow(*model);
    window->showWindow();
    model->setSelection(app::Selection::list(list));
    drainEvents();
    window->tasks()->toggleShowCompleted();
    drainEvents();
    app::TaskListViewController& pane = *window->tasks();
    app::TaskTableView& table = *pane.table();
    // Rows near the end, far from the live ones: one selected, one hidden.
    const auto rowOf = [&](const QString& title) {
        const std::vector<app::TaskListRow>& drawn = pane.drawnRows();
        // Gives the first row with the title, passing over rows without content. A title not found
        // gives -1, which the checks on the row numbers below catch.
        for (std::size_t row = 0; row < drawn.size(); ++row) {
            if (drawn[row].content() && drawn[row].content()->task.title == title) {
                return static_cast<int>(row);
            }
        }
        return -1;
    };
    const int selected = rowOf(QStringLiteral("To-do 2 #n2"));
    const int hidden = rowOf(QStringLiteral("To-do 1 #n1"));
    ASSERT_GT(selected, 30);
    ASSERT_GT(hidden, 30);
    model->setSelectedTaskIDs({pane.drawnRows().at(static_cast<std::size_t>(selected)).content()->task.id});
    table.hideRows({hidden});
    drainEvents();
    // Without a widget, the hidden row's facts cannot be read from a live view.
    ASSERT_EQ(table.widgetForRow(hidden), nullptr);
    ASSERT_LT(table.liveRows().size(), std::size_t(40)) << "most rows have no view of their own";

    // Every row read from a view, in order, the later of a title replacing the earlier.
    app::RowFactsByTitle expected;
    app::MadeRowViews views(table);
    for (int row = 0; row < table.numberOfRows(); ++row) {
        // Rows of other kinds have no to-do facts and are left out, but they still count in the
        // row numbers.
        if (pane.drawnRows().at(static_cast<std::size_t>(row)).kind() != app::TaskListRow::Kind::task) {
            continue;
        }
        auto* card = qobject_cast<app::TaskRowView*>(views.view(row));
        ASSERT_NE(card, nullptr);
        // Keyed by the text the view reads back, not the stored title. Overwriting leaves "Twice
        // #again" with the facts of its last row, index included.
        expected.insert_or_assign(card->cell()->title()->document().toPlainText(),
            app::TaskTableFacts::cellFacts(*card->cell(), row, table.hiddenRows().count(row) > 0, *model));
    }
    const app::RowFactsByTitle rows = app::TaskTableFacts::of(pane).rows;
    // Catches titles the report has too many of; the loop catches those missing or different.
    EXPECT_EQ(rows.size(), expected.size());
    for (const auto& [title, facts] : expected) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(rows.count(title));
        EXPECT_EQ(rows.at(title), facts) << text(rows.at(title)) << "\n" << text(facts);
    }
}

} // namespace
} // namespace tf::testing
