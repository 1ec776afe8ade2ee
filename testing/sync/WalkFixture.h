#pragma once

// Rows for the walk's write tests (test code only): any record with an id,
// a revision and, where it has one, its list; and the ids a table holds.

#include "testing/sync/ServerObjectFixture.h"

#include <algorithm>

namespace tf::testing {

template <class R>
R row(const QString& id, std::int64_t revision = 5, const QString& listID = QStringLiteral("L1"))
{
    R record;
    record.id = id;
    record.revision = revision;
    if constexpr (requires { record.listID = listID; })
        record.listID = listID;
    if constexpr (requires { record.userID = kMe; })
        record.userID = kMe;
    return record;
}

class WalkFixture : public ServerObjectFixture {
protected:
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

} // namespace tf::testing
