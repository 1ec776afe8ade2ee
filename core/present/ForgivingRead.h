#pragma once

#include "platform/error/TfError.h"

#include <optional>

namespace tf::present {

// What decorating reads give when the database fails them: the neutral
// value (no text, zero count), so one unreadable table costs only its piece.
template <class F, class T>
T orNeutral(F&& read, T neutral)
{
    try {
        return read();
    } catch (const TfError&) {
        return neutral;
    }
}

// The read's value, or none when the database failed it.
template <class F>
auto orFailed(F&& read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const TfError&) {
        return std::nullopt;
    }
}

} // namespace tf::present
