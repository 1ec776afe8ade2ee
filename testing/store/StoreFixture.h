#pragma once

// An in-memory store migrated for real (test code only), with the writes
// and counts the tests use. The tests of the engine and of its local edits
// build on it.

#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "testing/store/RecordMakers.h"
#include "testing/store/TableRows.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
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

    TaskRecord putTask(const QString& id, const QString& listID, const QString& position, bool starred = false,
                       bool completed = false)
    {
        TaskRecord task = makeTask(id, listID);
        task.position = position;
        task.starred = starred;
        task.completed = completed;
        put(task);
        return task;
    }

    std::int64_t count(const QString& sql)
    {
        return store->read([&](sql::Handle& h) { return *h.scalar(sql)->integer(); });
    }

    // The rows of one table; of those whose column holds the value.
    std::int64_t rows(const QString& table) { return rowsOf(*store, table); }
    std::int64_t rows(const QString& table, const QString& column, const sql::Value& value)
    {
        return rowsWhere(*store, table, column, value);
    }

    void seedPending(EntityType type, const QString& id, PendingKind kind)
    {
        store->write([&](sql::Handle& h) { Store::upsertPending(type, id, kind, h); });
    }

    void seedBase(EntityType type, const QString& id, const JSONValue::Object& json)
    {
        store->write([&](sql::Handle& h) { Store::saveBase(type, id, json, h); });
    }

    // The ids of a table, sorted.
    QStringList ids(const QString& table) { return idsOf(*store, table); }

    // `n` records in one write, the i-th (from 1) made by `make`.
    template <class R>
    void putMany(int n, const std::function<R(int)>& make)
    {
        store->write([&](sql::Handle& h) {
            for (int i = 1; i <= n; ++i)
                RowCoding::insert(h, make(i));
        });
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
