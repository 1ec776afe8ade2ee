/*
 * Sums statement counts and running times for the whole process in one locked state.
 */
#include "platform/sql/QueryProfile.h"

#include <QtGlobal>

#include <mutex>

namespace tf::QueryProfile {

namespace {

struct State {
    std::mutex lock;
    std::int64_t count = 0;
    double seconds = 0;
};

State& state()
{
    // Built on first use, so add() works even during static initialisation elsewhere.
    static State s;
    return s;
}

} // namespace

bool enabled()
{
    static const bool on = qEnvironmentVariableIsSet("TF_PROFILE_SQL");
    return on;
}

void add(std::chrono::nanoseconds duration)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    ++s.count;
    s.seconds += std::chrono::duration<double>(duration).count();
}

Totals totals()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    // Both values are copied under one lock, so they describe the same statements.
    return Totals{s.count, s.seconds * 1000};
}

} // namespace tf::QueryProfile
