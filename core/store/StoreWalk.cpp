/*
 * Brings the local rows in line with what the server listed while keeping rows that have a queued
 * change. Listed records go through upserts that only replace older rows; rows missing from a
 * listing are deleted first. For the children of a list, the search for missing rows can be done
 * ahead by unlistedChildren, and dropUnlistedChildren uses that answer only while the tables'
 * write counts stand still. All functions work on the handle they are given and open no
 * transaction, so the caller decides what is committed together.
 */
#include "core/store/Store.h"

#include "core/store/RowCoding.h"
#include "platform/sql/LiveRow.h"

#include <algorithm>
#include <set>

namespace tf {

// The statement itself decides whether the record is newer, so no read is needed first. True means
// a row was inserted or replaced, false that the stored row was left as it was.
template <RowRecord R>
bool Store::saveIfNewer(const R& record, sql::Handle& h)
{
    // One prepared statement per record: a walk saves thousands of them.
    sql::Arguments arguments(RowCoding::values(record));
    // The order must match the statement's placeholders: first the column values, then the entity
    // type, then the id.
    arguments.add(sql::Value(EntityType(R::entityType).rawValue()));
    arguments.add(sql::Value(record.id));
    h.execute(RowCoding::upsertIfNewerStatement<R>(), arguments);
    // Must follow the execute directly, because SQLite's change count is that of the latest write.
    return h.changes() > 0;
}

// This and the next two are named entry points for one type each; they drop the answer whether a
// row changed.
void Store::saveListIfNewer(const ListRecord& list, sql::Handle& h)
{
    saveIfNewer(list, h);
}

void Store::saveSharedFolderIfNewer(const SharedFolderRecord& folder, sql::Handle& h)
{
    saveIfNewer(folder, h);
}

void Store::saveUserIfNewer(const UserRecord& user, sql::Handle& h)
{
    saveIfNewer(user, h);
}

// Takes the records as the complete set of their kind, so an empty vector deletes each row that is
// not kept by the two checks below. Example: a at revision 4, b at revision 0 and c at revision 2
// with a queued change are stored, and the server lists only d. Then a is deleted, b and c stay,
// and d is saved.
template <UserLevelRecord R>
void Store::reconcileUserLevel(const std::vector<R>& records, sql::Handle& h)
{
    std::set<QString> listed;
    for (const R& record : records)
        listed.insert(record.id);
    // The table name comes from the record type, never from input.
    for (const sql::Row& row :
         h.query(QStringLiteral("SELECT id, revision FROM %1").arg(RowCoding::tableName<R>()))) {
        const QString id = row.text(QStringLiteral("id"));
        // A row at revision 0 stays even with nothing queued. These two checks need no further
        // query, so the queue is asked only about the rows left over.
        if (listed.contains(id) || row.integer(QStringLiteral("revision")) == 0)
            continue;
        if (pending(R::entityType, id, h))
            continue;
        deleteRow(R::entityType, id, h);
    }
    for (const R& record : records)
        saveIfNewer(record, h);
}

// Does both steps in one go. They are also available singly, and saveFetchedChildren takes a
// range, so a caller can spread a long save over several writes.
template <ListChildRecord R>
void Store::reconcileChildren(const ServerChildren<R>& children, const QString& listID, sql::Handle& h)
{
    dropUnlistedChildren(children, listID, h);
    saveFetchedChildren(children.fetched, 0, children.fetched.size(), h);
}

namespace {

// One name for both places that ask for the queue's write count, so the count stored and the count
// compared are of the same table.
const QString queueTable = QStringLiteral("pending");

// The list's children of the kind that the listing lacks and that wait for
// no queued change. The list's ids are read in place and only the few
// unlisted ones looked up in the queue: a long list has thousands, and this
// runs inside a walk's write when the read beside it went stale.
QStringList unlistedIDs(EntityType type, const QString& listID, const std::map<QString, std::int64_t>& listed,
                        sql::Handle& h)
{
    QStringList unlisted;
    // The table name comes from the closed set of entity types, never from input.
    h.eachInPlace(QStringLiteral("SELECT id FROM ") + type.table() + QStringLiteral(" WHERE list_id = ?"), {listID},
        [&](const sql::LiveRow& row) {
            QString id = row.text(0);
            if (!listed.contains(id))
                unlisted.append(std::move(id));
        });
    // Runs after the walk over the live rows has ended, so no queue lookup is made in the middle
    // of it. Example: the list holds a, b and c, the listing has a, and b has a queued change;
    // only c is returned.
    unlisted.removeIf([&](const QString& id) { return Store::pending(type, id, h).has_value(); });
    return unlisted;
}

} // namespace

UnlistedChildren Store::unlistedChildren(EntityType type, const QString& listID,
                                         const std::map<QString, std::int64_t>& listed, sql::Handle& h)
{
    UnlistedChildren unlisted;
    // Both counts are taken before the ids. A write that came between would leave the stored count
    // behind the real one, and the answer would be thrown away and not wrongly used.
    unlisted.rows = h.writeCount(type.table());
    unlisted.queue = h.writeCount(queueTable);
    unlisted.ids = unlistedIDs(type, listID, listed, h);
    return unlisted;
}

// Deletes the children that the listing lacks. Rows saved from the same listing are not at risk
// whichever step runs first, but the saves move the kind's write count, so dropping first lets the
// prepared answer still count.
template <ListChildRecord R>
void Store::dropUnlistedChildren(const ServerChildren<R>& children, const QString& listID, sql::Handle& h)
{
    // Nothing written to the kind's rows or to the queue since they were
    // read: the list still holds them, and nothing else to drop.
    const std::optional<UnlistedChildren>& read = children.unlisted;
    // The counts are for whole tables, so a write to another list's rows also voids the answer.
    // That costs only a second search. The test of read comes first because the optional may be
    // empty.
    const bool standing = read && h.writeCount(EntityType(R::entityType).table()) == read->rows
        && h.writeCount(queueTable) == read->queue;
    // Both branches give the loop a list of its own, so deleting rows does not disturb what it
    // runs over. The fallback searches again with the revisions map, of which only the keys are
    // used.
    for (const QString& id : standing ? read->ids : unlistedIDs(R::entityType, listID, children.serverRevisions, h))
        deleteRow(R::entityType, id, h);
}

namespace {

// Records per statement of a run's save (its text is made once). One
// statement instead of one per record: the search index flushes its pending
// entries at the end of every statement that writes it, so record by record
// each became an index segment of its own, merged again later, all inside
// the window's writes.
constexpr std::size_t savedTogether = 16;

// The count must be exactly savedTogether: the statement has placeholders for that many records,
// and a smaller count would leave some unfilled.
template <RowRecord R>
void saveManyIfNewer(const R* records, std::size_t count, sql::Handle& h)
{
    // A static in a template exists once per record type, so each type gets its own text, made on
    // first use.
    static const QString together = RowCoding::upsertManyIfNewerStatement<R>(static_cast<int>(savedTogether));
    sql::Arguments arguments;
    for (std::size_t i = 0; i < count; ++i) {
        for (sql::Value& value : RowCoding::values(records[i]))
            arguments.add(std::move(value));
    }
    // The entity type comes once, after the values of all records, unlike the single save, which
    // adds the id as well.
    arguments.add(sql::Value(EntityType(R::entityType).rawValue()));
    h.execute(together, arguments);
}

} // namespace

// Saves the records from first up to first + count, in full groups of 16 and the rest one by one.
// With 40 fetched and the range 0 to 40, records 0 to 15 and 16 to 31 go as groups and 32 to 39
// singly.
template <ListChildRecord R>
void Store::saveFetchedChildren(const std::vector<R>& fetched, std::size_t first, std::size_t count, sql::Handle& h)
{
    // A range that runs past the end is cut: first 32 and count 32 of 40 records end at 40. If
    // first is already at or past the end, neither loop runs.
    const std::size_t end = std::min(fetched.size(), first + count);
    std::size_t i = first;
    for (; i + savedTogether <= end; i += savedTogether)
        saveManyIfNewer(&fetched[i], savedTogether, h);
    // Fewer than 16 are left here, too few for the statement of the group save.
    for (; i < end; ++i)
        saveIfNewer(fetched[i], h);
}

// Writes the lists and folders before the memberships, so a membership never goes in ahead of the
// parent that came with it.
void Store::saveMemberships(const std::vector<ListRecord>& lists, const std::vector<SharedFolderRecord>& folders,
                            const std::vector<MembershipRecord>& memberships,
                            const std::vector<FolderMembershipRecord>& folderMemberships, sql::Handle& h)
{
    for (const ListRecord& list : lists) {
        // A list already stored is left untouched, even if the one given is newer; the folders
        // below follow the same rule. Only the memberships replace older rows.
        if (!find<ListRecord>(list.id, h))
            saveListIfNewer(list, h);
    }
    for (const SharedFolderRecord& folder : folders) {
        if (!find<SharedFolderRecord>(folder.id, h))
            saveSharedFolderIfNewer(folder, h);
    }
    for (const MembershipRecord& membership : memberships)
        saveIfNewer(membership, h);
    for (const FolderMembershipRecord& membership : folderMemberships)
        saveIfNewer(membership, h);
}

// Deletes the stored lists of a folder that the listing no longer has. An empty listing therefore
// removes them all, save those in keep and those with a queued change of their own.
void Store::pruneFolderLists(const std::vector<ListRecord>& lists, const QString& folderID,
                             const std::set<QString>& keep, sql::Handle& h)
{
    std::set<QString> listed;
    for (const ListRecord& list : lists)
        listed.insert(list.id);
    for (const QString& id : listIDsInFolder(folderID, h)) {
        // The set lookups come first, so the queue is only asked about lists that would otherwise
        // be deleted.
        if (listed.contains(id) || keep.contains(id) || pending(EntityType::list, id, h))
            continue;
        deleteListLocally(id, h);
    }
}

// Makes the stored members of one parent match the listing, except for the row of userID, which is
// neither deleted nor saved. Example: rows for u1, u2 and u3 are stored, userID is u1, and the
// listing has the same rows for u1 and u2 and a new one for u4. The row of u3 is deleted, u2 is
// replaced if newer, u4 is added and u1 stays as it is.
template <MembershipRow M>
void Store::followMemberListing(const std::vector<M>& listed, const QString& parentID, const QString& userID,
                                sql::Handle& h)
{
    std::set<QString> ids;
    for (const M& membership : listed)
        ids.insert(membership.id);
    // Rows are matched by membership id, not by user. A member listed under a new id loses the old
    // row here, before the new one is saved below.
    for (const M& row : membershipsIn<M>(parentID, h)) {
        if (!ids.contains(row.id) && row.userID != userID)
            deleteRow(M::entityType, row.id, h);
    }
    for (const M& membership : listed) {
        if (membership.userID != userID)
            saveIfNewer(membership, h);
    }
}

// The template bodies are in a source file, so other source files can only link against the types
// named from here on. A new type needs its line here.
template void Store::followMemberListing<MembershipRecord>(const std::vector<MembershipRecord>&, const QString&,
                                                          const QString&, sql::Handle&);
template void Store::followMemberListing<FolderMembershipRecord>(const std::vector<FolderMembershipRecord>&,
                                                                const QString&, const QString&, sql::Handle&);

// Covers single records of all kinds saved in this file, both user-level ones and children of a
// list.
template bool Store::saveIfNewer<ListRecord>(const ListRecord&, sql::Handle&);
template bool Store::saveIfNewer<SharedFolderRecord>(const SharedFolderRecord&, sql::Handle&);
template bool Store::saveIfNewer<UserRecord>(const UserRecord&, sql::Handle&);
template bool Store::saveIfNewer<MembershipRecord>(const MembershipRecord&, sql::Handle&);
template bool Store::saveIfNewer<FolderMembershipRecord>(const FolderMembershipRecord&, sql::Handle&);
template bool Store::saveIfNewer<PrivateFolderRecord>(const PrivateFolderRecord&, sql::Handle&);
template bool Store::saveIfNewer<ListPreferenceRecord>(const ListPreferenceRecord&, sql::Handle&);
template bool Store::saveIfNewer<SettingRecord>(const SettingRecord&, sql::Handle&);
template bool Store::saveIfNewer<ReminderRecord>(const ReminderRecord&, sql::Handle&);
template bool Store::saveIfNewer<ReadMarkerRecord>(const ReadMarkerRecord&, sql::Handle&);
template bool Store::saveIfNewer<TaskRecord>(const TaskRecord&, sql::Handle&);
template bool Store::saveIfNewer<NoteRecord>(const NoteRecord&, sql::Handle&);
template bool Store::saveIfNewer<CommentRecord>(const CommentRecord&, sql::Handle&);
template bool Store::saveIfNewer<FileRecord>(const FileRecord&, sql::Handle&);
template bool Store::saveIfNewer<SubtaskRecord>(const SubtaskRecord&, sql::Handle&);
template bool Store::saveIfNewer<ItemLinkRecord>(const ItemLinkRecord&, sql::Handle&);
template bool Store::saveIfNewer<LinkRecord>(const LinkRecord&, sql::Handle&);
template bool Store::saveIfNewer<PageRecord>(const PageRecord&, sql::Handle&);

// Only kinds whose listing is complete for the user belong here, because reconcileUserLevel
// deletes what the listing lacks.
template void Store::reconcileUserLevel<PrivateFolderRecord>(const std::vector<PrivateFolderRecord>&, sql::Handle&);
template void Store::reconcileUserLevel<ListPreferenceRecord>(const std::vector<ListPreferenceRecord>&, sql::Handle&);
template void Store::reconcileUserLevel<SettingRecord>(const std::vector<SettingRecord>&, sql::Handle&);
template void Store::reconcileUserLevel<ReminderRecord>(const std::vector<ReminderRecord>&, sql::Handle&);
template void Store::reconcileUserLevel<ReadMarkerRecord>(const std::vector<ReadMarkerRecord>&, sql::Handle&);
// A kind of list child needs three lines in all: drop and save here, and reconcileChildren further
// down.
template void Store::dropUnlistedChildren<TaskRecord>(const ServerChildren<TaskRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<TaskRecord>(const std::vector<TaskRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::dropUnlistedChildren<NoteRecord>(const ServerChildren<NoteRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<NoteRecord>(const std::vector<NoteRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::dropUnlistedChildren<CommentRecord>(const ServerChildren<CommentRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<CommentRecord>(const std::vector<CommentRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::dropUnlistedChildren<FileRecord>(const ServerChildren<FileRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<FileRecord>(const std::vector<FileRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::dropUnlistedChildren<SubtaskRecord>(const ServerChildren<SubtaskRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<SubtaskRecord>(const std::vector<SubtaskRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::dropUnlistedChildren<ItemLinkRecord>(const ServerChildren<ItemLinkRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<ItemLinkRecord>(const std::vector<ItemLinkRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::dropUnlistedChildren<LinkRecord>(const ServerChildren<LinkRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<LinkRecord>(const std::vector<LinkRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::dropUnlistedChildren<PageRecord>(const ServerChildren<PageRecord>&, const QString&, sql::Handle&);
template void Store::saveFetchedChildren<PageRecord>(const std::vector<PageRecord>&, std::size_t, std::size_t, sql::Handle&);
template void Store::reconcileChildren<TaskRecord>(const ServerChildren<TaskRecord>&, const QString&, sql::Handle&);
template void Store::reconcileChildren<NoteRecord>(const ServerChildren<NoteRecord>&, const QString&, sql::Handle&);
template void Store::reconcileChildren<CommentRecord>(const ServerChildren<CommentRecord>&, const QString&,
                                                      sql::Handle&);
template void Store::reconcileChildren<FileRecord>(const ServerChildren<FileRecord>&, const QString&, sql::Handle&);
template void Store::reconcileChildren<SubtaskRecord>(const ServerChildren<SubtaskRecord>&, const QString&,
                                                      sql::Handle&);
template void Store::reconcileChildren<ItemLinkRecord>(const ServerChildren<ItemLinkRecord>&, const QString&,
                                                       sql::Handle&);
template void Store::reconcileChildren<LinkRecord>(const ServerChildren<LinkRecord>&, const QString&, sql::Handle&);
template void Store::reconcileChildren<PageRecord>(const ServerChildren<PageRecord>&, const QString&, sql::Handle&);

} // namespace tf
