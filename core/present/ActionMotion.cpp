/*
 * Computes the drawn values of the check and star animations from the milliseconds since the
 * action began. Values that overshoot go through curve and its keyframe tables, while plain fades
 * and the strike go through ramp; both use ease. All of them reach their resting value by 320 ms,
 * the same span as duration, after which Starts regards an action as finished.
 */
#include "core/present/ActionMotion.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace tf {

namespace {

using Keyframe = std::pair<double, double>; // ms, value

// Ease-out cubic over p clamped to [0, 1]; not a number counts as 0.
double ease(double p)
{
    // Not a number is caught first because std::clamp would pass it through.
    const double c = std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0);
    const double rest = 1 - c;
    return 1 - rest * rest * rest;
}

double ramp(double ms, double start, double length)
{
    // Gives 0 up to the start and 1 from start + length on.
    return ease((ms - start) / length);
}

// Eases each segment on its own. The frames must not be empty and their times must rise. At 88 ms
// the box scale is halfway from 0 to 176, so it is 0.65 + 0.45 * 0.875 = 1.04375.
double curve(double ms, std::span<const Keyframe> frames)
{
    if (frames.size() == 1)
        return frames.front().second;
    // Looks for a strictly later frame, so a time that falls on a keyframe starts the next segment
    // and yields that keyframe's value.
    const auto after =
        std::find_if(frames.begin(), frames.end(), [ms](const Keyframe& f) { return f.first > ms; });
    if (after == frames.end())
        return frames.back().second;
    // Holds the first value until the first frame, and keeps the step back below inside the array.
    if (after == frames.begin())
        return frames.front().second;
    const auto [a, from] = *(after - 1);
    const auto [b, to] = *after;
    return from + (to - from) * ease((ms - a) / (b - a));
}

double secondsBetween(const QDateTime& since, const QDateTime& now)
{
    // Negative when the start lies after now.
    return static_cast<double>(since.msecsTo(now)) / 1000.0;
}

constexpr Keyframe boxScaleFrames[] = {{0, 0.65}, {176, 1.1}, {320, 1.0}};
constexpr Keyframe boxTurnFrames[] = {{0, -7}, {176, 3}, {320, 0}};
constexpr Keyframe crossScaleFrames[] = {{75, 0.85}, {175, 1.045}, {265, 1.0}};
constexpr Keyframe starScaleFrames[] = {{100, 0.85}, {190, 1.08}, {265, 0.995}, {310, 1.0}};
constexpr Keyframe starTurnFrames[] = {{100, -5}, {190, 2}, {310, 0}};

} // namespace

const ActionMotion ActionMotion::settled{320.0};

ActionMotion::ActionMotion(const std::optional<QDateTime>& since, const QDateTime& now)
    : ms(since ? secondsBetween(*since, now) * 1000 : 320)
{
}

double ActionMotion::boxScale() const { return curve(ms, boxScaleFrames); }
double ActionMotion::boxTurn() const { return curve(ms, boxTurnFrames); }
double ActionMotion::crossScale() const { return curve(ms, crossScaleFrames); }
double ActionMotion::crossOpacity() const { return ramp(ms, 75, 56); }
double ActionMotion::strike() const { return ramp(ms, 90, 165); }
double ActionMotion::clothOpacity() const { return ramp(ms, 20, 45); }
double ActionMotion::starScale() const { return curve(ms, starScaleFrames); }
double ActionMotion::starTurn() const { return curve(ms, starTurnFrames); }
double ActionMotion::starOpacity() const { return ramp(ms, 100, 55); }

double ActionMotion::stretch(double height, double room) const
{
    double extra = 0;
    if (room >= 0) // false for not a number
        extra = height >= 1 ? room / height : room;
    // Caps the overshoot at 7 percent: height 100 with room 3 peaks at 1.03, and with room 50 at
    // 1.07 instead of 1.5.
    extra = std::min(extra, 0.07);
    const Keyframe frames[] = {{20, 0.04}, {170, 1 + extra}, {254, 0.982}, {320, 1.0}};
    return curve(ms, frames);
}

void ActionMotion::Starts::begin(const std::vector<Action>& actions, const QDateTime& at)
{
    // An action exactly 320 ms old is finished. One that starts after `at` has a negative age and
    // stays.
    std::erase_if(times, [&](const auto& entry) { return !(secondsBetween(entry.second, at) < duration); });
    for (const Action& action : actions)
        times[action] = at;
}

std::optional<QDateTime> ActionMotion::Starts::start(const Action& action, const QDateTime& now) const
{
    const auto it = times.find(action);
    // Finished entries remain in the map until the next begin, so their age has to be tested here
    // as well.
    if (it == times.end() || !(secondsBetween(it->second, now) < duration))
        return std::nullopt;
    return it->second;
}

} // namespace tf
