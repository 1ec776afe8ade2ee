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

// The one save of a decoded server record. Holding the revision, the row
// takes the server's fields but its revision never moves forward, so the
// next walk still finds it behind the server.
template <class R>
void saveHoldingRevision(R record, const QString& id, bool holdRevision, sql::Handle& h)
{
    if (holdRevision) {
        const std::optional<std::int64_t> local = Store::revision(R::entityType, id, h);
        if (local && *local >= 0 && *local >= record.revision)
            return;
        record.revision = local.value_or(-1);
    }
    Store::saveRow(record, h);
}

} // namespace

template <class R>
    requires OneOfRecords<R, TaskRecord, ListRecord, MembershipRecord, PrivateFolderRecord, ListPreferenceRecord,
                          SharedFolderRecord, FolderMembershipRecord, UserRecord>
void SyncEngine::saveServerObject(const JSONValue& object, const QString& id, bool stale, sql::Handle& h)
{
    saveHoldingRevision(R::decode(object), id, stale, h);
}

template <class R>
    requires OneOfRecords<R, SettingRecord, NoteRecord, CommentRecord, FileRecord, ReminderRecord, ReadMarkerRecord,
                          SubtaskRecord, ItemLinkRecord, LinkRecord, PageRecord>
void SyncEngine::saveChild(const JSONValue& object, bool holdRevision, sql::Handle& h)
{
    R record = R::decode(object);
    const QString id = record.id;
    saveHoldingRevision(std::move(record), id, holdRevision, h);
}

void SyncEngine::applyChildObject(const JSONValue& object, sql::Handle& h, bool holdRevision,
                                  const QString& userID) const
{
    const std::optional<EntityType> type = ServerObject::type(object);
    if (!type)
        return;
    // Another person's setting, reminder or read marker is never stored.
    if (type->isUserLevel() && !ServerObject::isOwnedBy(object, userID))
        return;
    if (holdRevision && type->isListChild()
        && !Store::canReachList(ServerObject::textOrEmpty(object, QStringLiteral("list_id")), userID, h)) {
        // Without a text id no row matches.
        if (const std::optional<QString> id = ServerObject::text(object, QStringLiteral("id")))
            Store::deleteRow(*type, *id, h);
        return;
    }
    withRecordType(*type, [&](auto kind) {
        using R = typename decltype(kind)::type;
        if constexpr (isChildKind<R>) {
            saveChild<R>(object, holdRevision, h);
            if constexpr (std::is_same_v<R, PageRecord>) {
                if (duplicatePageMerger_)
                    duplicatePageMerger_(h);
                else
                    PageMerges::mergeDuplicates(h);
            }
        }
    });
}

template void SyncEngine::saveServerObject<TaskRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void SyncEngine::saveServerObject<ListRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void SyncEngine::saveServerObject<MembershipRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void SyncEngine::saveServerObject<PrivateFolderRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void SyncEngine::saveServerObject<ListPreferenceRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void SyncEngine::saveServerObject<SharedFolderRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void SyncEngine::saveServerObject<FolderMembershipRecord>(const JSONValue&, const QString&, bool,
                                                                   sql::Handle&);
template void SyncEngine::saveServerObject<UserRecord>(const JSONValue&, const QString&, bool, sql::Handle&);
template void SyncEngine::saveChild<SettingRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<NoteRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<CommentRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<FileRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<ReminderRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<ReadMarkerRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<SubtaskRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<ItemLinkRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<LinkRecord>(const JSONValue&, bool, sql::Handle&);
template void SyncEngine::saveChild<PageRecord>(const JSONValue&, bool, sql::Handle&);

} // namespace tf
