#pragma once

#include "core/model/values/JSONValue.h"
#include "server/api/ApiCall.h"
#include "server/model/Access.h"
#include "server/model/Role.h"
#include "server/store/RecordStore.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace tf::server {

// Closes one user's join of one topic ("list:<id>") once the request is over.
using TopicCloser = std::function<void(const QString& userId, const QString& topic)>;

// What the rules of one pushed record reach: the request, the caller's
// rights as they were before the change, the store and the change itself.
class RecordPush {
public:
    RecordPush(ApiCall& call, const RecordKind& kind);

    ApiCall& call;
    const RecordKind& kind;

    const QString& userId() const { return call.caller.userId; }
    Change& change() { return call.change(); }
    AccessData& before() { return call.change().before(); }
    RecordStore& store() { return call.change().store(); }
    QString now() const;

    bool sees(const StoredRow& row);
    // The row when the caller sees it; 404 "not_found" otherwise.
    StoredRow visible(const RecordKind& kind, const QString& id);
    // The caller may do `action` on the list (or folder): 404 when the
    // caller does not see it, 403 when the role does not allow it.
    void requireOnList(const QString& listId, Role::Action action);
    void requireOnFolder(const QString& folderId, Role::Action action);
    // A to-do in a list the caller reads (accepted access); 404 otherwise.
    StoredRow readableTask(const QString& taskId);
    // Connection tokens without "tf:write" write nothing.
    void requireWriteScope() const;

    std::int64_t count(const RecordKind& kind, const QString& column, const QString& value);
    // The to-dos of a list, as count() would give them.
    std::int64_t tasksInList(const QString& listId);

    // Lists whose accepted readers the change may shrink: the list topics
    // of those who lose access are closed after the commit.
    void watchList(const QString& listId);
    void watchFolder(const QString& folderId);
    void closeLostTopics(const TopicCloser& close);

private:
    std::map<QString, UserSet> watched_;
};

} // namespace tf::server
