/*
 * Handles putting a list into a shared folder, taking it out, moving it between two, previewing
 * who would gain or lose it, and turning a private folder into a shared one. move and accessChange
 * both pass through movableList, so the preview makes the same checks of rights as the move. share
 * tests each list with ownsOutright instead, and reuses moveIn. Changes gather on push.change()
 * and go in with one call.commit() per request; closeLostTopics follows it.
 */
#include "server/handlers/ListMoves.h"

#include "core/model/values/FractionalIndex.h"
#include "platform/sql/Handle.h"
#include "server/api/Router.h"
#include "server/model/Change.h"
#include "server/records/OrderKeys.h"
#include "server/records/ProposedId.h"
#include "server/request/ApiFailure.h"

#include <algorithm>

namespace tf::server::ListMoves {

namespace {

// The same name serves as request field, as query parameter and as column of lists and folder
// memberships, so it can't be changed for one of them alone.
const QString kFolderId = QStringLiteral("shared_folder_id");
const QString kMembershipId = QStringLiteral("membership_id");
const QString kPosition = QStringLiteral("position");

void requireShareScopes(ApiCall& call)
{
    // Both scopes are needed, even for the preview: a move writes a list and also changes who
    // reaches it.
    if (!call.caller.hasScope(QStringLiteral("tf:write")) || !call.caller.hasScope(QStringLiteral("tf:share")))
        throw ApiFailure::forbidden();
}

// The destination folder of a move: empty for "out of its folder".
QString destinationOf(const JSONValue& body)
{
    // A missing field and an explicit null both mean "out of its folder".
    const JSONValue* v = body.find(kFolderId);
    if (!v || v->isNull())
        return {};
    // Empty text is refused because the empty string is this function's own mark for "out"; let
    // through, it would take the list out of its folder.
    if (!v->stringValue() || v->stringValue()->isEmpty())
        throw ApiFailure::invalidField(kFolderId, QStringLiteral("is not a folder id"), QStringLiteral("Say which folder"));
    return *v->stringValue();
}

// The list the caller may move to `folderId`: they own it (their role
// there) and may add to-dos to the destination. Not the inbox.
StoredRow movableList(RecordPush& push, const QString& listId, const QString& folderId)
{
    // The order of checks decides which error the caller sees: a list they can't see fails in
    // visible() before their role on it is asked about, and the destination is looked at last.
    requireShareScopes(push.call);
    const StoredRow list = push.visible(RecordKinds::list(), listId);
    // The right to delete the list stands for owning it, so an editor is turned away here.
    push.requireOnList(listId, Role::Action::Delete);
    if (list.value(QStringLiteral("is_inbox")) == JSONValue(true))
        throw ApiFailure::error(403, QStringLiteral("inbox"), QStringLiteral("The inbox can't be moved"));
    if (!folderId.isEmpty())
        push.requireOnFolder(folderId, Role::Action::WriteTasks);
    return list;
}

// Who reaches the list once it sits in `folderId` (empty: outside, with
// only the mover's owner membership).
UserSet viewersAfter(RecordPush& push, const StoredRow& list, const QString& folderId)
{
    // The folder's people replace the list's own, since moveIn removes all list memberships.
    // Someone who had only a list membership is therefore not in the result.
    if (!folderId.isEmpty())
        return Access::viewersOfFolder(push.before(), folderId);
    // Already outside and staying there: the present viewers are the answer, so both differences
    // in accessChange come out empty.
    if (list.text(kFolderId).isEmpty())
        return Access::viewersOfList(push.before(), list.id);
    return {push.userId()};
}

// Ids with no user record are left out of the reply without an error.
JSONValue::Array usersOf(RecordPush& push, const UserSet& ids)
{
    JSONValue::Array users;
    for (const QString& id : ids) {
        if (auto user = push.store().fetch(RecordKinds::user(), id))
            users.push_back(user->toWire());
    }
    return users;
}

// Compares the viewers now with the viewers after the move and writes nothing. With viewers {Ann,
// Bo} now and {Ann, Cal} in the folder, gains is {Cal} and loses is {Bo}.
JSONValue accessChange(ApiCall& call)
{
    RecordPush push(call, RecordKinds::list());
    const QString folderId = call.text(kFolderId).value_or(QString());
    const StoredRow list = movableList(push, call.arg(0), folderId);
    const UserSet before = Access::viewersOfList(push.before(), list.id);
    const UserSet after = viewersAfter(push, list, folderId);
    UserSet gains, loses;
    // set_difference needs both ranges sorted alike, so this relies on UserSet iterating in sorted
    // order.
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(gains, gains.end()));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(loses, loses.end()));
    return JSONValue::object({{QStringLiteral("gains"), usersOf(push, gains)}, {QStringLiteral("loses"), usersOf(push, loses)}});
}

