#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/PendingCompletions.h"

#include <QDateTime>
#include <QString>

namespace tf {

// What a tap on a to-do's checkbox does.
enum class CompletionTap { complete, cancel, reopen, notATodo };

// Pages, links and files have no checkbox; a completed to-do reopens; an
// active pending completion is taken back; anything else completes.
CompletionTap completionTap(const TaskRecord& task, const PendingCompletions& pending, const QDateTime& now);
// The title of the command that performs the tap ("" for notATodo).
QString actionTitle(CompletionTap tap);

// How a to-do row is drawn and what its checkbox does.
struct TaskRowState {
    bool checked = false;
    // Ticked because of an active pending completion, not because the record is completed.
    bool completing = false;
    bool struck = false;
    bool showsDue = false;
    CompletionTap tap = CompletionTap::complete;

    TaskRowState() = default;
    TaskRowState(const TaskRecord& task, const PendingCompletions& pending, const QDateTime& now);

    QString actionTitle() const { return tf::actionTitle(tap); }

    bool operator==(const TaskRowState&) const = default;
};

} // namespace tf
