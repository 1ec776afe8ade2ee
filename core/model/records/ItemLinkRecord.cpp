/*
 * Builds a link record from given values; createdAt and updatedAt are not parameters, so they stay
 * empty until something else, such as decoding, fills them.
 */
#include "core/model/records/ItemLinkRecord.h"

namespace tf {

ItemLinkRecord::ItemLinkRecord(QString id_, std::int64_t revision_, QString taskID_, QString otherTaskID_,
    QString listID_, std::optional<QString> otherListID_, std::optional<QString> createdByID_)
    : id(std::move(id_))
    , revision(revision_)
    , taskID(std::move(taskID_))
    , otherTaskID(std::move(otherTaskID_))
    , listID(std::move(listID_))
    , otherListID(std::move(otherListID_))
    , createdByID(std::move(createdByID_))
{
}

} // namespace tf
