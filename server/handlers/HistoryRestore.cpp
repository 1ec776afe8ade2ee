/*
 * Turns a logged change back into the writes that reverse it, choosing the path by the entry's
 * action and looking at the present rows before it writes. A path with nothing left to reverse
 * answers AsWanted, one without a row to work on answers Gone, and a refusal is thrown as an
 * ApiFailure. Each undo() leaves its RecordPush in pushes_ for closeLostTopics(), so the object
 * has to live until after the commit.
 */
#include "server/handlers/HistoryRestore.h"

#include "server/api/ApiCall.h"
#include "server/model/IdRegistry.h"
#include "server/model/Tombstones.h"
#include "server/records/PushRules.h"
#include "server/records/RecordCascade.h"
#include "server/records/RecordFlow.h"
#include "server/request/ApiFailure.h"

namespace tf::server {

namespace {

JSONValue::Object objectOf(const JSONValue& v)
{
    return v.objectValue() ? *v.objectValue() : JSONValue::Object{};
}

JSONValue member(const JSONValue::Object& o, const QString& key)
{
    auto it = o.find(key);
    return it == o.end() ? JSONValue() : it->second;
}

std::unique_ptr<PushRules> rulesOf(const RecordKind& kind)
{
    auto rules = PushRules::forKind(kind.type);
    // Callers dereference the result at once, so a kind without rules has to end here.
    if (!rules)
        throw ApiFailure::error(422, QStringLiteral("not_restorable"), QStringLiteral("That change can't be restored"));
    return rules;
}

// A deleted list comes back for someone who could rename it: through its
// folder, or by the accepted membership deleted along with it.
void requireListBack(RecordPush& push, sql::Handle& h, const Tombstones::Tombstone& list)
{
    // A folder decides alone: the membership in the deletion group is not looked at then.
    const QString folderId = list.text("shared_folder_id");
    if (!folderId.isEmpty()) {
        push.requireOnFolder(folderId, Role::Action::Rename);
        return;
    }
    for (const Tombstones::Tombstone& t : Tombstones::group(h, list)) {
        if (t.kind != &RecordKinds::listMembership() || t.text("user_id") != push.userId())
            continue;
        const auto role = Role::parse(t.text("role"));
        // A pending or unreadable membership ends in the same 404 as none, while an accepted one
        // with too weak a role gets the forbidden answer below.
        if (!role || t.text("status") != QLatin1String("accepted"))
            break;
        if (!Role::allows(*role, Role::Action::Rename, member(t.fields, QStringLiteral("can_invite")) == JSONValue(true)))
            throw ApiFailure::forbidden();
        return;
    }
    throw ApiFailure::notFound();
}

} // namespace

HistoryRestore::Result HistoryRestore::undo(const HistoryLog::Entry& entry)
{
    const RecordKind* kind = RecordKinds::byType(entry.entity);
    if (!kind)
        return Result::Gone;
    pushes_.push_back(std::make_unique<RecordPush>(call_, *kind));
    RecordPush& push = *pushes_.back();
    push.requireWriteScope();
    if (entry.action == QLatin1String("created"))
        return undoCreate(push, entry);
    if (entry.action == QLatin1String("deleted"))
        return undoDelete(push, entry);
    // Whatever is neither "created" nor "deleted" is taken as an update.
    return undoUpdate(push, entry);
}

HistoryRestore::Result HistoryRestore::undoCreate(RecordPush& push, const HistoryLog::Entry& entry)
{
    // A missing row is already the state before its creation, so undoing the same entry twice
    // succeeds without a write.
    auto row = push.store().fetch(push.kind, entry.entityId);
    if (!row)
        return Result::AsWanted;
    // Undoing an addition takes the right to write to-dos, whoever added
    // it; a list goes only by its own delete rules.
    if (&push.kind == &RecordKinds::list()) {
        rulesOf(push.kind)->prepareDelete(push, *row);
    } else {
        // The list checked is the one the row is in now, which may differ from the one it was
        // added to.
        push.requireOnList(row->text(QStringLiteral("list_id")), Role::Action::WriteTasks);
        if (&push.kind == &RecordKinds::task())
            RecordCascade::removeTaskDependents(push.change(), row->id);
    }
    push.change().remove(push.kind, row->id);
    return Result::Changed;
}

HistoryRestore::Result HistoryRestore::undoDelete(RecordPush& push, const HistoryLog::Entry& entry)
{
    auto registered = IdRegistry::lookup(call_.h, entry.entityId);
    if (registered && !registered->deleted)
        return Result::AsWanted;
    auto tombstone = Tombstones::find(call_.h, entry.entityId);
    if (!tombstone)
        return Result::Gone;
    if (tombstone->kind == &RecordKinds::list()) {
        requireListBack(push, call_.h, *tombstone);
    } else {
        const QString listId = tombstone->text("list_id");
        // A row can't return into a list that is itself deleted; this is tested before the role,
        // so the answer is Gone and not a refusal.
        if (!push.store().fetch(RecordKinds::list(), listId))
            return Result::Gone;
        push.requireOnList(listId, Role::Action::WriteTasks);
    }
    return Tombstones::restoreGroup(call_.h, push.change(), *tombstone) ? Result::Changed : Result::Gone;
}

HistoryRestore::Result HistoryRestore::undoUpdate(RecordPush& push, const HistoryLog::Entry& entry)
{
    auto row = push.store().fetch(push.kind, entry.entityId);
    if (!row)
        return Result::Gone;
    const JSONValue::Object before = objectOf(entry.before);
    const JSONValue::Object after = objectOf(entry.after);
    JSONValue::Object earlier;
    for (const FieldSpec& spec : push.kind.fields) {
        const JSONValue was = member(before, spec.name);
        // Takes back only fields this entry changed and that don't hold the old value yet. For a
        // rename from "Milk" to "Oat milk", "Milk" is put back even if the title has become
        // "Bread" since; a title that is "Milk" again is left out.
        if (spec.editable && was != member(after, spec.name) && row->value(spec.name) != was)
            earlier.emplace(spec.name, was);
    }
    if (earlier.empty())
        return Result::AsWanted;
    return RecordFlow::applyUpdate(push, *rulesOf(push.kind), *row, std::move(earlier)) ? Result::Changed : Result::AsWanted;
}

void HistoryRestore::closeLostTopics(const TopicCloser& close)
{
    for (const auto& push : pushes_)
        push->closeLostTopics(close);
}

} // namespace tf::server
