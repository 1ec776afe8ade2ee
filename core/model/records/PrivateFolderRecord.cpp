/*
 * Builds a private folder from given values, moving the strings in so that the caller's
 * temporaries are not copied again.
 */
#include "core/model/records/PrivateFolderRecord.h"

namespace tf {

PrivateFolderRecord::PrivateFolderRecord(
    QString id_, std::int64_t revision_, QString userID_, QString title_, QString sidebarPosition_)
    : id(std::move(id_))
    , revision(revision_)
    , userID(std::move(userID_))
    , title(std::move(title_))
    , sidebarPosition(std::move(sidebarPosition_))
{
}

} // namespace tf
