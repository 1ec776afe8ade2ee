/*
 * Takes back a queued change of one record: restores the base if there is one, drops the pending
 * entry and marks the lists it touched as stale. Everything runs through the caller's handle, so
 * it belongs inside a write.
 */
#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"

namespace tf {

namespace {

void insertListID(std::set<QString>& lists, const JSONValue::Object& json)
{
    const auto found = json.find(QStringLiteral("list_id"));
    if (found == json.end())
        return;
    if (const std::optional<QString> listID = found->second.stringValue())
        lists.insert(*listID);
}

} // namespace

template <StoredRecord R>
bool SyncEngine::revert(const std::optional<Pending>& expected, const QString& id, sql::Handle& h) const
{
    constexpr EntityType type = R::entityType;
    // With an expected entry, another change queued since then stands: expecting generation 4 and
    // finding 5 returns false before anything is touched. A missing queue entry does not stop the
    // revert.
    if (expected) {
        const std::optional<Pending> queued = Store::pending(type, id, h);
        if (queued && queued->generation != expected->generation)
            return false;
    }
    const std::optional<R> row = Store::find<R>(id, h);
    const std::optional<JSONValue::Object> base = Store::base(type, id, h);
    std::set<QString> lists;
    // Both sides count: a task moved from L1 to L2 has L2 in its row and L1 in its base, and both
    // lists are marked.
    if (row)
        insertListID(lists, row->json());
    if (base)
        insertListID(lists, *base);
    if constexpr (std::is_same_v<R, ListRecord>)
        lists.insert(id);

    if (base) {
        R restored = R::decode(JSONValue(*base));
        // Revision -1 makes the next walk read the record afresh rather than take this copy as
        // current.
        restored.revision = -1;
        Store::saveRow(restored, h);
    } else if (row) {
        // With no base to go back to, the row keeps its contents and loses only its revision.
        R kept = *row;
        kept.revision = -1;
        Store::updateRow(kept, h);
    }
    Store::dropPending(type, id, h);
    Store::markStaleLists(lists, {}, userID_, h);
    return true;
}

#define TF_REVERT_INSTANCE(R) \
    template bool SyncEngine::revert<R>(const std::optional<Pending>&, const QString&, sql::Handle&) const;
TF_REVERT_INSTANCE(UserRecord)
TF_REVERT_INSTANCE(ListRecord)
TF_REVERT_INSTANCE(MembershipRecord)
TF_REVERT_INSTANCE(TaskRecord)
TF_REVERT_INSTANCE(PrivateFolderRecord)
TF_REVERT_INSTANCE(SharedFolderRecord)
TF_REVERT_INSTANCE(FolderMembershipRecord)
TF_REVERT_INSTANCE(ListPreferenceRecord)
TF_REVERT_INSTANCE(SettingRecord)
TF_REVERT_INSTANCE(NoteRecord)
TF_REVERT_INSTANCE(CommentRecord)
TF_REVERT_INSTANCE(FileRecord)
TF_REVERT_INSTANCE(ReminderRecord)
TF_REVERT_INSTANCE(ReadMarkerRecord)
TF_REVERT_INSTANCE(SubtaskRecord)
TF_REVERT_INSTANCE(ItemLinkRecord)
TF_REVERT_INSTANCE(LinkRecord)
TF_REVERT_INSTANCE(PageRecord)
#undef TF_REVERT_INSTANCE

} // namespace tf
