/*
 * Runs the same list of edits twice from an identical seed, once edit by edit and once through the
 * bulk calls, and compares the resulting store text and the error. The bulk side is called again
 * with whatever is left until the list is used up, so it is tried both as one big write and as
 * many small ones. A second test reads the count that a bulk delete reports and checks it against
 * the rows that are really gone.
 */
#include "core/sync/TaskEdits.h"

#include "core/model/values/EngineError.h"
#include "testing/sync/LocalEditFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace tf {
namespace {

using namespace std::chrono_literals;
using testing::makeList;
using testing::makeTask;

// Many to-dos edited at once must leave the rows, the queue and its order,
// the bases and the error exactly as the same edits made one by one do.
class TaskEditsMany : public testing::LocalEditFixture {
protected:
    // What a run leaves behind: the whole store as text, and the error that ended the run, or
    // nullopt when it got through.
    struct Outcome {
        QString state;
        std::optional<EngineError> error;
        bool operator==(const Outcome&) const = default;
    };
    using Single = std::function<void(TaskEdits&, const QString&)>;
    using Many = std::function<qsizetype(TaskEdits&, const QStringList&, std::chrono::microseconds)>;

    // Two lists: five to-dos in "l1" (one already edited here, one done,
    // "t3" a page), one in "l2" at the end of its order, and "n1" made here
    // and never sent.
    void seed()
    {
        // Both runs of a comparison begin here, so a difference between them can only come from
        // the edits.
        startOver();
        put(makeList(QStringLiteral("l1")));
        put(makeList(QStringLiteral("l2")));
        for (int i = 1; i <= 5; ++i) {
            TaskRecord task = makeTask(QStringLiteral("t%1").arg(i), QStringLiteral("l1"));
            task.position = QStringLiteral("a%1").arg(i);
            task.completed = i == 4;
            if (i == 3)
                task.setKind(TaskRecord::Kind::page);
            put(task);
        }
        TaskRecord other = makeTask(QStringLiteral("o1"), QStringLiteral("l2"));
        // The last key in "l2": to-dos moved there one after the other get "a6", "a7" and so on,
        // but only if each move sees the row the one before it wrote.
        other.position = QStringLiteral("a5");
        put(other);
        // Goes through an edit, not `put`, so "t2" enters each run with a queue entry and a base
        // already there.
        tasks().updateTask(QStringLiteral("t2"), [](TaskRecord& t) { t.title = QStringLiteral("Edited"); });
        TaskEdits::NewTask fresh;
        // A fixed id, since a generated one would make the two snapshots differ.
        fresh.id = QStringLiteral("n1");
        fresh.atTop = false;
        tasks().createTask(QStringLiteral("l1"), QStringLiteral("Fresh"), fresh);
    }

    Outcome singly(const QStringList& ids, const Single& single)
    {
        seed();
        TaskEdits edits = tasks();
        // The first edit that throws leaves the loop, so the ids after it stay untouched, which is
        // what the bulk call has to match.
        const auto error = failure([&] {
            for (const QString& id : ids)
                single(edits, id);
        });
        return {everything(), error};
    }

