#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <optional>

namespace tf {

// One member of a server reply taken by its JSON type: a missing member and
// one of another type read alike, so every caller falls back on its default.
namespace ReplyValues {

std::optional<QString> string(const JSONValue& reply, const QString& key);
// The string, or the empty text.
QString text(const JSONValue& reply, const QString& key);
// The boolean, or false.
bool flag(const JSONValue& reply, const QString& key);
// The elements of the array, or none.
JSONValue::Array array(const JSONValue& reply, const QString& key);

} // namespace ReplyValues
} // namespace tf
