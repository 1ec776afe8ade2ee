/*
 * Lets a person block another and report an invitation, a comment or a person to the operator. A
 * report first resolves what it is about, which also settles whether the caller may name it, then
 * checks the note, makes a block if asked, stores the report row and commits. Both routes share
 * one BlockRules and look for an existing block first, so asking twice gives the same block.
 * Topics the caller lost are closed last.
 */
#include "server/handlers/BlockRoutes.h"

#include "core/model/values/Text.h"
#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/api/Router.h"
#include "server/model/Change.h"
#include "server/model/IdRegistry.h"
#include "server/records/BlockRules.h"
#include "server/records/RecordFlow.h"
#include "server/request/ApiFailure.h"
#include "server/store/WireTime.h"

#include <memory>

namespace tf::server::BlockRoutes {

namespace {

const RecordKind& blockKind()
{
    // The result is dereferenced at once, so "block" has to be a registered type.
    return *RecordKinds::byType(QStringLiteral("block"));
}

// An existing block of that person is the answer, unchanged.
JSONValue block(ApiCall& call, BlockRules& rules, const TopicCloser& close)
{
    RecordPush push(call, blockKind());
    // A missing "blocked_user_id" is looked up as an empty string and, with no block found, goes
    // on to the create. For a block already held, "changes" is empty because nothing was written.
    if (auto held = BlockRules::existing(push, call.text(QStringLiteral("blocked_user_id")).value_or(QString())))
        return JSONValue::object({{QStringLiteral("object"), held->toWire()}, {QStringLiteral("changes"), JSONValue::Array{}}});
    return RecordFlow::create(call, blockKind(), rules, close);
}

// The kind and id go into the report row; personId is used only when a block is asked for.
struct Target {
    QString kind;
    QString id;
    // Whom a block made with the report blocks.
    QString personId;
};

// Treats a missing and an empty value alike, and the error names the key that was asked for.
QString required(ApiCall& call, const QString& key)
{
    const QString value = call.text(key).value_or(QString());
    if (value.isEmpty())
        throw ApiFailure::invalidField(key, QStringLiteral("is required"), QStringLiteral("Say what you're reporting"));
    return value;
}

// An invitation addressed to the caller, or a comment or person the caller sees.
Target target(ApiCall& call, RecordPush& push)
{
    const QString kind = required(call, QStringLiteral("kind"));
    if (kind == QLatin1String("invitation")) {
        // The mere presence of "list_membership_id" decides the kind of membership. If both ids
        // are sent the list one wins, and if neither is, the error names "folder_membership_id".
        const bool toList = call.text(QStringLiteral("list_membership_id")).has_value();
        const RecordKind& k = toList ? RecordKinds::listMembership() : RecordKinds::folderMembership();
        const QString id = required(call, toList ? QStringLiteral("list_membership_id") : QStringLiteral("folder_membership_id"));
        const auto invitation = push.store().fetch(k, id);
        // Someone else's invitation answers like one that doesn't exist.
        if (!invitation || invitation->text(QStringLiteral("user_id")) != push.userId())
            throw ApiFailure::notFound();
        return Target{kind, id, invitation->text(QStringLiteral("invited_by_id"))};
    }
    if (kind == QLatin1String("comment")) {
        const StoredRow comment = push.visible(*RecordKinds::byType(QStringLiteral("comment")), required(call, QStringLiteral("comment_id")));
        return Target{kind, comment.id, comment.text(QStringLiteral("author_id"))};
    }
    if (kind == QLatin1String("person")) {
        // Someone the caller blocked may be out of sight by now, but the
        // block still names them.
        const QString personId = required(call, QStringLiteral("user_id"));
        if (BlockRules::existing(push, personId))
            return Target{kind, personId, personId};
        const StoredRow person = push.visible(RecordKinds::user(), personId);
        return Target{kind, person.id, person.id};
    }
    throw ApiFailure::invalidField(QStringLiteral("kind"), QStringLiteral("is not a kind of report"),
        QStringLiteral("That can't be reported"));
}

QString note(ApiCall& call)
{
    // Trimmed before it is counted and stored, so blanks around a note don't use up its length.
    const QString text = call.text(QStringLiteral("note")).value_or(QString()).trimmed();
    // Counted as the client counts it: a user-perceived character is one.
    if (Text::characterCount(text) > 2000)
        throw ApiFailure::error(422, QStringLiteral("too_long"), QStringLiteral("That report is too long (at most 2,000)"));
    return text;
}

// The block a report asks for: the one held already, or a new one under
// the client's "block_id".
JSONValue blockWith(ApiCall& call, RecordPush& push, BlockRules& rules, const QString& personId)
{
    // Having nobody to block, or being that person oneself, is no error: the report is still
    // stored and its "block" is null.
    if (personId.isEmpty() || personId == push.userId())
        return JSONValue();
    if (auto held = BlockRules::existing(push, personId))
        return held->toWire();
    // Asked for only now, so a report about someone already blocked needs no "block_id".
    const QString id = required(call, QStringLiteral("block_id"));
    if (!IdRegistry::isUuidText(id) || IdRegistry::lookup(call.h, id))
        throw ApiFailure::invalidField(QStringLiteral("block_id"), QStringLiteral("is not a new id"), QStringLiteral("That id isn't valid"));
    JSONValue::Object fields{{QStringLiteral("blocked_user_id"), personId}};
    // This path doesn't go through RecordFlow::create, so it calls the rules itself: prepareCreate
    // before the row exists, afterCreate with the row as made.
    rules.prepareCreate(push, fields);
    const StoredRow row = call.change().create(blockKind(), id, fields, push.userId());
    rules.afterCreate(push, row);
    return row.toWire();
}

JSONValue report(ApiCall& call, BlockRules& rules, const TopicCloser& close)
{
    RecordPush push(call, blockKind());
    // Target and note are both checked before the first write, so a refused report leaves neither
    // a row nor a block.
    const Target reported = target(call, push);
    const QString text = note(call);
    const JSONValue* wantsBlock = call.body.find(QStringLiteral("block"));
    JSONValue made;
    // Only a JSON true blocks. With false, a string or no "block" at all, made stays null.
    if (wantsBlock && *wantsBlock == JSONValue(true))
        made = blockWith(call, push, rules, reported.personId);
    call.h.execute(QStringLiteral("INSERT INTO reports (reporter_id, kind, target_id, note, created_at) VALUES (?, ?, ?, ?, ?)"),
        {push.userId(), reported.kind, reported.id, text, WireTime::format(call.now)});
    call.commit();
    // Comes after the commit, so no topic is closed over a change that then fails to be stored.
    push.closeLostTopics(close);
    return JSONValue::object({{QStringLiteral("sent"), true}, {QStringLiteral("block"), made}});
}

} // namespace

// Runs once per database, as a second CREATE TABLE of the same name fails. The blocks table must
// exist already, because the index is built on it.
void createTables(sql::Handle& h)
{
    h.executeScript(QStringLiteral(
        "CREATE TABLE reports (id INTEGER PRIMARY KEY, reporter_id TEXT NOT NULL, kind TEXT NOT NULL,"
        " target_id TEXT NOT NULL, note TEXT NOT NULL, created_at TEXT NOT NULL);"
        "CREATE INDEX blocks_user ON blocks (user_id);"));
}

void add(Router& v1, TopicCloser close)
{
    // The handlers outlive this call, so each holds a share of the one BlockRules.
    auto rules = std::make_shared<BlockRules>();
    v1.post(QStringLiteral("/blocks"), [rules, close](ApiCall& call) { return block(call, *rules, close); });
    // The reply of an unblock is empty: there is nothing left to show.
    v1.del(QStringLiteral("/blocks/{id}"), [rules, close](ApiCall& call) {
        RecordFlow::remove(call, blockKind(), *rules, close);
        return JSONValue(JSONValue::Object{});
    });
    v1.post(QStringLiteral("/reports"), [rules, close](ApiCall& call) { return report(call, *rules, close); });
}

} // namespace tf::server::BlockRoutes
