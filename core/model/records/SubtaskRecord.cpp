/*
 * Builds a subtask by passing id, revision, task and list to the TaskChildRecord base; createdAt
 * and updatedAt stay empty until decoded or assigned.
 */
#include "core/model/records/SubtaskRecord.h"

namespace tf {

SubtaskRecord::SubtaskRecord(QString id_, std::int64_t revision_, QString taskID_, QString listID_, QString title_,
    bool completed_, QString position_, std::optional<QString> createdByID_)
    : TaskChildRecord(std::move(id_), revision_, std::move(taskID_), std::move(listID_))
    , title(std::move(title_))
    , completed(completed_)
    , position(std::move(position_))
    , createdByID(std::move(createdByID_))
{
}

} // namespace tf
