/*
 * Exercises the pending queue and the bases through Store: order and generation, removal, the
 * stored JSON text and rows that do not decode. Most rows are made with the calls the store itself
 * offers. The last test writes raw SQL instead, because the typed calls cannot produce the texts
 * it needs.
 */
#include "core/store/Store.h"

#include "platform/sql/SqlError.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using sql::Handle;

// The framework builds a new fixture for each test, so each starts with a Store object of its own.
class PendingTest : public ::testing::Test {
protected:
    Store store{std::nullopt};

    // Each call is a write of its own, so a test that queues twice sees the second change meet a
    // row already stored.
    void queue(EntityType type, const QString& id, PendingKind kind)
    {
        store.write([&](Handle& h) { Store::upsertPending(type, id, kind, h); });
    }
};

TEST(PendingKindTest, RawValuesAreExactAndCaseSensitive)
{
    // A round trip through the text must give back the same kind.
    for (PendingKind kind : {PendingKind::create, PendingKind::update, PendingKind::delete_})
        EXPECT_EQ(PendingKinds::fromRawValue(PendingKinds::rawValue(kind)), kind);
    EXPECT_EQ(PendingKinds::rawValue(PendingKind::delete_), QStringLiteral("delete"));
    // Wrong case, no text, a trailing space and an unknown word: the lookup neither trims nor
    // folds case. The streamed text shows which one failed.
    for (const char* other : {"Update", "", "delete ", "remove"})
        EXPECT_EQ(PendingKinds::fromRawValue(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST_F(PendingTest, AnEmptyQueue)
{
    EXPECT_TRUE(store.allPending().empty());
    EXPECT_FALSE(store.hasPending());
    EXPECT_EQ(store.pending(EntityType::task, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.base(EntityType::task, QStringLiteral("a")), std::nullopt);
}

TEST_F(PendingTest, AllPendingIsInTheOrderEntitiesWereFirstQueued)
{
    queue(EntityType::task, QStringLiteral("a"), PendingKind::create);
    queue(EntityType::list, QStringLiteral("b"), PendingKind::update);
    queue(EntityType::comment, QStringLiteral("c"), PendingKind::update);
    // The second change to "b" comes after "c" was queued, so an order by latest change would put
    // "b" last.
    queue(EntityType::list, QStringLiteral("b"), PendingKind::delete_);

    // "b" stays between "a" and "c", now with the later kind and generation 2; the others were
    // queued once and stay at 1.
    const std::vector<Pending> expected{
        {EntityType::task, QStringLiteral("a"), PendingKind::create, 1},
        {EntityType::list, QStringLiteral("b"), PendingKind::delete_, 2},
        {EntityType::comment, QStringLiteral("c"), PendingKind::update, 1},
    };
    EXPECT_EQ(store.allPending(), expected);
    EXPECT_TRUE(store.hasPending());
    EXPECT_EQ(store.pending(EntityType::list, QStringLiteral("b")), expected[1]);
}

TEST_F(PendingTest, DropPendingForgetsOneEntityOnly)
{
    const JSONValue::Object json{{QStringLiteral("id"), "a"}};
    queue(EntityType::task, QStringLiteral("a"), PendingKind::create);
    // The same id under another type. Rows are keyed by type and id together, so a removal that
    // went by id alone would take this one too.
    queue(EntityType::list, QStringLiteral("a"), PendingKind::update);
    store.write([&](Handle& h) {
        Store::saveBase(EntityType::task, QStringLiteral("a"), json, h);
        Store::saveBase(EntityType::list, QStringLiteral("a"), json, h);
    });
    store.recordSentCreate(EntityType::task, QStringLiteral("a"), json, 1);
    store.recordSentCreate(EntityType::list, QStringLiteral("a"), json, 1);

    store.write([&](Handle& h) { Store::dropPending(EntityType::task, QStringLiteral("a"), h); });
    // Dropping an entity that was never queued must pass without an error.
    store.write([&](Handle& h) { Store::dropPending(EntityType::task, QStringLiteral("never"), h); });

    EXPECT_EQ(store.pending(EntityType::task, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.base(EntityType::task, QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(store.read([](Handle& h) { return Store::sentCreate(EntityType::task, QStringLiteral("a"), h); }),
              std::nullopt);
    // From here on the list named "a" must still have its pending row, its base and its sent
    // create.
    EXPECT_TRUE(store.pending(EntityType::list, QStringLiteral("a")));
    EXPECT_EQ(store.base(EntityType::list, QStringLiteral("a")), json);
    EXPECT_TRUE(store.read([](Handle& h) { return Store::sentCreate(EntityType::list, QStringLiteral("a"), h); }));
}

TEST_F(PendingTest, ABaseIsStoredWithSortedKeysAndReplacedWhenSavedAgain)
{
    // The title is given first, yet the stored text below starts with "id": the order of the keys
    // here does not reach the table.
    const JSONValue::Object first{{QStringLiteral("title"), "Milk"}, {QStringLiteral("id"), "a"}};
    const JSONValue::Object second{{QStringLiteral("title"), "Bread"}, {QStringLiteral("id"), "a"}};
    store.write([&](Handle& h) { Store::saveBase(EntityType::task, QStringLiteral("a"), first, h); });
    // Reads the raw column, since base() would parse the text and hide the key order. Only one
    // base exists, so the query needs no filter.
    EXPECT_EQ(store.read([](Handle& h) { return h.scalar(QStringLiteral("SELECT json FROM bases"))->text()->toStdString(); }),
              R"({"id":"a","title":"Milk"})");
    EXPECT_EQ(store.base(EntityType::task, QStringLiteral("a")), first);
    store.write([&](Handle& h) { Store::saveBase(EntityType::task, QStringLiteral("a"), second, h); });
    EXPECT_EQ(store.base(EntityType::task, QStringLiteral("a")), second);
}

TEST_F(PendingTest, StoredTextsThatDoNotDecodeAreErrors)
{
    // saveBase() takes only an object and upsertPending() only a PendingKind, so these rows have
    // to be inserted by hand.
    store.write([](Handle& h) {
        h.execute(QStringLiteral("INSERT INTO bases (entity_type, entity_id, json) VALUES ('task', 'arr', '[1]')"));
        h.execute(QStringLiteral("INSERT INTO bases (entity_type, entity_id, json) VALUES ('task', 'bad', '{')"));
        h.execute(QStringLiteral("INSERT INTO pending (entity_type, entity_id, kind, generation, seq) "
                                 "VALUES ('task', 'odd', 'Update', 1, 1)"));
    });
    // Two different failures: "[1]" parses but is not an object, while "{" does not parse at all.
    EXPECT_THROW(store.base(EntityType::task, QStringLiteral("arr")), TfError);
    EXPECT_THROW(store.base(EntityType::task, QStringLiteral("bad")), TfError);
    EXPECT_THROW(store.pending(EntityType::task, QStringLiteral("odd")), sql::SqlError);
    // The one odd row fails the whole read.
    EXPECT_THROW(store.allPending(), sql::SqlError);
}

} // namespace
} // namespace tf
