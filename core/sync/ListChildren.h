#pragma once

#include "core/model/records/RecordTypes.h"
#include "core/store/ServerChildren.h"

namespace tf {

// The eight child kinds of one list, in the order they are written.
struct ListChildren {
    ServerChildren<TaskRecord> tasks;
    ServerChildren<NoteRecord> notes;
    ServerChildren<CommentRecord> comments;
    ServerChildren<FileRecord> files;
    ServerChildren<SubtaskRecord> subtasks;
    ServerChildren<ItemLinkRecord> itemLinks;
    ServerChildren<LinkRecord> links;
    ServerChildren<PageRecord> pages;
};

} // namespace tf
