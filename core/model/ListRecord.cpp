/*
 * Builds a list record by moving its arguments into the fields.
 */
#include "core/model/ListRecord.h"

namespace tf {

// `title_` and `position_` are both plain strings, so swapping them compiles.
ListRecord::ListRecord(QString id_, std::int64_t revision_, QString title_, QString position_, bool isInbox_,
    std::optional<QString> sharedFolderID_, std::optional<QString> createdByID_)
    : id(std::move(id_))
    , revision(revision_)
    , title(std::move(title_))
    , position(std::move(position_))
    , isInbox(isInbox_)
    , sharedFolderID(std::move(sharedFolderID_))
    , createdByID(std::move(createdByID_))
{
}

} // namespace tf
