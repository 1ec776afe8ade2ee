/*
 * Fetches server rows as coroutines: records by id, a list's members, the users the store knows
 * of, and the kinds that belong to the user alone. Long id lists are cut into chunks that run in a
 * TaskGroup and append to one shared vector, while the user's own kinds run in a second group
 * where each child fills one field of a shared value. Requests go out through a copied transport
 * pointer, so a reply can still arrive after the engine has gone. Only walkUsers writes to the
 * store; the other methods hand their result to the caller.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/store/Store.h"
#include "core/sync/DecodeArray.h"
#include "core/sync/EngineStopped.h"
#include "platform/async/TaskGroup.h"

#include <algorithm>

namespace tf {

namespace {

constexpr qsizetype chunkSize = 100;
// Caps the group's width: a list of 450 ids makes five chunks, and the fifth waits until one of
// the first four has ended.
constexpr std::size_t chunksAtOnce = 4;

const QString get = QStringLiteral("GET");

// A listing the server gives whole, without parameters.
template <class R>
QCoro::Task<std::vector<R>> listing(std::shared_ptr<ApiTransport> transport, QString path)
{
    QCoro::Task<JSONValue> request = transport->request(get, path, JSONValue::object({}));
    const JSONValue reply = co_await std::move(request);
    // A reply without "objects" gives an empty vector, not an error.
    co_return decodeArray<R>(reply[QStringLiteral("objects")]);
}

// A child of a group that fills its own field of the shared value, which
// it keeps alive while it runs.
template <class R>
TaskGroup<void>::Start fill(std::shared_ptr<SyncEngine::UserLevel> level,
                            std::vector<R> SyncEngine::UserLevel::*field, std::shared_ptr<ApiTransport> transport,
                            QString path)
{
    // A lambda coroutine reads its captures from the closure object, not from its own frame, so
    // the closure has to live until the coroutine has ended.
    return [level, field, transport, path]() -> QCoro::Task<void> {
        QCoro::Task<std::vector<R>> fetch = listing<R>(transport, path);
        (*level).*field = co_await std::move(fetch);
    };
}

} // namespace

// Sends all the ids in one request, however many there are; fetchRecords does the cutting. After
// the await only locals are used.
template <RowRecord R>
QCoro::Task<std::vector<R>> SyncEngine::fetchObjects(QString path, QStringList ids)
{
    JSONValue::Array sent;
    sent.reserve(ids.size());
    for (const QString& id : ids)
        sent.emplace_back(id);
    // Held here: the transport must outlive its request even if the engine goes.
    std::shared_ptr<ApiTransport> transport = transport_;
    QCoro::Task<JSONValue> request = transport->request(get, path, JSONValue::object({{"ids", JSONValue(sent)}}));
    const JSONValue reply = co_await std::move(request);
    co_return decodeArray<R>(reply[QStringLiteral("objects")]);
}

// The records come in the order the chunks completed, not in the order of the ids. An id the
// server leaves out is simply absent, so a caller has to match by id and never by position.
template <RowRecord R>
QCoro::Task<std::vector<R>> SyncEngine::fetchRecords(QString path, QStringList ids)
{
    // No ids means no request at all.
    if (ids.isEmpty())
        co_return std::vector<R>();
    auto completed = std::make_shared<std::vector<R>>();
    std::vector<TaskGroup<void>::Start> chunks;
    // mid() stops at the end of the list, so 250 ids give chunks starting at 0, 100 and 200, the
    // last with 50 ids.
    for (qsizetype first = 0; first < ids.size(); first += chunkSize) {
        chunks.push_back([this, path, chunk = ids.mid(first, chunkSize), completed]() -> QCoro::Task<void> {
            QCoro::Task<std::vector<R>> fetch = fetchObjects<R>(path, chunk);
            std::vector<R> records = co_await std::move(fetch);
            completed->insert(completed->end(), std::make_move_iterator(records.begin()),
                              std::make_move_iterator(records.end()));
        });
    }
    // A few at a time, so that the replies of a large list do not all land
    // in one turn of the event loop.
    const std::size_t width = std::min(chunks.size(), chunksAtOnce);
    // The group's own result carries no data; the records reach the caller through completed.
    QCoro::Task<std::vector<std::monostate>> group =
        TaskGroup<void>::run(std::move(chunks), width, TaskGroup<void>::Failure::firstCompleted);
    co_await std::move(group);
    // Moved out only once the group has ended, when no chunk can still append to it.
    co_return std::move(*completed);
}

// Both ways give the same shape, an object with "objects", so the caller need not know which was
// taken. Children that are given settle the matter without a request, even when their "members" is
// missing or not an array: that counts as an empty list.
QCoro::Task<JSONValue> SyncEngine::fetchListMembers(QString listID, std::optional<JSONValue> children)
{
    if (children) {
        const std::optional<JSONValue> members = (*children)[QStringLiteral("members")];
        const bool listed = members && members->isArray();
        co_return JSONValue::object({{"objects", listed ? *members : JSONValue(JSONValue::Array())}});
    }
    std::shared_ptr<ApiTransport> transport = transport_;
    QCoro::Task<JSONValue> request =
        transport->request(get, QStringLiteral("/list_memberships"), JSONValue::object({{"list_id", listID}}));
    co_return co_await std::move(request);
}

QCoro::Task<void> SyncEngine::walkUsers()
{
    // Taken before the first await and does not keep the engine alive. It lets the code after the
    // await find out whether store_ and userID_ may still be touched.
    const std::weak_ptr<SyncEngine> alive = weak_from_this();
    const QStringList ids = store_->read([](sql::Handle& h) { return Store::memberUserIDs(h); });
    QCoro::Task<std::vector<UserRecord>> fetch = fetchRecords<UserRecord>(QStringLiteral("/users"), ids);
    const std::vector<UserRecord> users = co_await std::move(fetch);
    if (alive.expired())
        throw EngineStopped();
    // Other people are stored stale, so their next appearance is taken
    // whatever its revision; the user's own row is the closing write's.
    store_->writeFromServer([&](sql::Handle& h) {
        // Copied, because the revision is overwritten: a user sent with revision 9 is stored with
        // -1.
        for (UserRecord user : users) {
            if (user.id == userID_)
                continue;
            user.revision = -1;
            Store::saveRow(user, h);
        }
    });
}

// All or nothing: if one child fails, the await below throws and the fields already filled are
// given up with the shared value.
QCoro::Task<SyncEngine::UserLevel> SyncEngine::serverUserLevel()
{
    auto level = std::make_shared<UserLevel>();
    std::shared_ptr<ApiTransport> transport = transport_;
    std::vector<TaskGroup<void>::Start> kinds = {
        fill(level, &UserLevel::privateFolders, transport, QStringLiteral("/private_folders")),
        fill(level, &UserLevel::listPreferences, transport, QStringLiteral("/list_preferences")),
        fill(level, &UserLevel::settings, transport, QStringLiteral("/settings")),
        fill(level, &UserLevel::reminders, transport, QStringLiteral("/reminders")),
        fill(level, &UserLevel::readMarkers, transport, QStringLiteral("/read_markers")),
        [this, level]() -> QCoro::Task<void> {
            QCoro::Task<std::optional<std::vector<BlockRecord>>> blocks = serverBlocks();
            level->blocks = co_await std::move(blocks);
        },
    };
    // Read before kinds is moved from. It equals the number of children, so no request waits for
    // another.
    const std::size_t width = kinds.size();
    QCoro::Task<std::vector<std::monostate>> group =
        TaskGroup<void>::run(std::move(kinds), width, TaskGroup<void>::Failure::firstInOrder);
    co_await std::move(group);
    co_return std::move(*level);
}

// Has three outcomes that callers must keep apart: nullopt when the server has no such route, a
// vector (perhaps empty) when it answered, and an exception for any other failure. An empty vector
// says the user blocks nobody; nullopt says nothing about the stored blocks.
QCoro::Task<std::optional<std::vector<BlockRecord>>> SyncEngine::serverBlocks()
{
    std::shared_ptr<ApiTransport> transport = transport_;
    bool noRoute = false;
    JSONValue reply;
    try {
        QCoro::Task<JSONValue> request = transport->request(get, QStringLiteral("/blocks"), JSONValue::object({}));
        reply = co_await std::move(request);
    } catch (const ApiError& error) {
        // A server that keeps no block list: the stored blocks stay.
        if (error.status() != 404 || error.code() != QStringLiteral("no_route"))
            throw;
        noRoute = true;
    }
    if (noRoute)
        co_return std::nullopt;
    co_return decodeArray<BlockRecord>(reply[QStringLiteral("objects")]);
}

// The template bodies live in this source file, so other sources can link only against the record
// types named below. A new type fetched from elsewhere needs its own line here.
#define TF_FETCH_MEMBERS(R)                                                                                           \
    template QCoro::Task<std::vector<R>> SyncEngine::fetchObjects<R>(QString, QStringList);                          \
    template QCoro::Task<std::vector<R>> SyncEngine::fetchRecords<R>(QString, QStringList);
TF_FETCH_MEMBERS(UserRecord)
TF_FETCH_MEMBERS(SharedFolderRecord)
TF_FETCH_MEMBERS(ListRecord)
TF_FETCH_MEMBERS(TaskRecord)
TF_FETCH_MEMBERS(NoteRecord)
TF_FETCH_MEMBERS(CommentRecord)
TF_FETCH_MEMBERS(FileRecord)
TF_FETCH_MEMBERS(SubtaskRecord)
TF_FETCH_MEMBERS(ItemLinkRecord)
TF_FETCH_MEMBERS(LinkRecord)
TF_FETCH_MEMBERS(PageRecord)
#undef TF_FETCH_MEMBERS

} // namespace tf
