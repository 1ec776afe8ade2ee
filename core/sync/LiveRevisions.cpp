#include "core/sync/LiveRevisions.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace tf {

AccountChanges& AccountChanges::shared()
{
    static AccountChanges* const instance = new AccountChanges;
    return *instance;
}

namespace LiveRevisions {

namespace {

using RevisionMap = std::unordered_map<LiveKey, std::int64_t>;

bool isNonEmptyObject(const JSONValue& value)
{
    const JSONValue::Object* members = value.objectValue();
    return members && !members->empty();
}

std::optional<QString> textMember(const JSONValue& value, const char* key)
{
    const JSONValue* member = value.find(QString::fromLatin1(key));
    return member ? member->stringValue() : std::nullopt;
}

// A number that is not finite or leaves 64 bits reads as no number.
std::optional<std::int64_t> revisionMember(const JSONValue& value)
{
    const JSONValue* member = value.find(QStringLiteral("revision"));
    return member ? member->intValue() : std::nullopt;
}

// A key from a JSON object with a text "type" and "id".
std::optional<LiveKey> keyOf(const JSONValue& value)
{
    if (!isNonEmptyObject(value))
        return std::nullopt;
    std::optional<QString> type = textMember(value, "type");
    std::optional<QString> id = textMember(value, "id");
    if (!type || !id)
        return std::nullopt;
    return LiveKey{std::move(*type), std::move(*id)};
}

// Steps 1 and 2: every element read, a later one replacing an earlier one
// of the same key; a reason when they cannot be read.
std::variant<RevisionMap, QString> readRevisions(const std::optional<JSONValue>& revisions)
{
    const JSONValue::Array* items = revisions ? revisions->arrayValue() : nullptr;
    if (!items || items->empty())
        return QStringLiteral("no revisions");
    RevisionMap map;
    for (const JSONValue& item : *items) {
        const std::optional<LiveKey> key = keyOf(item);
        const std::optional<std::int64_t> revision = revisionMember(item);
        if (!key || !revision)
            return QStringLiteral("unreadable revision");
        map.insert_or_assign(*key, *revision);
    }
    return map;
}

// The store already holds the revision the message gives the row (the
// answer to our push came first, say): nothing of it is written, so a
// change queued since is no reason to walk.
bool heldAlready(const JSONValue& object, const LiveKey& key, const RevisionMap& map, const Held& held)
{
    const auto entry = map.find(key);
    const std::optional<std::int64_t> given = entry != map.end() ? std::optional(entry->second) : revisionMember(object);
    if (!given)
        return false;
    const std::optional<std::int64_t> stored = held(key);
    return stored && *stored >= *given;
}

// Step 4 for one object: its key, or the reason it cannot be written.
std::variant<LiveKey, QString> checkObject(const JSONValue& object, const RevisionMap& map, const Held& held,
                                           const Pending& pending)
{
    const std::optional<LiveKey> key = keyOf(object);
    // A "revision" too big to hold is as unreadable as a missing id.
    const JSONValue* revision = object.find(QStringLiteral("revision"));
    if (!key || (revision && revision->numberValue() && !revision->intValue()))
        return QStringLiteral("unreadable object");
    if (!isLiveType(key->type))
        return QStringLiteral("a ") + key->type;
    const JSONValue* gone = object.find(QStringLiteral("gone"));
    if (gone && gone->boolValue() == true)
        return key->type + QStringLiteral(" gone");
    const JSONValue* deletedAt = object.find(QStringLiteral("deleted_at"));
    if (deletedAt && !deletedAt->isNull())
        return key->type + QStringLiteral(" deleted");
    if (pending(*key) && !heldAlready(object, *key, map, held))
        return key->description() + QStringLiteral(" has local changes");
    return *key;
}

// Step 5: the revisions in the order of their descriptions; one-step bumps
// recorded, revisions the store has already skipped.
std::variant<RevisionMap, QString> checkRevisions(const RevisionMap& map, const Held& held)
{
    std::vector<const RevisionMap::value_type*> entries;
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->first.description() < b->first.description(); });
    RevisionMap recorded;
    for (const auto* entry : entries) {
        const auto& [key, revision] = *entry;
        const std::optional<std::int64_t> stored = held(key);
        if (!stored)
            return QStringLiteral("no ") + key.description();
        if (*stored >= revision)
            continue;
        if (*stored != revision - 1)
            return key.description() + QStringLiteral(" at ") + QString::number(*stored) + QStringLiteral(", now ")
                + QString::number(revision);
        recorded.emplace(key, revision);
    }
    return recorded;
}

