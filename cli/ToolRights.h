#pragma once

#include "core/model/records/RecordTypes.h"

#include <QString>

#include <optional>

namespace tf {
class Store;
}

namespace tf::cli {

// What the acting user may do on a list or shared folder, checked before a
// writing tool changes anything, so that a refusal costs no round trip and
// reverts nothing. Each check throws an MCPError whose sentence names the
// role. The server decides in the end.
class ToolRights {
public:
    ToolRights(const Store& store, QString me);

    // The membership that gives the user the list: the list's own, else its
    // shared folder's. Pending ones count, so that the sentence can say so.
    struct Standing {
        QString role;
        bool canInvite = false;
        bool accepted = false;
    };
    std::optional<Standing> onList(const ListRecord& list) const;
    std::optional<Standing> onFolder(const QString& sharedFolderID) const;

    // `action` is a role table action: "write_tasks", "comment", "rename",
    // "delete", "manage_members"; `what` says what was asked ("add to-dos").
    void need(const ListRecord& list, const char* action, const QString& what) const;
    void mayInvite(const ListRecord& list, const QString& role) const;
    void mayInviteToFolder(const SharedFolderRecord& folder, const QString& role) const;
    // Changing or removing a member holding `targetRole`.
    void mayManage(const ListRecord& list, const QString& targetRole) const;
    void mayManageInFolder(const SharedFolderRecord& folder, const QString& targetRole) const;
    void ownComment(const CommentRecord& comment, const QString& what) const;

private:
    const Store& store_;
    QString me_;
};

} // namespace tf::cli
