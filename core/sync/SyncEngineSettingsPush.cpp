#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/store/Store.h"
#include "core/sync/ServerObject.h"
#include "core/sync/SyncEngineMerge.h"

namespace tf {

namespace {

// Sends of one batch within one call: a server that answers every send
// with a conflict cannot hold the pass.
constexpr int sendLimit = 20;

constexpr EntityType settingType = EntityType::setting;

QString httpPart(const ApiError& error)
{
    return QStringLiteral("HTTP %1: %2").arg(QString::number(error.status()), error.body().description());
}

std::int64_t sentRevision(const std::optional<JSONValue::Object>& base, const SettingRecord& setting)
{
    if (base) {
        if (const auto found = base->find(QStringLiteral("revision")); found != base->end())
            if (const std::optional<std::int64_t> number = found->second.intValue())
                return *number;
    }
    return setting.revision;
}


// One queued setting change as the batch holds it while the request is out:
// the change, the row as read when the batch was built, and for a create
// the body recorded at its first send.
struct SettingsItem {
    Pending change;
    SettingRecord setting;
    std::optional<Store::Sent> sent;
    // What an update sends: the base's revision when it holds a number,
    // else the row's own. None for a create.
    std::optional<std::int64_t> revision;

    // A create sends the value of its first send, so that a resend is the
    // same request; a later local change goes out once the create settled.
    JSONValue value() const
    {
        if (sent && !sent->json.empty())
            if (const auto found = sent->json.find(QStringLiteral("value")); found != sent->json.end())
                return found->second;
        return JSONValue(setting.value);
    }

