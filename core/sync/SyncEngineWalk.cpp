#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/DecodeArray.h"
#include "platform/async/AwaitInOrder.h"

#include <exception>
#include <functional>

namespace tf {

namespace {

const QString get = QStringLiteral("GET");
const QString fingerprintKey = QStringLiteral("personal_fingerprint");

// What the requests below the root bring, each filled by its own child.
struct BelowRoot {
    UserRecord user;
    std::vector<MembershipRecord> memberships;
    std::vector<FolderMembershipRecord> folderMemberships;
    std::optional<SyncEngine::UserLevel> userLevel;
};

// One request below the root, decoded when it arrives into its slot of the
// shared value, which the child keeps alive.
QCoro::Task<void> request(std::shared_ptr<ApiTransport> transport, QString path,
                          std::function<void(const JSONValue&)> take)
{
    QCoro::Task<JSONValue> sent = transport->request(get, path, JSONValue::object({}));
    take(co_await std::move(sent));
}

QCoro::Task<void> fetchUserLevel(std::shared_ptr<SyncEngine> engine, std::shared_ptr<BelowRoot> out)
{
    QCoro::Task<SyncEngine::UserLevel> level = engine->serverUserLevel();
    out->userLevel = co_await std::move(level);
}

// The entries whose stored revision is missing or differs from the server's,
// higher ones included, in the server's order; one read for all of them, so
// that hundreds of memberships cost the window's thread one short read.
template <class M>
std::vector<M> changed(const std::vector<M>& fromServer, Store& store)
{
    return store.read([&](sql::Handle& h) {
        std::vector<M> found;
        for (const M& membership : fromServer) {
            if (Store::revision(M::entityType, membership.id, h) != membership.revision)
                found.push_back(membership);
        }
        return found;
    });
}

// What a changed membership forces to be walked whatever its revision: its
// list or folder when the membership is new here or its status moved.
template <class M, class Key>
std::set<QString> forced(const std::vector<M>& changedMemberships, Key M::*target, Store& store)
{
    return store.read([&](sql::Handle& h) {
        std::set<QString> ids;
        for (const M& membership : changedMemberships) {
            const std::optional<M> local = Store::find<M>(membership.id, h);
            if (!local || local->status != membership.status)
                ids.insert(membership.*target);
        }
        return ids;
    });
}

} // namespace

QCoro::Task<void> SyncEngine::walk()
{
    if (isOffline_)
        co_return;
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    QCoro::Task<void> walked = withNetworkLock([self]() { return self->walkFromRoot(); });
    co_await std::move(walked);
}

QCoro::Task<RootRecord> SyncEngine::serverRoot()
{
    std::shared_ptr<ApiTransport> transport = transport_;
    QCoro::Task<JSONValue> request = transport->request(get, QStringLiteral("/root"), JSONValue::object({}));
    const JSONValue reply = co_await std::move(request);
    co_return RootRecord::decode(reply[QStringLiteral("object")].value_or(JSONValue()));
}

QCoro::Task<void> SyncEngine::walkFromRoot()
{
    if (isOffline_)
        co_return;
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    // The deletes accepted before the walk began are in what it reads.
    const std::int64_t accepted = store_->read([&](sql::Handle& h) { return acceptedDeletions_.mark(h); });
    QCoro::Task<void> walked = walkTree();
    co_await std::move(walked);
    store_->write([&](sql::Handle& h) { acceptedDeletions_.confirm(accepted, h); });
}

QCoro::Task<void> SyncEngine::walkTree()
{
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    walkProgress_ = {};

    // The root: unchanged by the server's word, unchanged by revision, or changed.
    const std::optional<std::int64_t> storedSince = store_->rootRevision();
    JSONValue::Object sinceBody;
    if (storedSince && *storedSince >= 0)
        sinceBody.emplace(QStringLiteral("since"), JSONValue(static_cast<long long>(*storedSince)));
    QCoro::Task<JSONValue> rootRequest = transport_->request(get, QStringLiteral("/root"), JSONValue(sinceBody));
    const JSONValue rootReply = co_await std::move(rootRequest);
    if (rootReply[QStringLiteral("unchanged")] == JSONValue(true)) {
        log([&] { return QStringLiteral("walk: root unchanged at %1").arg(storedSince.value_or(-1)); });
        co_return;
    }
    const RootRecord root = RootRecord::decode(rootReply[QStringLiteral("object")].value_or(JSONValue()));
    const std::optional<JSONValue> personalValue = rootReply[QStringLiteral("personal")];
    const std::optional<QString> personal = personalValue ? personalValue->stringValue() : std::nullopt;
    const std::optional<std::int64_t> storedRoot = store_->revision(EntityType::root, root.id);
    if (storedRoot == root.revision) {
        log([&] { return QStringLiteral("walk: root unchanged at %1").arg(root.revision); });
        co_return;
    }
    log([&] {
        const QString from = storedRoot ? QString::number(*storedRoot) : QStringLiteral("new");
        return QStringLiteral("walk: root %1 -> %2").arg(from).arg(root.revision);
    });

    // The user, both membership listings and, unless the fingerprint says
    // nothing personal moved, the user-level records, all at once.
    auto below = std::make_shared<BelowRoot>();
    std::vector<QCoro::Task<void>> started;
    started.push_back(request(transport_, QStringLiteral("/user"), [below](const JSONValue& r) {
        below->user = UserRecord::decode(r["object"].value_or(JSONValue()));
    }));
    started.push_back(request(transport_, QStringLiteral("/list_memberships"), [below](const JSONValue& r) {
        below->memberships = decodeArray<MembershipRecord>(r["objects"]);
    }));
    started.push_back(request(transport_, QStringLiteral("/folder_memberships"), [below](const JSONValue& r) {
        below->folderMemberships = decodeArray<FolderMembershipRecord>(r["objects"]);
    }));
    std::exception_ptr readFailure;
    bool samePersonal = false;
    if (personal) {
        try {
            samePersonal = store_->meta(fingerprintKey) == personal;
        } catch (...) {
            readFailure = std::current_exception();
        }
    }
    if (!readFailure && !samePersonal)
        started.push_back(fetchUserLevel(self, below));
    // Taken in this order; a failure waits for the others before it leaves.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> all = awaitInOrder(std::move(started));
        co_await std::move(all);
    } catch (...) {
        failure = std::current_exception();
    }
    if (readFailure || failure)
        std::rethrow_exception(readFailure ? readFailure : failure);

