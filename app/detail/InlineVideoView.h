#pragma once

#include <QUrl>
#include <QWidget>

class QMediaPlayer;
class QAudioOutput;
class QVideoWidget;
class QToolButton;
class QSlider;

namespace tf::app::detail {

// A video played in place: the whole frame letterboxed on black in a box
// with rounded corners, and a small bar of our own to play, pause and seek.
// It pauses when it leaves its window; its owner ends playback by removing
// it.
class InlineVideoView : public QWidget {
public:
    InlineVideoView(const QUrl& url, double cornerRadius, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    QMediaPlayer& player() { return *player_; }
    void play();
    void pause();
    bool isPlaying() const;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateBar();
    void relayout();

    QUrl url_;
    double radius_;
    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QVideoWidget* video_;
    QWidget* bar_;
    QToolButton* toggle_;
    QSlider* position_;
};

} // namespace tf::app::detail
