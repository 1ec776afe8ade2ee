/*
 * Bridges a type known only at run time and the record class the compiler needs. withRecordType()
 * switches on the EntityType and hands the matching class to the visitor as an empty tag, so no
 * record is built; the visitor can then use the class's own statics, such as R::fields().
 * SyncRecordTypes offers the same set to code that goes through the types at compile time. The two
 * are separate lists, so a new synced record type has to be added to both.
 */
#pragma once

#include "core/model/records/CommentRecord.h"
#include "core/model/records/EntityType.h"
#include "core/model/records/FileRecord.h"
#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/ItemLinkRecord.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/records/ListPreferenceRecord.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/NoteRecord.h"
#include "core/model/records/PageRecord.h"
#include "core/model/records/PrivateFolderRecord.h"
#include "core/model/records/ReadMarkerRecord.h"
#include "core/model/records/ReminderRecord.h"
#include "core/model/records/RootRecord.h"
#include "core/model/records/SettingRecord.h"
#include "core/model/records/SharedFolderRecord.h"
#include "core/model/records/SubtaskRecord.h"
#include "core/model/records/TaskRecord.h"
#include "core/model/records/UserRecord.h"

#include <type_traits>

namespace tf {

// Carries types only as template arguments: it has no members, and code can take the pack apart by
// matching on TypeList<T...>.
template <class... T>
struct TypeList {};

// The nineteen synced record types, in the order of EntityType::allCases().
using SyncRecordTypes = TypeList<RootRecord, UserRecord, ListRecord, MembershipRecord, TaskRecord,
    PrivateFolderRecord, SharedFolderRecord, FolderMembershipRecord, ListPreferenceRecord, SettingRecord, NoteRecord,
    CommentRecord, FileRecord, ReminderRecord, ReadMarkerRecord, SubtaskRecord, ItemLinkRecord, LinkRecord,
    PageRecord>;

// Calls visit(std::type_identity<R>{}) with the record type of `type`, so that
// code driven by a wire name works on the typed record.
template <class Visit>
decltype(auto) withRecordType(EntityType type, Visit&& visit)
{
    // Every branch is compiled whatever `type` is, so visit must accept each record type. The
    // decltype(auto) return also needs the same result type from each branch: a visitor giving
    // QStringList for one record and int for another does not compile.
    switch (type) {
    case EntityType::root: return visit(std::type_identity<RootRecord>{});
    case EntityType::user: return visit(std::type_identity<UserRecord>{});
    case EntityType::list: return visit(std::type_identity<ListRecord>{});
    // The case and class names differ here: listMembership goes to MembershipRecord, while
    // folderMembership below has its own class.
    case EntityType::listMembership: return visit(std::type_identity<MembershipRecord>{});
    case EntityType::task: return visit(std::type_identity<TaskRecord>{});
    case EntityType::privateFolder: return visit(std::type_identity<PrivateFolderRecord>{});
    case EntityType::sharedFolder: return visit(std::type_identity<SharedFolderRecord>{});
    case EntityType::folderMembership: return visit(std::type_identity<FolderMembershipRecord>{});
    case EntityType::listPreference: return visit(std::type_identity<ListPreferenceRecord>{});
    case EntityType::setting: return visit(std::type_identity<SettingRecord>{});
    case EntityType::note: return visit(std::type_identity<NoteRecord>{});
    case EntityType::comment: return visit(std::type_identity<CommentRecord>{});
    case EntityType::file: return visit(std::type_identity<FileRecord>{});
    case EntityType::reminder: return visit(std::type_identity<ReminderRecord>{});
    case EntityType::readMarker: return visit(std::type_identity<ReadMarkerRecord>{});
    case EntityType::subtask: return visit(std::type_identity<SubtaskRecord>{});
    case EntityType::itemLink: return visit(std::type_identity<ItemLinkRecord>{});
    case EntityType::link: return visit(std::type_identity<LinkRecord>{});
    case EntityType::page: return visit(std::type_identity<PageRecord>{});
    }
    // Not reached: the switch covers every case.
    return visit(std::type_identity<RootRecord>{});
}

} // namespace tf
