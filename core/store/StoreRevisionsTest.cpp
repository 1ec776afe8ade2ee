// Revisions set by hand, the root's row and the list a child names.

#include "core/store/StaleIDs.h"
#include "core/store/Store.h"
#include "testing/store/StoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>

namespace tf::testing {
namespace {

using sql::Handle;

class StoreRevisionsTest : public SignedInStoreFixture {};

TEST_F(StoreRevisionsTest, TheRootAnswersNoneWithoutARowAndARevisionIsSetOnItsRowOnly)
{
    EXPECT_EQ(store->rootRevision(), std::nullopt);
    store->read([](Handle& h) { EXPECT_EQ(Store::rootID(h), std::nullopt); });

    put(RootRecord(qs("root"), 12));
    put(makeList(qs("L1"), 3));
    put(makeList(qs("L2"), 3));
    store->write([](Handle& h) {
        Store::setRevision(EntityType::list, qs("L1"), 8, h);
        Store::setRevision(EntityType::list, qs("missing"), 8, h);
    });

    EXPECT_EQ(store->rootRevision(), 12);
    store->read([](Handle& h) { EXPECT_EQ(Store::rootID(h), qs("root")); });
    EXPECT_EQ(store->revision(EntityType::list, qs("L1")), 8);
    EXPECT_EQ(store->revision(EntityType::list, qs("L2")), 3);
    EXPECT_EQ(store->revision(EntityType::list, qs("missing")), std::nullopt);
}

// What a walk fetches of the revisions the server lists: to-dos missing
// here or at another revision, in the list's order, never one with a queued
// change; ids with quotes and backslashes reach the table as they are.
TEST_F(StoreRevisionsTest, StaleIDsAreTheMissingAndTheChangedButNotTheQueued)
{
    struct Case {
        const char* id;
        std::optional<std::int64_t> stored;
        std::int64_t listed;
        bool queued;
        bool stale;
    };
    const Case cases[] = {
        {"t-same", 4, 4, false, false},
        {"t-newer", 4, 5, false, true},
        {"t-older", 6, 5, false, true},
        {"t-missing", std::nullopt, 1, false, true},
        {"t-queued-changed", 2, 3, true, false},
        {"t-queued-missing", std::nullopt, 3, true, false},
        {"t-\"quoted\\", 1, 2, false, true},
    };
    std::map<QString, std::int64_t> listed;
    QStringList expected;
    for (const Case& c : cases) {
        const QString id = QString::fromLatin1(c.id);
        if (c.stored)
            put(makeTask(id, qs("L1"), *c.stored));
        if (c.queued)
            store->write([&](Handle& h) { Store::upsertPending(EntityType::task, id, PendingKind::update, h); });
        listed.emplace(id, c.listed);
    }
    for (const auto& [id, revision] : listed) {
        const auto c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return id == QString::fromLatin1(k.id); });
        if (c->stale)
            expected.append(id);
    }
    store->read([&](Handle& h) {
        EXPECT_EQ(staleIDs(EntityType::task, listed, h), expected);
        EXPECT_EQ(staleIDs(EntityType::task, {}, h), QStringList());
        // Another kind's rows of the same ids count for nothing.
        EXPECT_EQ(staleIDs(EntityType::note, {{qs("t-same"), 4}}, h), QStringList{qs("t-same")});
    });
}

TEST_F(StoreRevisionsTest, AListChildNamesItsStoredList)
{
    put(makeTask(qs("t1"), qs("L1")));
    put(makeNote(qs("n1"), qs("L2")));
    store->read([](Handle& h) {
        EXPECT_EQ(Store::listIDOf(EntityType::task, qs("t1"), h), qs("L1"));
        EXPECT_EQ(Store::listIDOf(EntityType::note, qs("n1"), h), qs("L2"));
        EXPECT_EQ(Store::listIDOf(EntityType::task, qs("gone"), h), std::nullopt);
    });
}

} // namespace
} // namespace tf::testing
