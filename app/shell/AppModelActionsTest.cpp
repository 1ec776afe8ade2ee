/*
 * Drives an AppModel on a clock that the tests move by hand, and compares what it stores, signals,
 * plays as haptics and announces. The fixture holds one list with three to-dos and a page. It
 * counts pending-completion signals and records each commit that names a to-do. A test calls the
 * model, moves time with wait, then rereads the record through stored, so a delayed write shows up
 * only once its delay has run out.
 */
#include "app/shell/AppModel.h"

#include "core/store/Store.h"
#include "core/sync/SyncEngine.h"
#include "testing/app/AppModelFixture.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using namespace std::chrono_literals;
using app::AppModel;
using app::HapticFeedback;

class AppModelActions : public AppModelFixture {
protected:
    std::unique_ptr<AppModel> model = primary();
    QString list = model->engine().tasks().createList(QStringLiteral("Home")).id;
    QString a = todo("Paint"), b = todo("Sand"), c = todo("Varnish");
    QString page = todo("Notes");
    const QString missing = QStringLiteral("no-such-todo");
    int pendingSignals = 0;
    // The to-dos each commit changed, in commit order.
    std::vector<QStringList> commits;
    Subscription watching;

    void SetUp() override
    {
        // The page is converted and the events drained before anything is connected, so the
        // setup's own writes reach neither pendingSignals nor commits.
        model->engine().tasks().updateTask(page, [](TaskRecord& t) { t.setKind(TaskRecord::Kind::page); });
        drainEvents();
        QObject::connect(model.get(), &AppModel::pendingCompletionsDidChange, [this] { ++pendingSignals; });
        watching = model->store().onChange([this](const StoreChange& change) {
            // A commit that touched no to-do is not recorded, so commits.size() counts task writes
            // alone.
            const auto found = change.ids.find(EntityType::task);
            if (found != change.ids.end()) {
                commits.push_back(found->second.values());
            }
        });
    }
    // The callback writes to commits through this, so it is cancelled before the fixture's members
    // are destroyed.
    void TearDown() override { watching.cancel(); }

    QString todo(const char* title)
    {
        return model->engine().tasks().createTask(list, QString::fromUtf8(title), {}).id;
    }
    TaskRecord stored(const QString& id) const
    {
        // The result is dereferenced unchecked, so the id must belong to an existing to-do. The
        // tests never pass missing here.
        return *model->store().read([&](sql::Handle& h) { return Store::find<TaskRecord>(id, h); });
    }
    void wait(Clock::Duration d)
    {
        // Time moves first, then the events that came due are delivered. Without the drain, a
        // write or change could still be queued when the test looks.
        clock.advance(d);
        drainEvents();
    }
};

TEST_F(AppModelActions, ASecondTapInsideTheDelayTakesTheTickBack)
{
    EXPECT_EQ(model->tapCompletion(stored(a), 0.55), CompletionTap::complete);
    EXPECT_EQ(pendingSignals, 1);
    EXPECT_TRUE(model->pendingCompletions().contains(a, clock.now()));
    // The second tap comes at 300 ms, inside the 550 ms delay. The next wait reaches 1300 ms, well
    // past the moment the first tick would have been written.
    wait(300ms);
    EXPECT_EQ(model->tapCompletion(stored(a), 0.55), CompletionTap::cancel);
    EXPECT_EQ(pendingSignals, 2);
    wait(1s);
    EXPECT_FALSE(stored(a).completed);
    EXPECT_TRUE(commits.empty());

    // A third tap ticks again, and only its own delay writes.
    EXPECT_EQ(model->tapCompletion(stored(a), 0.55), CompletionTap::complete);
    // 549 ms and then 1 ms pin the write to exactly 550 ms after the third tap, so a timer left
    // from the first tap would be noticed.
    wait(549ms);
    EXPECT_FALSE(stored(a).completed);
    wait(1ms);
    EXPECT_TRUE(stored(a).completed);
    EXPECT_EQ(commits, (std::vector<QStringList>{{a}}));
    EXPECT_TRUE(model->pendingCompletions().isEmpty());
    // Four signals: the first start, its cancel, the second start and its end.
    EXPECT_EQ(pendingSignals, 4);
}

