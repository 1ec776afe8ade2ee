#include "core/sync/SyncEngine.h"

#include "core/store/Store.h"
#include "core/sync/ServerObject.h"

#include <algorithm>
#include <set>

namespace tf {

namespace {

// "changes" first; "object" joins them when it is the pushed record and
// "changes" does not already hold it, so nothing is written twice.
std::vector<JSONValue> replyObjects(const JSONValue& reply, const Pending& change)
{
    std::vector<JSONValue> objects;
    if (const JSONValue* changes = reply.find(QStringLiteral("changes")); changes && changes->arrayValue())
        objects = *changes->arrayValue();
    const JSONValue* object = reply.find(QStringLiteral("object"));
    if (!object)
        return objects;
    const bool isPushed = ServerObject::text(*object, QStringLiteral("id")) == change.id
        && ServerObject::text(*object, QStringLiteral("type")) == change.type.rawValue();
    const bool listed = std::any_of(objects.begin(), objects.end(), [&](const JSONValue& listedObject) {
        return ServerObject::text(listedObject, QStringLiteral("id")) == change.id;
    });
    if (isPushed && !listed)
        objects.push_back(*object);
    return objects;
}

std::int64_t revisionOf(const JSONValue& object, std::int64_t missing)
{
    const JSONValue* revision = object.find(QStringLiteral("revision"));
    return revision && revision->numberValue() ? revision->intValue().value_or(missing) : missing;
}

QString replyLine(const JSONValue& object, std::int64_t generation)
{
    const QString unknown = QStringLiteral("?");
    return QStringLiteral("reply: %1 %2 r%3 due %4 gen %5")
        .arg(ServerObject::text(object, QStringLiteral("type")).value_or(unknown),
             ServerObject::text(object, QStringLiteral("id")).value_or(unknown),
             QString::number(revisionOf(object, -9)),
             ServerObject::text(object, QStringLiteral("due_date")).value_or(QStringLiteral("nil")),
             QString::number(generation));
}

// An invitation of the user's that the server now holds as accepted, where
// its last copy was pending: every walk so far got the lists without their
// contents, and accepting changes no list's revision, so they are marked for
// the next walk to fetch what is in them.
void markWhatAnAcceptHeldBack(const SyncEngine& engine, EntityType type, const JSONValue& object, sql::Handle& h)
{
    if (type != EntityType::folderMembership && type != EntityType::listMembership)
        return;
    const QString accepted = QStringLiteral("accepted");
    if (ServerObject::text(object, QStringLiteral("user_id")) != engine.userID()
        || ServerObject::text(object, QStringLiteral("status")) != accepted)
        return;
    const std::optional<QString> id = ServerObject::text(object, QStringLiteral("id"));
    const std::optional<JSONValue::Object> base = Store::base(type, *id, h);
    if (!base)
        return;
    const auto status = base->find(QStringLiteral("status"));
    if (status == base->end() || status->second == JSONValue(accepted))
        return;
    if (type == EntityType::listMembership) {
        if (const std::optional<QString> listID = ServerObject::text(object, QStringLiteral("list_id")))
            Store::markStaleLists({*listID}, {}, engine.userID(), h);
        return;
    }
    const std::optional<QString> folderID = ServerObject::text(object, QStringLiteral("shared_folder_id"));
    if (!folderID)
        return;
    const QStringList lists = Store::listIDsInFolder(*folderID, h);
    Store::markStaleLists(std::set<QString>(lists.begin(), lists.end()), {*folderID}, engine.userID(), h);
}

// The objects of one reply, inside the caller's write.
void applyReplyChanges(const SyncEngine& engine, const std::vector<JSONValue>& objects, const Pending& change,
                       bool again, const SyncEngine::MergeStep& merge, sql::Handle& h)
{
    for (const JSONValue& object : objects) {
        const std::optional<EntityType> type = ServerObject::type(object);
        const std::optional<QString> id = ServerObject::text(object, QStringLiteral("id"));
        if (!type || !id)
            continue;
        if (*type != change.type || *id != change.id) {
            // A queued change of the user's stands until it is pushed.
            if (!Store::pending(*type, *id, h))
                engine.apply(object, h, false);
            continue;
        }
        // Tree records steer the walk by their revisions: an update or a
        // delete of one never stores the server's.
        const bool storesRevision = type->isLeaf() || change.kind == PendingKind::create;
        const std::optional<Pending> queued = Store::pending(*type, *id, h);
        markWhatAnAcceptHeldBack(engine, *type, object, h);
        if (queued && queued->generation == change.generation) {
            engine.apply(object, h, !storesRevision);
            Store::settlePending(*type, *id, h);
        } else {
            if (merge)
                merge(h, object);
            if (storesRevision)
                Store::setRevision(*type, *id, revisionOf(object, 0), h);
            if (const JSONValue::Object* copy = object.objectValue())
                Store::saveBase(*type, *id, *copy, h);
            if (queued && queued->kind == PendingKind::create)
                Store::requeueAsUpdate(*type, *id, h);
            Store::forgetSentCreate(*type, *id, h);
        }
        if (again && !type->isLeaf()) {
            // A create sent twice may have met a server that already had it:
            // the next walk reads the record and what hangs under it afresh.
            Store::setRevision(*type, *id, -1, h);
            Store::markStaleLists(*type == EntityType::list ? std::set<QString>{*id} : std::set<QString>{},
                                  *type == EntityType::sharedFolder ? std::set<QString>{*id} : std::set<QString>{},
                                  engine.userID(), h);
        }
    }
}

} // namespace

void SyncEngine::applyReply(const JSONValue& reply, const Pending& change, bool again, const MergeStep& merge)
{
    const std::vector<JSONValue> objects = replyObjects(reply, change);
    for (const JSONValue& object : objects)
        log([&] { return replyLine(object, change.generation); });
    // The pass's next creates are recorded as sent in this same commit;
    // that record is the queue's own state, so the commit is synced.
    const std::vector<Pending> sends = sendsToRecordAfter(change);
    const std::optional<Pending> next = nextSendAfter(change);
    const auto write = [&](sql::Handle& h) {
        applyReplyChanges(*this, objects, change, again, merge, h);
        for (const Pending& send : sends)
            recordNextSend(send, next && send.id == next->id && send.type == next->type, h);
    };
    if (!sends.empty())
        store_->writeFromServerThenFlush(write);
    else if (!objects.empty())
        store_->writeFromServer(write);
}

} // namespace tf
