#pragma once

// JSON values in tests (test code only): written from text, read by key,
// printed as their text in failures.

#include "core/model/values/JSONValue.h"

#include <ostream>

namespace tf {

inline void PrintTo(const JSONValue& value, std::ostream* os)
{
    *os << value.description().toStdString();
}

namespace testing {

inline JSONValue json(const char* text)
{
    return JSONValue::parse(QByteArray(text));
}

// The member, or null when there is none.
inline JSONValue get(const JSONValue& value, const char* key)
{
    return value[QString::fromLatin1(key)].value_or(JSONValue());
}

} // namespace testing
} // namespace tf
