/*
 * Keeps one counter per user, which starts again from zero when the clock enters another whole
 * minute; refused requests are not counted.
 */
#include "server/http/RateLimiter.h"

namespace tf::server {

std::optional<int> RateLimiter::take(const QString& userId, const QDateTime& now)
{
    if (perMinute_ <= 0)
        return std::nullopt;
    const qint64 ms = now.toMSecsSinceEpoch();
    const qint64 minute = ms / 60000;
    Window& w = windows_[userId];
    if (w.minute != minute) {
        // Old windows go, so the table holds only this minute's users.
        if (windows_.size() > 1) {
            for (auto it = windows_.begin(); it != windows_.end();) {
                if (it.key() != userId && it->minute != minute)
                    it = windows_.erase(it);
                else
                    ++it;
            }
        }
        // Looked up again, since erasing from the hash may invalidate the reference taken above.
        Window& fresh = windows_[userId];
        fresh.minute = minute;
        fresh.count = 0;
    }
    Window& current = windows_[userId];
    // The wait runs to the next minute, rounded up: 45200 ms into this one, 14800 ms remain and
    // the answer is 15.
    if (current.count >= perMinute_)
        return static_cast<int>((60000 - ms % 60000 + 999) / 1000);
    ++current.count;
    return std::nullopt;
}

} // namespace tf::server
