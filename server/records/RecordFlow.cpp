/*
 * Runs the create, update and delete of a pushed record, the same way for each type, with the
 * type's PushRules called in between. Each request checks its id or revision first, then the
 * rights and values, then writes to the call's Change, and reply() commits it and builds the
 * answer. A request that changes nothing gets the stored row back with an empty list of changes
 * and no commit. Failures leave as exceptions before the commit.
 */
#include "server/records/RecordFlow.h"

#include "server/api/ApiCall.h"
#include "server/model/Change.h"
#include "server/model/IdRegistry.h"
#include "server/records/PushRules.h"
#include "server/records/RecordValues.h"
#include "server/request/ApiFailure.h"

#include <cmath>
#include <memory>

namespace tf::server::RecordFlow {

namespace {

const QString kRevision = QStringLiteral("revision");

JSONValue reply(ApiCall& call, RecordPush& push, const TopicCloser& close)
{
    // Topics are closed only after the commit, so a commit that throws closes none.
    const ChangeResult& result = call.commit();
    push.closeLostTopics(close);
    return JSONValue::object({{QStringLiteral("object"), result.object}, {QStringLiteral("changes"), result.changes}});
}

JSONValue unchanged(const StoredRow& row)
{
    return JSONValue::object({{QStringLiteral("object"), row.toWire()}, {QStringLiteral("changes"), JSONValue::Array{}}});
}

// The keys a body may set: the editable ones and the type's create keys.
JSONValue::Object takeFields(const RecordKind& kind, const JSONValue& body, const QStringList& extra)
{
    JSONValue::Object out;
    for (const FieldSpec& spec : kind.fields) {
        // A known but protected field is skipped without an error, as is a key the kind doesn't
        // have. Clients can therefore send whole records back.
        if (!spec.editable && !extra.contains(spec.name))
            continue;
        if (const JSONValue* v = body.find(spec.name))
            out.emplace(spec.name, *v);
    }
    return out;
}

std::optional<std::int64_t> sentRevision(const JSONValue& body)
{
    const JSONValue* v = body.find(kRevision);
    if (!v)
        return std::nullopt;
    auto d = v->numberValue();
    // Refuses 2.5, and NaN too, since it never equals itself. The bound of 1e15 stops infinity and
    // stays below 2^53, where a double still holds every whole number, so the cast is exact.
    if (!d || std::trunc(*d) != *d || std::fabs(*d) > 1e15)
        throw ApiFailure::invalidField(kRevision, QStringLiteral("must be a whole number"),
            QStringLiteral("Revision must be a whole number"));
    return static_cast<std::int64_t>(*d);
}

JSONValue repeated(ApiCall& call, const RecordKind& kind, const IdRegistry::Entry& entry, const QString& id)
{
    // An id used before is taken as a repeated create only if type and creator both match;
    // otherwise it belongs to something else.
    if (entry.type != kind.type || entry.creatorId != call.caller.userId)
        throw ApiFailure::error(409, QStringLiteral("id_taken"), QStringLiteral("That id is already taken"));
    RecordPush push(call, kind);
    // The row is returned as it is stored now, even if it was edited since, and the fields sent
    // again are not compared with it.
    auto row = entry.deleted ? std::nullopt : push.store().fetch(kind, id);
    if (!row || !push.sees(*row))
        throw ApiFailure::error(404, QStringLiteral("gone"), QStringLiteral("That was deleted meanwhile"));
    return unchanged(*row);
}

void stampTimes(const RecordKind& kind, JSONValue::Object& fields, const QString& now, bool created)
{
    // Both times overwrite whatever is in the fields, so the server's clock decides. Kinds without
    // these columns are left alone.
    if (created && kind.field(QStringLiteral("created_at")))
        fields[QStringLiteral("created_at")] = now;
    if (kind.field(QStringLiteral("updated_at")))
        fields[QStringLiteral("updated_at")] = now;
}

} // namespace

void checkRevision(const StoredRow& row, std::int64_t sent)
{
    // With contentRevision 5 and revision 8, a sent 5 to 8 passes, while 4 and 9 are conflicts.
    // The gap lets a client go on whose copy is behind only in ways that left contentRevision
    // alone.
    if (sent < row.contentRevision || sent > row.revision)
        throw ApiFailure(409, JSONValue::object({{QStringLiteral("error"), QStringLiteral("conflict")},
                                  {QStringLiteral("message"), QStringLiteral("It changed somewhere else meanwhile")},
                                  {QStringLiteral("current"), row.toWire()}}));
}

JSONValue create(ApiCall& call, const RecordKind& kind, PushRules& rules, const TopicCloser& close)
{
    const QString id = call.text(QStringLiteral("id")).value_or(QString());
    if (!IdRegistry::isUuidText(id))
        throw ApiFailure::invalidField(QStringLiteral("id"), QStringLiteral("is not a valid id"),
            QStringLiteral("That id isn't valid"));
    // Looked up before anything in the body is checked, so a repeated create gets its row even
    // where a new one would now be refused, for instance by a limit.
    if (auto entry = IdRegistry::lookup(call.h, id))
        return repeated(call, kind, *entry, id);

    JSONValue::Object fields = takeFields(kind, call.body, rules.createKeys());
    RecordValues::check(kind, fields);
    RecordValues::refuseNullRequired(kind, fields);
    RecordPush push(call, kind);
    // Runs on values already checked and may add server-owned ones. That is why requirePresent
    // comes only after it and the time stamps: earlier, it would miss fields the server fills in.
    rules.prepareCreate(push, fields);
    stampTimes(kind, fields, push.now(), true);
    RecordValues::requirePresent(kind, fields);

    Change& change = call.change();
    // The old row goes before the new one is created, so two rows never hold the same key.
    if (auto old = rules.replaced(push, fields))
        change.remove(kind, old->id);
    const StoredRow row = change.create(kind, id, fields, call.caller.userId);
    change.setPrimary(kind, id);
    rules.afterCreate(push, row);
    JSONValue out = reply(call, push, close);
    if (!rules.echoesObject())
        return out;
    // The list of changes is replaced by the created record alone; other rows written along are
    // not named in this reply.
    JSONValue::Array changes{*out.find(QStringLiteral("object"))};
    return JSONValue::object({{QStringLiteral("object"), changes.front()}, {QStringLiteral("changes"), JSONValue(changes)}});
}

JSONValue update(ApiCall& call, const RecordKind& kind, PushRules& rules, const TopicCloser& close)
{
    RecordPush push(call, kind);
    // Loaded through the visibility check, before the revision is looked at, so a conflict reply
    // can't show a row the user may not see.
    const StoredRow current = push.visible(kind, call.arg(0));
    auto sent = sentRevision(call.body);
    if (!sent)
        throw ApiFailure::invalidField(kRevision, QStringLiteral("is required"), QStringLiteral("Revision is required"));
    checkRevision(current, *sent);

    JSONValue::Object changed = takeFields(kind, call.body, {});
    RecordValues::check(kind, changed);
    RecordValues::refuseNullRequired(kind, changed);
    // Leaves only real differences: if a whole record is sent with a new title, just the title
    // remains. Rights are then asked for that key only, not for fields merely sent back.
    std::erase_if(changed, [&](const auto& item) { return current.value(item.first) == item.second; });
    if (changed.empty())
        return unchanged(current);

    if (!applyUpdate(push, rules, current, std::move(changed)))
        return unchanged(current);
    call.change().setPrimary(kind, current.id);
    return reply(call, push, close);
}

std::optional<StoredRow> applyUpdate(RecordPush& push, PushRules& rules, const StoredRow& current, JSONValue::Object changed)
{
    // May add further keys to `changed`, so the stamp and the write come after it.
    rules.prepareUpdate(push, current, changed);
    stampTimes(push.kind, changed, push.now(), false);
    auto after = push.change().update(push.kind, current.id, changed);
    // If the stored fields come out the same, the following rows are not touched and update()
    // answers without a commit.
    if (!after || after->fields == current.fields)
        return std::nullopt;
    rules.afterUpdate(push, current, *after);
    return after;
}

JSONValue remove(ApiCall& call, const RecordKind& kind, PushRules& rules, const TopicCloser& close)
{
    // Shared because the closing step below may run after this function has returned, and it still
    // needs the push.
    auto push = std::make_shared<RecordPush>(call, kind);
    const StoredRow current = push->visible(kind, call.arg(0));
    // A delete without a revision counts as 0, which is a conflict for any row whose
    // contentRevision is above 0.
    checkRevision(current, sentRevision(call.body).value_or(0));
    rules.prepareDelete(*push, current);
    // The row itself goes after what it holds, which may take parts.
    auto removed = [push, id = current.id, close](ApiCall& last) {
        Change& change = last.change();
        change.remove(push->kind, id);
        change.setPrimary(push->kind, id);
        return reply(last, *push, close);
    };
    // Known only after prepareDelete, which may split its work into parts. Without parts the row
    // goes at once; otherwise the step is handed over, and the empty value returned here is not
    // the reply.
    if (!call.hasParts())
        return removed(call);
    call.replyWith(std::move(removed));
    return JSONValue();
}

} // namespace tf::server::RecordFlow
