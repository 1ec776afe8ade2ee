/*
 * Keeps the rules for a user's blocks of other people as they are pushed. Creating one checks the
 * person and the number of blocks, fills in the fields the server decides, and then removes the
 * pending invitations that person had sent to the caller. Ending one writes again the invitations
 * still pending from that person. Both ways find them with eachPendingInvitation(), and all
 * changes go through the push's own Change.
 */
#include "server/records/BlockRules.h"

#include "core/model/rules/Limits.h"
#include "server/model/Change.h"
#include "server/records/LimitRefusal.h"
#include "server/records/RecordPush.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

namespace {

const QString kUserId = QStringLiteral("user_id");
const QString kBlocked = QStringLiteral("blocked_user_id");

const RecordKind& blockKind()
{
    return *RecordKinds::byType(QStringLiteral("block"));
}

// The caller's pending list and folder invitations from `inviterId`.
template <class Fn>
void eachPendingInvitation(RecordPush& push, const QString& inviterId, Fn&& fn)
{
    // The store is asked for the caller's own memberships; inviter and status are compared here.
    // An accepted membership is left alone, so a block does not take anyone out of a shared list
    // or folder.
    for (const RecordKind* kind : {&RecordKinds::listMembership(), &RecordKinds::folderMembership()}) {
        for (const StoredRow& m : push.store().where(*kind, kUserId, push.userId())) {
            if (m.text(QStringLiteral("invited_by_id")) == inviterId && m.text(QStringLiteral("status")) == QLatin1String("pending"))
                fn(*kind, m.id);
        }
    }
}

} // namespace

QStringList BlockRules::createKeys() const
{
    // The blocker is not among the keys, because prepareCreate() sets user_id itself.
    return {kBlocked};
}

std::optional<StoredRow> BlockRules::existing(RecordPush& push, const QString& userId)
{
    // Several users may block the same person, so the row must also have the caller as its
    // user_id.
    for (StoredRow& row : push.store().where(blockKind(), kBlocked, userId)) {
        if (row.text(kUserId) == push.userId())
            return std::move(row);
    }
    return std::nullopt;
}

void BlockRules::prepareCreate(RecordPush& push, JSONValue::Object& fields)
{
    push.requireWriteScope();
    // A missing or non-string id becomes empty text and goes on to the lookup below.
    const QString blocked = fields[kBlocked].stringValue().value_or(QString());
    if (blocked == push.userId())
        throw ApiFailure::invalidField(kBlocked, QStringLiteral("can't be yourself"), QStringLiteral("You can't block yourself"));
    const auto person = push.store().fetch(RecordKinds::user(), blocked);
    if (!person)
        throw ApiFailure::notFound();
    // Checked before the new row exists: with maxBlocks - 1 blocks one more fits, with maxBlocks
    // none does.
    if (push.count(blockKind(), kUserId, push.userId()) >= maxBlocks)
        throw LimitRefusal::full(Limits::tooManyBlocksText(), maxBlocks);
    // Overwrites whatever the client sent, so nobody can create a block in another user's name.
    // The name and email below are replaced in the same way.
    fields[kUserId] = push.userId();
    // Only what the blocker could already see of the person.
    const bool seen = push.sees(*person);
    fields[QStringLiteral("blocked_name")] = seen ? person->value(QStringLiteral("name")) : JSONValue();
    fields[QStringLiteral("blocked_email")] = seen ? person->value(QStringLiteral("email")) : JSONValue();
}

void BlockRules::afterCreate(RecordPush& push, const StoredRow& row)
{
    eachPendingInvitation(push, row.text(kBlocked), [&](const RecordKind& kind, const QString& id) { push.change().remove(kind, id); });
}

void BlockRules::prepareUpdate(RecordPush&, const StoredRow&, JSONValue::Object&)
{
    // A block has no editable part: every update is refused, whatever it changes.
    throw ApiFailure::forbidden();
}

void BlockRules::prepareDelete(RecordPush& push, const StoredRow& current)
{
    push.requireWriteScope();
    // Another user's block is answered as not found rather than forbidden, which does not tell the
    // caller that it exists.
    if (current.text(kUserId) != push.userId())
        throw ApiFailure::notFound();
    // Invitations the block kept out of sight come into it with its end:
    // written again, they reach the invitee (and the list's members) now.
    eachPendingInvitation(push, current.text(kBlocked), [&](const RecordKind& kind, const QString& id) { push.change().rewrite(kind, id); });
}

} // namespace tf::server
