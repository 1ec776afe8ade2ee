/*
 * Checks the rows built from real records in a store, then the fixed texts. The fixture signs in
 * as "me" and writes block records straight into the table, so no engine or server takes part.
 */
#include "core/accounts/BlockedPeople.h"

#include "core/store/RowCoding.h"
#include "core/store/Store.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using Row = BlockedPeople::Row;

class BlockedPeopleTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    void SetUp() override { store.setMeta(QStringLiteral("user_id"), QStringLiteral("me")); }

    // Each id must be new within a test; the blocked person's id is derived from it, so "b1"
    // blocks "u-b1".
    void block(const char* id, std::optional<QString> name, std::optional<QString> email, const char* owner = "me")
    {
        store.write([&](sql::Handle& h) {
            RowCoding::insert(h, BlockRecord(id, 1, owner, QStringLiteral("u-") + id, name, email));
        });
    }
};

TEST_F(BlockedPeopleTest, RowsShowTheNameAndAnAddressOnlyWhenItAddsSomething)
{
    block("b1", QStringLiteral("Dora"), QStringLiteral("dora@example.org"));
    // A null QString is still a present optional, so this covers the emptiness check apart from
    // the missing name of "b3".
    block("b2", QString(), QStringLiteral("bea@example.org"));
    block("b3", std::nullopt, std::nullopt);
    block("b4", QStringLiteral("cy@example.org"), QStringLiteral("cy@example.org"));
    block("b5", QStringLiteral("Abe"), QString());
    block("b6", QStringLiteral("abe"), std::nullopt);
    // Another user's block, which must not show up among the rows.
    block("b0", QStringLiteral("Someone else's"), std::nullopt, "other");

    const std::vector<Row> expected = {
        {"b5", "Abe", std::nullopt},
        {"b6", "abe", std::nullopt},
        {"b2", "bea@example.org", std::nullopt},
        {"b4", "cy@example.org", std::nullopt},
        {"b1", "Dora", QStringLiteral("dora@example.org")},
        {"b3", "Someone", std::nullopt},
    };
    EXPECT_EQ(BlockedPeople::rows(store), expected);
}

TEST_F(BlockedPeopleTest, AnUnreadableTableGivesNoRows)
{
    block("b1", QStringLiteral("Dora"), std::nullopt);
    // With the table gone the read itself fails, which rows() must turn into an empty result
    // rather than an exception.
    store.write([](sql::Handle& h) { h.execute(QStringLiteral("DROP TABLE blocks")); });
    EXPECT_TRUE(BlockedPeople::rows(store).empty());
}

TEST(BlockedPeopleTexts, AsShown)
{
    EXPECT_EQ(BlockedPeople::title(), "Blocked People");
    EXPECT_EQ(BlockedPeople::empty(), "You haven't blocked anyone.");
    EXPECT_EQ(BlockedPeople::explanation(),
              "People you block can't invite you to lists or shared folders. They aren't told.");
    EXPECT_EQ(BlockedPeople::unblock(), "Unblock");
}

} // namespace
} // namespace tf
