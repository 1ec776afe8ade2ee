/*
 * Picks the request member name from the target's kind alone.
 */
#include "core/model/values/InviteTarget.h"

namespace tf {

QString InviteTarget::parameterName() const
{
    return isFolder() ? QStringLiteral("shared_folder_id") : QStringLiteral("list_id");
}

} // namespace tf
