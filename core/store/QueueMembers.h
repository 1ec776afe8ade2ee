#pragma once

// Which record types the change queue's create, update and delete routines
// serve. The creation and deletion of to-dos, lists and folders, settings and
// file uploads queue their rows with code of their own.

#include "core/model/records/BlockRecord.h"
#include "core/model/records/RecordTypes.h"

#include <concepts>

namespace tf {

template <class R, class... Types>
concept OneOfRecords = (std::same_as<R, Types> || ...);

template <class R>
concept QueueCreatable = OneOfRecords<R, LinkRecord, ItemLinkRecord, SubtaskRecord, NoteRecord, PageRecord,
    CommentRecord, ReminderRecord, ReadMarkerRecord, ListPreferenceRecord>;

// To-dos are updated through the form that also takes the acting user.
template <class R>
concept QueueUpdatable = OneOfRecords<R, LinkRecord, SubtaskRecord, NoteRecord, PageRecord, CommentRecord,
    ReminderRecord, ReadMarkerRecord, UserRecord, ListRecord, MembershipRecord, PrivateFolderRecord,
    SharedFolderRecord, FolderMembershipRecord, ListPreferenceRecord>;

template <class R>
concept QueueDeletable = OneOfRecords<R, LinkRecord, ItemLinkRecord, SubtaskRecord, FileRecord, NoteRecord,
    PageRecord, CommentRecord, ReminderRecord>;

// Every synced record type with a table of its own rows: all but the root.
template <class R>
concept StoredRecord = SyncRecordType<R> && !std::same_as<R, RootRecord>;

// Every record type with a table of rows: the nineteen synced ones and blocks.
template <class R>
concept RowRecord = SyncRecordType<R> || std::same_as<R, BlockRecord>;

} // namespace tf
