#pragma once

#include <QStringView>

#include <array>
#include <optional>

namespace tf::PageRawValues {

// The case whose raw value is exactly `raw` (case-sensitive), if any.
template <class E, std::size_t N, class RawValue>
std::optional<E> caseNamed(const std::array<E, N>& cases, QStringView raw, RawValue rawValue)
{
    for (E c : cases) {
        if (rawValue(c) == raw) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace tf::PageRawValues
