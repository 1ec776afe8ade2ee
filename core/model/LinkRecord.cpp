/*
 * Builds a link record by moving each argument into its field.
 */
#include "core/model/LinkRecord.h"

namespace tf {

// Arguments go by position, and neighbours share types: `title_` to `snapshotFileID_` are five
// optional strings in a row, so two swapped values still compile. Check the order at every call.
LinkRecord::LinkRecord(QString id_, std::int64_t revision_, QString taskID_, QString listID_, QString url_,
    std::optional<QString> title_, std::optional<QString> description_, std::optional<QString> imageURL_,
    std::optional<QString> siteName_, std::optional<QString> snapshotFileID_, QString position_,
    std::optional<QString> createdByID_)
    : id(std::move(id_))
    , revision(revision_)
    , taskID(std::move(taskID_))
    , listID(std::move(listID_))
    , url(std::move(url_))
    , title(std::move(title_))
    , description(std::move(description_))
    , imageURL(std::move(imageURL_))
    , siteName(std::move(siteName_))
    , snapshotFileID(std::move(snapshotFileID_))
    , position(std::move(position_))
    , createdByID(std::move(createdByID_))
{
}

} // namespace tf
