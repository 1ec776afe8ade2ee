#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

#include <cstdint>
#include <optional>

// A tool call's arguments read by name: a mistyped or missing one is an
// MCPError naming it. A JSON null counts as not given.
namespace tf::cli::McpArguments {

const JSONValue* argument(const JSONValue::Object& arguments, const char* key);
std::optional<QString> optionalText(const JSONValue::Object& arguments, const char* key);
// Given and not empty.
QString requiredText(const JSONValue::Object& arguments, const char* key);
// Given and not blank.
QString nonBlank(const JSONValue::Object& arguments, const char* key);
// False when not given.
bool optionalBool(const JSONValue::Object& arguments, const char* key);
std::optional<bool> givenBool(const JSONValue::Object& arguments, const char* key);
std::optional<std::int64_t> givenWhole(const JSONValue::Object& arguments, const char* key);
std::int64_t offset(const JSONValue::Object& arguments);

} // namespace tf::cli::McpArguments
