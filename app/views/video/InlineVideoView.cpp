/*
 * Plays one video in a stage widget that holds the picture and the control bar, and moves that
 * same stage between this view and a window of its own. The player updates the bar through
 * signals, and the bar's buttons and slider drive the player. The stage's events arrive through an
 * event filter, so this class handles resizing, Escape and closing for it. fullScreen_ is the
 * shared state: only setFullScreen() changes it, and the layout, the event handling and the
 * painting read it.
 */
#include "app/views/video/InlineVideoView.h"

#include "kit/desktop/MediaBackend.h"
#include "kit/desktop/VideoSurface.h"

#include <QAudioOutput>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVideoSink>

namespace tf::app {
namespace {

constexpr int barHeight = 28;
constexpr int barInset = 8;
constexpr int placeholderTextSize = 13;

// A function, because the back end has to be chosen before the first media object exists, and the
// player is made in the initializer list ahead of the audio output and the surface.
QMediaPlayer* makePlayer(QObject* parent)
{
    kit::MediaBackend::choose();
    return new QMediaPlayer(parent);
}

} // namespace

// Members are built in the order the header declares them: the stage must come before the surface
// and the bar, and the bar before its buttons and slider.
InlineVideoView::InlineVideoView(const QUrl& url, double cornerRadius, QWidget* parent)
    : QWidget(parent), url_(url), radius_(cornerRadius), stage_(new QWidget(this)), player_(makePlayer(this)),
      audio_(new QAudioOutput(this)), video_(new kit::VideoSurface(stage_)), bar_(new QWidget(stage_)),
      toggle_(new QToolButton(bar_)), position_(new QSlider(Qt::Horizontal, bar_)), screen_(new QToolButton(bar_))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    stage_->setAutoFillBackground(true);
    QPalette black = stage_->palette();
    black.setColor(QPalette::Window, Qt::black);
    stage_->setPalette(black);
    stage_->setWindowTitle(url.fileName());
    stage_->installEventFilter(this);
    video_->setAttribute(Qt::WA_TransparentForMouseEvents);
    player_->setAudioOutput(audio_);
    player_->setVideoSink(video_->sink());
    setAccessibleName(url.fileName());

    // Light words on a dark band, readable over any frame.
    QPalette band = bar_->palette();
    band.setColor(QPalette::Window, QColor(0, 0, 0, 140));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        band.setColor(role, Qt::white);
    }
    bar_->setPalette(band);
    bar_->setAutoFillBackground(true);

    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(toggle_);
    row->addWidget(position_, 1);
    row->addWidget(screen_);
    toggle_->setAutoRaise(true);
    screen_->setAutoRaise(true);
    position_->setAccessibleName(QStringLiteral("Position"));
    connect(toggle_, &QToolButton::clicked, this, [this] { isPlaying() ? pause() : play(); });
    connect(screen_, &QToolButton::clicked, this, [this] { setFullScreen(!fullScreen_); });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { updateBar(); });
    // Slider steps are milliseconds: a 90-second video gives a range of 0 to 90000.
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { position_->setRange(0, int(ms)); });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // While the user drags, playback progress must not pull the handle away. sliderMoved comes
        // from dragging and not from setValue(), so following the player does not seek it.
        if (!position_->isSliderDown()) {
            position_->setValue(int(ms));
        }
    });
    connect(position_, &QSlider::sliderMoved, player_, [this](int ms) { player_->setPosition(ms); });
    // The back end may know the length as soon as the source is set, so the
    // bar listens first.
    player_->setSource(url);
    updateBar();
}

void InlineVideoView::play()
{
    player_->play();
}

void InlineVideoView::pause()
{
    player_->pause();
}

bool InlineVideoView::isPlaying() const
{
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

// Turning the stage into a window and back leaves the player and the surface in place. The flag is
// set before the window calls, since these send resize and state events whose handlers read it.
// Leaving works while the view is hidden, which event() needs.
void InlineVideoView::setFullScreen(bool on)
{
    // Only a video someone sees goes full screen.
    if (on == fullScreen_ || (on && !isVisible())) {
        return;
    }
    fullScreen_ = on;
    if (on) {
        stage_->setWindowFlags(Qt::Window);
        // On the screen the card is on, covering it even where no window
        // manager carries out the full-screen state.
        stage_->setGeometry(screen()->geometry());
        stage_->showFullScreen();
        stage_->activateWindow();
        stage_->setFocus();
    } else {
        stage_->showNormal();
        // setWindowFlags() hides a widget, hence the show() below. The stage keeps its window
        // geometry until relayout() fits it to this view.
        stage_->setWindowFlags(Qt::Widget);
        relayout();
        stage_->show();
        if (window() != this) {
            window()->activateWindow();
        }
    }
    updateBar();
    update();
}

void InlineVideoView::updateBar()
{
    toggle_->setText(isPlaying() ? QStringLiteral("Pause") : QStringLiteral("Play"));
    toggle_->setAccessibleName(toggle_->text());
    screen_->setText(fullScreen_ ? QStringLiteral("Exit Full Screen") : QStringLiteral("Full Screen"));
    screen_->setAccessibleName(screen_->text());
}

bool InlineVideoView::event(QEvent* event)
{
    // Leaving the window, or a window hiding it, stops the sound and brings
    // a full-screen video back first.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Hide) {
        // window() is the view itself when it has no parent. A minimised window keeps isVisible()
        // true, so an embedded video is not paused by that.
        if (!window() || window() == this || !isVisible()) {
            setFullScreen(false);
            pause();
        }
    }
    return QWidget::event(event);
}

bool InlineVideoView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == stage_) {
        return stageEvent(event);
    }
    return QWidget::eventFilter(watched, event);
}

// True stops an event here; false lets the stage handle it as well.
bool InlineVideoView::stageEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        layoutStage();
        return false;
    case QEvent::KeyPress:
        if (fullScreen_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            setFullScreen(false);
            return true;
        }
        return false;
    case QEvent::Close:
        // Closing the full-screen window brings the video back; the view
        // itself goes only with its owner.
        if (fullScreen_) {
            event->ignore();
            setFullScreen(false);
            return true;
        }
        return false;
    case QEvent::WindowStateChange:
        // The window manager can end full screen by itself. setFullScreen(false) clears the flag
        // first, so its own showNormal() does not start a second exit here.
        if (fullScreen_ && !(stage_->windowState() & Qt::WindowFullScreen)) {
            setFullScreen(false);
        }
        return false;
    default:
        return false;
    }
}

void InlineVideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// In full screen the stage is in screen coordinates and keeps its geometry, but the view's rounded
// mask still follows the view's size.
void InlineVideoView::relayout()
{
    if (!fullScreen_) {
        stage_->setGeometry(rect());
    }
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), radius_, radius_);
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void InlineVideoView::layoutStage()
{
    const QRect area = stage_->rect();
    video_->setGeometry(area);
    // For a stage of 640 by 360 the bar sits at (8, 324), 624 wide and 28 high. On a stage
    // narrower than 16 the width stops at 0.
    bar_->setGeometry(barInset, area.height() - barInset - barHeight, std::max(0, area.width() - 2 * barInset),
                      barHeight);
    bar_->raise();
}

void InlineVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Otherwise the stage covers the view, so the text is needed only while the stage is away.
    if (fullScreen_) {
        QFont font = painter.font();
        font.setPixelSize(placeholderTextSize);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255, 150));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Playing in full screen"));
    }
}

} // namespace tf::app
