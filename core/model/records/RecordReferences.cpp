/*
 * Answers which keys of a record type point at other records, from constant tables picked by type.
 * The returned spans view these static arrays, so they stay valid for the whole run and own
 * nothing.
 */
#include "core/model/records/RecordReferences.h"

namespace tf {

namespace {

using E = EntityType;

constexpr RecordReference listRefs[] = {{"shared_folder_id", E::sharedFolder}};
constexpr RecordReference membershipRefs[] = {{"list_id", E::list}, {"private_folder_id", E::privateFolder}};
constexpr RecordReference taskRefs[] = {{"list_id", E::list}};
constexpr RecordReference folderMembershipRefs[] = {{"shared_folder_id", E::sharedFolder}};
constexpr RecordReference listPreferenceRefs[] = {{"list_id", E::list}};
// Shared by the five types that of() sends here, so an entry added to this table applies to all of
// them.
constexpr RecordReference childRefs[] = {{"task_id", E::task}, {"list_id", E::list}};
constexpr RecordReference itemLinkRefs[] = {
    {"task_id", E::task}, {"other_task_id", E::task}, {"list_id", E::list}, {"other_list_id", E::list}};
constexpr RecordReference linkRefs[] = {{"task_id", E::task}, {"list_id", E::list}, {"snapshot_file_id", E::file}};
constexpr RecordReference reminderRefs[] = {{"task_id", E::task}};
// read_through_id names a comment, so a marker depends on that comment as well as its to-do.
constexpr RecordReference readMarkerRefs[] = {{"task_id", E::task}, {"read_through_id", E::comment}};

} // namespace

std::span<const RecordReference> RecordReferences::of(EntityType type)
{
    switch (type) {
    case E::list: return listRefs;
    case E::listMembership: return membershipRefs;
    case E::task: return taskRefs;
    case E::folderMembership: return folderMembershipRefs;
    case E::listPreference: return listPreferenceRefs;
    case E::note: case E::comment: case E::file: case E::subtask: case E::page: return childRefs;
    case E::itemLink: return itemLinkRefs;
    case E::link: return linkRefs;
    case E::reminder: return reminderRefs;
    case E::readMarker: return readMarkerRefs;
    // The span is empty, so a loop over the references does nothing.
    case E::root: case E::user: case E::privateFolder: case E::sharedFolder: case E::setting: return {};
    }
    return {};
}

} // namespace tf