    store_->writeFromServer([&](sql::Handle& h) {
        pruneMemberships(below->memberships, below->folderMemberships, below->userLevel, h);
    });
    if (!samePersonal)
        store_->setMeta(fingerprintKey, personal);

    std::set<QString> keep;
    for (const MembershipRecord& membership : below->memberships)
        keep.insert(membership.listID);

    // Shared folders below changed folder memberships, one at a time.
    const std::vector<FolderMembershipRecord> changedFolderMemberships = changed(below->folderMemberships, *store_);
    const std::set<QString> folderForce =
        forced(changedFolderMemberships, &FolderMembershipRecord::sharedFolderID, *store_);
    QStringList folderIDs;
    for (const FolderMembershipRecord& membership : changedFolderMemberships)
        folderIDs.append(membership.sharedFolderID);
    QCoro::Task<std::vector<SharedFolderRecord>> folderFetch =
        fetchRecords<SharedFolderRecord>(QStringLiteral("/shared_folders"), folderIDs);
    const std::vector<SharedFolderRecord> folders = co_await std::move(folderFetch);
    for (const SharedFolderRecord& folder : folders) {
        const bool force = folderForce.contains(folder.id);
        if (!force && store_->revision(EntityType::sharedFolder, folder.id) == folder.revision)
            continue;
        QCoro::Task<void> folderWalk = walkSharedFolder(folder, keep, force);
        co_await std::move(folderWalk);
    }

    // Lists below changed list memberships, all at once.
    const std::vector<MembershipRecord> changedMemberships = changed(below->memberships, *store_);
    log([&] {
        return QStringLiteral("walk: %1 list memberships (%2 changed), %3 folder memberships (%4 changed)")
            .arg(below->memberships.size())
            .arg(changedMemberships.size())
            .arg(below->folderMemberships.size())
            .arg(changedFolderMemberships.size());
    });
    QStringList listIDs;
    for (const MembershipRecord& membership : changedMemberships)
        listIDs.append(membership.listID);
    QCoro::Task<std::vector<ListRecord>> listFetch = fetchRecords<ListRecord>(QStringLiteral("/lists"), listIDs);
    const std::vector<ListRecord> lists = co_await std::move(listFetch);
    const std::set<QString> listForce = forced(changedMemberships, &MembershipRecord::listID, *store_);
    QCoro::Task<void> listWalks = walkLists(lists, listForce);
    co_await std::move(listWalks);

    store_->writeFromServer([&](sql::Handle& h) {
        Store::saveMemberships(lists, folders, changedMemberships, changedFolderMemberships, h);
    });
    QCoro::Task<void> users = walkUsers();
    co_await std::move(users);
    store_->writeFromServer([&](sql::Handle& h) { finishWalk(below->user, root, h); });
}

} // namespace tf
