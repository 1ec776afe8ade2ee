#pragma once

#include "core/model/values/JSONValue.h"
#include "server/records/RecordPush.h"

namespace tf::server {

class ApiCall;
class PushRules;

// The push of one record, the same for every type: id and revision checks,
// values, the type's rules, one change, and the push reply
// {"object", "changes"}.
namespace RecordFlow {

// POST /<collection>. A create of an id the caller already made of this
// type answers the stored object and changes nothing.
JSONValue create(ApiCall& call, const RecordKind& kind, PushRules& rules, const TopicCloser& close);
// PUT /<collection>/{id}: only the editable keys present; rights per
// changed key; 409 with "current" outside the revision window.
JSONValue update(ApiCall& call, const RecordKind& kind, PushRules& rules, const TopicCloser& close);
// DELETE /<collection>/{id} {"revision"}.
JSONValue remove(ApiCall& call, const RecordKind& kind, PushRules& rules, const TopicCloser& close);

// The update of one stored row by the type's rules, within the current
// change: rights, server consequences, times and the rows that follow.
// nullopt when nothing changed.
std::optional<StoredRow> applyUpdate(RecordPush& push, PushRules& rules, const StoredRow& current, JSONValue::Object changed);

// The window of a PUT or DELETE: content_revision <= sent <= revision.
// Throws 409 "conflict" with the stored object as "current".
void checkRevision(const StoredRow& row, std::int64_t sent);

} // namespace RecordFlow

} // namespace tf::server
