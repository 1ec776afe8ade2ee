/*
 * Stores one server object of a child kind through the caller's handle, so the save and its
 * follow-up belong to one write. The object must pass the type lookup, the owner check and, with
 * holdRevision, the list access check; the first failure ends the call without a save.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/PageMerges.h"
#include "core/sync/ServerObject.h"

#include <type_traits>

namespace tf {

namespace {

template <class R>
constexpr bool isChildKind = OneOfRecords<R, SettingRecord, NoteRecord, CommentRecord, FileRecord, ReminderRecord,
                                          ReadMarkerRecord, SubtaskRecord, ItemLinkRecord, LinkRecord, PageRecord>;

} // namespace

void SyncEngine::applyChildObject(const JSONValue& object, sql::Handle& h, bool holdRevision,
                                  const QString& userID) const
{
    const std::optional<EntityType> type = ServerObject::type(object);
    if (!type)
        return;
    // Another person's setting, reminder or read marker is never stored.
    if (type->isUserLevel() && !ServerObject::isOwnedBy(object, userID))
        return;
    // Without holdRevision the list is not checked, and a child of a list the user has left is
    // still stored.
    if (holdRevision && type->isListChild()
        && !Store::canReachList(ServerObject::textOrEmpty(object, QStringLiteral("list_id")), userID, h)) {
        // Without a text id no row matches.
        if (const std::optional<QString> id = ServerObject::text(object, QStringLiteral("id")))
            Store::deleteRow(*type, *id, h);
        return;
    }
    withRecordType(*type, [&](auto kind) {
        using R = typename decltype(kind)::type;
        // Tasks, lists and private folders come this far too, but nothing is saved for them.
        if constexpr (isChildKind<R>) {
            Store::saveChild<R>(object, holdRevision, h);
            if constexpr (std::is_same_v<R, PageRecord>) {
                // A merger that is set replaces the built-in merge; the two never both run.
                if (duplicatePageMerger_)
                    duplicatePageMerger_(h);
                else
                    PageMerges::mergeDuplicates(h);
            }
        }
    });
}

} // namespace tf
