/*
 * Asks the tracked preference object; once that is destroyed its QPointer reads null and the
 * fallback applies.
 */
#include "app/views/marks/MotionContext.h"

#include "kit/desktop/MotionPreference.h"

namespace tf::app {

bool MotionContext::reduceMotion() const
{
    if (preference) {
        return preference->reduceMotion();
    }
    return kit::MotionPreference::fromEnvironment().value_or(false);
}

} // namespace tf::app
