#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/model/values/Placement.h"
#include "core/sync/EditContext.h"

#include <QString>

namespace tf {

// Subtasks of a to-do. Like every local edit, each works offline and never
// takes the network turn: each write holds its row and its queue entry and
// rolls back whole on a failure. Titles are stored trimmed.
class SubtaskEdits {
public:
    explicit SubtaskEdits(EditContext context) : context_(std::move(context)) {}

    SubtaskRecord addSubtask(const QString& taskID, const QString& title, bool completed, const Placement& placement,
                             const QString& id);
    // Written and queued even when nothing changes.
    void renameSubtask(const QString& subtaskID, const QString& title);
    void setSubtask(const QString& subtaskID, bool completed);
    void deleteSubtask(const QString& subtaskID);
    // Out-of-order siblings are renewed first, each in a write of its own.
    void reorderSubtask(const QString& subtaskID, const Placement& placement);
    // Each step is a write of its own: a later failure leaves the earlier
    // steps in place. The to-do's title and done flag pass on, nothing else.
    SubtaskRecord nestTask(const QString& taskID, const QString& parentID);
    // The new to-do goes into the parent's current list, right after it.
    TaskRecord promoteSubtask(const QString& subtaskID);

private:
    EditContext context_;
};

} // namespace tf
