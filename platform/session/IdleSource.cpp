/*
 * Awaits each source before asking the next, so their order is their priority. Zero seconds counts
 * as an answer; an empty list gives none.
 */
#include "platform/session/IdleSource.h"

namespace tf {

FirstAnswerIdleSource::FirstAnswerIdleSource(std::vector<std::unique_ptr<IdleSource>> sources)
    : sources_(std::move(sources))
{
}

QCoro::Task<std::optional<double>> FirstAnswerIdleSource::secondsSinceLastInput()
{
    for (const std::unique_ptr<IdleSource>& source : sources_) {
        if (std::optional<double> seconds = co_await source->secondsSinceLastInput())
            co_return seconds;
    }
    co_return std::nullopt;
}

} // namespace tf
