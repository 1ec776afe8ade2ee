/*
 * Runs the index updater against a real store and a recording index, then checks which calls came
 * out. Most checks follow one pattern: update once to set the baseline, drop the recorded calls,
 * change the store, update again and compare the ids sent. The last two tests leave the recorder
 * aside, one using the process-wide instance and the other the reading of an id from an activity.
 */
#include "core/handoff/SpotlightIndex.h"

#include "core/sync/SyncEngine.h"
#include "testing/handoff/WidgetStoreFixture.h"
#include "testing/spotlight/RecordingSearchIndex.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using testing::qs;
using testing::RecordingSearchIndex;

class SpotlightIndexTest : public testing::WidgetStoreFixture {
protected:
    // Declared before the updater, which keeps a reference to it.
    RecordingSearchIndex index;
    SpotlightIndex spotlight{index};

    void SetUp() override
    {
        // The inbox gets the title "Anything" so that an item described as "Inbox" proves its
        // stored title is not used.
        addList(qs("L-in"), qs("Anything"), qs("a0"), true);
        addList(qs("L1"), qs("Work"), qs("a1"));
        addTask(qs("a"), qs("L-in"), {.due = day(2)});
        addTask(qs("b"), qs("L1"));
        // A task of another kind, which must be indexed like the rest.
        addTask(qs("p"), qs("L1"), {.kind = qs("page")});
    }
    // The calls since the last look, as ids each.
    std::vector<QStringList> drain()
    {
        // Indexing and deleting calls both come out as plain id lists, so a test that cares which
        // kind it was has to look at index.calls before draining.
        std::vector<QStringList> out;
        for (const auto& call : index.calls)
            out.push_back(RecordingSearchIndex::ids(call));
        index.calls.clear();
        return out;
    }
    void rename(const QString& listID, const QString& title)
    {
        ListRecord list = *store->fetch<ListRecord>(listID);
        list.title = title;
        store->write([&](sql::Handle& h) { RowCoding::update(h, list); });
    }
};

TEST_F(SpotlightIndexTest, TheFirstUpdateSendsEveryOpenItemAndAnUnchangedStoreNothing)
{
    EXPECT_EQ(spotlight.update(*store), 3);
    ASSERT_EQ(index.calls.size(), 1u);
    // std::get throws if the recorded call was of another kind, so this line also checks that it
    // was an indexing call.
    const auto& items = std::get<std::vector<SearchableItem>>(index.calls[0]);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], (SearchableItem{qs("a"), qs("L-in"), qs("Title a"), qs("Inbox \u00B7 due ") + day(2)}));
    EXPECT_EQ(items[1], (SearchableItem{qs("b"), qs("L1"), qs("Title b"), qs("Work")}));
    drain();

    EXPECT_EQ(spotlight.update(*store), 3);
    EXPECT_TRUE(index.calls.empty());
}

