/*
 * Decides which pushed writes to users are allowed. Creates and deletions are refused for
 * everyone; an update passes once the caller's right to it and then the new name and picture have
 * been checked.
 */
#include "server/records/UserRules.h"

#include "server/model/Avatars.h"
#include "server/records/RecordPush.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

void UserRules::prepareCreate(RecordPush&, JSONValue::Object&)
{
    throw ApiFailure::forbidden();
}

void UserRules::prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed)
{
    push.requireWriteScope();
    const bool self = current.id == push.userId();
    const bool owner = current.text(QStringLiteral("owner_id")) == push.userId();
    // An owner's change that holds avatar_key is refused whole, even if it also renames the agent.
    if (!self && !(owner && !changed.count(QStringLiteral("avatar_key"))))
        throw ApiFailure::forbidden();
    // A name of spaces or a null is refused like an empty one. count comes first because [] would
    // add a missing name to the change.
    if (changed.count(QStringLiteral("name")) && changed[QStringLiteral("name")].stringValue().value_or(QString()).trimmed().isEmpty())
        throw ApiFailure::invalidField(QStringLiteral("name"), QStringLiteral("can't be empty"), QStringLiteral("A name can't be empty"));
    // Pictures are uploaded before their key is set; only one's own finished upload counts.
    auto avatar = changed.find(QStringLiteral("avatar_key"));
    // Null skips the upload check, so a picture can be taken away. Owners were refused above, so
    // current.id is the caller here.
    if (avatar != changed.end() && !avatar->second.isNull()
        && !Avatars::isUploadOf(push.call.h, avatar->second.stringValue().value_or(QString()), current.id))
        throw ApiFailure::invalidField(QStringLiteral("avatar_key"), QStringLiteral("is not your uploaded picture"),
            QStringLiteral("That picture isn't uploaded"));
}

void UserRules::prepareDelete(RecordPush&, const StoredRow&)
{
    // Deleting a user is the account deletion, which has its own route.
    throw ApiFailure::forbidden();
}

} // namespace tf::server
