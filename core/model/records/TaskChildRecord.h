#pragma once

#include "core/model/records/FieldList.h"
#include "core/model/records/SyncRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace tf {

// What every record hanging from a to-do opens with: its id and revision,
// its times, and the to-do and list it belongs to. A record derives from
// TaskChildRecord<Itself> and starts its fields() table with headFields().
template <class Derived>
struct TaskChildRecord : SyncRecord<Derived> {
    QString id;
    std::int64_t revision = 0;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    QString taskID;
    QString listID;

    TaskChildRecord() = default;
    TaskChildRecord(QString id_, std::int64_t revision_, QString taskID_, QString listID_)
        : id(std::move(id_)), revision(revision_), taskID(std::move(taskID_)), listID(std::move(listID_))
    {
    }

    // The head's keys and columns, none of them editable.
    static constexpr auto headFields()
    {
        using R = Derived;
        return FieldList{
            Field<R, QString>{"id", &R::id},
            Field<R, std::int64_t>{"revision", &R::revision},
            Field<R, std::optional<QString>>{"created_at", &R::createdAt},
            Field<R, std::optional<QString>>{"updated_at", &R::updatedAt},
            Field<R, QString>{"task_id", &R::taskID},
            Field<R, QString>{"list_id", &R::listID},
        };
    }

    bool operator==(const TaskChildRecord&) const = default;
};

} // namespace tf
