#include "server/handlers/SettingsBatch.h"

#include "server/api/ApiCall.h"
#include "server/model/Change.h"
#include "server/model/IdRegistry.h"
#include "server/records/RecordFlow.h"
#include "server/records/RecordPush.h"
#include "server/records/RecordValues.h"
#include "server/request/ApiFailure.h"

#include <cmath>

namespace tf::server::SettingsBatch {

namespace {

const QString kKey = QStringLiteral("key");
const QString kValue = QStringLiteral("value");
const QString kUserId = QStringLiteral("user_id");

const RecordKind& settingKind()
{
    return *RecordKinds::byType(QStringLiteral("setting"));
}

ApiFailure badItem()
{
    return ApiFailure::invalidField(QStringLiteral("settings"), QStringLiteral("must be a list of settings"),
        QStringLiteral("The settings aren't in the right form"));
}

QString textOf(const JSONValue& item, const QString& key)
{
    const JSONValue* v = item.find(key);
    return v ? v->stringValue().value_or(QString()) : QString();
}

JSONValue::Object checkedValues(const JSONValue& item)
{
    JSONValue::Object fields{{kKey, textOf(item, kKey)}, {kValue, textOf(item, kValue)}};
    const JSONValue* value = item.find(kValue);
    if (!value || !value->stringValue())
        throw ApiFailure::invalidField(kValue, QStringLiteral("is not allowed"));
    RecordValues::check(settingKind(), fields);
    return fields;
}

// False when the user has no such setting.
bool update(RecordPush& push, const JSONValue& item, std::int64_t revision)
{
    auto row = push.store().fetch(settingKind(), textOf(item, QStringLiteral("id")));
    if (!row || row->text(kUserId) != push.userId())
        return false;
    const StoredRow& current = *row;
    RecordFlow::checkRevision(current, revision);
    const JSONValue::Object fields = checkedValues(item);
    if (current.value(kValue) != fields.at(kValue))
        push.change().update(settingKind(), current.id, {{kValue, fields.at(kValue)}});
    return true;
}

// The user's other rows of the key go: the later write wins.
void replaceKey(RecordPush& push, const QString& key)
{
    for (const StoredRow& old : push.store().where(settingKind(), kKey, key)) {
        if (old.text(kUserId) == push.userId())
            push.change().remove(settingKind(), old.id);
    }
}

// The last form of one of the user's settings that another device's later
// create replaced, as the client drops it.
JSONValue goneForm(RecordPush& push, const QString& id, std::int64_t revision)
{
    auto json = push.call.h.scalar(QStringLiteral("SELECT json FROM tombstones WHERE id = ?"), {id});
    auto last = json && json->text() ? JSONValue::tryParse(json->text()->toUtf8()) : std::nullopt;
    if (!last || !last->objectValue())
        throw ApiFailure::error(409, QStringLiteral("id_taken"), QStringLiteral("That id is already taken"));
    JSONValue::Object out = *last->objectValue();
    out[QStringLiteral("revision")] = JSONValue(static_cast<long long>(revision));
    out[QStringLiteral("gone")] = true;
    return JSONValue(std::move(out));
}

// A create of an id the user made before counts as done: the stored row,
// or its gone form once replaced. An update of a replaced one makes it
// again over the key's current row, so the newest value is kept; a 409
// here would hold no "current" the client could merge. Returns the form
// to answer when nothing is written.
std::optional<JSONValue> create(RecordPush& push, const JSONValue& item, bool isUpdate)
{
    const QString id = textOf(item, QStringLiteral("id"));
    if (!IdRegistry::isUuidText(id))
        throw ApiFailure::invalidField(QStringLiteral("id"), QStringLiteral("is not a valid id"),
            QStringLiteral("That id isn't valid"));
    JSONValue::Object fields = checkedValues(item);
    fields[kUserId] = push.userId();
    if (auto entry = IdRegistry::lookup(push.call.h, id)) {
        if (entry->type != settingKind().type || entry->creatorId != push.userId())
            throw ApiFailure::error(409, QStringLiteral("id_taken"), QStringLiteral("That id is already taken"));
        if (auto row = push.store().fetch(settingKind(), id))
            return row->toWire();
        if (!isUpdate)
            return goneForm(push, id, entry->revision);
        replaceKey(push, fields.at(kKey).stringValue().value_or(QString()));
        push.change().restore(settingKind(), id, fields, entry->revision + 1);
        return std::nullopt;
    }
    replaceKey(push, fields.at(kKey).stringValue().value_or(QString()));
    push.change().create(settingKind(), id, fields, push.userId());
    return std::nullopt;
}

} // namespace

JSONValue run(ApiCall& call)
{
    const JSONValue* items = call.body.find(QStringLiteral("settings"));
    if (!items || !items->arrayValue())
        throw badItem();
    RecordPush push(call, settingKind());
    push.requireWriteScope();
    JSONValue::Array settled;
    for (const JSONValue& item : *items->arrayValue()) {
        if (!item.isObject())
            throw badItem();
        const JSONValue* revision = item.find(QStringLiteral("revision"));
        const bool isUpdate = revision && !revision->isNull();
        if (isUpdate) {
            auto n = revision->numberValue();
            if (!n || std::trunc(*n) != *n)
                throw badItem();
            // A setting gone from the server is made again rather than
            // refusing the whole batch.
            if (update(push, item, static_cast<std::int64_t>(*n)))
                continue;
        }
        if (auto done = create(push, item, isUpdate))
            settled.push_back(std::move(*done));
    }
    JSONValue::Array changes = call.commit().changes;
    changes.insert(changes.end(), settled.begin(), settled.end());
    return JSONValue::object({{QStringLiteral("changes"), JSONValue(std::move(changes))}});
}

} // namespace tf::server::SettingsBatch