// Step 6 for one object: whether it is written, or the reason it cannot be.
std::variant<bool, QString> shouldWrite(const JSONValue& object, const LiveKey& key, const RevisionMap& map,
                                        const RevisionMap& recorded, const Held& held)
{
    const std::optional<std::int64_t> own = revisionMember(object);
    if (map.contains(key)) {
        const auto bump = recorded.find(key);
        if (bump == recorded.end())
            return false;
        if (own != bump->second)
            return key.description() + QStringLiteral(" object and revision differ");
        return true;
    }
    const std::optional<std::int64_t> stored = held(key);
    // A list comes without what is in it (moved into a shared folder, say):
    // only a walk brings its to-dos.
    if (!stored && key.type == QLatin1String("list"))
        return key.description() + QStringLiteral(" arrives without its contents");
    if (!stored)
        return true;
    if (own && *stored < *own)
        return key.description() + QStringLiteral(" changed without a bump");
    return false;
}

} // namespace

bool isLiveType(const QString& type)
{
    static const QSet<QString> types{QStringLiteral("task"), QStringLiteral("note"),    QStringLiteral("comment"),
                                     QStringLiteral("file"), QStringLiteral("subtask"), QStringLiteral("item_link"),
                                     QStringLiteral("link"), QStringLiteral("page"),    QStringLiteral("list")};
    return types.contains(type);
}

LivePlan plan(const std::vector<JSONValue>& objects, const std::optional<JSONValue>& revisions,
              const std::optional<QString>& rootID, const Held& held, const Pending& pending)
{
    std::variant<RevisionMap, QString> read = readRevisions(revisions);
    if (const QString* reason = std::get_if<QString>(&read))
        return LivePlan::walk(*reason);
    const RevisionMap& map = std::get<RevisionMap>(read);

    if (!rootID || !map.contains(LiveKey{QStringLiteral("root"), *rootID}))
        return LivePlan::walk(QStringLiteral("no root"));

    std::vector<LiveKey> keys;
    keys.reserve(objects.size());
    for (const JSONValue& object : objects) {
        std::variant<LiveKey, QString> checked = checkObject(object, map, held, pending);
        if (const QString* reason = std::get_if<QString>(&checked))
            return LivePlan::walk(*reason);
        keys.push_back(std::move(std::get<LiveKey>(checked)));
    }

    std::variant<RevisionMap, QString> bumps = checkRevisions(map, held);
    if (const QString* reason = std::get_if<QString>(&bumps))
        return LivePlan::walk(*reason);
    RevisionMap& recorded = std::get<RevisionMap>(bumps);

    std::vector<std::size_t> listed;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::variant<bool, QString> write = shouldWrite(objects[i], keys[i], map, recorded, held);
        if (const QString* reason = std::get_if<QString>(&write))
            return LivePlan::walk(*reason);
        if (std::get<bool>(write))
            listed.push_back(i);
    }
    return LivePlan::apply(std::move(listed), std::move(recorded));
}

bool isAboutTheAccount(const JSONValue& message)
{
    if (!isNonEmptyObject(message) || message.find(QStringLiteral("revisions")))
        return false;
    const JSONValue* objects = message.find(QStringLiteral("objects"));
    const JSONValue::Array* items = objects ? objects->arrayValue() : nullptr;
    return items && items->empty();
}

} // namespace LiveRevisions

} // namespace tf
