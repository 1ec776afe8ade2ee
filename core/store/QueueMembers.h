#pragma once

// Which record types the change queue's create, update and delete routines
// serve. A setting's update and a file's upload queue with code of their own.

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

// Created without the store's limit checks: the caller makes its own (a
// list's room, the number of lists), or there are none.
template <class R>
concept UncheckedCreatable = OneOfRecords<R, TaskRecord, ListRecord, PrivateFolderRecord, SharedFolderRecord,
    SettingRecord>;

// A to-do leaves an undo entry; a list or folder takes what is under it along.
template <class R>
concept QueueDeletable = OneOfRecords<R, LinkRecord, ItemLinkRecord, SubtaskRecord, FileRecord, NoteRecord,
    PageRecord, CommentRecord, ReminderRecord, TaskRecord, ListRecord, PrivateFolderRecord, SharedFolderRecord>;

template <class R>
concept MembershipRow = OneOfRecords<R, MembershipRecord, FolderMembershipRecord>;

// The user's own records that the walk brings to the server's listing.
template <class R>
concept UserLevelRecord = OneOfRecords<R, PrivateFolderRecord, ListPreferenceRecord, SettingRecord, ReminderRecord,
    ReadMarkerRecord>;

// The eight kinds of a list's children.
template <class R>
concept ListChildRecord = OneOfRecords<R, TaskRecord, NoteRecord, CommentRecord, FileRecord, SubtaskRecord,
    ItemLinkRecord, LinkRecord, PageRecord>;

// The children a to-do's page shows in its blocks.
template <class R>
concept PageChildRecord = OneOfRecords<R, SubtaskRecord, FileRecord, LinkRecord>;

// Every synced record type with a table of its own rows: all but the root.
template <class R>
concept StoredRecord = SyncRecordType<R> && !std::same_as<R, RootRecord>;

// Every record type with a table of rows: the nineteen synced ones and blocks.
template <class R>
concept RowRecord = SyncRecordType<R> || std::same_as<R, BlockRecord>;

} // namespace tf
