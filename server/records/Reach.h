#pragma once

#include "server/model/Access.h"
#include "server/store/RecordStore.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tf::server {

// What one user reaches, for listings: the same rules as Access, read as
// sets of rows.
class Reach {
public:
    Reach(sql::Handle& h, QString userId, AccessCache* shared = nullptr);

    const QString& userId() const { return userId_; }
    RecordStore& store() { return store_; }

    bool sees(const StoredRow& row);
    bool seesList(const QString& listId);
    // Accepted read access: the list's content is visible.
    bool readsList(const QString& listId);
    bool hasFolderMembership(const QString& folderId);

    // Lists with a membership of the user, or in a folder the user has a
    // membership of, any status.
    std::vector<StoredRow> visibleLists();
    std::vector<StoredRow> sharedFoldersOfUser();
    std::vector<StoredRow> own(const RecordKind& kind);
    // The rows of `ids` the user sees, in the order asked, each once.
    std::vector<StoredRow> visibleByIds(const RecordKind& kind, const QStringList& ids);

    static JSONValue objects(const std::vector<StoredRow>& rows);

private:
    sql::Handle& h_;
    QString userId_;
    RecordStore store_;
    AccessData data_;
};

} // namespace tf::server
