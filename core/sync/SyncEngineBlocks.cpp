/*
 * Blocking, unblocking and reporting, which work only online: each refuses at once when offline,
 * sends one request and then changes the local block rows itself, with no walk. Checks that need
 * the engine's members run before the wait; afterwards only the store pointer copied into the
 * coroutine is used. The server is asked first, so a failed request leaves the local rows alone,
 * except that a 404 counts as success when unblocking.
 */
#include "core/sync/SyncEngine.h"

#include "core/model/values/Text.h"
#include "core/net/ApiError.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"

#include <QCoreApplication>

namespace tf {

namespace {

// The server's block, saved in one write: its row is replaced whole, or
// inserted when there is none.
void saveBlock(Store& store, const BlockRecord& block)
{
    store.write([&](sql::Handle& h) { Store::saveRow(block, h); });
}

} // namespace

// After the request nothing of the engine is touched, only the store held
// here: the engine may be gone by the time the reply comes.
QCoro::Task<BlockRecord> SyncEngine::block(QString userID)
{
    if (isOffline_)
        throw EngineError::offline();
    if (userID == userID_)
        throw EngineError::invalid(QCoreApplication::translate("SyncEngine", "You can't block yourself."));
    const std::vector<BlockRecord> blocks = store_->blocks();
    // A user who is already blocked gets the stored row back without a request. This comes before
    // the count check, so repeating a block doesn't fail at the limit.
    for (const BlockRecord& existing : blocks) {
        if (existing.blockedUserID == userID)
            co_return existing;
    }
    // The count is of the blocks stored now, without the one about to be made.
    limits_.ensureBlockCount(static_cast<std::int64_t>(blocks.size()));

    const JSONValue body = JSONValue::object({{QStringLiteral("id"), newID()}, {QStringLiteral("blocked_user_id"), userID}});
    std::shared_ptr<Store> store = store_;
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("POST"), QStringLiteral("/blocks"), body);
    const JSONValue reply = co_await std::move(call);

    const std::optional<JSONValue> object = reply[QStringLiteral("object")];
    if (!object)
        throw EngineError::invalid(
            QCoreApplication::translate("SyncEngine", "The server didn't send the block back."));
    // Decoding comes before the write, so a block that can't be read throws and leaves the store
    // unchanged.
    const BlockRecord made = BlockRecord::decode(*object);
    saveBlock(*store, made);
    co_return made;
}

// Sends the revision of the record passed in, not that of the row stored now.
QCoro::Task<void> SyncEngine::unblock(BlockRecord record)
{
    if (isOffline_)
        throw EngineError::offline();
    const QString path = RequestPath::make({QStringLiteral("blocks"), record.id});
    const JSONValue body = JSONValue::object({{QStringLiteral("revision"), JSONValue(record.revision)}});
    std::shared_ptr<Store> store = store_;
    try {
        QCoro::Task<JSONValue> call = serverCall(QStringLiteral("DELETE"), path, body);
        co_await std::move(call);
    } catch (const ApiError& error) {
        // The server has no such block any more: what unblocking wanted.
        if (error.status() != 404)
            throw;
    }
    // Reached after a success or a 404; any other error has already left the coroutine, and the
    // row stays.
    store->write([&](sql::Handle& h) { Store::deleteBlock(record.id, h); });
}

// Reports the target and can block in the same request, so there is no second call that could fail
// on its own.
QCoro::Task<ReportResult> SyncEngine::report(ReportTarget target, QString note, bool alsoBlock)
{
    if (isOffline_)
        throw EngineError::offline();
    limits_.ensureReportNote(note);

    JSONValue::Object body = target.requestMembers();
    body[QStringLiteral("note")] = Text::trimmed(note);
    body[QStringLiteral("block")] = alsoBlock;
    // The id for the new block is sent only when a block is wanted; otherwise the key is left out.
    if (alsoBlock)
        body[QStringLiteral("block_id")] = newID();
    std::shared_ptr<Store> store = store_;
    QCoro::Task<JSONValue> call = serverCall(QStringLiteral("POST"), QStringLiteral("/reports"), JSONValue(std::move(body)));
    const JSONValue reply = co_await std::move(call);

    ReportResult result;
    const std::optional<JSONValue> made = reply[QStringLiteral("block")];
    // Follows the reply, not alsoBlock: an absent or null block leaves result.block empty and
    // writes nothing.
    if (made && !made->isNull()) {
        result.block = BlockRecord::decode(*made);
        saveBlock(*store, *result.block);
    }
    const std::optional<JSONValue> sent = reply[QStringLiteral("sent")];
    // A missing `sent`, or one that is not a boolean, counts as false.
    result.sent = sent ? sent->boolValue().value_or(false) : false;
    co_return result;
}

} // namespace tf
