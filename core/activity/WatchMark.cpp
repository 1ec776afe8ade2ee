/*
 * Builds a mark from a snapshot and carries it to JSON and back. Writing can rely on the mark's
 * own types, while reading checks the shape step by step: objectAt and member guard the outer
 * structure, and RecordCoding decodes the items and id lists. Errors are given a path from the top
 * of the mark, so a caller can tell which part is bad.
 */
#include "core/activity/WatchMark.h"

namespace tf {

namespace {

const QString tasksKey = QStringLiteral("tasks");
const QString commentsKey = QStringLiteral("comments");
const QString invitationsKey = QStringLiteral("invitations");

JSONValue idArray(const std::set<QString, IDOrder>& ids)
{
    JSONValue::Array out;
    out.reserve(ids.size());
    for (const QString& id : ids)
        out.emplace_back(id);
    return JSONValue(std::move(out));
}

// Returns a reference into `object`, so the JSON must outlive its use.
const JSONValue& member(const JSONValue::Object& object, const QString& key)
{
    const auto it = object.find(key);
    if (it == object.end())
        throw RecordDecodeError(RecordDecodeError::Reason::missingKey, key,
            QStringLiteral("The watch mark has no \"%1\".").arg(key));
    return it->second;
}

// An empty path stands for the mark itself and selects the message without a key name.
const JSONValue::Object& objectAt(const JSONValue& value, const QString& path)
{
    const JSONValue::Object* object = value.objectValue();
    if (!object)
        throw RecordDecodeError(RecordDecodeError::Reason::wrongKind, path,
            path.isEmpty() ? QStringLiteral("The watch mark is not a JSON object.")
                           : QStringLiteral("The watch mark's \"%1\" is not an object.").arg(path));
    return *object;
}

// An id that is listed twice collapses into one, and the order of the list doesn't matter.
std::set<QString, IDOrder> idSet(const JSONValue& value, const QString& key)
{
    const QStringList ids = RecordCoding::textListFromJSON(value, key);
    return std::set<QString, IDOrder>(ids.begin(), ids.end());
}

} // namespace

WatchMark::WatchMark(const WatchSnapshot& snapshot)
{
    // Snapshot and mark share IDOrder, so each id belongs at the end and the hint spares a search.
    for (const auto& [id, task] : snapshot.tasks)
        tasks.emplace_hint(tasks.end(), id, Item{task.title, task.assigneeID, task.completed});
    for (const auto& entry : snapshot.comments)
        comments.insert(comments.end(), entry.first);
    for (const auto& entry : snapshot.invitations)
        invitations.insert(invitations.end(), entry.first);
}

JSONValue WatchMark::toJSON() const
{
    JSONValue::Object items;
    for (const auto& [id, item] : tasks)
        items.emplace(id, RecordCoding::toJSON(item));
    return JSONValue::object({
        {tasksKey, JSONValue(std::move(items))},
        {commentsKey, idArray(comments)},
        {invitationsKey, idArray(invitations)},
    });
}

WatchMark WatchMark::fromJSON(const JSONValue& json)
{
    const JSONValue::Object& top = objectAt(json, QString());
    WatchMark mark;
    // The prefix is what makes a path complete: for id t1 it is "tasks.t1", to which a bad title
    // adds ".title".
    for (const auto& [id, item] : objectAt(member(top, tasksKey), tasksKey))
        mark.tasks.insert_or_assign(id, RecordCoding::decodeObject<Item>(item, tasksKey + QLatin1Char('.') + id));
    mark.comments = idSet(member(top, commentsKey), commentsKey);
    mark.invitations = idSet(member(top, invitationsKey), invitationsKey);
    return mark;
}

} // namespace tf
