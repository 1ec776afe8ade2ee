#pragma once

// The queue row of one record as the tests read it back:
// kind, generation and place in the push order.

#include "core/model/records/EntityType.h"
#include "core/store/Store.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <ostream>

namespace tf::testing {

struct QueueRow {
    QString kind;
    std::int64_t generation = 0;
    std::int64_t seq = 0;
    bool operator==(const QueueRow&) const = default;
};

inline void PrintTo(const QueueRow& row, std::ostream* os)
{
    *os << row.kind.toStdString() << " gen " << row.generation << " seq " << row.seq;
}

inline std::optional<QueueRow> queueRow(Store& store, EntityType type, const QString& id)
{
    return store.read([&](sql::Handle& h) -> std::optional<QueueRow> {
        const auto row = h.queryOne(
            QStringLiteral("SELECT kind, generation, seq FROM pending WHERE entity_type = ? AND entity_id = ?"),
            {type.rawValue(), id});
        if (!row)
            return std::nullopt;
        return QueueRow{row->text(QStringLiteral("kind")), row->integer(QStringLiteral("generation")),
                        row->integer(QStringLiteral("seq"))};
    });
}

} // namespace tf::testing
