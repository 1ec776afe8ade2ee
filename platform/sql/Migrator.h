#pragma once

#include "platform/sql/Database.h"
#include "platform/sql/Handle.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tf::sql {

// Ordered, named schema steps. run() applies, in registration order, every
// step whose identifier the database has not recorded yet, each in its own
// write transaction together with its record, so a failing step leaves
// nothing behind and the steps before it stay applied. Identifiers are whole
// texts; their numbers mean nothing here. A step that was applied never runs
// again, and a database that records an identifier not registered here
// (made by a newer version) is refused before any step runs.
class Migrator {
public:
    using Step = std::function<void(Handle&)>;

    // The table that records applied identifiers, in the order applied.
    static const QString recordTable;

    // A repeated identifier is a programming error (throws SqlError).
    void add(const QString& identifier, Step step);
    QStringList identifiers() const;
    // The first `count` steps: the chain as an older version had it.
    Migrator prefix(qsizetype count) const;

    // Returns the identifiers applied by this run, in order. Throws
    // MigrationError.
    QStringList run(Database& db) const;

    // The recorded identifiers in the order they were applied.
    static QStringList applied(Database& db);

private:
    struct Entry {
        QString identifier;
        Step step;
    };
    std::vector<Entry> steps_;
};

} // namespace tf::sql
