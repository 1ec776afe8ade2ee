/*
 * Saves a record by its id, as an update first and an insert if no row was there, and answers
 * whether a user can reach a list. Both work on the handle they are given, so they see and join
 * whatever the caller has already done on it.
 */
#include "core/store/Store.h"

namespace tf {

template <RowRecord R>
void Store::saveRow(const R& record, sql::Handle& h)
{
    // Only "no row has this id" leads to the insert; any error is thrown first.
    if (!RowCoding::update(h, record))
        RowCoding::insert(h, record);
}

bool Store::canReachList(const QString& listID, const QString& userID, sql::Handle& h)
{
    // A list outside any folder needs the user's accepted membership of the list itself. A list in
    // a folder needs an accepted membership of the folder, and its own memberships do not count.
    // The user and status tests sit in the joins, so a pending row or another user's leaves m.id
    // or fm.id NULL. INDEXED BY makes SQLite refuse the statement if the named index is gone.
    const auto reached = h.scalar(
        QStringLiteral("SELECT EXISTS (\n"
                       "  SELECT 1 FROM lists l\n"
                       "  LEFT JOIN list_memberships m INDEXED BY list_memberships_on_list_id"
                       " ON m.list_id = l.id AND m.user_id = :me AND m.status = 'accepted'\n"
                       "  LEFT JOIN folder_memberships fm INDEXED BY folder_memberships_on_shared_folder_id"
                       " ON fm.shared_folder_id = l.shared_folder_id"
                       " AND fm.user_id = :me AND fm.status = 'accepted'\n"
                       "  WHERE l.id = :list AND ((l.shared_folder_id IS NULL AND m.id IS NOT NULL) OR fm.id IS NOT NULL))"),
        {sql::named(QStringLiteral("me"), userID), sql::named(QStringLiteral("list"), listID)});
    // No value, or one that is not an integer, counts as no.
    const std::int64_t* answer = reached ? reached->integer() : nullptr;
    return answer && *answer != 0;
}

// The template body is visible only in this file, so a record type saved from elsewhere needs its
// line here or the program does not link.
template void Store::saveRow(const RootRecord&, sql::Handle&);
template void Store::saveRow(const UserRecord&, sql::Handle&);
template void Store::saveRow(const ListRecord&, sql::Handle&);
template void Store::saveRow(const MembershipRecord&, sql::Handle&);
template void Store::saveRow(const TaskRecord&, sql::Handle&);
template void Store::saveRow(const PrivateFolderRecord&, sql::Handle&);
template void Store::saveRow(const SharedFolderRecord&, sql::Handle&);
template void Store::saveRow(const FolderMembershipRecord&, sql::Handle&);
template void Store::saveRow(const ListPreferenceRecord&, sql::Handle&);
template void Store::saveRow(const SettingRecord&, sql::Handle&);
template void Store::saveRow(const NoteRecord&, sql::Handle&);
template void Store::saveRow(const CommentRecord&, sql::Handle&);
template void Store::saveRow(const FileRecord&, sql::Handle&);
template void Store::saveRow(const ReminderRecord&, sql::Handle&);
template void Store::saveRow(const ReadMarkerRecord&, sql::Handle&);
template void Store::saveRow(const SubtaskRecord&, sql::Handle&);
template void Store::saveRow(const ItemLinkRecord&, sql::Handle&);
template void Store::saveRow(const LinkRecord&, sql::Handle&);
template void Store::saveRow(const PageRecord&, sql::Handle&);
template void Store::saveRow(const BlockRecord&, sql::Handle&);

} // namespace tf
