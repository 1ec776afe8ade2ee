#pragma once

// Frees a large value on a thread of our work pool instead of the caller's:
// dropping the ten thousand records of the list a window leaves costs a frame
// that the window would rather spend drawing the next one.
//
//   releaseOffThread(std::move(oldRows));
//
// Only for values whose parts any thread may free: standard containers and
// implicitly shared Qt values (strings, dates, byte arrays). Never for
// pixmaps, widgets or other objects tied to the window's thread.

#include "platform/async/WorkPool.h"

#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace tf {

template<typename T>
    requires(!std::is_lvalue_reference_v<T>)
void releaseOffThread(T&& value)
{
    // Shared, as the pool copies what it runs; the pool's thread holds the
    // last reference.
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    workPool().start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace tf