TEST_F(AppModelActions, TicksOfToDosAndAPageWriteTheToDosInOrder)
{
    // The page sits between the two to-dos, which shows that it is skipped without stopping those
    // after it.
    model->complete({b, page, a}, 0.55);
    EXPECT_EQ(pendingSignals, 1) << "one redraw for the whole tick";
    EXPECT_TRUE(model->checkMotion(b));
    EXPECT_TRUE(model->checkMotion(a));
    EXPECT_FALSE(model->checkMotion(page));
    EXPECT_EQ(model->haptics().performed(), std::vector<HapticFeedback::Pattern>{HapticFeedback::Pattern::generic});
    EXPECT_FALSE(model->pendingCompletions().contains(page, clock.now()));

    // Both ends are told once, after the store change of their commits,
    // and that change names them.
    QStringList toldWithChange;
    // Starts as true so that the check below fails if no change naming a to-do ever arrives.
    bool pendingAtChange = true;
    const QMetaObject::Connection told = QObject::connect(model.get(), &AppModel::storeDidChange, [&] {
        const auto found = model->lastChange().ids.find(EntityType::task);
        if (found != model->lastChange().ids.end()) {
            toldWithChange = found->second.values();
            toldWithChange.sort();
            pendingAtChange = !model->pendingCompletions().isEmpty();
        }
    });
    wait(550ms);
    // The lambda refers to locals of this test, so it is disconnected before they go out of scope.
    QObject::disconnect(told);
    EXPECT_EQ(commits.size(), 1u) << "one write for both";
    EXPECT_TRUE(stored(a).completed);
    EXPECT_FALSE(stored(page).completed);
    EXPECT_TRUE(model->pendingCompletions().isEmpty());
    EXPECT_EQ(pendingSignals, 2) << "one for the start and one for both ends";
    QStringList both{a, b};
    // Both sides are sorted because the order of ids within one change is not what is compared.
    both.sort();
    EXPECT_EQ(toldWithChange, both);
    EXPECT_FALSE(pendingAtChange) << "the change is told with the completions ended";
    EXPECT_FALSE(model->checkMotion(a)) << "the animation ended long ago";
}

TEST_F(AppModelActions, ATapOnADoneToDoReopensItAtOnceAndOnAPageDoesNothing)
{
    model->engine().tasks().completeTask(a, true);
    drainEvents();
    // Drops the commit that completed the to-do, so that the one counted below is the reopening.
    commits.clear();
    EXPECT_EQ(model->tapCompletion(stored(a), 0.55), CompletionTap::reopen);
    // The clock is not advanced: reopening must be written without the completion delay.
    drainEvents();
    EXPECT_FALSE(stored(a).completed);
    EXPECT_EQ(commits.size(), 1u);
    EXPECT_FALSE(model->checkMotion(a));
    EXPECT_TRUE(model->haptics().performed().empty());

    EXPECT_EQ(model->tapCompletion(stored(page), 0.55), CompletionTap::notATodo);
    // One second outlasts the 0.55 s delay, so a write wrongly scheduled for the page would raise
    // the commit count.
    wait(1s);
    EXPECT_EQ(commits.size(), 1u);
    EXPECT_EQ(pendingSignals, 0);
}

TEST_F(AppModelActions, WithReducedMotionTheFeelStaysAndTheAnimationsGo)
{
    reduced = true;
    // A second model built from the first. Its writes are read back through the first one's store,
    // which stored() uses.
    auto calm = std::make_unique<AppModel>(*model, sources());
    EXPECT_EQ(calm->completionDelay(), 0.15);
    // This model was built before the flag was set and must still report the short delay, so the
    // delay cannot be fixed at construction.
    EXPECT_EQ(model->completionDelay(), 0.15);
    calm->complete({a}, calm->completionDelay());
    calm->setStarred({b}, true);
    EXPECT_FALSE(calm->checkMotion(a));
    EXPECT_FALSE(calm->starMotion(b));
    EXPECT_EQ(calm->haptics().performed(),
        (std::vector<HapticFeedback::Pattern>{HapticFeedback::Pattern::generic, HapticFeedback::Pattern::alignment}));
    wait(150ms);
    EXPECT_TRUE(stored(a).completed);
    EXPECT_TRUE(stored(b).starred);
}

TEST_F(AppModelActions, AStarAnimatesFromItsRowsFirstDrawingWithinASecond)
{
    struct Case {
        Clock::Duration drawnAfter;
        bool animates;
    };
    for (const Case& k : {Case{0ms, true}, Case{900ms, true}, Case{1500ms, false}}) {
        // Unstarring first makes the next call a real change in every round, since a to-do that is
        // already starred does not animate.
        model->setStarred({a}, false);
        wait(1s);
        model->setStarred({a}, true);
        wait(k.drawnAfter);
        const QDateTime drawn = clock.now();
        // The first query fixes the start at the time of drawing, not of starring: starred at 0
        // and drawn at 900 ms, the animation starts at 900 ms. At 1500 ms it is too late and there
        // is no start.
        const std::optional<QDateTime> start = model->starMotion(a);
        EXPECT_EQ(start.has_value(), k.animates) << k.drawnAfter.count();
        if (start) {
            EXPECT_EQ(*start, drawn) << k.drawnAfter.count();
        }
        // A later drawing does not start it again.
        wait(100ms);
        EXPECT_EQ(model->starMotion(a), start) << k.drawnAfter.count();
        EXPECT_TRUE(stored(a).starred);
    }
}

