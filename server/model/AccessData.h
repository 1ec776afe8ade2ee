#pragma once

#include "server/model/Role.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

// One membership as access decisions need it.
struct Member {
    QString membershipId;
    QString userId;
    Role::Name role;
    bool canInvite = false;
    bool accepted = false;
    std::int64_t revision = 0;
    // A pending invitation from someone its invitee blocked: stored, but it
    // gives the invitee no sight of the list or folder.
    bool hidden = false;
};

// The facts that decide who reaches a list or folder, read once per id and
// then kept. A change keeps one from before its writes (it pins every list
// and folder it is about to change first), so that "who saw this before"
// stays answerable after the rows moved.
class AccessData {
public:
    explicit AccessData(sql::Handle& handle) : h_(handle) {}

    struct ListFacts {
        bool exists = false;
        QString sharedFolderId; // empty outside a folder
        std::vector<Member> members;
    };

    const ListFacts& list(const QString& listId);
    // nullptr when the folder does not exist.
    const std::vector<Member>* folder(const QString& folderId);

    // SQL that holds for a membership row (under `alias`) that is a pending
    // invitation from someone its invitee blocked: stored, but hidden from
    // the invitee while the block lasts.
    static QString hiddenInvitation(const QString& alias);

    // Loads the facts now, before the rows change.
    void pinList(const QString& listId);
    void pinFolder(const QString& folderId);

private:
    sql::Handle& h_;
    std::map<QString, ListFacts> lists_;
    std::map<QString, std::optional<std::vector<Member>>> folders_;
};

} // namespace tf::server