// MAX over a folder without lists is NULL, which becomes nullopt here, so keyAfter is asked for a
// key with nothing before it.
QString positionAfterLastList(sql::Handle& h, const QString& folderId)
{
    auto last = h.scalar(QStringLiteral("SELECT MAX(position) FROM lists WHERE shared_folder_id = ?"), {folderId});
    const QString* text = last ? last->text() : nullptr;
    return FractionalIndex::keyAfter(text && !text->isEmpty() ? std::optional<QString>(*text) : std::nullopt);
}

// Into a folder: the list's own memberships go, the folder's people reach it.
void moveIn(RecordPush& push, const StoredRow& list, const QString& folderId)
{
    // Each kind of move calls watchList before its first change to the list; closeLostTopics is
    // the counterpart after the commit.
    push.watchList(list.id);
    push.change().update(RecordKinds::list(), list.id,
        {{kFolderId, folderId}, {kPosition, positionAfterLastList(push.call.h, folderId)}});
    // This includes the mover's own membership. One left behind would break the rule that lists in
    // a shared folder have none.
    for (const StoredRow& m : push.store().where(RecordKinds::listMembership(), QStringLiteral("list_id"), list.id))
        push.change().remove(RecordKinds::listMembership(), m.id);
}

// Takes the list out and makes the mover its owner. The list had no memberships while in the
// folder, so without the new one nobody would hold it.
void moveOut(RecordPush& push, const StoredRow& list)
{
    push.watchList(list.id);
    // The id is read only on this path and before any change is made; a move into or between
    // folders ignores the field.
    const QString membershipId = ProposedId::take(push.call.h, push.call.body, kMembershipId, push.call.now);
    push.change().update(RecordKinds::list(), list.id, {{kFolderId, JSONValue()}});
    push.change().create(RecordKinds::listMembership(), membershipId,
        {{QStringLiteral("user_id"), push.userId()}, {QStringLiteral("list_id"), list.id},
            {QStringLiteral("role"), QStringLiteral("owner")}, {QStringLiteral("can_invite"), false},
            {QStringLiteral("status"), QStringLiteral("accepted")},
            {QStringLiteral("sidebar_position"), OrderKeys::nextSidebarKey(push.call.h, push.userId())}},
        push.userId());
}

// Picks one of four cases from the old and new folder: the same, out, in, or between.
JSONValue move(ApiCall& call, const TopicCloser& close)
{
    RecordPush push(call, RecordKinds::list());
    const QString folderId = destinationOf(call.body);
    const StoredRow list = movableList(push, call.arg(0), folderId);
    const QString from = list.text(kFolderId);
    // Both are empty when a list outside any folder is moved out, so that counts as the same place
    // too. The check comes after movableList, so even a move that changes nothing needs the
    // rights.
    if (from == folderId)
        return JSONValue::object({{QStringLiteral("changes"), JSONValue::Array{}}});
    if (folderId.isEmpty()) {
        moveOut(push, list);
    } else if (from.isEmpty()) {
        moveIn(push, list, folderId);
    } else {
        // Going from one folder to another writes only the folder id: the list keeps its position
        // and has no memberships to remove.
        push.watchList(list.id);
        push.change().update(RecordKinds::list(), list.id, {{kFolderId, folderId}});
    }
    // The commit comes first, so topics are closed for a move that has gone through.
    const ChangeResult& result = call.commit();
    push.closeLostTopics(close);
    return JSONValue::object({{QStringLiteral("changes"), result.changes}});
}

// Tests for itself what movableList would throw on, because share wants to skip an unsuitable
// list, not fail the whole request.
bool ownsOutright(RecordPush& push, const StoredRow& membership, const StoredRow& list)
{
    return membership.text(QStringLiteral("role")) == QLatin1String("owner")
        && membership.text(QStringLiteral("status")) == QLatin1String("accepted")
        && list.value(QStringLiteral("is_inbox")) != JSONValue(true) && list.text(kFolderId).isEmpty()
        && push.userId() == membership.text(QStringLiteral("user_id"));
}

