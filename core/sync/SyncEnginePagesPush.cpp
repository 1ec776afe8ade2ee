#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/store/Store.h"
#include "core/sync/PageMerges.h"

namespace tf {

namespace {

// A conflict that names the server's own page of the same to-do: the two
// pages become one instead of the local one being refused.
bool holdsPageOf(const ApiError& error, const QString& taskID)
{
    if (error.status() != 409)
        return false;
    const JSONValue* current = error.body().find(QStringLiteral("current"));
    const JSONValue* task = current ? current->find(QStringLiteral("task_id")) : nullptr;
    return task && task->stringValue() && *task->stringValue() == taskID;
}

} // namespace

QCoro::Task<void> SyncEngine::pushPageCreate(Pending change)
{
    const std::optional<PageRecord> row =
        store_->read([&](sql::Handle& h) { return Store::find<PageRecord>(change.id, h); });
    if (!row) {
        store_->write([&](sql::Handle& h) { Store::dropPending(EntityType::page, change.id, h); });
        co_return;
    }
    // A retry carries the body of the first attempt, whatever changed since.
    const Store::Sent sent = store_->recordSentCreate(EntityType::page, change.id, row->json(), change.generation);
    Pending answered = change;
    answered.generation = sent.generation;
    try {
        QCoro::Task<JSONValue> request =
            transport_->request(QStringLiteral("POST"), QStringLiteral("/pages"), JSONValue(sent.json));
        const JSONValue reply = co_await std::move(request);
        applyReply(reply, answered, sent.again,
                   [this, id = change.id](sql::Handle& h, const JSONValue& server) { mergeServerPage(id, server, h); });
    } catch (const ApiError& error) {
        if (!error.isRefusal())
            throw;
        if (holdsPageOf(error, row->taskID)) {
            store_->write([&](sql::Handle& h) { PageMerges::takeCurrent(*this, error.body(), h); });
            co_return;
        }
        if (waitsForCreate(answered))
            co_return;
        store_->write([&](sql::Handle& h) { PageMerges::revertCreate(change, sent.generation, h); });
    }
}

} // namespace tf
