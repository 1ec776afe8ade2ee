#pragma once

// JSON values printed as their text in test failures (test code only).

#include "core/model/values/JSONValue.h"

#include <ostream>

namespace tf {

inline void PrintTo(const JSONValue& value, std::ostream* os)
{
    *os << value.description().toStdString();
}

} // namespace tf
