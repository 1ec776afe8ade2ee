/*
 * Applies the rules for rows that belong to one user, with the record kind choosing the key column
 * that the other methods build on. A create is stamped with the caller and its list or task is
 * checked; replaced finds the caller's older row of the same key. Updates and deletions of
 * somebody else's row are answered as not found, not as forbidden.
 */
#include "server/records/UserLevelRules.h"

#include "server/model/Change.h"
#include "server/records/RecordPush.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

namespace {

const QString kUserId = QStringLiteral("user_id");

} // namespace

// An empty result means the kind has no key: createKeys then names none and replaced finds
// nothing.
QString UserLevelRules::keyColumn() const
{
    if (kind_.type == QLatin1String("setting"))
        return QStringLiteral("key");
    if (kind_.type == QLatin1String("list_preference"))
        return QStringLiteral("list_id");
    if (kind_.type == QLatin1String("reminder") || kind_.type == QLatin1String("read_marker"))
        return QStringLiteral("task_id");
    return {};
}

QStringList UserLevelRules::createKeys() const
{
    const QString key = keyColumn();
    return key.isEmpty() ? QStringList() : QStringList{key};
}

void UserLevelRules::prepareCreate(RecordPush& push, JSONValue::Object& fields)
{
    push.requireWriteScope();
    // Overwrites any user_id that was sent, so a row can't be created in another user's name.
    fields[kUserId] = push.userId();
    const QString key = keyColumn();
    const QString target = fields[key].stringValue().value_or(QString());
    if (key == QLatin1String("list_id")) {
        if (!Access::viewsList(push.before(), target, push.userId()))
            throw ApiFailure::notFound();
    } else if (key == QLatin1String("task_id")) {
        push.readableTask(target);
    }
}

std::optional<StoredRow> UserLevelRules::replaced(RecordPush& push, const JSONValue::Object& fields)
{
    const QString key = keyColumn();
    if (key.isEmpty())
        return std::nullopt;
    const QString value = fields.at(key).stringValue().value_or(QString());
    // Several users can have a row for one key, such as read markers on the same task, so the
    // matches are narrowed to the caller's own.
    for (StoredRow& row : push.store().where(kind_, key, value)) {
        if (row.text(kUserId) == push.userId())
            return std::move(row);
    }
    return std::nullopt;
}

void UserLevelRules::prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object&)
{
    push.requireWriteScope();
    if (current.text(kUserId) != push.userId())
        throw ApiFailure::notFound();
}

void UserLevelRules::prepareDelete(RecordPush& push, const StoredRow& current)
{
    push.requireWriteScope();
    if (current.text(kUserId) != push.userId())
        throw ApiFailure::notFound();
    if (kind_.type != QLatin1String("private_folder"))
        return;
    // Memberships filed in the folder outlive it. Their reference is cleared in the same change,
    // or they would point at a deleted folder.
    for (const StoredRow& m : push.store().where(RecordKinds::listMembership(), QStringLiteral("private_folder_id"), current.id))
        push.change().update(RecordKinds::listMembership(), m.id, {{QStringLiteral("private_folder_id"), JSONValue()}});
}

} // namespace tf::server
