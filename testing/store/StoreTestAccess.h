#pragma once

#include "core/store/Store.h"

#include <utility>

namespace tf::testing {

// What tests may reach inside a store and the program may not.
struct StoreTestAccess {
    // Hands every finished statement's running time and text to `timer`, or
    // stops (nullptr): for telling what a read touched.
    static void setStatementTimer(Store& store, sql::Database::StatementTimer timer)
    {
        store.db_.setStatementTimer(std::move(timer));
    }
};

} // namespace tf::testing