    // Calls `many` with what is left until all is done; counts the writes.
    Outcome together(const QStringList& ids, const Many& many, std::chrono::microseconds budget, int& writes)
    {
        seed();
        TaskEdits edits = tasks();
        writes = 0;
        const auto error = failure([&] {
            QStringList rest = ids;
            while (!rest.isEmpty()) {
                // Counted before the call, so a call that throws is included.
                ++writes;
                const qsizetype done = many(edits, rest, budget);
                EXPECT_GE(done, 1);
                // The result is the length of a finished prefix: with t5, t1, t4, t2 and a result
                // of 1, the next call gets t1, t4, t2.
                rest.remove(0, done);
            }
        });
        return {everything(), error};
    }
};

TEST_F(TaskEditsMany, StoreAndQueueAsTheSameEditsOneByOne)
{
    // Pairs the single and the bulk form of one edit. The captures are copies because the
    // functions outlive this call.
    const auto complete = [](bool done) {
        return std::pair<Single, Many>{
            [done](TaskEdits& e, const QString& id) { e.completeTask(id, done); },
            [done](TaskEdits& e, const QStringList& ids, std::chrono::microseconds b) { return e.completeTasks(ids, done, b); }};
    };
    const auto move = [](const char* listID) {
        const QString to = QString::fromUtf8(listID);
        return std::pair<Single, Many>{
            [to](TaskEdits& e, const QString& id) { e.moveTask(id, to); },
            [to](TaskEdits& e, const QStringList& ids, std::chrono::microseconds b) { return e.moveTasks(ids, to, b); }};
    };
    const std::pair<Single, Many> remove{[](TaskEdits& e, const QString& id) { e.deleteTask(id); },
        [](TaskEdits& e, const QStringList& ids, std::chrono::microseconds b) { return e.deleteTasks(ids, b); }};
    struct Case {
        const char* name;
        QStringList ids;
        std::pair<Single, Many> edit;
        bool fails;
    };
    // "gone" is never seeded. "t3" is a page, so completing stops there, while reopening and
    // moving accept it. In the last case the second "t5" fails because the first one has already
    // deleted it.
    const Case cases[] = {
        {"complete to-dos, one done already", {"t5", "t1", "t4", "t2"}, complete(true), false},
        {"complete up to a page", {"t1", "t2", "t3", "t5"}, complete(true), true},
        {"complete up to a missing one", {"t5", "gone", "t1"}, complete(true), true},
        {"reopen, a page among them", {"t4", "t3", "t1"}, complete(false), false},
        {"move after the other list's last", {"t4", "t1", "t3", "t2"}, move("l2"), false},
        {"move within the list to its end", {"t1", "t2"}, move("l1"), false},
        {"move up to a missing one", {"t1", "t2", "gone", "t4"}, move("l2"), true},
        {"move the first alone", {"t1"}, move("l2"), false},
        {"delete the edited, the sent and the never sent", {"t2", "n1", "o1", "t3"}, remove, false},
        {"delete up to a missing one", {"t1", "n1", "gone", "t4"}, remove, true},
        {"delete one twice", {"t5", "t1", "t5"}, remove, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome expected = singly(c.ids, c.edit.first);
        // Checks the table itself: the single edits must fail exactly where the case says so.
        EXPECT_EQ(expected.error.has_value(), c.fails);
        struct Budget {
            const char* name;
            std::chrono::microseconds budget;
            int writes; // when nothing fails
        };
        // With a budget of zero the elapsed time has reached it after the first to-do, so four ids
        // take four calls; unbounded takes all of them in one.
        for (const Budget& b : {Budget{"one write", TaskEdits::unbounded, 1},
                 Budget{"a write each", 0us, static_cast<int>(c.ids.size())}}) {
            SCOPED_TRACE(b.name);
            int writes = 0;
            const Outcome got = together(c.ids, c.edit.second, b.budget, writes);
            EXPECT_EQ(got.state.toStdString(), expected.state.toStdString());
            EXPECT_EQ(got.error, expected.error);
            // A failing run ends early, so its number of calls says nothing about the budget.
            if (!c.fails) {
                EXPECT_EQ(writes, b.writes);
            }
        }
    }
}

// The command's undo brings back what went: the count holds also when the
// run stops at a failure.
TEST_F(TaskEditsMany, ADeleteRunTellsHowManyWentIn)
{
    struct Case {
        const char* name;
        QStringList ids;
        std::chrono::microseconds budget;
        qsizetype stored;
        bool fails;
    };
    const Case cases[] = {
        {"all of them", {"t1", "t2", "n1"}, TaskEdits::unbounded, 3, false},
        {"the budget ends it after the first", {"t1", "t2", "n1"}, 0us, 1, false},
        {"up to a missing one", {"t1", "n1", "gone", "t2"}, TaskEdits::unbounded, 2, true},
        {"the first is missing", {"gone", "t1"}, TaskEdits::unbounded, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        // Neither count can be -1, so a value that was never set shows up. When the call throws,
        // `returned` keeps it and only `stored` is compared.
        qsizetype stored = -1;
        qsizetype returned = -1;
        const auto error = failure([&] { returned = tasks().deleteTasks(c.ids, c.budget, &stored); });
        EXPECT_EQ(error.has_value(), c.fails);
        EXPECT_EQ(stored, c.stored);
        if (!c.fails) {
            EXPECT_EQ(returned, c.stored);
        }
        for (qsizetype i = 0; i < c.ids.size(); ++i) {
            // Ids before the count must be gone and later ones still there. For t1, n1, gone, t2
            // with a count of 2, only "t2" remains; "gone" had no row to begin with.
            EXPECT_EQ(store->fetch<TaskRecord>(c.ids[i]).has_value(), i >= c.stored && c.ids[i] != QStringLiteral("gone"))
                << c.ids[i].toStdString();
        }
    }
}

} // namespace
} // namespace tf
