#pragma once

#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QObject;

namespace tf::app {

// A video file's poster frame and length label, for the preview card and
// video blocks. Missing parts are none; nothing here fails.
struct VideoStill {
    std::optional<QImage> picture;
    std::optional<QString> length;

    // Half the length but at most half a second in; 0 for a length that is
    // not a finite number.
    static double frameTime(double seconds);

    // The largest size within `maximumSize` on either side, aspect kept,
    // never enlarged.
    static QSize cappedSize(const QSize& frame, int maximumSize);

    // Reads the file in the background through the media player and answers
    // once on the main thread with what it found within `limit` (an
    // unreadable, truncated or sound-only file answers with what there is).
    // Nothing is answered once `context` is gone.
    static void load(const QString& path, int maximumSize, QObject* context, std::function<void(VideoStill)> done,
                     std::chrono::milliseconds limit = std::chrono::seconds(5));
};

} // namespace tf::app
