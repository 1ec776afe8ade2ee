#pragma once

#include <cstdint>
#include <optional>

#include <QString>

namespace tf::sql {
class Database;
class Handle;
}

namespace tf::server {

// How many to-dos each list holds, kept from one request to the next on one
// connection, so that a new to-do is checked against the list's limit
// without counting all the others again. Counted once per list into a
// temporary table, which temporary triggers on the to-dos keep up to date
// (inserts, deletes, moves between lists) and which rolls back with its
// transaction; it is emptied when another connection committed, whose
// writes pass no trigger of this one. Used on the database's own thread,
// inside writes.
class ListTaskCounts {
public:
    // Sets up the table and its triggers on `db`'s connection.
    explicit ListTaskCounts(sql::Database& db);

    std::int64_t count(sql::Handle& h, const QString& listId);

    // Lists kept at most; past it all are counted again.
    static constexpr int maxKept = 4096;

private:
    // Empties the table when what it holds may be out of date.
    void refresh(sql::Handle& h);

    std::optional<std::uint64_t> seen_;
    int kept_ = 0;
};

} // namespace tf::server
