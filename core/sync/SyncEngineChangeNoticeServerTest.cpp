/*
 * Checks what listeners hear while a device syncs with a server that already holds data, and while
 * it edits locally. Every notice and progress step is recorded twice, once per subscriber, so a
 * message that reached only one of them would show. The listeners must be attached before the
 * first sync, and the event loop is run after each action before the records are read. A notice's
 * source tells changes the server sent from those made on the device.
 */
#include "testing/sync/ServerRoundFixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

// What a window hears: the store's change notices and the walk's progress,
// each subscribed twice, as a pane and a second pane (or the coordinator)
// would.
class ChangeNotices : public AnnAndBobFixture {
protected:
    struct Heard {
        StoreChange::Source source;
        StoreChange change;
    };

    // The handlers keep pointers to the fixture's vectors, which outlive a device made in the test
    // body. The pointer is captured by value because the loop variable changes between
    // subscriptions.
    void listen(SyncedDevice& d)
    {
        for (std::vector<StoreChange>* into : {&panes[0], &panes[1]})
            d.store->onChange([into](const StoreChange& c) { into->push_back(c); });
        for (std::vector<SyncEngine::WalkProgress>* into : {&progress[0], &progress[1]})
            d.engine->addProgressHandler([into](const SyncEngine::WalkProgress& p) { into->push_back(p); });
    }

    // Source and id must match within one notice; the right id under the other source does not
    // count.
    static bool names(const std::vector<StoreChange>& heard, StoreChange::Source source, EntityType type,
                      const QString& id)
    {
        for (const StoreChange& c : heard)
            if (c.source == source && c.contains(type, id))
                return true;
        return false;
    }

    std::vector<StoreChange> panes[2];
    std::vector<SyncEngine::WalkProgress> progress[2];
};

TEST_F(ChangeNotices, AFirstRoundNamesWhatTheServerSentAndALocalEditWhatChangedHere)
{
    QStringList lists;
    QStringList tasks;
    for (int i = 0; i < 3; ++i) {
        lists.append(st::newId());
        tasks.append(st::newId());
        ok(ann.createList(lists.back(), QStringLiteral("List %1").arg(i)));
        ok(ann.createTask(tasks.back(), lists.back(), QStringLiteral("To-do %1").arg(i)));
    }
    SyncedDevice laptop = device(ann);
    listen(laptop);

    laptop.sync(true);
    QCoreApplication::processEvents();

    for (int pane = 0; pane < 2; ++pane) {
        SCOPED_TRACE(pane);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(names(panes[pane], StoreChange::Source::server, EntityType::list, lists[i]));
            EXPECT_TRUE(names(panes[pane], StoreChange::Source::server, EntityType::task, tasks[i]));
        }
        // Every list walked once, counted up to the number to walk.
        ASSERT_FALSE(progress[pane].empty());
        // With three lists the steps read 1, 2, 3 of 3: one step per list and no number skipped or
        // repeated. The lower bound leaves room for lists beyond those made here.
        const SyncEngine::WalkProgress last = progress[pane].back();
        EXPECT_EQ(last.walked, last.toWalk);
        EXPECT_GE(last.toWalk, 3);
        EXPECT_EQ(static_cast<int>(progress[pane].size()), last.toWalk);
        for (std::size_t k = 0; k < progress[pane].size(); ++k)
            EXPECT_EQ(progress[pane][k].walked, static_cast<int>(k) + 1);
    }
    EXPECT_EQ(panes[0].size(), panes[1].size());

    const std::size_t before = panes[0].size();
    laptop.engine->tasks().completeTask(tasks[1], true);
    QCoreApplication::processEvents();
    for (int pane = 0; pane < 2; ++pane) {
        // One edit gives exactly one notice. The comparison of the whole id map below also rules
        // out that the task's list is named along with it.
        ASSERT_EQ(panes[pane].size(), before + 1);
        const StoreChange& tick = panes[pane].back();
        EXPECT_EQ(tick.source, StoreChange::Source::device);
        EXPECT_EQ(tick.ids, (std::map<EntityType::Case, QSet<QString>>{{EntityType::task, {tasks[1]}}}));
    }

    // The push's answer saves the server's copy: heard as the server's.
    laptop.sync();
    QCoreApplication::processEvents();
    // The slice starts after the first round's notices and the device's own one. With before = 5,
    // index 5 is the local tick and the search begins at 6.
    EXPECT_TRUE(names(std::vector<StoreChange>(panes[0].begin() + static_cast<long>(before) + 1, panes[0].end()),
                      StoreChange::Source::server, EntityType::task, tasks[1]));
}

} // namespace
} // namespace tf::testing
