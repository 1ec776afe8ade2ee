#pragma once

// Test code only: texts in gtest output, and absent-or-text cases written
// as C strings (nullptr for absent).

#include "core/present/TestPrinting.h"

#include <QString>

#include <optional>

namespace tf::testing {

inline std::optional<QString> opt(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

} // namespace tf::testing
