#pragma once

#include <QUrl>
#include <QWidget>

class QMediaPlayer;
class QAudioOutput;
class QToolButton;
class QSlider;

namespace tf::kit {
class VideoSurface;
}

namespace tf::app {

// A video played in place: the whole frame letterboxed on black in a box
// with rounded corners, and a small bar of our own to play, pause, seek and
// go full screen. Full screen moves the video and its bar into a window of
// their own; Escape, the bar's button or closing that window brings them
// back. It pauses when it leaves its window; its owner ends playback by
// removing it.
class InlineVideoView : public QWidget {
public:
    InlineVideoView(const QUrl& url, double cornerRadius, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    QMediaPlayer& player() { return *player_; }
    void play();
    void pause();
    bool isPlaying() const;

    void setFullScreen(bool on);
    bool isFullScreen() const { return fullScreen_; }
    // The video and its bar: inside this view, or the full-screen window.
    QWidget* stage() const { return stage_; }
    QToolButton* playButton() const { return toggle_; }
    QToolButton* fullScreenButton() const { return screen_; }
    kit::VideoSurface* video() const { return video_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateBar();
    void relayout();
    void layoutStage();
    bool stageEvent(QEvent* event);

    QUrl url_;
    double radius_;
    bool fullScreen_ = false;
    QWidget* stage_;
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    kit::VideoSurface* video_;
    QWidget* bar_;
    QToolButton* toggle_;
    QSlider* position_;
    QToolButton* screen_;
};

} // namespace tf::app
