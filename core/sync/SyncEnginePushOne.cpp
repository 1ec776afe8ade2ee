#include "core/sync/SyncEngine.h"

#include "core/net/ApiError.h"
#include "core/net/RequestPath.h"
#include "core/store/Store.h"
#include "core/sync/ServerObject.h"
#include "core/sync/SyncEngineMerge.h"
#include "platform/async/NextTurn.h"

#include <QScopeGuard>

#include <algorithm>
#include <map>
#include <utility>

namespace tf {

namespace {

// What a refusal of the record names: a setting its key and value, any
// other record nothing.
template <class R>
std::map<QString, QString> refusedSettings(const R& record)
{
    if constexpr (std::is_same_v<R, SettingRecord>)
        return {{record.key, record.value}};
    else
        return {};
}

// Attempts of one update, and requests of one delete, within one pass.
constexpr int attemptLimit = 20;

QString collectionPath(EntityType type)
{
    return RequestPath::make({type.table()});
}

QString recordPath(EntityType type, const QString& id)
{
    return RequestPath::make({type.table(), id});
}

// A busy server or one that cannot be reached: the change waits, the pass stops.
bool mustWait(const ApiError& error)
{
    return !error.isRefusal();
}

std::int64_t integerPart(const JSONValue* number, std::int64_t otherwise)
{
    return number && number->numberValue() ? number->intValue().value_or(otherwise) : otherwise;
}

// The first object of the reply's "objects" with the given id.
const JSONValue* findObject(const JSONValue& reply, const QString& id)
{
    const JSONValue* objects = reply.find(QStringLiteral("objects"));
    const JSONValue::Array* array = objects ? objects->arrayValue() : nullptr;
    if (!array)
        return nullptr;
    for (const JSONValue& object : *array)
        if (object.objectValue() && ServerObject::text(object, QStringLiteral("id")) == id)
            return &object;
    return nullptr;
}

// The create body: the record's JSON, and for a personal list or a shared
// folder the owner's membership the server makes with it.
template <class R>
JSONValue::Object createBody(const SyncEngine&, const R& record, sql::Handle&)
{
    return record.json();
}

void addMembership(JSONValue::Object& body, const QString& membershipID, const QString& sidebarPosition)
{
    body.insert_or_assign(QStringLiteral("membership_id"), JSONValue(membershipID));
    body.insert_or_assign(QStringLiteral("sidebar_position"), JSONValue(sidebarPosition));
}

JSONValue::Object createBody(const SyncEngine& engine, const ListRecord& list, sql::Handle& h)
{
    JSONValue::Object body = list.json();
    if (list.sharedFolderID)
        return body;
    const std::optional<MembershipRecord> own = Store::ownListMembership(list.id, engine.userID(), h);
    if (!own)
        return body;
    addMembership(body, own->id, own->sidebarPosition);
    // Never sent as null: the server files the list at the top level then.
    if (own->privateFolderID)
        body.insert_or_assign(QStringLiteral("private_folder_id"), JSONValue(*own->privateFolderID));
    return body;
}

JSONValue::Object createBody(const SyncEngine& engine, const SharedFolderRecord& folder, sql::Handle& h)
{
    JSONValue::Object body = folder.json();
    const std::optional<FolderMembershipRecord> own = Store::ownFolderMembership(folder.id, engine.userID(), h);
    if (own)
        addMembership(body, own->id, own->sidebarPosition);
    return body;
}

} // namespace

// Each member reads or writes one record type; the coroutines below hold a
// reference to one of these, which lives as long as the program.
struct RecordPush {
    // The create's body and what a refusal of it names; nothing once the row is gone.
    std::optional<std::pair<JSONValue::Object, std::map<QString, QString>>> (*createBody)(const SyncEngine&,
                                                                                         const QString& id);
    // The same body read inside the caller's write; nothing once the row is gone.
    std::optional<JSONValue::Object> (*createBodyIn)(const SyncEngine&, const QString& id, sql::Handle& h);
    // The update's body and its queued change; nothing once either is gone.
    std::optional<std::pair<JSONValue::Object, Pending>> (*updateBody)(const SyncEngine&, const Pending& change);
    SyncEngine::MergeStep (*createMergeStep)(const SyncEngine&, const QString& id, const JSONValue::Object& sentBody);
    bool (*resolveRefusedCreate)(const QString& id, std::int64_t sentGeneration, sql::Handle& h);
    void (*withBase)(const SyncEngine&, const QString& id, const JSONValue& server, sql::Handle& h);
    bool (*revert)(const SyncEngine&, const std::optional<Pending>& expected, const QString& id, sql::Handle& h);
    // What a refusal of the stored row names.
    std::map<QString, QString> (*refusedSettings)(const QString& id, sql::Handle& h);
};

namespace {

template <class R>
const RecordPush& recordPush()
{
    static const RecordPush record{
        .createBody = [](const SyncEngine& engine, const QString& id)
            -> std::optional<std::pair<JSONValue::Object, std::map<QString, QString>>> {
            return engine.store().read(
                [&](sql::Handle& h) -> std::optional<std::pair<JSONValue::Object, std::map<QString, QString>>> {
                    const std::optional<R> row = Store::find<R>(id, h);
                    if (!row)
                        return std::nullopt;
                    return std::pair(createBody(engine, *row, h), refusedSettings(*row));
                });
        },
        .createBodyIn = [](const SyncEngine& engine, const QString& id,
                           sql::Handle& h) -> std::optional<JSONValue::Object> {
            const std::optional<R> row = Store::find<R>(id, h);
            if (!row)
                return std::nullopt;
            return createBody(engine, *row, h);
        },
        .updateBody = [](const SyncEngine& engine,
                         const Pending& change) -> std::optional<std::pair<JSONValue::Object, Pending>> {
            return engine.store().read([&](sql::Handle& h) -> std::optional<std::pair<JSONValue::Object, Pending>> {
                const std::optional<R> row = Store::find<R>(change.id, h);
                const std::optional<Pending> queued = Store::pending(change.type, change.id, h);
                if (!row || !queued)
                    return std::nullopt;
                return std::pair(row->json(), *queued);
            });
        },
        .createMergeStep = [](const SyncEngine& engine, const QString& id, const JSONValue::Object& sentBody) {
            return engine.createMergeStep<R>(id, sentBody);
        },
        .resolveRefusedCreate = [](const QString& id, std::int64_t sentGeneration, sql::Handle& h) {
            return Store::resolveRefusedCreate<R>(id, sentGeneration, h);
        },
        .withBase = [](const SyncEngine& engine, const QString& id, const JSONValue& server,
                       sql::Handle& h) { engine.withBase<R>(id, server, h); },
        .revert = [](const SyncEngine& engine, const std::optional<Pending>& expected, const QString& id,
                     sql::Handle& h) { return engine.revert<R>(expected, id, h); },
        .refusedSettings = [](const QString& id, sql::Handle& h) {
            const std::optional<R> row = Store::find<R>(id, h);
            return row ? refusedSettings(*row) : std::map<QString, QString>{};
        },
    };
    return record;
}

// The push of a type whose create goes through pushCreate; none for the
// others (the root, settings, files and pages).
const RecordPush* plainCreatePush(EntityType type)
{
    switch (type) {
    case EntityType::user: return &recordPush<UserRecord>();
    case EntityType::list: return &recordPush<ListRecord>();
    case EntityType::listMembership: return &recordPush<MembershipRecord>();
    case EntityType::task: return &recordPush<TaskRecord>();
    case EntityType::privateFolder: return &recordPush<PrivateFolderRecord>();
    case EntityType::sharedFolder: return &recordPush<SharedFolderRecord>();
    case EntityType::folderMembership: return &recordPush<FolderMembershipRecord>();
    case EntityType::listPreference: return &recordPush<ListPreferenceRecord>();
    case EntityType::note: return &recordPush<NoteRecord>();
    case EntityType::comment: return &recordPush<CommentRecord>();
    case EntityType::reminder: return &recordPush<ReminderRecord>();
    case EntityType::readMarker: return &recordPush<ReadMarkerRecord>();
    case EntityType::subtask: return &recordPush<SubtaskRecord>();
    case EntityType::itemLink: return &recordPush<ItemLinkRecord>();
    case EntityType::link: return &recordPush<LinkRecord>();
    case EntityType::root:
    case EntityType::setting:
    case EntityType::file:
    case EntityType::page: return nullptr;
    }
    return nullptr;
}

// A conflict: its log line, then the server's "current" copy merged
// against the base, so that the next attempt carries its revision.
void mergeConflict(const SyncEngine& engine, const RecordPush& record, const ApiError& error,
                   const Pending& sent)
{
    engine.log([&] { return QStringLiteral("conflict %1 %2: merging").arg(sent.type.rawValue(), sent.id); });
    // Without a copy nothing merges, and the next attempt sends the same row.
    const JSONValue* current = error.body().find(QStringLiteral("current"));
    const JSONValue copy = current ? *current : JSONValue();
    engine.store().write([&](sql::Handle& h) { record.withBase(engine, sent.id, copy, h); });
}

// A gone or refused update: its log line, then the revert; a refusal is
// reported once the revert happened. False when the row changed meanwhile.
bool revertAnswered(const SyncEngine& engine, const RecordPush& record, const ApiError& error,
                    const Pending& sent)
{
    const bool gone = error.status() == 404;
    engine.log([&] {
        const QString subject = sent.type.rawValue() + QLatin1Char(' ') + sent.id;
        return gone ? QStringLiteral("gone ") + subject + QStringLiteral(": reverting")
                    : QStringLiteral("refused ") + subject + QStringLiteral(": HTTP %1: %2")
                                                                  .arg(QString::number(error.status()),
                                                                       error.body().description());
    });
    // A refused setting is named as it was before the revert.
    std::map<QString, QString> named;
    const bool reverted = engine.store().write([&](sql::Handle& h) {
        named = record.refusedSettings(sent.id, h);
        return record.revert(engine, sent, sent.id, h);
    });
    // Told only once the change is undone, and never for a row edited meanwhile.
    if (reverted && !gone)
        engine.reportRefusal(Refusal(sent.type, std::move(named), Refusal::reason(error), error.status(), sent.id));
    return reverted;
}

} // namespace

template <class R>
QCoro::Task<void> SyncEngine::push(Pending change)
{
    const RecordPush& record = recordPush<R>();
    switch (change.kind) {
    case PendingKind::create: return pushCreate(std::move(change), record);
    case PendingKind::update: return pushUpdate(std::move(change), record);
    case PendingKind::delete_: return pushDelete(std::move(change), record);
    }
    return pushDelete(std::move(change), record);
}

QCoro::Task<void> SyncEngine::pushCreate(Pending change, const RecordPush& record)
{
    // Sent ahead, it went out with the body recorded; otherwise the answer's
    // write that recorded this send read the row, and nothing ran since: a
    // record of such a type names no setting.
    std::optional<QCoro::Task<JSONValue>> ahead = takeSentAhead(change);
    const bool rowRead = ahead || rowReadForSend(change);
    const auto created = rowRead ? std::optional(std::pair(JSONValue::Object{}, std::map<QString, QString>{}))
                                 : record.createBody(*this, change.id);
    if (!created) {
        store_->write([&](sql::Handle& h) { Store::dropPending(change.type, change.id, h); });
        co_return;
    }
    std::optional<Store::Sent> recorded = takeRecordedSend(change);
    const Store::Sent sent = recorded
        ? std::move(*recorded)
        : store_->recordSentCreate(change.type, change.id, created->first, change.generation);
    QCoro::Task<JSONValue> request = ahead ? std::move(*ahead)
                                           : transport_->request(QStringLiteral("POST"), collectionPath(change.type),
                                                                 JSONValue(sent.json));
    Pending answered = change;
    answered.generation = sent.generation;
    try {
        const JSONValue reply = co_await std::move(request);
        // The server works on the next create while this answer is written.
        if (sendNextAhead(answered))
            co_await requestsLeft();
        applyReply(reply, answered, sent.again, record.createMergeStep(*this, change.id, sent.json));
    } catch (const ApiError& error) {
        if (mustWait(error))
            throw;
        if (waitsForCreate(answered))
            co_return;
        // Also 404 and 409: a resend of a create the server already has is
        // answered as a success, so this never deletes data the server holds.
        const bool removed = store_->write(
            [&](sql::Handle& h) { return record.resolveRefusedCreate(change.id, sent.generation, h); });
        if (removed && refusalHandler_)
            refusalHandler_(Refusal(change.type, created->second, Refusal::reason(error), error.status(), change.id));
    }
}

bool SyncEngine::createStillQueued(const Pending& create) const
{
    return plainCreatePush(create.type)
        && store_->read([&](sql::Handle& h) { return Store::createStillQueued(create.type, create.id, h); });
}

std::optional<SentCreate> SyncEngine::recordSentIn(const Pending& create, sql::Handle& h) const
{
    const RecordPush* record = plainCreatePush(create.type);
    if (!record)
        return std::nullopt;
    const std::optional<JSONValue::Object> body = record->createBodyIn(*this, create.id, h);
    if (!body)
        return std::nullopt;
    // One sent before keeps its record, and its push finds it as a resend.
    SentCreate sent = Store::recordSentCreate(create.type, create.id, *body, create.generation, h);
    if (sent.again)
        return std::nullopt;
    return sent;
}

QCoro::Task<void> SyncEngine::pushUpdate(Pending change, const RecordPush& record)
{
    for (int attempt = 0; attempt < attemptLimit; ++attempt) {
        auto current = record.updateBody(*this, change);
        if (!current) {
            // Gone meanwhile (deleted here, or by a walk): nothing to send.
            store_->write([&](sql::Handle& h) { Store::dropPending(change.type, change.id, h); });
            co_return;
        }
        JSONValue::Object body = std::move(current->first);
        const Pending queued = current->second;
        if (const std::optional<JSONValue::Object> base = store_->base(change.type, change.id))
            if (const auto revision = base->find(QStringLiteral("revision")); revision != base->end())
                body[QStringLiteral("revision")] = revision->second;
        const JSONValue sentRevision = body[QStringLiteral("revision")];
        try {
            if (integerPart(&sentRevision, 0) < 0) {
                QCoro::Task<bool> checked = checkUnconfirmed(change, record);
                if (co_await std::move(checked))
                    continue;
                co_return;
            }
            QCoro::Task<JSONValue> request = transport_->request(QStringLiteral("PUT"),
                                                                 recordPath(change.type, change.id), JSONValue(body));
            const JSONValue reply = co_await std::move(request);
            applyReply(reply, queued, false, {});
            co_return;
        } catch (const ApiError& error) {
            if (mustWait(error))
                throw;
            if (error.status() == 409) {
                mergeConflict(*this, record, error, change);
                continue;
            }
            // Not gone, nor refused for itself: what it names is not there yet.
            if (waitsForCreate(queued))
                co_return;
            if (!revertAnswered(*this, record, error, queued))
                continue;
            co_return;
        }
    }
}

QCoro::Task<bool> SyncEngine::checkUnconfirmed(Pending change, const RecordPush& record)
{
    QCoro::Task<JSONValue> request = transport_->request(
        QStringLiteral("GET"), collectionPath(change.type),
        JSONValue::object({{"ids", JSONValue(JSONValue::Array{JSONValue(change.id)})}}));
    const JSONValue reply = co_await std::move(request);
    if (const JSONValue* found = findObject(reply, change.id)) {
        log([&] { return QStringLiteral("unconfirmed %1 %2: fetched, merging").arg(change.type.rawValue(), change.id); });
        // The next attempt sends the row against the server's revision.
        store_->write([&](sql::Handle& h) { record.withBase(*this, change.id, *found, h); });
        co_return true;
    }
    log([&] { return QStringLiteral("gone %1 %2: reverting").arg(change.type.rawValue(), change.id); });
    store_->write([&](sql::Handle& h) { record.revert(*this, std::nullopt, change.id, h); });
    co_return false;
}

QCoro::Task<void> SyncEngine::pushDelete(Pending change, const RecordPush& record)
{
    deleting_.insert(change.id);
    // Leaves the set on every way out, thrown or not.
    const auto done = qScopeGuard([this, id = change.id] { deleting_.erase(id); });
    const std::optional<JSONValue::Object> base = store_->base(change.type, change.id);
    std::int64_t revision = 0;
    if (base)
        if (const auto found = base->find(QStringLiteral("revision")); found != base->end())
            revision = integerPart(&found->second, 0);
    for (int request = 0; request < attemptLimit; ++request) {
        try {
            QCoro::Task<JSONValue> sent = transport_->request(
                QStringLiteral("DELETE"), recordPath(change.type, change.id),
                JSONValue(JSONValue::Object{{QStringLiteral("revision"), JSONValue(revision)}}));
            const JSONValue reply = co_await std::move(sent);
            // The reply is read for one thing only: the revision the server
            // gave the deletion, when it says.
            const JSONValue* deleted = reply.find(QStringLiteral("object"));
            const JSONValue* deletedAt = deleted ? deleted->find(QStringLiteral("revision")) : nullptr;
            const std::int64_t deletedRevision = std::max(revision, integerPart(deletedAt, revision));
            store_->write([&](sql::Handle& h) {
                Store::settlePending(change.type, change.id, h);
                acceptedDeletions_.note(LiveKey{change.type.rawValue(), change.id}, deletedRevision, h);
            });
            co_return;
        } catch (const ApiError& error) {
            if (mustWait(error))
                throw;
            if (error.status() == 404) {
                // Already gone on the server.
                store_->write([&](sql::Handle& h) {
                    Store::dropPending(change.type, change.id, h);
                    acceptedDeletions_.note(LiveKey{change.type.rawValue(), change.id}, revision, h);
                });
                co_return;
            }
            if (error.status() != 409) {
                // A refused delete puts the record back, whatever changed
                // meanwhile, and says why, as every refused change does.
                store_->write([&](sql::Handle& h) { record.revert(*this, std::nullopt, change.id, h); });
                reportRefusal(Refusal(change.type, {}, Refusal::reason(error), error.status(), change.id));
                co_return;
            }
            const JSONValue* current = error.body().find(QStringLiteral("current"));
            const JSONValue* currentRevision =
                current && current->objectValue() ? current->find(QStringLiteral("revision")) : nullptr;
            revision = integerPart(currentRevision, revision + 1);
        }
    }
}

#define TF_PUSH_INSTANCE(R) template QCoro::Task<void> SyncEngine::push<R>(Pending);
TF_PUSH_INSTANCE(UserRecord)
TF_PUSH_INSTANCE(ListRecord)
TF_PUSH_INSTANCE(MembershipRecord)
TF_PUSH_INSTANCE(TaskRecord)
TF_PUSH_INSTANCE(PrivateFolderRecord)
TF_PUSH_INSTANCE(SharedFolderRecord)
TF_PUSH_INSTANCE(FolderMembershipRecord)
TF_PUSH_INSTANCE(ListPreferenceRecord)
TF_PUSH_INSTANCE(SettingRecord)
TF_PUSH_INSTANCE(NoteRecord)
TF_PUSH_INSTANCE(CommentRecord)
TF_PUSH_INSTANCE(FileRecord)
TF_PUSH_INSTANCE(ReminderRecord)
TF_PUSH_INSTANCE(ReadMarkerRecord)
TF_PUSH_INSTANCE(SubtaskRecord)
TF_PUSH_INSTANCE(ItemLinkRecord)
TF_PUSH_INSTANCE(LinkRecord)
TF_PUSH_INSTANCE(PageRecord)
#undef TF_PUSH_INSTANCE

} // namespace tf