TEST_F(AppModelActions, StarringWhatIsStarredOnlyWritesAndUnstarringIsQuiet)
{
    model->setStarred({a}, true);
    wait(1s);
    // Counts are compared with this baseline, as the first star has already played its own haptic.
    const std::size_t felt = model->haptics().performed().size();
    model->setStarred({a}, true);
    EXPECT_FALSE(model->starMotion(a));
    EXPECT_EQ(model->haptics().performed().size(), felt);
    EXPECT_TRUE(stored(a).starred);

    model->setStarred({b}, true);
    wait(1s);
    model->setStarred({a, b}, false);
    drainEvents();
    // The one extra haptic comes from starring b; unstarring both adds none.
    EXPECT_EQ(model->haptics().performed().size(), felt + 1);
    EXPECT_FALSE(model->starMotion(a));
    EXPECT_FALSE(stored(a).starred);
    EXPECT_FALSE(stored(b).starred);
}

TEST_F(AppModelActions, WritesStopAtTheFirstErrorWithOneAlert)
{
    prompter.answer(QStringLiteral("OK"));
    // The unknown id stands in the middle: a is written before the error, and b is never reached.
    model->setStarred({a, missing, b}, true);
    drainEvents();
    EXPECT_TRUE(stored(a).starred);
    EXPECT_FALSE(stored(b).starred);
    // The motion does not depend on the write, so b has one although its star was not stored.
    EXPECT_TRUE(model->starMotion(b)) << "an existing to-do animates";
    EXPECT_FALSE(model->starMotion(missing));
    ASSERT_EQ(prompter.asked().size(), 1u);

    prompter.answer(QStringLiteral("OK"));
    model->complete({c, missing, b}, 0.55);
    EXPECT_EQ(pendingSignals, 1);
    for (const QString& id : {c, missing, b}) {
        EXPECT_TRUE(model->pendingCompletions().contains(id, clock.now())) << "one that cannot be read counts as a to-do";
    }
    wait(550ms);
    EXPECT_TRUE(stored(c).completed);
    EXPECT_FALSE(stored(b).completed);
    // The prompter's list is cumulative: one alert from the starring and one from the completion.
    EXPECT_EQ(prompter.asked().size(), 2u);
    EXPECT_TRUE(model->pendingCompletions().isEmpty()) << "the completion ends them after the failure";
}

TEST_F(AppModelActions, AWindowClosedBeforeTheDelayEndsWritesNothing)
{
    auto window = std::make_unique<AppModel>(*model, sources());
    window->complete({a}, 0.55);
    // Destroying the second model drops its pending tick, while the first keeps the store open for
    // the checks.
    window.reset();
    wait(1s);
    EXPECT_FALSE(stored(a).completed);
    EXPECT_TRUE(commits.empty());
}

TEST_F(AppModelActions, AnAgentsChangedWorkIsReadOutOnce)
{
    QWidget region;
    model->announcer().setTarget(&region);
    const auto face = [](std::optional<AgentWorkStatus> status, const char* label) {
        return AgentFace{AgentColor::teal, status, QString::fromLatin1(label), std::nullopt};
    };
    // The first face seen for a to-do is only remembered. Of the four calls, just the step from
    // queued to working is announced.
    model->announceAgent(a, face(AgentWorkStatus::queued, "Waiting for Ann's Scout"));
    model->announceAgent(a, face(AgentWorkStatus::queued, "Waiting for Ann's Scout"));
    EXPECT_TRUE(model->announcer().announced().isEmpty());
    model->announceAgent(a, face(AgentWorkStatus::working, "Ann's Scout, working"));
    model->announceAgent(a, face(AgentWorkStatus::working, "Ann's Scout, working"));
    EXPECT_EQ(model->announcer().announced(), QStringList{QStringLiteral("Ann's Scout, working")});
    EXPECT_EQ(region.accessibleName(), QStringLiteral("Ann's Scout, working"));
}

} // namespace
} // namespace tf::testing
