// The first of some to-dos in an order by hand, asked in turn of one read
// of the order: named ones by their first mention, then the newest of the
// rest, as the whole's sort puts them; none past the names a frame reads.

#include "core/store/ManualOrderPlaces.h"

#include "core/model/rules/RecordOrder.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/StoreReadFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tf::testing::manual_order_places {
namespace {

const QString kList = QStringLiteral("l-1");

std::vector<TaskRecord> tasksOf(const QStringList& ids)
{
    std::vector<TaskRecord> tasks;
    for (const QString& id : ids)
        tasks.push_back(makeTask(id, kList));
    return tasks;
}

QStringList filler(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QStringLiteral("018f3a2c-7b1e-7c4d-9e2f-%1").arg(i, 12, 10, QLatin1Char('0')));
    return names;
}

class ManualOrderPlacesTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    void storeOrder(const QStringList& order)
    {
        ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), tf::testing::kMe, kList);
        preference.manualOrder = order;
        store.write([&](sql::Handle& h) {
            h.execute(QStringLiteral("DELETE FROM list_preferences"));
            RowCoding::insert(h, preference);
        });
    }
};

TEST_F(ManualOrderPlacesTest, QuestionsInTurnGetTheWholesSortsFirstRows)
{
    // Two of the to-dos asked first come after thousands of names, so the
    // later questions are answered partly off the names read before; asked
    // round after round, the later rounds are answered off the names sorted
    // by their hashes.
    QStringList order = {QStringLiteral("t-5"), QStringLiteral("x-elsewhere"), QStringLiteral("t-2"),
        QStringLiteral("t-5"), QStringLiteral("t-9")};
    order += filler(6000);
    order += {QStringLiteral("t-1"), QStringLiteral("t-7"), QStringLiteral("t-2"), QStringLiteral("t-8")};
    storeOrder(order);
    struct Question {
        QStringList open;
        std::size_t rows;
    };
    const Question questions[] = {
        {{QStringLiteral("t-1"), QStringLiteral("t-7"), QStringLiteral("t-3")}, 2},
        {{QStringLiteral("t-4"), QStringLiteral("t-2"), QStringLiteral("t-5"), QStringLiteral("t-6")}, 3},
        {{QStringLiteral("t-8"), QStringLiteral("t-9"), QStringLiteral("t-0")}, 5},
        {{QStringLiteral("t-3"), QStringLiteral("t-0")}, 2},
        // Named again after the other: the first mention counts.
        {{QStringLiteral("t-9"), QStringLiteral("t-2")}, 2},
    };
    const std::size_t rounds = 2 * ManualOrderPlaces::walksBeforeSort;
    store.read([&](sql::Handle& h) {
        ManualOrderPlaces places(QStringLiteral("p-1"), h);
        for (std::size_t round = 0; round < rounds; ++round) {
            for (const Question& q : questions) {
                SCOPED_TRACE(std::to_string(round) + ": " + q.open.join(u' ').toStdString());
                std::vector<TaskRecord> whole = RecordOrder::manualSorted(tasksOf(q.open), order);
                whole.resize(std::min(whole.size(), q.rows));
                const std::optional<std::vector<TaskRecord>> first = places.first(tasksOf(q.open), q.rows);
                ASSERT_TRUE(first);
                EXPECT_EQ(idsOf(*first), idsOf(whole));
            }
        }
    });
}

TEST_F(ManualOrderPlacesTest, PastTheNamesAFrameReadsThereIsNone)
{
    const int bound = static_cast<int>(ManualOrderPlaces::namesReadUpTo);
    const QStringList named = {QStringLiteral("t-1"), QStringLiteral("t-2")};
    struct Case {
        const char* what;
        // Names of no to-do asked, then whether t-1 and t-2 are named.
        int before;
        bool thenNamed;
        std::optional<QStringList> first;
    };
    const Case cases[] = {
        {"the rows named just within the bound", bound - 2, true, named},
        {"the rows named just past it", bound - 1, true, std::nullopt},
        {"an order that ends within it, naming none of them", bound - 1, false,
            QStringList{QStringLiteral("t-3"), QStringLiteral("t-2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeOrder(filler(c.before) + (c.thenNamed ? named : QStringList()));
        const std::optional<std::vector<TaskRecord>> first = store.read([&](sql::Handle& h) {
            return ManualOrderPlaces(QStringLiteral("p-1"), h)
                .first(tasksOf({QStringLiteral("t-1"), QStringLiteral("t-2"), QStringLiteral("t-3")}), 2);
        });
        ASSERT_EQ(first.has_value(), c.first.has_value());
        if (first) {
            EXPECT_EQ(idsOf(*first), *c.first);
        }
    }
}

} // namespace
} // namespace tf::testing::manual_order_places
