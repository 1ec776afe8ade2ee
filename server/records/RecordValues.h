#pragma once

#include "core/model/values/JSONValue.h"
#include "server/store/RecordKind.h"

namespace tf::server {

// The value rules of pushed record fields: JSON types, order keys, dates,
// repeat rules, roles and states, addresses, document bodies and lengths.
namespace RecordValues {

// Checks every member of `fields` that is a field of `kind`, and puts
// values into their stored form ("note" as a to-do kind becomes "page").
// Throws ApiFailure 422 with "fields" naming the first bad key.
void check(const RecordKind& kind, JSONValue::Object& fields);

// A required field may not be null or missing in a create, nor set to null
// in an update. Throws ApiFailure 422.
void requirePresent(const RecordKind& kind, const JSONValue::Object& fields);
void refuseNullRequired(const RecordKind& kind, const JSONValue::Object& fields);

inline constexpr qsizetype maxTitleCharacters = 255;
inline constexpr qsizetype maxCommentCharacters = 10000;
inline constexpr qsizetype maxSettingValueCharacters = 4096;
inline constexpr qint64 maxDocumentBytes = 2000000;
inline constexpr qint64 maxFileBytes = 1000000000;

} // namespace RecordValues

} // namespace tf::server
