/*
 * Asks the server directly for changes of access, without putting them in the queue of pending
 * edits: invitations, moving a list, sharing a private folder, and the question of who a move
 * would affect. Each method builds a body, with new ids where the server is to create something,
 * and gives serverCallThen a handler that turns the reply into the result. The store is touched
 * only in those handlers, so nothing changes locally before the server has answered. An invitation
 * saves the returned row itself, while a move and a shared folder pass their reply to noteChanges.
 */
#include "core/sync/SyncEngine.h"

#include "core/net/RequestPath.h"
#include "core/store/Store.h"
#include "core/sync/DecodeArray.h"

namespace tf {

namespace {

// The reply's "object"; a missing one decodes as JSON null and fails.
template <class R>
R decodeObject(const JSONValue& reply)
{
    return R::decode(reply[QStringLiteral("object")].value_or(JSONValue()));
}

// Lenient on purpose of its callers' replies: a missing value or one that isn't an array gives an
// empty list, and items that aren't strings are passed over, so ["a", 3, "b"] becomes a, b.
QStringList textsOf(const std::optional<JSONValue>& value)
{
    QStringList texts;
    const JSONValue::Array* items = value ? value->arrayValue() : nullptr;
    if (!items)
        return texts;
    for (const JSONValue& item : *items) {
        if (const std::optional<QString> text = item.stringValue())
            texts.push_back(*text);
    }
    return texts;
}

// The invitation the server made, stored as it sent it: nothing is queued.
template <class R>
QCoro::Task<R> inviteTo(SyncEngine& engine, const QString& collection, const QString& containerKey,
                        const QString& containerID, const QString& email, const QString& role)
{
    const JSONValue body = JSONValue::object({{QStringLiteral("id"), engine.newID()},
                                              {containerKey, containerID},
                                              {QStringLiteral("email"), email},
                                              {QStringLiteral("role"), role}});
    // The handler keeps this plain pointer, so the store has to outlive the call.
    Store* store = &engine.store();
    return engine.serverCallThen<R>(QStringLiteral("POST"), RequestPath::make({collection}), body,
                                    [store](const JSONValue& reply) {
                                        const R made = decodeObject<R>(reply);
                                        // Decoding comes first, so a reply that can't be decoded
                                        // writes nothing. The row is saved before the task ends,
                                        // and the caller can look it up at once.
                                        store->write([&](sql::Handle& h) { Store::saveRow(made, h); });
                                        return made;
                                    });
}

} // namespace

QCoro::Task<MembershipRecord> SyncEngine::invite(QString email, QString listID, QString role)
{
    return inviteTo<MembershipRecord>(*this, QStringLiteral("list_memberships"), QStringLiteral("list_id"), listID,
                                      email, role);
}

QCoro::Task<FolderMembershipRecord> SyncEngine::inviteToFolder(QString email, QString folderID, QString role)
{
    return inviteTo<FolderMembershipRecord>(*this, QStringLiteral("folder_memberships"),
                                            QStringLiteral("shared_folder_id"), folderID, email, role);
}

QCoro::Task<AccessChange> SyncEngine::accessChange(QString listID, std::optional<QString> sharedFolderID)
{
    JSONValue::Object body;
    // Without a folder the key is left out altogether, whereas moveList sends it as an explicit
    // null.
    if (sharedFolderID)
        body.insert_or_assign(QStringLiteral("shared_folder_id"), JSONValue(*sharedFolderID));
    QCoro::Task<AccessChange> call = serverCallThen<AccessChange>(
        QStringLiteral("GET"), RequestPath::make({QStringLiteral("lists"), listID, QStringLiteral("access_change")}),
        JSONValue(std::move(body)), [](const JSONValue& reply) {
            // Only a question: the users are returned to the caller, and neither the store nor the
            // sidebar changes.
            return AccessChange{decodeArray<UserRecord>(reply[QStringLiteral("gains")]),
                                decodeArray<UserRecord>(reply[QStringLiteral("loses")])};
        });
    co_return co_await std::move(call);
}

QCoro::Task<void> SyncEngine::moveList(QString listID, std::optional<QString> sharedFolderID)
{
    const JSONValue body = JSONValue::object(
        {{QStringLiteral("membership_id"), newID()},
         {QStringLiteral("shared_folder_id"), sharedFolderID ? JSONValue(*sharedFolderID) : JSONValue()}});
    const std::weak_ptr<SyncEngine> engine = weak_from_this();
    QCoro::Task<bool> call = serverCallThen<bool>(
        QStringLiteral("POST"), RequestPath::make({QStringLiteral("lists"), listID, QStringLiteral("move")}), body,
        [engine](const JSONValue& reply) {
            // Runs before the task finishes, so a caller that awaits the move continues after the
            // changes were noted.
            engine.lock()->noteChanges(reply);
            // A filler, because the call needs a result type. The outer task drops it.
            return true;
        });
    co_await std::move(call);
}

QCoro::Task<SharedPrivateFolder> SyncEngine::sharePrivateFolder(QString folderID)
{
    // The ids of the new folder and of the membership in it are both chosen here.
    const JSONValue body = JSONValue::object(
        {{QStringLiteral("shared_folder_id"), newID()}, {QStringLiteral("membership_id"), newID()}});
    const std::weak_ptr<SyncEngine> engine = weak_from_this();
    QCoro::Task<SharedPrivateFolder> call = serverCallThen<SharedPrivateFolder>(
        QStringLiteral("POST"),
        RequestPath::make({QStringLiteral("private_folders"), folderID, QStringLiteral("share")}), body,
        [engine, folderID](const JSONValue& reply) {
            const std::shared_ptr<SyncEngine> self = engine.lock();
            // Its lists go back to the top level with it, so no membership
            // names a folder that is gone.
            self->store_->write([&](sql::Handle& h) { Store::deletePrivateFolderLocally(folderID, h); });
            self->noteChanges(reply);
            // The lists the server left out of the shared folder, for instance one that belongs to
            // somebody else. They are at the top level by now.
            const QStringList skipped = textsOf(reply[QStringLiteral("skipped")]);
            // The folder is returned but not saved here. It enters the store with a later sync.
            return SharedPrivateFolder{decodeObject<SharedFolderRecord>(reply), skipped};
        });
    co_return co_await std::move(call);
}

} // namespace tf