    JSONValue body() const
    {
        JSONValue::Object object{{QStringLiteral("id"), JSONValue(setting.id)},
                                 {QStringLiteral("key"), JSONValue(setting.key)},
                                 {QStringLiteral("value"), value()}};
        if (revision)
            object[QStringLiteral("revision")] = JSONValue(static_cast<long long>(*revision));
        return JSONValue(std::move(object));
    }
};

enum class SettingsOutcome { settled, sendAgain, oneByOne };

// The queued setting creates and updates as one batch, read afresh.
std::vector<SettingsItem> settingsBatch(Store& store)
{
    std::vector<Pending> queued = store.queuedOfType(settingType);
    std::erase_if(queued, [](const Pending& change) { return change.kind == PendingKind::delete_; });
    std::vector<SettingsItem> batch;
    for (const Pending& change : queued) {
        const auto [setting, base] = store.read([&](sql::Handle& h) {
            return std::pair(Store::find<SettingRecord>(change.id, h), Store::base(settingType, change.id, h));
        });
        if (!setting) {
            store.write([&](sql::Handle& h) { Store::dropPending(settingType, change.id, h); });
            continue;
        }
        SettingsItem item{change, *setting, std::nullopt, std::nullopt};
        if (change.kind == PendingKind::create)
            item.sent = store.recordSentCreate(settingType, change.id, setting->json(), change.generation);
        else
            item.revision = sentRevision(base, *setting);
        batch.push_back(std::move(item));
    }
    return batch;
}

void applySettingsReply(SyncEngine& engine, const JSONValue& reply, const std::vector<SettingsItem>& batch)
{
    for (const SettingsItem& item : batch) {
        if (!item.sent) {
            engine.applyReply(reply, item.change, false, {});
            continue;
        }
        Pending created = item.change;
        created.generation = item.sent->generation;
        const JSONValue::Object sentBody = item.sent->json;
        engine.applyReply(reply, created, item.sent->again, [&](sql::Handle& h, const JSONValue& object) {
            SyncEngine::mergeReply<SettingRecord>(created.id, sentBody, object, h);
        });
    }
}

void refuseSettings(const SyncEngine& engine, const ApiError& error, const std::vector<SettingsItem>& batch)
{
    std::map<QString, QString> refused;
    for (const SettingsItem& item : batch)
        refused.insert_or_assign(item.setting.key, item.setting.value);
    for (const SettingsItem& item : batch) {
        engine.store().write([&](sql::Handle& h) {
            if (item.sent)
                Store::dropRefusedSettingCreate(item.change, item.sent->generation, item.change.id, h);
            else
                engine.revert<SettingRecord>(item.change, item.change.id, h);
        });
    }
    // Told once the local changes are undone, as for any refused change.
    engine.reportRefusal(Refusal(settingType, std::move(refused), Refusal::reason(error), error.status()));
}

// One request with the batch; a server without the route is left to the
// caller, which then sends every change alone.
QCoro::Task<SettingsOutcome> sendSettings(SyncEngine* engine, std::vector<SettingsItem> batch)
{
    JSONValue::Array items;
    QStringList keys;
    for (const SettingsItem& item : batch) {
        items.push_back(item.body());
        keys << item.setting.key;
    }
    engine->log([&] { return QStringLiteral("push settings ") + keys.join(QLatin1Char(',')); });
    std::optional<ApiError> failure;
    try {
        QCoro::Task<JSONValue> request = engine->transport()->request(
            QStringLiteral("PUT"), QStringLiteral("/settings"),
            JSONValue::object({{"settings", JSONValue(std::move(items))}}));
        const JSONValue reply = co_await std::move(request);
        applySettingsReply(*engine, reply, batch);
        co_return SettingsOutcome::settled;
    } catch (const ApiError& error) {
        // A busy server: everything stays queued for a later round.
        if (!error.isRefusal())
            throw;
        failure = error;
    }
    if (failure->status() == 409) {
        engine->log([] { return QStringLiteral("conflict settings: merging"); });
        const JSONValue* current = failure->body().find(QStringLiteral("current"));
        const std::optional<QString> id =
            current && current->isObject() ? ServerObject::text(*current, QStringLiteral("id")) : std::nullopt;
        if (!id)
            co_return SettingsOutcome::settled;
        engine->store().write([&](sql::Handle& h) {
            SyncEngine::mergeReply<SettingRecord>(*id, Store::base(settingType, *id, h), *current, h);
        });
        co_return SettingsOutcome::sendAgain;
    }
    if (failure->status() == 404) {
        engine->log([&] { return QStringLiteral("settings one by one: the server answered ") + httpPart(*failure); });
        co_return SettingsOutcome::oneByOne;
    }
    engine->log([&] { return QStringLiteral("refused settings: ") + httpPart(*failure); });
    refuseSettings(*engine, *failure, batch);
    co_return SettingsOutcome::settled;
}

} // namespace

QCoro::Task<void> SyncEngine::pushSettings(Pending change)
{
    if (change.kind == PendingKind::delete_ || settingsOneByOne_) {
        // An earlier call of this pass may have settled it already.
        const std::optional<Pending> current = store_->pending(settingType, change.id);
        if (current)
            co_await push<SettingRecord>(*current);
        co_return;
    }
    for (int send = 0; send < sendLimit; ++send) {
        std::vector<SettingsItem> batch = settingsBatch(*store_);
        if (batch.empty())
            co_return;
        // The server never confirmed that copy: it goes alone, through the
        // check that asks the server for it first.
        for (const SettingsItem& item : batch) {
            if (item.revision && *item.revision < 0) {
                co_await push<SettingRecord>(item.change);
                co_return;
            }
        }
        // Held in a local: GCC 12 mishandles temporaries inside a co_await.
        QCoro::Task<SettingsOutcome> sent = sendSettings(this, batch);
        const SettingsOutcome outcome = co_await std::move(sent);
        if (outcome == SettingsOutcome::oneByOne) {
            settingsOneByOne_ = true;
            for (const SettingsItem& item : batch)
                co_await push<SettingRecord>(item.change);
            co_return;
        }
        if (outcome == SettingsOutcome::settled)
            co_return;
    }
}

} // namespace tf
