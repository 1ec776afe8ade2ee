/*
 * Reads single members out of a JSON object without throwing on a missing or mistyped one: each
 * lookup checks that the member exists before asking for its value. Most of the functions go
 * through text(), so they share its rule that a member of another kind counts as absent.
 */
#include "core/sync/ServerObject.h"

namespace tf::ServerObject {

std::optional<EntityType> type(const JSONValue& object)
{
    const std::optional<QString> wire = text(object, QStringLiteral("type"));
    return wire ? EntityType::fromRawValue(*wire) : std::nullopt;
}

std::optional<QString> text(const JSONValue& object, const QString& key)
{
    const JSONValue* member = object.find(key);
    return member ? member->stringValue() : std::nullopt;
}

QString textOrEmpty(const JSONValue& object, const QString& key)
{
    return text(object, key).value_or(QString());
}

bool isOwnedBy(const JSONValue& object, const QString& userID)
{
    // A missing "user_id" yields no text, which equals no user. The empty id is ruled out first,
    // so an object with an empty "user_id" does not match a signed-out user.
    return !userID.isEmpty() && text(object, QStringLiteral("user_id")) == userID;
}

bool isRemoval(const JSONValue& object)
{
    const JSONValue* gone = object.find(QStringLiteral("gone"));
    // A false "gone" does not settle the matter: {"gone": false, "deleted_at": "x"} is still a
    // removal through the second test.
    if (gone && gone->boolValue() == true)
        return true;
    const JSONValue* deletedAt = object.find(QStringLiteral("deleted_at"));
    return deletedAt && !deletedAt->isNull();
}

QString logLine(const JSONValue& value)
{
    const QString unknown = QStringLiteral("?");
    // The first match wins, so a removed record that still has a title shows the title and not
    // "gone".
    QString label;
    if (const auto title = text(value, QStringLiteral("title")))
        label = *title;
    else if (const auto status = text(value, QStringLiteral("status")))
        label = *status;
    else if (const JSONValue* gone = value.find(QStringLiteral("gone")); gone && gone->boolValue() == true)
        label = QStringLiteral("gone");
    const JSONValue* revision = value.find(QStringLiteral("revision"));
    // A number outside the 64-bit range shows as -9 too.
    const std::int64_t shown = revision && revision->numberValue() ? revision->intValue().value_or(-9) : -9;
    // All the texts go into one arg() call, which fills the places in a single pass; a title
    // containing "%4" is therefore printed as it is.
    return QStringLiteral("live: %1 %2 %3 r%4 due %5")
        .arg(text(value, QStringLiteral("type")).value_or(unknown), text(value, QStringLiteral("id")).value_or(unknown),
             label, QString::number(shown), text(value, QStringLiteral("due_date")).value_or(QStringLiteral("nil")));
}

} // namespace tf::ServerObject
