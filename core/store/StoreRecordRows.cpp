/*
 * Reads and rewrites single rows by id for the record types listed at the end, working in a handle
 * the caller already holds. A lookup treats a missing row as an ordinary answer, while an update
 * treats it as an error. The template bodies stand here and not in the header, so other sources
 * can link only against the explicit instantiations below; a new record type needs a line in both
 * lists.
 */
#include "core/store/Store.h"

#include "core/store/RecordNotFoundError.h"

namespace tf {

// Runs in whatever read or write the handle belongs to, so inside a write it can be paired with
// updateRow: find the row, change a field, hand the record back. An id without a row gives
// std::nullopt, and so does a null id.
template <StoredRecord R>
std::optional<R> Store::find(const QString& id, sql::Handle& h)
{
    return fetch<R>(id, h);
}

// Rewrites the row whose id is record.id and never inserts one. RowCoding::update answers false
// when there is no such row, and that becomes an exception here, so a caller can't mistake a lost
// update for a saved one.
template <StoredRecord R>
void Store::updateRow(const R& record, sql::Handle& h)
{
    if (!RowCoding::update(h, record))
        throw RecordNotFoundError(
            QStringLiteral("no row of %1 has the id %2").arg(RowCoding::tableName<R>(), record.id));
}

// A type missing from this list still compiles in other sources but fails when the program is
// linked.
template std::optional<UserRecord> Store::find<UserRecord>(const QString&, sql::Handle&);
template std::optional<ListRecord> Store::find<ListRecord>(const QString&, sql::Handle&);
template std::optional<MembershipRecord> Store::find<MembershipRecord>(const QString&, sql::Handle&);
template std::optional<TaskRecord> Store::find<TaskRecord>(const QString&, sql::Handle&);
template std::optional<PrivateFolderRecord> Store::find<PrivateFolderRecord>(const QString&, sql::Handle&);
template std::optional<SharedFolderRecord> Store::find<SharedFolderRecord>(const QString&, sql::Handle&);
template std::optional<FolderMembershipRecord> Store::find<FolderMembershipRecord>(const QString&, sql::Handle&);
template std::optional<ListPreferenceRecord> Store::find<ListPreferenceRecord>(const QString&, sql::Handle&);
template std::optional<SettingRecord> Store::find<SettingRecord>(const QString&, sql::Handle&);
template std::optional<NoteRecord> Store::find<NoteRecord>(const QString&, sql::Handle&);
template std::optional<CommentRecord> Store::find<CommentRecord>(const QString&, sql::Handle&);
template std::optional<FileRecord> Store::find<FileRecord>(const QString&, sql::Handle&);
template std::optional<ReminderRecord> Store::find<ReminderRecord>(const QString&, sql::Handle&);
template std::optional<ReadMarkerRecord> Store::find<ReadMarkerRecord>(const QString&, sql::Handle&);
template std::optional<SubtaskRecord> Store::find<SubtaskRecord>(const QString&, sql::Handle&);
template std::optional<ItemLinkRecord> Store::find<ItemLinkRecord>(const QString&, sql::Handle&);
template std::optional<LinkRecord> Store::find<LinkRecord>(const QString&, sql::Handle&);
template std::optional<PageRecord> Store::find<PageRecord>(const QString&, sql::Handle&);

// R is deduced from the record parameter here, so the type needs no angle brackets; the types are
// the same as in the list above.
template void Store::updateRow(const UserRecord&, sql::Handle&);
template void Store::updateRow(const ListRecord&, sql::Handle&);
template void Store::updateRow(const MembershipRecord&, sql::Handle&);
template void Store::updateRow(const TaskRecord&, sql::Handle&);
template void Store::updateRow(const PrivateFolderRecord&, sql::Handle&);
template void Store::updateRow(const SharedFolderRecord&, sql::Handle&);
template void Store::updateRow(const FolderMembershipRecord&, sql::Handle&);
template void Store::updateRow(const ListPreferenceRecord&, sql::Handle&);
template void Store::updateRow(const SettingRecord&, sql::Handle&);
template void Store::updateRow(const NoteRecord&, sql::Handle&);
template void Store::updateRow(const CommentRecord&, sql::Handle&);
template void Store::updateRow(const FileRecord&, sql::Handle&);
template void Store::updateRow(const ReminderRecord&, sql::Handle&);
template void Store::updateRow(const ReadMarkerRecord&, sql::Handle&);
template void Store::updateRow(const SubtaskRecord&, sql::Handle&);
template void Store::updateRow(const ItemLinkRecord&, sql::Handle&);
template void Store::updateRow(const LinkRecord&, sql::Handle&);
template void Store::updateRow(const PageRecord&, sql::Handle&);

} // namespace tf
