/*
 * Picks the rules object that handles pushes of a record type. Types with rules of their own are
 * matched by name first, and the remaining ones are split by whether they are user-level or belong
 * to a list. Each call makes a new object, owned by the caller.
 */
#include "server/records/PushRules.h"

#include "server/records/BlockRules.h"
#include "server/records/ListChildRules.h"
#include "server/records/ListRules.h"
#include "server/records/MembershipRules.h"
#include "server/records/SharedFolderRules.h"
#include "server/records/TaskRules.h"
#include "server/records/UserLevelRules.h"
#include "server/records/UserRules.h"

namespace tf::server {

std::unique_ptr<PushRules> PushRules::forKind(const QString& type)
{
    const RecordKind* kind = RecordKinds::byType(type);
    // "root" is refused by name because it would otherwise fall through to one of the general
    // rules below.
    if (!kind || type == QLatin1String("root"))
        return nullptr;
    if (type == QLatin1String("block"))
        return std::make_unique<BlockRules>();
    if (type == QLatin1String("user"))
        return std::make_unique<UserRules>();
    if (type == QLatin1String("list"))
        return std::make_unique<ListRules>();
    if (type == QLatin1String("task"))
        return std::make_unique<TaskRules>();
    if (type == QLatin1String("shared_folder"))
        return std::make_unique<SharedFolderRules>();
    // Both membership types share one class, which tells them apart by the kind; it keeps a
    // reference, so the kind must outlive the rules.
    if (type == QLatin1String("list_membership") || type == QLatin1String("folder_membership"))
        return std::make_unique<MembershipRules>(*kind);
    if (kind->isUserLevel())
        return std::make_unique<UserLevelRules>(*kind);
    // A new record type that is not user-level lands here unless it gets a branch above.
    return std::make_unique<ListChildRules>(*kind);
}

} // namespace tf::server
