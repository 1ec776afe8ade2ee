#pragma once

// An in-memory store migrated for real (test code only), with the writes
// and counts the tests use. The tests of the engine and of its local edits
// build on it.

#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <memory>
#include <optional>

namespace tf::testing {

class StoreFixture : public ::testing::Test {
protected:
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);

    template <class R>
    void put(const R& record)
    {
        store->write([&](sql::Handle& h) { RowCoding::insert(h, record); });
    }

    std::int64_t count(const QString& sql)
    {
        return store->read([&](sql::Handle& h) { return *h.scalar(sql)->integer(); });
    }

    // The rows of one table.
    std::int64_t rows(const QString& table) { return count(QStringLiteral("SELECT COUNT(*) FROM ") + table); }

    void seedPending(EntityType type, const QString& id, PendingKind kind)
    {
        store->write([&](sql::Handle& h) { Store::upsertPending(type, id, kind, h); });
    }

    void seedBase(EntityType type, const QString& id, const JSONValue::Object& json)
    {
        store->write([&](sql::Handle& h) { Store::saveBase(type, id, json, h); });
    }

    // The ids of a table, sorted.
    QStringList ids(const QString& table)
    {
        QStringList found = store->read([&](sql::Handle& h) {
            QStringList all;
            for (const sql::Row& r : h.query(QStringLiteral("SELECT id FROM ") + table))
                all.append(r.text(QStringLiteral("id")));
            return all;
        });
        std::sort(found.begin(), found.end());
        return found;
    }
};

// The same with meta "user_id" at kMe, as the engine leaves its store.
class SignedInStoreFixture : public StoreFixture {
protected:
    SignedInStoreFixture() { store->setMeta(QStringLiteral("user_id"), kMe); }

    // A fresh store, signed in again, for one case of a table.
    void startOver()
    {
        store = std::make_shared<Store>(std::nullopt);
        store->setMeta(QStringLiteral("user_id"), kMe);
    }
};

} // namespace tf::testing
