#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/SharedFolderRecord.h"

#include <variant>

namespace tf::app {

// What the sharing window shows: one list, or one shared folder.
struct ShareTarget {
    std::variant<ListRecord, SharedFolderRecord> value;

    static ShareTarget list(ListRecord list) { return {std::move(list)}; }
    static ShareTarget folder(SharedFolderRecord folder) { return {std::move(folder)}; }
    const ListRecord* listRecord() const { return std::get_if<ListRecord>(&value); }
    const SharedFolderRecord* folderRecord() const { return std::get_if<SharedFolderRecord>(&value); }

    bool operator==(const ShareTarget&) const = default;
};

} // namespace tf::app
