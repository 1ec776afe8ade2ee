// A preference read again after any of its columns changed is the changed
// one, though the last one decoded is kept.

#include "core/model/records/ListPreferenceRecord.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <optional>

namespace tf::testing {
namespace {

TEST(DecodedPreference, EachChangeOfTheRowReadsAsChanged)
{
    Store store{std::nullopt};
    ListPreferenceRecord preference = makePreference(QStringLiteral("p-1"), QStringLiteral("u-me"), QStringLiteral("l-1"));
    preference.manualOrder = {QStringLiteral("t-1"), QStringLiteral("t-2"), QStringLiteral("t-3")};
    store.write([&](sql::Handle& h) {
        // The read by list further down names no user, so the preference's own user is made the
        // store's first.
        Store::setMeta(QStringLiteral("user_id"), QStringLiteral("u-me"), h);
        RowCoding::insert(h, preference);
    });
    // The changes pile up on one row: by the fourth, manual_order already ends in t-4, so only
    // sort changes, from alpha to manual.
    const char* const changes[] = {
        "UPDATE list_preferences SET manual_order = '[\"t-1\",\"t-2\",\"t-4\"]'",
        "UPDATE list_preferences SET sort = 'alpha'",
        "UPDATE list_preferences SET revision = revision + 1",
        "UPDATE list_preferences SET manual_order = '[\"t-1\",\"t-2\",\"t-4\"]', sort = 'manual'",
    };
    // Read once before any change, so that the first change too meets a preference already
    // decoded.
    ASSERT_EQ(store.preference(QStringLiteral("l-1")), preference);
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        store.write([&](sql::Handle& h) { h.execute(QString::fromLatin1(change)); });
        // Read by the preference's id after the write, to hold the read by list against what the
        // row now says.
        const std::optional<ListPreferenceRecord> stored
            = store.read([](sql::Handle& h) { return Store::find<ListPreferenceRecord>(QStringLiteral("p-1"), h); });
        EXPECT_EQ(store.preference(QStringLiteral("l-1")), stored);
        EXPECT_EQ(store.preference(QStringLiteral("l-1")), stored) << "read a second time";
    }
}

} // namespace
} // namespace tf::testing
