#pragma once

#include "platform/clock/Clock.h"

#include <functional>

class QObject;
class QWidget;

namespace tf::app {

// The timing helpers of the window's animations, so that their motion obeys
// the reduced-motion setting one way. Callers read the setting when they
// start (it is never cached). Main thread only.

// Calls `changes` with the eased progress, 0…1, about every 16 ms for
// `seconds` of `clock`'s time, ending with 1, then `completion`. Under
// reduced motion the duration is zero: one call with 1 and the completion
// at once. Once `owner` is gone neither is called again, so nothing touches
// a dead widget.
void animate(QObject* owner, Clock& clock, bool reduceMotion, double seconds, std::function<void(double)> changes,
             std::function<void()> completion = {});

// A picture of `view` as it shows now fades out over whatever it draws
// next, for `seconds` (0.08 s under reduced motion). A second cross-fade of
// the same view replaces the running one, starting from what shows then.
void crossfade(QWidget* view, Clock& clock, bool reduceMotion, double seconds);

// The duration of a cross-fade under reduced motion.
inline constexpr double reducedCrossfadeSeconds = 0.08;

// Set while the automation mode watches the motion: row animations then
// treat a window that is not the active one as active.
inline bool motionWatched = false;

} // namespace tf::app
