#pragma once

#include "core/model/records/ListRecord.h"
#include "core/model/records/SharedFolderRecord.h"
#include "core/model/values/InviteTarget.h"

#include <QString>

#include <variant>

namespace tf::app {

// What the sharing window shows: one list, or one shared folder.
struct ShareTarget {
    std::variant<ListRecord, SharedFolderRecord> value;

    static ShareTarget list(ListRecord list) { return {std::move(list)}; }
    static ShareTarget folder(SharedFolderRecord folder) { return {std::move(folder)}; }
    const ListRecord* listRecord() const { return std::get_if<ListRecord>(&value); }
    const SharedFolderRecord* folderRecord() const { return std::get_if<SharedFolderRecord>(&value); }

    bool isFolder() const { return folderRecord() != nullptr; }
    QString id() const { return isFolder() ? folderRecord()->id : listRecord()->id; }
    QString title() const { return isFolder() ? folderRecord()->title : listRecord()->title; }
    // "list:<id>" or "folder:<id>": one sharing window per key.
    QString key() const { return (isFolder() ? QStringLiteral("folder:") : QStringLiteral("list:")) + id(); }
    // The target's own kind: a list inside a shared folder is the list.
    InviteTarget inviteTarget() const { return isFolder() ? InviteTarget::folder(id()) : InviteTarget::list(id()); }
    // Whose people the sheet shows: a list in a shared folder has the folder's.
    InviteTarget membersTarget() const
    {
        const ListRecord* list = listRecord();
        return list && list->sharedFolderID ? InviteTarget::folder(*list->sharedFolderID) : inviteTarget();
    }

    bool operator==(const ShareTarget&) const = default;
};

} // namespace tf::app
