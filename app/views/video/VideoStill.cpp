/*
 * Gets a picture and a length label from a video file by playing it briefly into a sink. Once the
 * media is loaded the reader notes the length, seeks to the wanted time and plays, keeping the
 * newest usable frame as it goes. A fitting frame, the end of the clip, an error or the timer all
 * lead to one finishing step, which answers at most once with what has been gathered and then
 * deletes the reader.
 */
#include "app/views/video/VideoStill.h"

#include "core/present/Videos.h"
#include "kit/desktop/MediaBackend.h"

#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tf::app {
namespace {

// One reading of one file; deletes itself once it has answered.
class StillReader : public QObject {
public:
    StillReader(const QString& path, int maximumSize, QObject* context, std::function<void(VideoStill)> done,
                std::chrono::milliseconds limit)
        : maximumSize_(maximumSize), context_(context), done_(std::move(done))
    {
        // Sink, signals and timer are in place before the source is set, so an early error is not
        // missed and the limit covers loading too.
        player_.setVideoSink(&sink_);
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            statusChanged(status);
        });
        connect(&player_, &QMediaPlayer::errorOccurred, this, [this] { finish(); });
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { frameArrived(frame); });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { finish(); });
        timer_.start(limit);
        player_.setSource(QUrl::fromLocalFile(path));
    }

private:
    void statusChanged(QMediaPlayer::MediaStatus status)
    {
        if (status == QMediaPlayer::InvalidMedia || status == QMediaPlayer::EndOfMedia) {
            finish();
            return;
        }
        if (status != QMediaPlayer::LoadedMedia || asked_) {
            return;
        }
        // The flag keeps the seek to the first loaded status and lets frameArrived drop frames
        // from before it.
        asked_ = true;
        const double seconds = double(player_.duration()) / 1000;
        still_.length = Videos::lengthLabel(player_.duration() > 0 ? seconds : std::nan(""));
        if (!player_.hasVideo()) {
            finish();
            return;
        }
        wanted_ = VideoStill::frameTime(player_.duration() > 0 ? seconds : std::nan(""));
        player_.setPosition(qint64(std::llround(wanted_ * 1000)));
        player_.play();
    }

    void frameArrived(const QVideoFrame& frame)
    {
        if (!asked_ || !frame.isValid()) {
            return;
        }
        // Frame times are in microseconds. With 0.5 s wanted, a frame from 0.48 to 0.52 is taken
        // because it ends after that time.
        const double start = double(frame.startTime()) / 1e6;
        const double end = double(frame.endTime()) / 1e6;
        // Kept before the time is checked, so if the timer or the end of the clip comes first
        // there is still a picture to answer with.
        keep(frame);
        // The frame showing at the time asked for, or the first after it.
        if (start + 1e-3 >= wanted_ || (frame.endTime() > 0 && end > wanted_) || late()) {
            finish();
        }
    }

    void keep(const QVideoFrame& frame)
    {
        const QImage image = frame.toImage();
        if (image.isNull()) {
            return;
        }
        const QSize size = VideoStill::cappedSize(image.size(), maximumSize_);
        still_.picture = size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    // A frame before the time asked for is taken once the clip has run past it.
    bool late() const { return double(player_.position()) / 1000 >= wanted_; }

    void finish()
    {
        if (answered_) {
            return;
        }
        // Set before the player is stopped, so a signal raised by stopping returns at the check
        // above. Deletion is deferred because this can run inside a signal of the player or the
        // sink, both members of this object.
        answered_ = true;
        timer_.stop();
        player_.stop();
        if (context_ && done_) {
            done_(still_);
        }
        deleteLater();
    }

    int maximumSize_;
    QPointer<QObject> context_;
    std::function<void(VideoStill)> done_;
    QMediaPlayer player_;
    QVideoSink sink_;
    QTimer timer_;
    VideoStill still_;
    double wanted_ = 0;
    bool asked_ = false;
    bool answered_ = false;
};

} // namespace

double VideoStill::frameTime(double seconds)
{
    // NaN compares false with 0, so it takes the finite check to catch it.
    if (!std::isfinite(seconds) || seconds <= 0) {
        return 0;
    }
    return std::min(seconds / 2, 0.5);
}

QSize VideoStill::cappedSize(const QSize& frame, int maximumSize)
{
    if (frame.isEmpty() || maximumSize <= 0 || (frame.width() <= maximumSize && frame.height() <= maximumSize)) {
        return frame;
    }
    return frame.scaled(maximumSize, maximumSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void VideoStill::load(const QString& path, int maximumSize, QObject* context, std::function<void(VideoStill)> done,
                      std::chrono::milliseconds limit)
{
    // Comes first because the reader holds its QMediaPlayer as a member and constructs it at once.
    kit::MediaBackend::choose();
    new StillReader(path, maximumSize, context, std::move(done), limit);
}

} // namespace tf::app
