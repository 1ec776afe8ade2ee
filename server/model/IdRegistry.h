#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// Every id ever stored, with its type, creator and last revision; an id is
// never used for another record, and a deleted one stays known.
namespace IdRegistry {

void createTables(sql::Handle& h);
// Makes the table keyed by id alone, rows kept.
void keyById(sql::Handle& h);

struct Entry {
    QString type;
    QString creatorId;
    std::int64_t revision = 0;
    bool deleted = false;
};

// UUID text: 36 characters, lowercase hex, 8-4-4-4-12.
bool isUuidText(const QString& id);

std::optional<Entry> lookup(sql::Handle& h, const QString& id);
void add(sql::Handle& h, const QString& id, const QString& type, const QString& creatorId, std::int64_t revision);
void markDeleted(sql::Handle& h, const QString& id, std::int64_t lastRevision);
void markRestored(sql::Handle& h, const QString& id, std::int64_t revision);
// An id whose record was taken away before anyone was told of it (work
// undone after a kill): it was never used.
void forget(sql::Handle& h, const QString& id);

} // namespace IdRegistry

} // namespace tf::server
