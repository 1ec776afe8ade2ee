#pragma once

#include "server/model/Role.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class AccessCache;

// One membership as access decisions need it.
struct Member {
    QString membershipId;
    QString userId;
    Role::Name role;
    bool canInvite = false;
    bool accepted = false;
    // A pending invitation from someone its invitee blocked: stored, but it
    // gives the invitee no sight of the list or folder.
    bool hidden = false;
};

// The facts that decide who reaches a list or folder, read once per id and
// then kept. A change keeps one from before its writes (it pins every list
// and folder it is about to change first), so that "who saw this before"
// stays answerable after the rows moved. Given an AccessCache, facts not
// read yet come from it, as they are now.
class AccessData {
public:
    explicit AccessData(sql::Handle& handle, AccessCache* shared = nullptr) : h_(handle), shared_(shared) {}

    struct ListFacts {
        bool exists = false;
        QString sharedFolderId; // empty outside a folder
        std::vector<Member> members;
        // Worked out once a read rather than once a write: the users of
        // `members`, each once and in order, and those of them who read the
        // list's rows (accepted, not hidden).
        std::vector<QString> memberIds;
        std::set<QString> acceptedIds;
    };
    using Members = std::vector<Member>;

    const ListFacts& list(const QString& listId);
    // nullptr when the folder does not exist.
    const Members* folder(const QString& folderId);

    // The users of `members`, each once and in order.
    static std::vector<QString> userIdsOf(const Members& members);

    // The facts as stored now (a folder's: null when it does not exist).
    static std::shared_ptr<const ListFacts> readList(sql::Handle& h, const QString& listId);
    static std::shared_ptr<const Members> readFolder(sql::Handle& h, const QString& folderId);

    // SQL that holds for a membership row (under `alias`) that is a pending
    // invitation from someone its invitee blocked: stored, but hidden from
    // the invitee while the block lasts.
    static QString hiddenInvitation(const QString& alias);

    // Loads the facts now, before the rows change.
    void pinList(const QString& listId);
    void pinFolder(const QString& folderId);

private:
    sql::Handle& h_;
    AccessCache* shared_;
    std::map<QString, std::shared_ptr<const ListFacts>> lists_;
    std::map<QString, std::shared_ptr<const Members>> folders_;
};

} // namespace tf::server