TEST_F(SpotlightIndexTest, ChangesSendOnlyWhatTheIndexShowsDifferently)
{
    spotlight.update(*store);
    drain();
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<QStringList> calls;
    };
    // The cases share one store and run in order, each starting from what the one before left:
    // "reopened" needs the task that "completed" closed. The same id list stands for a deletion in
    // the first of these and for an indexing in the second.
    const std::vector<Case> cases = {
        {"list renamed", [&] { rename(qs("L1"), qs("Office")); }, {{qs("b"), qs("p")}}},
        {"completed", [&] { engine->tasks().completeTask(qs("b"), true); }, {{qs("b")}}},
        {"reopened", [&] { engine->tasks().completeTask(qs("b"), false); }, {{qs("b")}}},
        {"due day removed", [&] { engine->tasks().updateTask(qs("a"), [](TaskRecord& t) { t.dueDate = std::nullopt; }); },
            {{qs("a")}}},
        {"starred only", [&] { engine->tasks().updateTask(qs("a"), [](TaskRecord& t) { t.starred = true; }); }, {}},
        {"membership ended", [&] {
             store->write([](sql::Handle& h) { h.execute(qs("UPDATE list_memberships SET status = 'removed' WHERE list_id = 'L1'")); });
         }, {{qs("b"), qs("p")}}},
    };
    // Starring expects no call at all, since the star is not part of the signature.
    for (const auto& c : cases) {
        c.change();
        spotlight.update(*store);
        EXPECT_EQ(drain(), c.calls) << c.name;
    }
    // The due day gone, the description is the list name alone.
    rename(qs("L1"), qs("Work"));
    // Brings the list back into view, so the next update indexes "b" and "p" again and "b" can be
    // given a due day.
    store->write([](sql::Handle& h) { h.execute(qs("UPDATE list_memberships SET status = 'accepted'")); });
    spotlight.update(*store);
    engine->tasks().updateTask(qs("b"), [](TaskRecord& t) { t.dueDate = day(1); });
    spotlight.update(*store);
    // Drops the calls made while preparing, so that the one counted below comes from removing the
    // due day.
    index.calls.clear();
    engine->tasks().updateTask(qs("b"), [](TaskRecord& t) { t.dueDate = std::nullopt; });
    spotlight.update(*store);
    ASSERT_EQ(index.calls.size(), 1u);
    EXPECT_EQ(std::get<std::vector<SearchableItem>>(index.calls[0]).at(0).contentDescription, qs("Work"));
}

TEST_F(SpotlightIndexTest, ClearEmptiesTheIndexAndTheNextUpdateSendsAllAgain)
{
    spotlight.update(*store);
    drain();
    spotlight.clear();
    ASSERT_EQ(index.calls.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<RecordingSearchIndex::DeleteAll>(index.calls[0]));
    drain();
    spotlight.update(*store);
    // The signatures went with the clear, so all three tasks count as new although the store is
    // the same.
    EXPECT_EQ(drain(), (std::vector<QStringList>{{qs("a"), qs("b"), qs("p")}}));

    // Signed out of the store: every list is gone, so every item is deleted.
    store->setMeta(qs("user_id"), std::nullopt);
    EXPECT_EQ(spotlight.update(*store), 0);
    EXPECT_EQ(drain(), (std::vector<QStringList>{{qs("a"), qs("b"), qs("p")}}));
}

TEST_F(SpotlightIndexTest, AFailedStoreReadChangesNothing)
{
    spotlight.update(*store);
    drain();
    // With its table renamed, reading the tasks throws. The 3 expected next is the count
    // remembered from the first update.
    store->write([](sql::Handle& h) { h.execute(qs("ALTER TABLE tasks RENAME TO tasks_gone")); });
    EXPECT_EQ(spotlight.update(*store), 3);
    EXPECT_TRUE(index.calls.empty());
}

TEST_F(SpotlightIndexTest, TheSharedInstanceFeedsTheProgramsOwnIndex)
{
    SpotlightIndex::shared().update(*store);
    // Both words have to match: "a" has "Title" in its title but is described by "Inbox", so it is
    // left out.
    EXPECT_EQ(SpotlightIndex::desktopIndex().search({qs("title"), qs("work")}), (QStringList{qs("b"), qs("p")}));
    // The shared instance outlives this test, so its items are taken out again.
    SpotlightIndex::shared().clear();
    EXPECT_EQ(SpotlightIndex::desktopIndex().size(), 0u);
}

TEST(SpotlightTaskIDTest, OnlyATextUnderTheKeyNamesAToDo)
{
    struct Case {
        QVariantMap info;
        std::optional<QString> id;
    };
    const std::vector<Case> cases = {
        {{{UserActivity::searchableItemIdentifier, qs("t-1")}}, qs("t-1")},
        {{}, std::nullopt},
        {{{UserActivity::searchableItemIdentifier, 42}}, std::nullopt},
        {{{qs("other"), qs("t-1")}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotlightIndex::taskID({SpotlightIndex::activityType, c.info}), c.id);
}

} // namespace
} // namespace tf
