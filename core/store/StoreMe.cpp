/*
 * Looks up the user whose id is kept under the meta key user_id.
 */
#include "core/store/Store.h"

namespace tf {

std::optional<UserRecord> Store::me() const
{
    const std::optional<QString> userID = meta(QStringLiteral("user_id"));
    if (!userID)
        return std::nullopt;
    return fetch<UserRecord>(*userID);
}

} // namespace tf
