/*
 * Tests that the first body sent for a create is the one kept, that forgetting it allows a new
 * one, and that a damaged body is reported as an error.
 */
#include "core/store/Store.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;

TEST(SentCreateTest, TheFirstSendIsKeptForEveryLaterOne)
{
    Store store{std::nullopt};
    const JSONValue::Object first{{QStringLiteral("title"), "Milk"}, {QStringLiteral("id"), "t1"}};
    const JSONValue::Object later{{QStringLiteral("title"), "Oat milk"}, {QStringLiteral("id"), "t1"}};

    EXPECT_EQ(store.recordSentCreate(EntityType::task, QStringLiteral("t1"), first, 1), (Store::Sent{first, 1, false}));
    // The second send brings another title and generation 3, yet gets back the first body with
    // generation 1, marked as sent again.
    EXPECT_EQ(store.recordSentCreate(EntityType::task, QStringLiteral("t1"), later, 3), (Store::Sent{first, 1, true}));
    EXPECT_EQ(store.read([](Handle& h) { return Store::sentCreate(EntityType::task, QStringLiteral("t1"), h); }),
              (Store::Sent{first, 1, true}));
    // The object was built with the title first, but the stored text has its keys in sorted order.
    EXPECT_EQ(store.read([](Handle& h) {
        return h.scalar(QStringLiteral("SELECT json FROM sent_creates"))->text()->toStdString();
    }), R"({"id":"t1","title":"Milk"})");

    // Another entity type with the same id is another create.
    EXPECT_FALSE(store.recordSentCreate(EntityType::list, QStringLiteral("t1"), later, 2).again);
}

// After forgetting, the next send with generation 4 counts as a first one.
TEST(SentCreateTest, ForgettingRemovesTheRowAndAMissingRowIsNoError)
{
    Store store{std::nullopt};
    store.recordSentCreate(EntityType::note, QStringLiteral("n1"), {}, 1);
    store.write([](Handle& h) {
        Store::forgetSentCreate(EntityType::note, QStringLiteral("n1"), h);
        // No row has this id, and the write must still succeed.
        Store::forgetSentCreate(EntityType::note, QStringLiteral("none"), h);
    });
    EXPECT_EQ(store.read([](Handle& h) { return Store::sentCreate(EntityType::note, QStringLiteral("n1"), h); }),
              std::nullopt);
    EXPECT_FALSE(store.recordSentCreate(EntityType::note, QStringLiteral("n1"), {}, 4).again);
}

// The broken row is put in by plain SQL, since recording a create serializes a proper object.
TEST(SentCreateTest, ABodyThatNoLongerDecodesIsAnErrorAndRecordsNothing)
{
    Store store{std::nullopt};
    store.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO sent_creates (entity_type, entity_id, generation, json) "
                                 "VALUES ('task', 't1', 1, 'not json')"));
    });
    // The look-up throws before the insert is reached, so the count below stays at 1.
    EXPECT_THROW(store.recordSentCreate(EntityType::task, QStringLiteral("t1"), {}, 2), TfError);
    EXPECT_EQ(store.read([](Handle& h) { return *h.scalar(QStringLiteral("SELECT COUNT(*) FROM sent_creates"))->integer(); }),
              1);
}

} // namespace
} // namespace tf
