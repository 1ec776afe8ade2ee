/*
 * Maps each kind of target to its pair of request members; both invitations send the same "kind"
 * and differ in the key that carries the id.
 */
#include "core/model/values/ReportTarget.h"

namespace tf {

JSONValue::Object ReportTarget::requestMembers() const
{
    switch (kind) {
    case Kind::listInvitation:
        return {{QStringLiteral("kind"), QStringLiteral("invitation")}, {QStringLiteral("list_membership_id"), id}};
    case Kind::folderInvitation:
        return {{QStringLiteral("kind"), QStringLiteral("invitation")}, {QStringLiteral("folder_membership_id"), id}};
    case Kind::comment:
        // The key the server reads for a reported comment.
        return {{QStringLiteral("kind"), QStringLiteral("comment")}, {QStringLiteral("comment_id"), id}};
    // Leaves the switch for the return below, which also serves a value that matches no case.
    case Kind::person:
        break;
    }
    return {{QStringLiteral("kind"), QStringLiteral("person")}, {QStringLiteral("user_id"), id}};
}

} // namespace tf
