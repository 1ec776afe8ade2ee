#pragma once

#include "server/model/AccessData.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace tf::sql {
class Database;
class Handle;
}

namespace tf::server {

// The access facts of lists and folders kept from one request to the next
// on one connection, as long as none of the rows they come from changes.
// Temporary triggers count every insert and delete of lists, folders,
// memberships and blocks, and every update of the columns the facts read
// (never a container's revision bump); the connection's write count of
// that tally, which also moves on a rollback and on another connection's
// commit, tells whether what is kept still holds, within a transaction too.
// Used on the database's own thread only.
class AccessCache {
public:
    // Sets up the triggers on `db`'s connection.
    explicit AccessCache(sql::Database& db);

    std::shared_ptr<const AccessData::ListFacts> list(sql::Handle& h, const QString& listId);
    // Null when the folder does not exist.
    std::shared_ptr<const AccessData::Members> folder(sql::Handle& h, const QString& folderId);

private:
    // Drops everything kept when the rows may have changed since.
    void refresh(sql::Handle& h);

    std::optional<std::uint64_t> seen_;
    QHash<QString, std::shared_ptr<const AccessData::ListFacts>> lists_;
    QHash<QString, std::shared_ptr<const AccessData::Members>> folders_;
};

} // namespace tf::server
