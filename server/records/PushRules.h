#pragma once

#include "core/model/values/JSONValue.h"
#include "server/store/StoredRow.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace tf::server {

class RecordPush;

// What one record type adds to the generic create, update and delete:
// rights, server-owned fields, limits and the rows that go along.
class PushRules {
public:
    virtual ~PushRules() = default;

    // Keys a create takes from its body besides the editable ones.
    virtual QStringList createKeys() const { return {}; }
    // Rights, limits and server-owned fields of a create (the values of
    // `fields` are already checked).
    virtual void prepareCreate(RecordPush& push, JSONValue::Object& fields) = 0;
    // The rows a create makes besides the record.
    virtual void afterCreate(RecordPush&, const StoredRow&) {}
    // The reply's "changes" repeat the created record (invitations).
    virtual bool echoesObject() const { return false; }
    // A stored row of the same key that a create replaces (one row per key).
    virtual std::optional<StoredRow> replaced(RecordPush&, const JSONValue::Object&) { return std::nullopt; }

    // Rights per changed key; may add the server's consequences to `changed`.
    virtual void prepareUpdate(RecordPush& push, const StoredRow& current, JSONValue::Object& changed) = 0;
    // The rows that follow an update (children moving with their to-do).
    virtual void afterUpdate(RecordPush&, const StoredRow& /*before*/, const StoredRow& /*after*/) {}

    // Rights of a delete; removes what goes with the row (not the row).
    virtual void prepareDelete(RecordPush& push, const StoredRow& current) = 0;

    // The rules of a record type; nullptr for one without pushes.
    static std::unique_ptr<PushRules> forKind(const QString& type);
};

} // namespace tf::server
