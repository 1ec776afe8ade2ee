#include "core/sync/SyncEngine.h"

#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "core/sync/DecodeArray.h"
#include "platform/async/AwaitInOrder.h"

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

// A list walk that keeps its failure, the first one to happen, instead of
// throwing it, so that the other walks go on.
QCoro::Task<void> walkKeepingFailure(std::shared_ptr<SyncEngine> engine, ListRecord list,
                                     std::shared_ptr<std::exception_ptr> firstFailure)
{
    try {
        QCoro::Task<void> walk = engine->walkList(std::move(list));
        co_await std::move(walk);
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
    for (const ListRecord& list : *lists) {
        if (!force && store_->revision(EntityType::list, list.id) == list.revision)
            continue;
        QCoro::Task<void> walk = walkList(list);
        co_await std::move(walk);
    }
    store_->writeFromServer([&](sql::Handle& h) { saveFolderMemberships(userID_, *memberships, folder, h); });
}

QCoro::Task<void> SyncEngine::walkLists(std::vector<ListRecord> lists, std::set<QString> force)
{
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    auto firstFailure = std::make_shared<std::exception_ptr>();
    std::vector<QCoro::Task<void>> running;
    std::exception_ptr readFailure;
    for (const ListRecord& list : lists) {
        std::optional<std::int64_t> stored;
        try {
            stored = store_->revision(EntityType::list, list.id);
        } catch (...) {
            readFailure = std::current_exception();
            break;
        }
        if (stored == list.revision && !force.contains(list.id))
            continue;
        running.push_back(walkKeepingFailure(self, list, firstFailure));
    }
    // Every walk already started ends before anything is thrown.
    for (QCoro::Task<void>& walk : running)
        co_await std::move(walk);
    if (readFailure)
        std::rethrow_exception(readFailure);
    if (*firstFailure)
        std::rethrow_exception(*firstFailure);
}

} // namespace tf