// In one change: the shared folder with the caller as owner at the private
// folder's place, each list the caller owns moved in, the others un-filed
// and named in "skipped", the private folder gone.
JSONValue share(ApiCall& call, const TopicCloser& close)
{
    requireShareScopes(call);
    const RecordKind& privateKind = *RecordKinds::byType(QStringLiteral("private_folder"));
    RecordPush push(call, privateKind);
    auto folder = push.store().fetch(privateKind, call.arg(0));
    // Another user's folder gives the same answer as one that doesn't exist, so the reply doesn't
    // reveal it.
    if (!folder || folder->text(QStringLiteral("user_id")) != push.userId())
        throw ApiFailure::notFound();
    // Both ids are taken before the first change, so a bad one stops the request with nothing
    // begun.
    const QString sharedId = ProposedId::take(call.h, call.body, kFolderId, call.now);
    const QString membershipId = ProposedId::take(call.h, call.body, kMembershipId, call.now);
    std::vector<StoredRow> filed;
    // The filing is kept on list memberships, not on lists, and just the caller's own rows are
    // wanted.
    for (const StoredRow& m : push.store().where(RecordKinds::listMembership(), QStringLiteral("private_folder_id"), folder->id)) {
        if (m.text(QStringLiteral("user_id")) == push.userId())
            filed.push_back(m);
    }
    // The lists are handled in the caller's sidebar order, as moveIn places each one at the end of
    // the folder.
    std::sort(filed.begin(), filed.end(), [](const StoredRow& a, const StoredRow& b) {
        return a.text(QStringLiteral("sidebar_position")) < b.text(QStringLiteral("sidebar_position"));
    });

    // The folder is created ahead of the loop, since the lists moved in will point at it.
    push.change().create(RecordKinds::sharedFolder(), sharedId,
        {{QStringLiteral("title"), folder->value(QStringLiteral("title"))}, {QStringLiteral("created_by_id"), push.userId()}},
        push.userId());
    push.change().create(RecordKinds::folderMembership(), membershipId,
        {{QStringLiteral("user_id"), push.userId()}, {kFolderId, sharedId}, {QStringLiteral("role"), QStringLiteral("owner")},
            {QStringLiteral("can_invite"), false}, {QStringLiteral("status"), QStringLiteral("accepted")},
            {QStringLiteral("sidebar_position"), folder->value(QStringLiteral("sidebar_position"))}},
        push.userId());
    JSONValue::Array skipped;
    for (const StoredRow& m : filed) {
        auto list = push.store().fetch(RecordKinds::list(), m.text(QStringLiteral("list_id")));
        // A membership whose list can't be fetched is passed over and isn't named in "skipped".
        if (!list)
            continue;
        if (ownsOutright(push, m, *list)) {
            moveIn(push, *list, sharedId);
        } else {
            // Clears the filing so that this membership doesn't point at the private folder
            // removed below.
            push.change().update(RecordKinds::listMembership(), m.id, {{QStringLiteral("private_folder_id"), JSONValue()}});
            skipped.push_back(list->id);
        }
    }
    push.change().remove(privateKind, folder->id);
    // The reply's "object" is the new shared folder, not one of the other records this change
    // touches.
    push.change().setPrimary(RecordKinds::sharedFolder(), sharedId);
    const ChangeResult& result = call.commit();
    push.closeLostTopics(close);
    return JSONValue::object(
        {{QStringLiteral("object"), result.object}, {QStringLiteral("changes"), result.changes}, {QStringLiteral("skipped"), skipped}});
}

} // namespace

void add(Router& v1, TopicCloser close)
{
    // The preview takes its folder from the query and gets no TopicCloser, as it changes nobody's
    // access.
    v1.get(QStringLiteral("/lists/{id}/access_change"), {{kFolderId, Params::Type::Text}}, accessChange);
    v1.post(QStringLiteral("/lists/{id}/move"), [close](ApiCall& call) { return move(call, close); });
    v1.post(QStringLiteral("/private_folders/{id}/share"), [close](ApiCall& call) { return share(call, close); });
}

} // namespace tf::server::ListMoves
