#include "core/sync/SyncEngine.h"

#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/DecodeArray.h"
#include "platform/async/AwaitInOrder.h"
#include "platform/async/TaskGroup.h"

#include <exception>
#include <type_traits>

namespace tf {

namespace {

const QString get = QStringLiteral("GET");

// One listing of the folder decoded into its slot, which the child keeps alive.
template <class R>
QCoro::Task<void> listing(std::shared_ptr<ApiTransport> transport, std::shared_ptr<std::vector<R>> out, QString path,
                          QString folderID)
{
    QCoro::Task<JSONValue> request = transport->request(get, path, JSONValue::object({{"shared_folder_id", folderID}}));
    const JSONValue reply = co_await std::move(request);
    *out = decodeArray<R>(reply[QStringLiteral("objects")]);
}

// A list walk that hands what it fetched to the saver and keeps its
// failure, the first one to happen, instead of throwing it, so that the
// other walks go on.
QCoro::Task<void> walkKeepingFailure(std::shared_ptr<SyncEngine> engine, ListRecord list,
                                     std::shared_ptr<ListWalkSaver> saver,
                                     std::shared_ptr<std::exception_ptr> firstFailure)
{
    try {
        QCoro::Task<ListWalk> fetch = engine->fetchListWalk(std::move(list));
        ListWalk walked = co_await std::move(fetch);
        saver->add(std::move(walked));
        QCoro::Task<void> saved = saver->saveFull();
        co_await std::move(saved);
    } catch (...) {
        if (!*firstFailure)
            *firstFailure = std::current_exception();
    }
}

// Other people's memberships of the folder follow the server's listing;
// then the folder's row by the newer-copy rule.
void saveFolderMemberships(const QString& userID, const std::vector<FolderMembershipRecord>& memberships,
                           const SharedFolderRecord& folder, sql::Handle& h)
{
    Store::followMemberListing(memberships, folder.id, userID, h);
    Store::saveSharedFolderIfNewer(folder, h);
}

} // namespace

QCoro::Task<void> SyncEngine::walkSharedFolder(SharedFolderRecord folder, std::set<QString> keepLists, bool force)
{
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    auto lists = std::make_shared<std::vector<ListRecord>>();
    auto memberships = std::make_shared<std::vector<FolderMembershipRecord>>();
    std::vector<QCoro::Task<void>> requests;
    requests.push_back(listing(transport_, lists, QStringLiteral("/lists"), folder.id));
    requests.push_back(listing(transport_, memberships, QStringLiteral("/folder_memberships"), folder.id));
    QCoro::Task<void> both = awaitInOrder(std::move(requests));
    co_await std::move(both);

    log([&] {
        return QStringLiteral("walk: folder \"%1\" r%2: %3 lists").arg(folder.title).arg(folder.revision).arg(lists->size());
    });
    store_->writeFromServer([&](sql::Handle& h) { Store::pruneFolderLists(*lists, folder.id, keepLists, h); });
    // One list after another, saved together; the folder's row after all.
    // Each is counted before the first is asked for.
    const std::vector<ListRecord> changed = store_->read([&](sql::Handle& h) {
        std::vector<ListRecord> found;
        for (const ListRecord& list : *lists) {
            if (force || Store::revision(EntityType::list, list.id, h) != list.revision)
                found.push_back(list);
        }
        return found;
    });
    walkProgress_.toWalk += static_cast<int>(changed.size());
    const std::shared_ptr<ListWalkSaver> saver = listWalkSaver();
    std::exception_ptr failure;
    try {
        for (const ListRecord& list : changed) {
            QCoro::Task<ListWalk> fetch = fetchListWalk(list);
            ListWalk walked = co_await std::move(fetch);
            saver->add(std::move(walked));
            QCoro::Task<void> saved = saver->saveFull();
            co_await std::move(saved);
        }
    } catch (...) {
        // The lists fetched whole before the failure are still saved.
        failure = std::current_exception();
    }
    QCoro::Task<void> rest = saver->saveAll();
    co_await std::move(rest);
    if (failure)
        std::rethrow_exception(failure);
    store_->writeFromServer([&](sql::Handle& h) { saveFolderMemberships(userID_, *memberships, folder, h); });
}

QCoro::Task<void> SyncEngine::walkLists(std::vector<ListRecord> lists, std::set<QString> force)
{
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    auto firstFailure = std::make_shared<std::exception_ptr>();
    const std::shared_ptr<ListWalkSaver> saver = listWalkSaver();
    // One read for every list; a failed read ends the walk before any list
    // is asked for.
    const std::vector<ListRecord> changed = store_->read([&](sql::Handle& h) {
        std::vector<ListRecord> found;
        for (const ListRecord& list : lists) {
            if (Store::revision(EntityType::list, list.id, h) != list.revision || force.contains(list.id))
                found.push_back(list);
        }
        return found;
    });
    std::vector<TaskGroup<void>::Start> walks;
    for (const ListRecord& list : changed)
        walks.push_back([self, list, saver, firstFailure] { return walkKeepingFailure(self, list, saver, firstFailure); });
    // Every list is counted before the first reply can land; each walk
    // keeps its own failure, so the group runs them all.
    walkProgress_.toWalk += static_cast<int>(walks.size());
    QCoro::Task<std::vector<std::monostate>> group = TaskGroup<void>::run(std::move(walks), listsAtOnce);
    co_await std::move(group);
    try {
        QCoro::Task<void> rest = saver->saveAll();
        co_await std::move(rest);
    } catch (...) {
        if (!*firstFailure)
            *firstFailure = std::current_exception();
    }
    if (*firstFailure)
        std::rethrow_exception(*firstFailure);
}

} // namespace tf
