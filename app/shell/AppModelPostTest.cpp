#include "app/shell/AppModel.h"

#include "core/model/records/EntityType.h"
#include "core/store/Store.h"
#include "core/store/StoreChange.h"
#include "testing/app/AppModelFixture.h"
#include "testing/store/RecordMakers.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace tf::testing {
namespace {

using AppModelPostTest = AppModelFixture;

// How many lists a post names; none when it names nothing at all.
qsizetype listsNamed(const StoreChange& change)
{
    const auto lists = change.ids.find(EntityType::list);
    return lists == change.ids.end() ? 0 : lists->second.size();
}

// A post that would name thousands of records, as a first sync's or an
// import's, names none: every pane reads afresh instead of amending so many
// rows, and the window's thread never frees their ids. The next post names
// its records again.
TEST_F(AppModelPostTest, APostOfThousandsOfRecordsNamesNoneAndEveryPaneReadsAfresh)
{
    struct Case {
        const char* what;
        // The lists each commit of one turn writes.
        std::vector<int> commits;
        qsizetype named;
    };
    const Case cases[] = {
        {"one commit of a few", {3}, 3},
        {"one commit of a hundred and fifty", {150}, 150},
        {"one commit of five thousand", {5000}, 0},
        {"commits of one turn that add up to thousands", {700, 700, 2}, 0},
    };
    // Each case's lists are new to the store, which the cases share.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = primary();
        drainEvents();
        ModelSignals told(*model);
        for (const int lists : c.commits) {
            model->store().write([&](sql::Handle& h) {
                for (int i = 0; i < lists; ++i) {
                    Store::saveRow(makeList(QStringLiteral("l-%1").arg(made++)), h);
                }
            });
        }
        drainEvents();
        EXPECT_EQ(told.storeChanges, 1);
        EXPECT_EQ(listsNamed(model->lastChange()), c.named);
        EXPECT_EQ(model->lastChange().ids.empty(), c.named == 0);

        addList(*model, QStringLiteral("One more"));
        drainEvents();
        EXPECT_EQ(told.storeChanges, 2);
        EXPECT_EQ(listsNamed(model->lastChange()), 1);
    }
}

} // namespace
} // namespace tf::testing
