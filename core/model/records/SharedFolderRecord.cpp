/*
 * Builds a shared folder from its parts, moving the strings in and copying only the revision.
 */
#include "core/model/records/SharedFolderRecord.h"

namespace tf {

SharedFolderRecord::SharedFolderRecord(
    QString id_, std::int64_t revision_, QString title_, std::optional<QString> createdByID_)
    : id(std::move(id_))
    , revision(revision_)
    , title(std::move(title_))
    , createdByID(std::move(createdByID_))
{
}

} // namespace tf
