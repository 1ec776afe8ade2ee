/*
 * Builds the chain of idle sources in order of preference, since the first one to answer wins.
 */
#include "platform/session/SystemIdleSource.h"

#include "platform/session/BusIdleSource.h"
#include "platform/session/InputIdleSource.h"
#include "platform/session/X11IdleSource.h"

namespace tf {

std::unique_ptr<IdleSource> systemIdleSource(const Clock& clock)
{
    std::vector<std::unique_ptr<IdleSource>> sources;
    if (auto x11 = std::make_unique<X11IdleSource>(); x11->available())
        sources.push_back(std::move(x11));
    sources.push_back(std::make_unique<BusIdleSource>());
    // This one answers every time, so a source placed after it would not be asked. It keeps a
    // reference to the clock, which must outlive the result.
    sources.push_back(std::make_unique<InputIdleSource>(clock));
    return std::make_unique<FirstAnswerIdleSource>(std::move(sources));
}

} // namespace tf
