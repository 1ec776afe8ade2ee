#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>

namespace tf::sql {
class Handle;
}

namespace tf::server {

class Change;

// Long work that spans several transactions (ApiCall::continueWith), and
// what a kill in its middle leaves: each work is noted in its first
// transaction and forgotten in its last, and whatever is still noted when
// the server starts is settled before any request. Work that makes rows
// (a restore, an import) notes them as it goes and is undone: nobody was
// told of them yet. A list's deletion goes on to its end: the list and
// what is left of it are deleted.
namespace UnfinishedWork {

void createTables(sql::Handle& h);

// Every noted work, settled; for the start, before any request.
void settleAll(sql::Handle& h, const QDateTime& now);
// One noted work, settled (when one of its parts failed).
void settle(sql::Handle& h, const QString& workId, const QDateTime& now);
// Forgets a work whose last part is written, in that part's transaction.
void finish(sql::Handle& h, const QString& workId);

// A list's deletion by `actorId`, noted.
QString beginDeletion(sql::Handle& h, const QString& actorId, const QString& listId, const QDateTime& now);

// Work of `userId` that makes the rows of one change.
class Making {
public:
    Making(sql::Handle& h, const QString& userId, const QDateTime& now);
    const QString& id() const { return id_; }
    // Notes the rows the change made since the last call, with the
    // transaction that wrote them.
    void noteMade(sql::Handle& h, const Change& change);

private:
    QString id_;
    std::size_t noted_ = 0;
};

} // namespace UnfinishedWork

} // namespace tf::server
