/*
 * Builds a block record and picks the text that stands for the blocked person.
 */
#include "core/model/records/BlockRecord.h"

#include <QCoreApplication>

namespace tf {

BlockRecord::BlockRecord(QString id_, std::int64_t revision_, QString userID_, QString blockedUserID_,
    std::optional<QString> blockedName_, std::optional<QString> blockedEmail_)
    : id(std::move(id_))
    , revision(revision_)
    , userID(std::move(userID_))
    , blockedUserID(std::move(blockedUserID_))
    , blockedName(std::move(blockedName_))
    , blockedEmail(std::move(blockedEmail_))
{
}

QString BlockRecord::displayName() const
{
    // Absent and empty both fall through, but a name of one space is kept, as nothing is trimmed.
    if (blockedName && !blockedName->isEmpty())
        return *blockedName;
    if (blockedEmail && !blockedEmail->isEmpty())
        return *blockedEmail;
    // Translated on each call, so it follows the translator installed at that time.
    return QCoreApplication::translate("BlockRecord", "Someone");
}

} // namespace tf
