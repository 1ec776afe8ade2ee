#pragma once

#include "core/model/records/TaskRecord.h"

#include <QString>

namespace tf {

// What a command on many selected items needs of each before it starts
// (whether it is an open to-do, the list it leaves): a few columns of its
// row, not the whole record.
struct TaskTarget {
    QString id;
    QString listID;
    bool completed = false;
    TaskRecord::Kind kind = TaskRecord::Kind::todo;

    bool isTodo() const { return kind == TaskRecord::Kind::todo; }
    bool operator==(const TaskTarget&) const = default;
};

} // namespace tf
