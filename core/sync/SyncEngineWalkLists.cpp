#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/net/RequestPath.h"
#include "core/store/StaleIDs.h"
#include "core/store/Store.h"
#include "core/store/UnlistedChildren.h"
#include "core/sync/DecodeArray.h"
#include "platform/async/AwaitInOrder.h"
#include "platform/async/WorkPool.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>

namespace tf {

namespace {

const QString get = QStringLiteral("GET");

// One child kind of a list walk filling its own field of the shared value,
// which it keeps alive while it runs.
template <class R>
QCoro::Task<void> walkKind(std::shared_ptr<SyncEngine> engine, std::shared_ptr<ListChildren> out,
                           SyncEngine::Children<R> ListChildren::*field, QString listID,
                           std::optional<JSONValue> revisions)
{
    QCoro::Task<SyncEngine::Children<R>> walk = engine->walkChildren<R>(listID, revisions);
    (*out).*field = co_await std::move(walk);
}

QCoro::Task<void> fetchMembers(std::shared_ptr<SyncEngine> engine, std::shared_ptr<JSONValue> out, QString listID,
                               std::optional<JSONValue> combined)
{
    QCoro::Task<JSONValue> fetch = engine->fetchListMembers(listID, combined);
    *out = co_await std::move(fetch);
}


// Listings from this length on are read and compared beside the window's
// thread: for a long list that is the walk's largest step, while a short
// one costs less than the hop.
constexpr std::size_t apartEntries = 512;

struct Compared {
    std::map<QString, std::int64_t> revisions;
    QStringList stale;
    std::optional<UnlistedChildren> unlisted;
    std::exception_ptr failure;
};

// The ids of the kind whose stored copy is missing or has another revision,
// leaving out those with a queued change, read in one go; beside the
// window's thread also the local children the listing lacks, which the
// save then drops without reading the list again.
template <class R>
Compared compare(const std::optional<JSONValue>& listed, Store& store, const QString& listID, bool apart)
{
    Compared out;
    try {
        out.revisions = SyncEngine::revisionList(listed);
        store.read([&](sql::Handle& h) {
            out.stale = staleIDs(R::entityType, out.revisions, h);
            if (apart)
                out.unlisted = Store::unlistedChildren(R::entityType, listID, out.revisions, h);
        });
    } catch (...) {
        out.failure = std::current_exception();
    }
    return out;
}

// The server's revisions of a kind and the ids to fetch of it.
template <class R>
QCoro::Task<Compared> compareListing(std::shared_ptr<Store> store, std::optional<JSONValue> listed, QString listID)
{
    const JSONValue::Array* items = listed ? listed->arrayValue() : nullptr;
    if (!items || items->size() < apartEntries)
        co_return compare<R>(listed, *store, listID, false);
    // The listing and the store stay with the work while it runs.
    QFuture<Compared> compared = QtConcurrent::run(&workPool(),
        [store, listed = std::move(listed), listID] { return compare<R>(listed, *store, listID, true); });
    co_return co_await compared;
}

} // namespace

std::map<QString, std::int64_t> SyncEngine::revisionList(const std::optional<JSONValue>& value)
{
    std::map<QString, std::int64_t> revisions;
    const JSONValue::Array* items = value ? value->arrayValue() : nullptr;
    if (!items)
        return revisions;
    for (const JSONValue& item : *items) {
        const std::optional<JSONValue> id = item["id"];
        const std::optional<JSONValue> revision = item["revision"];
        const std::optional<QString> text = id ? id->stringValue() : std::nullopt;
        // A number that is not finite or leaves 64 bits is as malformed as a text.
        const std::optional<std::int64_t> number = revision ? revision->intValue() : std::nullopt;
        if (text && number)
            revisions.emplace(*text, *number);
    }
    return revisions;
}

QCoro::Task<std::optional<JSONValue>> SyncEngine::serverChildren(QString listID)
{
    if (!listChildrenInOne_)
        co_return std::nullopt;
    std::shared_ptr<ApiTransport> transport = transport_;
    bool noRoute = false;
    JSONValue reply;
    try {
        QCoro::Task<JSONValue> request =
            transport->request(get, RequestPath::make({QStringLiteral("lists"), listID, QStringLiteral("children")}),
                               JSONValue::object({}));
        reply = co_await std::move(request);
    } catch (const ApiError& error) {
        if (error.status() != 404 || error.code() != QStringLiteral("no_route"))
            throw;
        noRoute = true;
    }
    if (noRoute) {
        // A server without the combined route: one request per kind from now on.
        listChildrenInOne_ = false;
        co_return std::nullopt;
    }
    co_return reply;
}

template <class R>
    requires OneOfRecords<R, TaskRecord, NoteRecord, CommentRecord, FileRecord, SubtaskRecord, ItemLinkRecord,
                          LinkRecord, PageRecord>
QCoro::Task<SyncEngine::Children<R>> SyncEngine::walkChildren(QString listID, std::optional<JSONValue> revisions)
{
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    const QString kindKey = R::entityType.table();
    std::optional<JSONValue> listed;
    if (revisions) {
        listed = (*revisions)[kindKey];
    } else {
        std::shared_ptr<ApiTransport> transport = transport_;
        QCoro::Task<JSONValue> request = transport->request(
            get, RequestPath::make({kindKey, QStringLiteral("revisions")}), JSONValue::object({{"list_id", listID}}));
        const JSONValue reply = co_await std::move(request);
        listed = reply[QStringLiteral("revisions")];
    }
    QCoro::Task<Compared> comparing = compareListing<R>(store_, std::move(listed), listID);
    Compared compared = co_await std::move(comparing);
    if (compared.failure)
        std::rethrow_exception(compared.failure);
    Children<R> children;
    children.serverRevisions = std::move(compared.revisions);
    children.unlisted = std::move(compared.unlisted);
    QCoro::Task<std::vector<R>> fetch = fetchRecords<R>(RequestPath::make({kindKey}), compared.stale);
    children.fetched = co_await std::move(fetch);
    co_return children;
}

QCoro::Task<ListWalk> SyncEngine::fetchListWalk(ListRecord list)
{
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    QCoro::Task<std::optional<JSONValue>> asked = serverChildren(list.id);
    const std::optional<JSONValue> combined = co_await std::move(asked);
    std::optional<JSONValue> revisions;
    if (combined)
        revisions = (*combined)[QStringLiteral("revisions")].value_or(JSONValue::object({}));

    // Nine children at once, taken in this order; a failure waits for the rest.
    auto children = std::make_shared<ListChildren>();
    auto members = std::make_shared<JSONValue>();
    std::vector<QCoro::Task<void>> started;
    started.push_back(walkKind(self, children, &ListChildren::tasks, list.id, revisions));
    started.push_back(walkKind(self, children, &ListChildren::notes, list.id, revisions));
    started.push_back(walkKind(self, children, &ListChildren::comments, list.id, revisions));
    started.push_back(walkKind(self, children, &ListChildren::files, list.id, revisions));
    started.push_back(walkKind(self, children, &ListChildren::subtasks, list.id, revisions));
    started.push_back(walkKind(self, children, &ListChildren::itemLinks, list.id, revisions));
    started.push_back(walkKind(self, children, &ListChildren::links, list.id, revisions));
    started.push_back(walkKind(self, children, &ListChildren::pages, list.id, revisions));
    started.push_back(fetchMembers(self, members, list.id, combined));
    QCoro::Task<void> all = awaitInOrder(std::move(started));
    co_await std::move(all);

    ListWalk walked{std::move(list), std::move(*children), decodeArray<MembershipRecord>((*members)["objects"])};
    log([&] {
        return QStringLiteral("walk: list \"%1\" r%2: %3 to-dos, %4 fetched")
            .arg(walked.list.title)
            .arg(walked.list.revision)
            .arg(walked.children.tasks.serverRevisions.size())
            .arg(walked.children.tasks.fetched.size());
    });
    co_return walked;
}

QCoro::Task<void> SyncEngine::walkList(ListRecord list)
{
    const std::shared_ptr<SyncEngine> self = shared_from_this();
    ++walkProgress_.toWalk;
    QCoro::Task<ListWalk> fetch = fetchListWalk(std::move(list));
    ListWalk walked = co_await std::move(fetch);
    const std::shared_ptr<ListWalkSaver> saver = listWalkSaver();
    saver->add(std::move(walked));
    QCoro::Task<void> saved = saver->saveAll();
    co_await std::move(saved);
}

#define TF_WALK_CHILDREN(R)                                                                                           \
    template QCoro::Task<SyncEngine::Children<R>> SyncEngine::walkChildren<R>(QString, std::optional<JSONValue>);
TF_WALK_CHILDREN(TaskRecord)
TF_WALK_CHILDREN(NoteRecord)
TF_WALK_CHILDREN(CommentRecord)
TF_WALK_CHILDREN(FileRecord)
TF_WALK_CHILDREN(SubtaskRecord)
TF_WALK_CHILDREN(ItemLinkRecord)
TF_WALK_CHILDREN(LinkRecord)
TF_WALK_CHILDREN(PageRecord)
#undef TF_WALK_CHILDREN

} // namespace tf
