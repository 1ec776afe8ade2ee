// A to-do's page rows and the children its page shows.

#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

using sql::Handle;

class StorePagesTest : public SignedInStoreFixture {
protected:
    // Keeps the order of the pages, so comparing the ids also checks the sorting.
    static QStringList idsOf(const std::vector<PageRecord>& pages)
    {
        QStringList ids;
        for (const PageRecord& page : pages)
            ids.append(page.id);
        return ids;
    }
};

TEST_F(StorePagesTest, TheLowestIdInByteOrderIsTheToDosPageAndOnlyToDosWithSeveralAreNamed)
{
    // Stored out of order on purpose. In bytes "P" (0x50) comes before "p" (0x70), so "P-z" leads;
    // an order that ignored case would start with "p-a".
    put(makePage(qs("p-b"), qs("t1"), qs("L")));
    put(makePage(qs("P-z"), qs("t1"), qs("L")));
    put(makePage(qs("p-a"), qs("t1"), qs("L")));
    put(makePage(qs("p-only"), qs("t2"), qs("L")));

    store->read([&](Handle& h) {
        EXPECT_EQ(idsOf(Store::pagesOfTask(qs("t1"), h)), QStringList({"P-z", "p-a", "p-b"}));
        EXPECT_EQ(Store::pageOfTask(qs("t1"), h)->id, qs("P-z"));
        EXPECT_EQ(Store::pageOfTask(qs("t2"), h)->id, qs("p-only"));
        EXPECT_EQ(Store::pageOfTask(qs("none"), h), std::nullopt);
        // "t1" has three pages and is named once; "t2" has one and is left out.
        EXPECT_EQ(Store::tasksWithSeveralPages(h), QStringList{qs("t1")});
    });
}

TEST_F(StorePagesTest, PageChildrenAreTheToDosOwnOfEachKind)
{
    put(SubtaskRecord(qs("s1"), 5, qs("t1"), qs("L"), qs("Sub"), false, qs("a0"), std::nullopt));
    // The same kind under another task: a query that lost its task filter would return two
    // subtasks.
    put(SubtaskRecord(qs("s2"), 5, qs("t2"), qs("L"), qs("Other"), false, qs("a0"), std::nullopt));
    put(LinkRecord(qs("k1"), 5, qs("t1"), qs("L"), qs("https://e.org"), std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, std::nullopt, qs("a0"), std::nullopt));

    store->read([](Handle& h) {
        const std::vector<SubtaskRecord> subtasks = Store::pageChildren<SubtaskRecord>(qs("t1"), h);
        // On failure this returns from the lambda, so the index below never reaches into an empty
        // vector.
        ASSERT_EQ(subtasks.size(), 1u);
        EXPECT_EQ(subtasks[0].id, qs("s1"));
        EXPECT_EQ(Store::pageChildren<LinkRecord>(qs("t1"), h).size(), 1u);
        // No file row was stored, so this kind comes back empty rather than failing.
        EXPECT_TRUE(Store::pageChildren<FileRecord>(qs("t1"), h).empty());
    });
}

} // namespace
} // namespace tf::testing
