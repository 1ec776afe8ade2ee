#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <cstdint>
#include <optional>

// Strict readers for the JSON of blocks, marks and edits. Each names the key
// it reads by its path and throws PageDecodeError; optional readers take a
// missing key and null alike.
namespace tf::PageJSON {

QString keyPath(const QString& path, const QString& key);
QString indexPath(const QString& path, std::size_t index);

const JSONValue::Object& object(const JSONValue& value, const QString& path);
const JSONValue& member(const JSONValue::Object& object, const QString& key, const QString& path);
const JSONValue* optionalMember(const JSONValue::Object& object, const QString& key);

QString string(const JSONValue::Object& object, const QString& key, const QString& path);
std::optional<QString> optionalString(const JSONValue::Object& object, const QString& key, const QString& path);
std::int64_t integer(const JSONValue::Object& object, const QString& key, const QString& path);
bool boolean(const JSONValue::Object& object, const QString& key, const QString& path);
const JSONValue::Array& array(const JSONValue& value, const QString& path);

// A name that is not one of the known raw values.
[[noreturn]] void unknownName(const QString& what, const QString& name, const QString& path);

// An absent value as JSON null.
inline JSONValue orNull(const std::optional<QString>& text)
{
    return text ? JSONValue(*text) : JSONValue();
}

} // namespace tf::PageJSON
