/*
 * Turns seconds into whole milliseconds and hands the work to the shared runners, `kit::Motion`
 * for progress and `Crossfade` for pictures. Reduced motion takes an animation's time away
 * entirely but only shortens a cross-fade.
 */
#include "app/views/Motion.h"

#include "app/views/Crossfade.h"
#include "kit/desktop/Motion.h"

#include <QPointer>

#include <chrono>

namespace tf::app {

void animate(QObject* owner, Clock& clock, bool reduceMotion, double seconds, std::function<void(double)> changes,
             std::function<void()> completion)
{
    // Adding 0.5 before the cut rounds to the nearest millisecond: 0.0126 s gives 13, not 12.
    const auto duration = reduceMotion ? std::chrono::milliseconds::zero()
                                       : std::chrono::milliseconds(static_cast<long>(seconds * 1000 + 0.5));
    // Becomes null when the owner is destroyed, which the runner learns through the callable
    // below.
    QPointer<QObject> guard(owner);
    kit::Motion::run(
        clock, duration, kit::Motion::easeInOut, [guard] { return !guard.isNull(); },
        [changes = std::move(changes), completion = std::move(completion)](double t) {
            if (changes) {
                changes(t);
            }
            if (t >= 1.0 && completion) {
                completion();
            }
        });
}

void crossfade(QWidget* view, Clock& clock, bool reduceMotion, double seconds)
{
    const double shown = reduceMotion ? reducedCrossfadeSeconds : seconds;
    Crossfade::start(view, clock, std::chrono::milliseconds(static_cast<long>(shown * 1000 + 0.5)));
}

} // namespace tf::app
