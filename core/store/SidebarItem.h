#pragma once

#include "core/model/records/FolderMembershipRecord.h"
#include "core/model/records/ListRecord.h"
#include "core/model/records/MembershipRecord.h"
#include "core/model/records/PrivateFolderRecord.h"
#include "core/model/records/SharedFolderRecord.h"

#include <QString>

#include <variant>
#include <vector>

namespace tf {

// One top-level entry of the sidebar: a list with the user's membership of
// it, a private folder with its lists, or a shared folder with the user's
// folder membership and its lists (folder lists in folder order).
struct SidebarItem {
    struct List {
        ListRecord list;
        MembershipRecord membership;
        bool operator==(const List&) const = default;
    };
    struct PrivateFolder {
        PrivateFolderRecord folder;
        std::vector<ListRecord> lists;
        bool operator==(const PrivateFolder&) const = default;
    };
    struct SharedFolder {
        SharedFolderRecord folder;
        FolderMembershipRecord membership;
        std::vector<ListRecord> lists;
        bool operator==(const SharedFolder&) const = default;
    };

    std::variant<List, PrivateFolder, SharedFolder> value;

    // "list:", "folder:" or "shared:" followed by the record's id.
    QString id() const;
    QString sidebarPosition() const;
    QString title() const;

    bool operator==(const SidebarItem&) const = default;
};

} // namespace tf
