#include "app/shell/AppModel.h"

#include "app/detail/card/TaskDetailViewController.h"
#include "core/store/Store.h"
#include "testing/app/MainWindowFixture.h"
#include "testing/app/WidgetPixels.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tf::testing {
namespace {

using sql::Handle;

// A window showing a list of two to-dos, the first open in the detail, as
// the server last sent them.
class AppModelRevisionsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        model = primary();
        seed();
        window = makeWindow(*model);
        window->showWindow();
        model->setSelection(app::Selection::list(qs("l1")));
        model->setSelectedTaskIDs({qs("t1")});
        drainEvents();
    }

    void TearDown() override
    {
        window.reset();
        model.reset();
    }

    void seed()
    {
        server([](Handle& h) {
            Store::saveRow(makeList(qs("l1")), h);
            Store::saveRow(makeTask(qs("t1"), qs("l1")), h);
            Store::saveRow(makeTask(qs("t2"), qs("l1")), h);
        });
    }

    void server(const std::function<void(Handle&)>& write)
    {
        model->store().writeFromServer(write);
        drainEvents();
    }

    // The server's answer to a push: the to-do as sent, newer.
    static void answer(Handle& h, const char* id, std::int64_t revision)
    {
        TaskRecord t = makeTask(qs(id), qs("l1"), revision);
        t.updatedAt = qs("2024-03-04T12:00:41Z");
        Store::saveRow(t, h);
    }

    std::unique_ptr<app::AppModel> model;
    std::unique_ptr<app::MainWindowController> window;
};

// However a turn's post is answered, the window draws what a full read of
// the store draws; only a turn that moved nothing shown skips the panes.
TEST_F(AppModelRevisionsTest, ATurnThatOnlyMovedRevisionsDrawsAsAFullRead)
{
    struct Case {
        const char* name;
        std::function<void(Handle&)> write;
        bool skipped;
    };
    const std::vector<Case> cases{
        {"an answer giving the copy back", [](Handle& h) { answer(h, "t1", 6); }, true},
        {"the list's and the to-do's revisions",
            [](Handle& h) {
                answer(h, "t1", 6);
                Store::setRevision(EntityType::list, qs("l1"), 9, h);
            },
            true},
        {"a new title",
            [](Handle& h) {
                TaskRecord t = makeTask(qs("t1"), qs("l1"), 6);
                t.title = qs("Retitled by the server");
                Store::saveRow(t, h);
            },
            false},
        {"one moved, the other starred",
            [](Handle& h) {
                answer(h, "t1", 6);
                TaskRecord t = makeTask(qs("t2"), qs("l1"), 6);
                t.starred = true;
                Store::saveRow(t, h);
            },
            false},
        {"the list renamed",
            [](Handle& h) {
                ListRecord l = makeList(qs("l1"), 9);
                l.title = qs("Renamed");
                Store::saveRow(l, h);
            },
            false},
        {"a copy marked for a fresh read", [](Handle& h) { Store::setRevision(EntityType::task, qs("t1"), -1, h); },
            false},
        {"the other to-do deleted", [](Handle& h) { Store::deleteRow(EntityType::task, qs("t2"), h); }, false},
    };
    for (const Case& c : cases) {
        seed();
        ModelSignals heard(*model);
        server(c.write);
        EXPECT_EQ(heard.storeChanges, c.skipped ? 0 : 1) << c.name;
        EXPECT_EQ(heard.revisionMoves, c.skipped ? 1 : 0) << c.name;
        const QImage answered = drawn(*window->window());
        const std::optional<TaskRecord> shown = window->detail()->task();
        model->noteStoreChange();
        drainEvents();
        EXPECT_EQ(answered, drawn(*window->window())) << c.name << ": as a full read draws it";
        ASSERT_TRUE(shown.has_value()) << c.name;
        EXPECT_EQ(shown->title, window->detail()->task()->title) << c.name;
    }
}

// A post is compared with what the panes read after the last one that named
// its records: an answer beside a new record, one after a change too long
// to compare, or one beside a post asked for bare reads.
TEST_F(AppModelRevisionsTest, AnAnswerWithoutCopiesOrBesideABarePostStillReads)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void(Handle&)> beside;
        bool bare;
    };
    const std::vector<Case> cases{
        {"beside a to-do new to the store", [] {},
            [](Handle& h) { Store::saveRow(makeTask(qs("t3"), qs("l1")), h); }, false},
        {"after a change too long to compare",
            [&] {
                server([](Handle& h) {
                    Store::saveRow(makeTask(qs("t1"), qs("l1")), h);
                    for (int i = 0; i < app::AppModel::mostComparedRecords; ++i) {
                        Store::saveRow(makeTask(QStringLiteral("many-%1").arg(i), qs("l1")), h);
                    }
                });
            },
            [](Handle&) {}, false},
        {"beside a bare post", [] {}, [](Handle&) {}, true},
    };
    for (const Case& c : cases) {
        seed();
        c.before();
        ModelSignals heard(*model);
        model->store().writeFromServer([&](Handle& h) {
            answer(h, "t1", 7);
            c.beside(h);
        });
        if (c.bare) {
            model->noteStoreChange();
        }
        drainEvents();
        EXPECT_EQ(heard.storeChanges, 1) << c.name;
        EXPECT_EQ(heard.revisionMoves, 0) << c.name;
    }
}

} // namespace
} // namespace tf::testing
