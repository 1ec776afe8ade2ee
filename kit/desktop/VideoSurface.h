#pragma once

#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

namespace tf::kit {

// Shows a player's video, the whole frame letterboxed on black. Qt's
// QVideoWidget draws into a native window of its own, which on a real
// display covers every widget laid over it (a control bar) and ignores the
// parent's mask (rounded corners); this one paints each frame as an
// ordinary widget does.
class VideoSurface : public QWidget {
public:
    explicit VideoSurface(QWidget* parent = nullptr);

    // The player's video output.
    QVideoSink* sink() const { return sink_; }
    const QVideoFrame& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVideoSink* sink_;
    QVideoFrame frame_;
};

} // namespace tf::kit
