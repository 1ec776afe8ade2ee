/*
 * Stores a changed flag before signalling it, so a slot that reads the state back sees the new
 * value.
 */
#include "platform/session/SessionState.h"

namespace tf {

void SessionState::reportScreenLocked(bool locked)
{
    if (locked == screenLocked_)
        return;
    screenLocked_ = locked;
    emit screenLockedChanged(locked);
}

void SessionState::reportAsleep(bool asleep)
{
    if (asleep == asleep_)
        return;
    asleep_ = asleep;
    emit asleepChanged(asleep);
}

} // namespace tf
