/*
 * Runs TaskGroup without an event loop: most children wait on gates that the test opens one by
 * one, and a probe holds how the group ended. Opening a gate resumes the child, and through it the
 * group, before the call returns, so each expectation sees the state just after that step. The
 * remaining children end without waiting, which exercises the group's start loop instead.
 */
#include "platform/async/TaskGroup.h"

#include "platform/async/TaskProbe.h"
#include "platform/error/TfError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tf {
namespace {

using Group = TaskGroup<int>;

// Children that end when the test says so, recording when each started.
struct Children {
    std::vector<OneShot<int>> gates;
    std::vector<std::size_t> started;
    int alive = 0;

    explicit Children(std::size_t n) : gates(n) {}

    // The starters capture this object, so it must stay in place and outlive the group's children.
    std::vector<Group::Start> starts()
    {
        std::vector<Group::Start> out;
        for (std::size_t i = 0; i < gates.size(); ++i) {
            out.push_back([this, i]() -> QCoro::Task<int> { return child(i); });
        }
        return out;
    }

    QCoro::Task<int> child(std::size_t i)
    {
        started.push_back(i);
        ++alive;
        // Its destructor runs whether the child returns or throws, so alive is 0 only when every
        // started child has left its body.
        struct Leave {
            int& alive;
            ~Leave() { --alive; }
        } leave{alive};
        co_return co_await gates[i];
    }

    // Ten times the index tells the children apart: child 3 gives 30, so a result in the wrong
    // place shows.
    void succeed(std::size_t i) { gates[i].resolve(static_cast<int>(i) * 10); }
    void fail(std::size_t i, const char* what) { gates[i].fail(std::make_exception_ptr(TfError(QString::fromUtf8(what)))); }
};

// Gives an empty string if the group did not fail; an exception of another type passes through to
// the test.
QString failureOf(const std::shared_ptr<TaskProbe<std::vector<int>>>& group)
{
    try {
        group->rethrow();
    } catch (const TfError& e) {
        return e.message();
    }
    return {};
}

TEST(TaskGroupTest, ResultsComeInTheGivenOrderWhateverOrderTheyFinish)
{
    Children children(4);
    auto group = probe(Group::run(children.starts(), 4));
    EXPECT_EQ(children.started, (std::vector<std::size_t>{0, 1, 2, 3}));
    for (std::size_t i : {2u, 0u, 3u}) {
        children.succeed(i);
        EXPECT_FALSE(group->done());
    }
    children.succeed(1);
    ASSERT_TRUE(group->done());
    EXPECT_EQ(group->value(), (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(children.alive, 0);
}

TEST(TaskGroupTest, AtMostWidthRunAtOnceAndTheNextStartsWhenOneEnds)
{
    Children children(5);
    auto group = probe(Group::run(children.starts(), 2));
    EXPECT_EQ(children.started, (std::vector<std::size_t>{0, 1}));
    // Frees one of the two places while child 0 still runs, so child 2 starts at once.
    children.succeed(1);
    EXPECT_EQ(children.started, (std::vector<std::size_t>{0, 1, 2}));
    children.succeed(0);
    children.succeed(2);
    EXPECT_EQ(children.started, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    children.succeed(4);
    children.succeed(3);
    ASSERT_TRUE(group->done());
    EXPECT_EQ(group->value(), (std::vector<int>{0, 10, 20, 30, 40}));
}

TEST(TaskGroupTest, ChildrenThatEndAtOnceAllRunAndKeepTheirOrder)
{
    std::vector<Group::Start> starts;
    // Each child ends inside the call that starts it. Its own call to pump returns early because
    // pumping is set, and the outer loop starts the next; nested starts would go 2000 deep.
    for (int i = 0; i < 2000; ++i) {
        starts.push_back([i]() -> QCoro::Task<int> { co_return i; });
    }
    auto group = probe(Group::run(std::move(starts), 3));
    ASSERT_TRUE(group->done());
    ASSERT_EQ(group->value().size(), 2000u);
    EXPECT_EQ(group->value().front(), 0);
    EXPECT_EQ(group->value().back(), 1999);
}

TEST(TaskGroupTest, NoChildrenGiveNoResults)
{
    // With nothing to start, run returns before it would wait for a child to finish.
    auto group = probe(Group::run({}, 4));
    ASSERT_TRUE(group->done());
    EXPECT_TRUE(group->value().empty());
}

TEST(TaskGroupTest, AfterAFailureNothingNewStartsAndTheStartedAreAwaited)
{
    struct Case {
        const char* name;
        Group::Failure rule;
        const char* expected;
    };
    const Case cases[] = {
        {"in order", Group::Failure::firstInOrder, "first in order"},
        {"completed", Group::Failure::firstCompleted, "first in time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Children children(5);
        // With width 3, children 3 and 4 are still queued when the first failure comes, so there
        // is something for it to hold back.
        auto group = probe(Group::run(children.starts(), 3, c.rule));
        // Child 2 fails first; child 1 fails later; child 0 succeeds.
        children.fail(2, "first in time");
        EXPECT_EQ(children.started, (std::vector<std::size_t>{0, 1, 2}));
        EXPECT_FALSE(group->done()) << "the group must wait for children 0 and 1";
        children.fail(1, "first in order");
        EXPECT_FALSE(group->done());
        children.succeed(0);
        ASSERT_TRUE(group->done());
        // Both failures are kept by index: the scan in order meets child 1's first, while
        // firstFailure still holds child 2's.
        EXPECT_EQ(failureOf(group), QString::fromUtf8(c.expected));
        EXPECT_EQ(children.started, (std::vector<std::size_t>{0, 1, 2})) << "3 and 4 never start";
        EXPECT_EQ(children.alive, 0);
    }
}

TEST(TaskGroupTest, AChildThatThrowsAtOnceStopsTheRest)
{
    int started = 0;
    std::vector<TaskGroup<void>::Start> starts;
    for (int i = 0; i < 4; ++i) {
        // The captures live in the stored function, not in the coroutine's frame; the group's
        // state keeps that function until the child has ended.
        starts.push_back([&started, i]() -> QCoro::Task<void> {
            ++started;
            if (i == 1) {
                throw std::runtime_error("boom");
            }
            co_return;
        });
    }
    auto group = probe(TaskGroup<void>::run(std::move(starts), 1));
    ASSERT_TRUE(group->done());
    EXPECT_THROW(group->rethrow(), std::runtime_error);
    // Width 1 runs them in turn: child 0 ends, child 1 counts itself and throws, and the loop
    // stops before child 2.
    EXPECT_EQ(started, 2);
}

} // namespace
} // namespace tf
