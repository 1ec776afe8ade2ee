/*
 * Reads the queue of local changes for the push and writes the outcome of each sent change back to
 * it. Reads go in seq order and turn rows into Pending values, leaving out those whose words are
 * unknown. The write methods take the caller's handle, so several of them can share one write.
 * Refused creates are settled by comparing generations: if the queued change still has the
 * generation that was sent, the local row and its queue entry go; if it differs, the newer local
 * state stays.
 */
#include "core/store/Store.h"

namespace tf {

namespace {

// Gives nothing when the kind's word is unknown. The type comes from the caller, which has either
// decoded it already or asked for it in the query.
std::optional<Pending> decoded(EntityType type, const sql::Row& row)
{
    const std::optional<PendingKind> kind = PendingKinds::fromRawValue(row.text(QStringLiteral("kind")));
    if (!kind)
        return std::nullopt;
    return Pending{type, row.text(QStringLiteral("entity_id")), *kind, row.integer(QStringLiteral("generation"))};
}

} // namespace

// Rows that can't be decoded are reported through skipped and stay in the table, so each later
// call reports them again.
std::vector<Pending> Store::queueInPushOrder(const UnreadableChange& skipped)
{
    return read([&](sql::Handle& h) {
        std::vector<Pending> queue;
        for (const sql::Row& row : h.query(QStringLiteral("SELECT * FROM pending ORDER BY seq"))) {
            const QString typeWord = row.text(QStringLiteral("entity_type"));
            const std::optional<EntityType> type = EntityType::fromRawValue(typeWord);
            // An unknown type and an unknown kind both end as an empty change, so one branch below
            // handles the two.
            const std::optional<Pending> change = type ? decoded(*type, row) : std::nullopt;
            if (!change) {
                // The raw words are passed on, as at least one of them has no enum value to stand
                // for it.
                skipped(row.text(QStringLiteral("kind")), typeWord, row.text(QStringLiteral("entity_id")));
                continue;
            }
            queue.push_back(*change);
        }
        return queue;
    });
}

// Unlike queueInPushOrder, this leaves out a row with an unknown kind without telling the caller.
std::vector<Pending> Store::queuedOfType(EntityType type)
{
    return read([&](sql::Handle& h) {
        std::vector<Pending> changes;
        for (const sql::Row& row :
             h.query(QStringLiteral("SELECT * FROM pending WHERE entity_type = ? ORDER BY seq"), {type.rawValue()})) {
            if (const std::optional<Pending> change = decoded(type, row))
                changes.push_back(*change);
        }
        return changes;
    });
}

// Only the kind changes. The entry keeps its generation and its place in the order, and if nothing
// is queued under the id the statement does nothing.
void Store::requeueAsUpdate(EntityType type, const QString& id, sql::Handle& h)
{
    h.execute(QStringLiteral("UPDATE pending SET kind = ? WHERE entity_type = ? AND entity_id = ?"),
              {PendingKinds::rawValue(PendingKind::update), type.rawValue(), id});
}

// True only if the row exists in the type's table and a create is queued for that same type and
// id. A row edited into an update, or a create whose row is gone, gives false.
bool Store::createStillQueued(EntityType type, const QString& id, sql::Handle& h)
{
    // The table name is put into the text because SQL can't bind a name as a parameter. The id is
    // bound twice, once for each EXISTS.
    const auto found = h.scalar(
        QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE id = ?) AND EXISTS (SELECT 1 FROM pending "
                       "WHERE entity_type = ? AND entity_id = ? AND kind = ?)")
            .arg(type.table()),
        {id, type.rawValue(), id, PendingKinds::rawValue(PendingKind::create)});
    return found && found->integer() && *found->integer() != 0;
}

// Besides dropping the queue entry, this clears the prior kind that undo_log holds for the id, so
// that an undo no longer finds a queued change there to go back to.
void Store::settlePending(EntityType type, const QString& id, sql::Handle& h)
{
    dropPending(type, id, h);
    h.execute(QStringLiteral("UPDATE undo_log SET prior_pending = NULL WHERE entity_id = ?"), {id});
}

