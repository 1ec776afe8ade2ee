/*
 * Applies a change to the local rows and queues it for sending through one shared SQL handle. A
 * create is checked against the limits, inserted and marked pending; an edit loads the row, saves
 * a base, changes a copy, checks it, writes it and marks it pending; a delete saves a base,
 * removes the row and then queues the delete or drops a create that was not sent. Some steps write
 * before a later one may throw, so a call has to run inside a write that is undone as a whole on
 * an exception.
 */
#include "core/store/Store.h"

#include "core/model/values/EngineError.h"
#include "core/store/RoomChecks.h"

#include <concepts>

namespace tf {

namespace {

// Gates both checkCreate and checkEdit, so it has to name the same records as the branches of
// checkContent: a type with a branch there but absent here would go unchecked.
template <class R>
constexpr bool hasContentCheck = OneOfRecords<R, CommentRecord, ListRecord, PageRecord, NoteRecord>;

// Refuses by throwing EngineError, which checkEdit depends on to tell a stored record that is
// beyond its limit.
template <class R>
void checkContent(const R& record, const Limits& limits)
{
    if constexpr (std::same_as<R, CommentRecord>)
        limits.ensureCommentLength(record.text);
    else if constexpr (std::same_as<R, ListRecord>)
        limits.ensureListName(record.title);
    else if constexpr (std::same_as<R, PageRecord> || std::same_as<R, NoteRecord>)
        record.ensureWithinLimit(limits);
}

// The checks of a new record, in order: the to-do's room first, then the content.
template <class R>
void checkCreate(const R& record, const Limits& limits, sql::Handle& h)
{
    // The count is taken before the insert, so it leaves the new record out: with notesPerTask at
    // 2 and two notes stored, a third is refused. A record without a branch, such as a page or a
    // reminder, has no room limit here.
    if constexpr (std::same_as<R, LinkRecord>)
        RoomChecks::ensureTaskHasRoom(EntityType::link, record.taskID, limits.linksPerTask, h);
    else if constexpr (std::same_as<R, ItemLinkRecord>)
        RoomChecks::ensureTaskHasRoom(EntityType::itemLink, record.taskID, limits.itemLinksPerTask, h);
    else if constexpr (std::same_as<R, SubtaskRecord>)
        RoomChecks::ensureTaskHasRoom(EntityType::subtask, record.taskID, limits.subtasksPerTask, h);
    else if constexpr (std::same_as<R, NoteRecord>)
        RoomChecks::ensureTaskHasRoom(EntityType::note, record.taskID, limits.notesPerTask, h);
    else if constexpr (std::same_as<R, CommentRecord>)
        RoomChecks::ensureTaskHasRoom(EntityType::comment, record.taskID, limits.commentsPerTask, h);
    // A separate test rather than another else branch, because notes and comments need both
    // checks.
    if constexpr (hasContentCheck<R>)
        checkContent(record, limits);
}

// A record that is already beyond a limit may still be edited, with no limit
// on the edit; otherwise the edit must stay within it.
template <class R>
void checkEdit(const R& stored, const R& changed, const Limits& limits)
{
    // For records without a content check the whole body compiles away and any edit passes.
    if constexpr (hasContentCheck<R>) {
        try {
            checkContent(stored, limits);
        } catch (const EngineError&) {
            // The refusal of the stored record is swallowed on purpose. With a limit of 10,000, a
            // comment stored at 12,000 characters may be changed to 15,000.
            return;
        }
        checkContent(changed, limits);
    }
}

// The base keeps the state the server last accepted: only the first change writes it.
template <class R>
void saveFirstBase(const R& stored, sql::Handle& h)
{
    // An existing base wins. A title edited from v0 to v1 to v2 keeps v0 as its base, since the
    // second edit finds one and leaves it.
    if (!Store::base(R::entityType, stored.id, h))
        Store::saveBase(R::entityType, stored.id, stored.json(), h);
}

// False when nothing is queued. A create that was sent but is still queued counts as well;
// queueDelete tells the two apart with sentCreate.
bool isQueuedCreate(const std::optional<Pending>& queued)
{
    return queued && queued->kind == PendingKind::create;
}

// What a delete of each record removes besides its queue entry.
template <QueueDeletable R>
void removeForDelete(const R& stored, sql::Handle& h)
{
    if constexpr (std::same_as<R, TaskRecord>) {
        // Read before the row goes and before queueDelete rewrites the queue entry, so the undo
        // entry holds the kind that was queued ahead of this delete, or none.
        const std::optional<Pending> prior = Store::pending(EntityType::task, stored.id, h);
        Store::recordUndo(EntityType::task, stored.id, stored.json(), prior ? std::optional(prior->kind) : std::nullopt,
                          h);
        Store::deleteRow(EntityType::task, stored.id, h);
    } else if constexpr (std::same_as<R, ListRecord>) {
        // Lists and folders go through their own removal routines instead of the plain row delete.
        Store::deleteListLocally(stored.id, h);
    } else if constexpr (std::same_as<R, PrivateFolderRecord>) {
        Store::deletePrivateFolderLocally(stored.id, h);
    } else if constexpr (std::same_as<R, SharedFolderRecord>) {
        Store::deleteSharedFolderLocally(stored.id, h);
    } else {
        Store::deleteRow(R::entityType, stored.id, h);
    }
}

// `edit` turns the stored record into the changed one.
template <class R, class Edit>
void queueEdit(const QString& id, const Edit& edit, const Limits& limits, sql::Handle& h)
{
    // The steps shared by both queueUpdate overloads. The stored record stays untouched as the
    // source of the base and the yardstick for checkEdit, while the edit works on a copy.
    const std::optional<R> stored = Store::find<R>(id, h);
    if (!stored)
        throw EngineError::notFound(id);
    // A record whose create is still queued has no state accepted by the server, so no base is
    // written for it.
    const bool queuedCreate = isQueuedCreate(Store::pending(R::entityType, id, h));
    if (!queuedCreate)
        saveFirstBase(*stored, h);

    // May throw after the base was written; the surrounding write has to undo that base.
    const R changed = edit(*stored);
    checkEdit(*stored, changed, limits);
    Store::updateRow(changed, h);
    // A queued create stays a create however often it is edited, while a queued update or delete
    // becomes an update. The entry is touched even if the edit changed nothing.
    Store::upsertPending(R::entityType, id, queuedCreate ? PendingKind::create : PendingKind::update, h);
}

} // namespace

// The checks come before the insert so that the room count excludes this record. An id already in
// the table makes the insert throw, and the queue entry is not reached.
template <QueueCreatable R>
void Store::queueCreate(const R& record, const Limits& limits, sql::Handle& h)
{
    checkCreate(record, limits, h);
    RowCoding::insert(h, record);
    upsertPending(R::entityType, record.id, PendingKind::create, h);
}

template <QueueUpdatable R>
void Store::queueUpdate(const QString& id, const std::function<void(R&)>& change, const Limits& limits,
                        sql::Handle& h)
{
    // The lambda takes its record by value, so the caller's in-place change cannot reach the
    // stored record.
    queueEdit<R>(id, [&](R record) {
        change(record);
        return record;
    }, limits, h);
}

// To-dos have an overload of their own because their edits also note who acted.
void Store::queueUpdate(const QString& id, const std::function<void(TaskRecord&)>& change, const Limits& limits,
                        const QString& actingUserID, sql::Handle& h)
{
    queueEdit<TaskRecord>(id, [&](const TaskRecord& stored) {
        TaskRecord edited = stored;
        change(edited);
        // Stamped after the change, with the stored record at hand for comparison, so the stamps
        // land in the same row write and count as one change.
        return edited.stampingActor(stored, actingUserID);
    }, limits, h);
}

// The caller supplies the removal, which runs once, after the base is saved and before the queue
// entry changes. Whether the create was sent is settled before the removal.
template <StoredRecord R>
void Store::queueDelete(const QString& id, const std::function<void(const R&)>& removeLocally, sql::Handle& h)
{
    constexpr EntityType type = R::entityType;
    const std::optional<R> stored = find<R>(id, h);
    if (!stored)
        throw EngineError::notFound(id);
    // A create that never left the device goes without a trace.
    const bool neverSent = isQueuedCreate(pending(type, id, h)) && !sentCreate(type, id, h);
    // Unlike queueEdit, this also writes a base for a queued create: one that was sent and is now
    // deleted ends up with a base.
    saveFirstBase(*stored, h);
    removeLocally(*stored);
    // Once a create was sent the server may hold the record, so its entry turns into a delete
    // instead of vanishing.
    if (neverSent)
        dropPending(type, id, h);
    else
        upsertPending(type, id, PendingKind::delete_, h);
}

template <QueueDeletable R>
void Store::queueDelete(const QString& id, sql::Handle& h)
{
    // The callback runs before the call returns, so capturing the handle by reference holds.
    queueDelete<R>(id, std::function<void(const R&)>([&h](const R& stored) { removeForDelete(stored, h); }), h);
}

// Takes no Limits and measures nothing; an existing id still fails at the insert.
template <UncheckedCreatable R>
void Store::queueCreateUnchecked(const R& record, sql::Handle& h)
{
    RowCoding::insert(h, record);
    upsertPending(R::entityType, record.id, PendingKind::create, h);
}

// Removing another member deletes just that membership row, while a user removing their own
// membership also gives up the local list or shared folder.
template <MembershipRow R>
void Store::queueMembershipDelete(const QString& id, const QString& userID, sql::Handle& h)
{
    constexpr EntityType type = R::entityType;
    const std::optional<R> stored = find<R>(id, h);
    if (!stored)
        throw EngineError::notFound(id);
    // Taken before the removal, preferring a base already kept over the current row, so earlier
    // queued edits don't replace the confirmed state.
    const JSONValue::Object base = Store::base(type, id, h).value_or(stored->json());
    if (stored->userID != userID) {
        deleteRow(type, id, h);
    } else if constexpr (std::same_as<R, MembershipRecord>) {
        deleteListLocally(stored->listID, h);
    } else {
        deleteSharedFolderLocally(stored->sharedFolderID, h);
    }
    // Written after the removal, which drops the bases of what it removes:
    // a refused leave can then restore the membership.
    saveBase(type, id, base, h);
    // Neither create function is instantiated for memberships here, so there is no unsent create
    // to drop.
    upsertPending(type, id, PendingKind::delete_, h);
}

// A null prior_pending means nothing was queued for the record before.
void Store::recordUndo(EntityType type, const QString& id, const JSONValue::Object& object,
                       std::optional<PendingKind> priorPending, sql::Handle& h)
{
    h.execute(QStringLiteral("INSERT INTO undo_log (entity_type, entity_id, object, prior_pending) VALUES (?, ?, ?, ?)"),
              {type.rawValue(), id, QString::fromUtf8(JSONValue(object).serialize()),
               priorPending ? sql::Value(PendingKinds::rawValue(*priorPending)) : sql::Value()});
    // Trims after the insert, so the new entry counts towards undoDepth. The limit spans all
    // entity types: at a depth of 3, entries 1 to 4 would leave 2, 3 and 4.
    h.execute(QStringLiteral("DELETE FROM undo_log WHERE seq NOT IN (SELECT seq FROM undo_log ORDER BY seq DESC LIMIT ?)"),
              {undoDepth});
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated below. A new record type needs a line here as well as a matching concept.
template void Store::queueCreate(const LinkRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const ItemLinkRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const SubtaskRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const NoteRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const PageRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const CommentRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const ReminderRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const ReadMarkerRecord&, const Limits&, sql::Handle&);
template void Store::queueCreate(const ListPreferenceRecord&, const Limits&, sql::Handle&);

// To-dos are absent because they use the plain overload with the acting user.
template void Store::queueUpdate(const QString&, const std::function<void(LinkRecord&)>&, const Limits&, sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(SubtaskRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(NoteRecord&)>&, const Limits&, sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(PageRecord&)>&, const Limits&, sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(CommentRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(ReminderRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(ReadMarkerRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(UserRecord&)>&, const Limits&, sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(ListRecord&)>&, const Limits&, sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(MembershipRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(PrivateFolderRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(SharedFolderRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(FolderMembershipRecord&)>&, const Limits&,
                                 sql::Handle&);
template void Store::queueUpdate(const QString&, const std::function<void(ListPreferenceRecord&)>&, const Limits&,
                                 sql::Handle&);

template void Store::queueDelete<LinkRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<ItemLinkRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<SubtaskRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<FileRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<NoteRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<PageRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<CommentRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<ReminderRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<TaskRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<ListRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<PrivateFolderRecord>(const QString&, sql::Handle&);
template void Store::queueDelete<SharedFolderRecord>(const QString&, sql::Handle&);

template void Store::queueCreateUnchecked(const TaskRecord&, sql::Handle&);
template void Store::queueCreateUnchecked(const ListRecord&, sql::Handle&);
template void Store::queueCreateUnchecked(const PrivateFolderRecord&, sql::Handle&);
template void Store::queueCreateUnchecked(const SharedFolderRecord&, sql::Handle&);
template void Store::queueCreateUnchecked(const SettingRecord&, sql::Handle&);

template void Store::queueMembershipDelete<MembershipRecord>(const QString&, const QString&, sql::Handle&);
template void Store::queueMembershipDelete<FolderMembershipRecord>(const QString&, const QString&, sql::Handle&);

// These let a caller pass its own removal for the kinds that removeForDelete treats specially.
template void Store::queueDelete(const QString&, const std::function<void(const TaskRecord&)>&, sql::Handle&);
template void Store::queueDelete(const QString&, const std::function<void(const ListRecord&)>&, sql::Handle&);
template void Store::queueDelete(const QString&, const std::function<void(const PrivateFolderRecord&)>&,
                                 sql::Handle&);
template void Store::queueDelete(const QString&, const std::function<void(const SharedFolderRecord&)>&,
                                 sql::Handle&);

} // namespace tf
