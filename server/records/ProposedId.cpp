/*
 * Settles the id of a row that a request makes: the client's own proposal if it passes, otherwise
 * a generated one. The check doesn't reserve the id; it is taken once the caller creates the row.
 */
#include "server/records/ProposedId.h"

#include "core/model/values/UUIDv7.h"
#include "server/model/IdRegistry.h"
#include "server/request/ApiFailure.h"

namespace tf::server::ProposedId {

QString take(sql::Handle& h, const JSONValue& body, const QString& key, const QDateTime& now)
{
    const JSONValue* given = body.find(key);
    if (!given || given->isNull())
        return UUIDv7::generate(now);
    // A value that isn't a string goes on as an empty one, to meet the same check as malformed
    // text.
    const QString id = given->stringValue().value_or(QString());
    if (!IdRegistry::isUuidText(id))
        throw ApiFailure::invalidField(key, QStringLiteral("is not a valid id"), QStringLiteral("That id isn't valid"));
    if (IdRegistry::lookup(h, id))
        throw ApiFailure::error(409, QStringLiteral("id_taken"), QStringLiteral("That id is already taken"));
    return id;
}

} // namespace tf::server::ProposedId
