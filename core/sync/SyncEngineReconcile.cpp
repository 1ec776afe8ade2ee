#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/PageMerges.h"

#include <set>

namespace tf {

namespace {

// The table name comes from the record type, never from input.
template <class R>
void deleteRow(const QString& id, sql::Handle& h)
{
    h.execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(RowCoding::tableName<R>()), {id});
}

template <class R>
QStringList idsIn(const QString& sql, const sql::Arguments& arguments, sql::Handle& h)
{
    QStringList ids;
    for (const sql::Row& row : h.query(sql.arg(RowCoding::tableName<R>()), arguments))
        ids.append(row.text(QStringLiteral("id")));
    return ids;
}

} // namespace

template <class R>
    requires OneOfRecords<R, PrivateFolderRecord, ListPreferenceRecord, SettingRecord, ReminderRecord,
                          ReadMarkerRecord>
void SyncEngine::reconcileUserLevel(const std::vector<R>& records, sql::Handle& h)
{
    std::set<QString> listed;
    for (const R& record : records)
        listed.insert(record.id);
    for (const sql::Row& row :
         h.query(QStringLiteral("SELECT id, revision FROM %1").arg(RowCoding::tableName<R>()))) {
        const QString id = row.text(QStringLiteral("id"));
        if (listed.contains(id) || row.integer(QStringLiteral("revision")) == 0)
            continue;
        if (Store::pending(R::entityType, id, h))
            continue;
        deleteRow<R>(id, h);
    }
    for (const R& record : records)
        saveIfNewer(record, h);
}

template <class R>
    requires OneOfRecords<R, TaskRecord, NoteRecord, CommentRecord, FileRecord, SubtaskRecord, ItemLinkRecord,
                          LinkRecord, PageRecord>
void SyncEngine::reconcileChildren(const Children<R>& children, const QString& listID, sql::Handle& h)
{
    for (const QString& id : idsIn<R>(QStringLiteral("SELECT id FROM %1 WHERE list_id = ?"), {listID}, h)) {
        if (children.serverRevisions.contains(id))
            continue;
        if (Store::pending(R::entityType, id, h))
            continue;
        deleteRow<R>(id, h);
    }
    for (const R& record : children.fetched)
        saveIfNewer(record, h);
}

void SyncEngine::applyListWalk(const ListRecord& list, const ListChildren& children,
                               const std::vector<MembershipRecord>& members, sql::Handle& h) const
{
    reconcileChildren(children.tasks, list.id, h);
    reconcileChildren(children.notes, list.id, h);
    reconcileChildren(children.comments, list.id, h);
    reconcileChildren(children.files, list.id, h);
    reconcileChildren(children.subtasks, list.id, h);
    reconcileChildren(children.itemLinks, list.id, h);
    reconcileChildren(children.links, list.id, h);
    reconcileChildren(children.pages, list.id, h);
    if (duplicatePageMerger_)
        duplicatePageMerger_(h);
    else
        PageMerges::mergeDuplicates(h);

    followMemberListing(members, list.id, h);

    saveListIfNewer(list, h);
}

template void SyncEngine::reconcileUserLevel<PrivateFolderRecord>(const std::vector<PrivateFolderRecord>&,
                                                                  sql::Handle&);
template void SyncEngine::reconcileUserLevel<ListPreferenceRecord>(const std::vector<ListPreferenceRecord>&,
                                                                   sql::Handle&);
template void SyncEngine::reconcileUserLevel<SettingRecord>(const std::vector<SettingRecord>&, sql::Handle&);
template void SyncEngine::reconcileUserLevel<ReminderRecord>(const std::vector<ReminderRecord>&, sql::Handle&);
template void SyncEngine::reconcileUserLevel<ReadMarkerRecord>(const std::vector<ReadMarkerRecord>&, sql::Handle&);
template void SyncEngine::reconcileChildren<TaskRecord>(const Children<TaskRecord>&, const QString&, sql::Handle&);
template void SyncEngine::reconcileChildren<NoteRecord>(const Children<NoteRecord>&, const QString&, sql::Handle&);
template void SyncEngine::reconcileChildren<CommentRecord>(const Children<CommentRecord>&, const QString&,
                                                           sql::Handle&);
template void SyncEngine::reconcileChildren<FileRecord>(const Children<FileRecord>&, const QString&, sql::Handle&);
template void SyncEngine::reconcileChildren<SubtaskRecord>(const Children<SubtaskRecord>&, const QString&,
                                                           sql::Handle&);
template void SyncEngine::reconcileChildren<ItemLinkRecord>(const Children<ItemLinkRecord>&, const QString&,
                                                            sql::Handle&);
template void SyncEngine::reconcileChildren<LinkRecord>(const Children<LinkRecord>&, const QString&, sql::Handle&);
template void SyncEngine::reconcileChildren<PageRecord>(const Children<PageRecord>&, const QString&, sql::Handle&);

} // namespace tf