template <StoredRecord R>
bool Store::resolveRefusedCreate(const QString& id, std::int64_t sentGeneration, sql::Handle& h)
{
    constexpr EntityType type = R::entityType;
    const std::optional<Pending> queued = pending(type, id, h);
    // All three must hold for the create to count as unchanged. For a sent generation of 1, a
    // create queued at 2 returns false and stays queued.
    if (!queued || queued->kind != PendingKind::create || queued->generation != sentGeneration) {
        // The user moved on: the newer change stays, and goes out as a create again.
        forgetSentCreate(type, id, h);
        // A delete of something the server refused to create has nothing to act on there, so it is
        // dropped instead of pushed.
        if (queued && queued->kind == PendingKind::delete_)
            dropPending(type, id, h);
        return false;
    }
    // Lists go through their own deletion instead of the plain row delete that serves the other
    // kinds.
    if constexpr (std::is_same_v<R, ListRecord>)
        deleteListLocally(id, h);
    else
        deleteRow(type, id, h);
    dropPending(type, id, h);
    return true;
}

// With nothing queued this still drops the file, whereas resolveRefusedCreate leaves the row alone
// in that case.
void Store::dropRefusedFileCreate(const Pending& change, std::int64_t sentGeneration, sql::Handle& h)
{
    const std::optional<Pending> queued = pending(EntityType::file, change.id, h);
    if (queued && queued->generation != sentGeneration) {
        // Changed after the send: the newer change stays, a newer delete
        // has nothing left to delete on the server.
        forgetSentCreate(EntityType::file, change.id, h);
        if (queued->kind == PendingKind::delete_)
            dropPending(EntityType::file, change.id, h);
        return;
    }
    dropFile(change, h);
}

void Store::dropFile(const Pending& change, sql::Handle& h)
{
    deleteRow(EntityType::file, change.id, h);
    // The upload record is kept apart from the file's row, so it has to be removed as well.
    forgetFileUpload(change.id, h);
    dropPending(EntityType::file, change.id, h);
}

// The setting is looked up and deleted under id, not under change.id; change supplies only the
// type.
void Store::dropRefusedSettingCreate(const Pending& change, std::int64_t sentGeneration, const QString& id,
                                     sql::Handle& h)
{
    const std::optional<Pending> queued = pending(change.type, id, h);
    if (queued && queued->generation != sentGeneration) {
        // Changed again after the send: the newer local state stays.
        forgetSentCreate(change.type, id, h);
        if (queued->kind == PendingKind::delete_)
            dropPending(change.type, id, h);
        return;
    }
    deleteRow(EntityType::setting, id, h);
    dropPending(change.type, id, h);
}

// The template's body is in this source file, so other files can link only against the instances
// made here. A new record type that needs resolveRefusedCreate must be added to the list below.
#define TF_REFUSED_CREATE_INSTANCE(R) \
    template bool Store::resolveRefusedCreate<R>(const QString&, std::int64_t, sql::Handle&);
TF_REFUSED_CREATE_INSTANCE(UserRecord)
TF_REFUSED_CREATE_INSTANCE(ListRecord)
TF_REFUSED_CREATE_INSTANCE(MembershipRecord)
TF_REFUSED_CREATE_INSTANCE(TaskRecord)
TF_REFUSED_CREATE_INSTANCE(PrivateFolderRecord)
TF_REFUSED_CREATE_INSTANCE(SharedFolderRecord)
TF_REFUSED_CREATE_INSTANCE(FolderMembershipRecord)
TF_REFUSED_CREATE_INSTANCE(ListPreferenceRecord)
TF_REFUSED_CREATE_INSTANCE(SettingRecord)
TF_REFUSED_CREATE_INSTANCE(NoteRecord)
TF_REFUSED_CREATE_INSTANCE(CommentRecord)
TF_REFUSED_CREATE_INSTANCE(FileRecord)
TF_REFUSED_CREATE_INSTANCE(ReminderRecord)
TF_REFUSED_CREATE_INSTANCE(ReadMarkerRecord)
TF_REFUSED_CREATE_INSTANCE(SubtaskRecord)
TF_REFUSED_CREATE_INSTANCE(ItemLinkRecord)
TF_REFUSED_CREATE_INSTANCE(LinkRecord)
TF_REFUSED_CREATE_INSTANCE(PageRecord)
#undef TF_REFUSED_CREATE_INSTANCE

} // namespace tf
