/*
 * Plays a video inside a widget, with a control bar laid over the bottom of the picture. The
 * button and the slider drive the player, and the player's signals update the bar, so the bar
 * stays right when play or pause is called from elsewhere. A resize lays out the picture, the bar
 * and the rounded mask again, and hiding the view pauses it.
 */
#include "app/detail/InlineVideoView.h"

#include "kit/desktop/MediaBackend.h"

#include <QAudioOutput>
#include <QEvent>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>
#include <QVideoWidget>

namespace tf::app::detail {
namespace {

constexpr int barHeight = 28;
constexpr int barInset = 8;

// The backend has to be chosen before Qt creates its first multimedia object. player_ is declared
// ahead of audio_ and video_, so this runs before those are made too.
QMediaPlayer* makePlayer(QObject* parent)
{
    kit::MediaBackend::choose();
    return new QMediaPlayer(parent);
}

} // namespace

InlineVideoView::InlineVideoView(const QUrl& url, double cornerRadius, QWidget* parent)
    : QWidget(parent), url_(url), radius_(cornerRadius), player_(makePlayer(this)),
      audio_(new QAudioOutput(this)), video_(new QVideoWidget(this)), bar_(new QWidget(this)),
      toggle_(new QToolButton(bar_)), position_(new QSlider(Qt::Horizontal, bar_))
{
    // Promises Qt that paintEvent covers the whole widget, which its black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    video_->setAspectRatioMode(Qt::KeepAspectRatio);
    video_->setAttribute(Qt::WA_TransparentForMouseEvents);
    player_->setAudioOutput(audio_);
    player_->setVideoOutput(video_);
    player_->setSource(url);
    setAccessibleName(url.fileName());

    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(toggle_);
    row->addWidget(position_, 1);
    toggle_->setAutoRaise(true);
    position_->setAccessibleName(QStringLiteral("Position"));
    connect(toggle_, &QToolButton::clicked, this, [this] { isPlaying() ? pause() : play(); });
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this] { updateBar(); });
    // The slider counts in milliseconds; an int holds about 24 days of them.
    connect(player_, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { position_->setRange(0, int(ms)); });
    connect(player_, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // While the user drags, playback must not pull the handle back.
        if (!position_->isSliderDown()) {
            position_->setValue(int(ms));
        }
    });
    // sliderMoved comes from a user's drag and not from setValue, so the position updates above do
    // not seek the player in turn.
    connect(position_, &QSlider::sliderMoved, player_, [this](int ms) { player_->setPosition(ms); });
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

void InlineVideoView::updateBar()
{
    const bool playing = isPlaying();
    toggle_->setText(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    toggle_->setAccessibleName(toggle_->text());
}

bool InlineVideoView::event(QEvent* event)
{
    // Leaving the window, or a window hiding it, stops the sound.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Hide) {
        // A widget without a parent is its own window(), so this also catches the view being taken
        // out of its window.
        if (!window() || window() == this || !isVisible()) {
            pause();
        }
    }
    return QWidget::event(event);
}

void InlineVideoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void InlineVideoView::relayout()
{
    video_->setGeometry(rect());
    // In a 320 by 180 view the bar sits at y 180 - 8 - 28 = 144 and is 304 wide; below 16 pixels
    // of width it shrinks to 0 rather than going negative.
    bar_->setGeometry(barInset, height() - barInset - barHeight, std::max(0, width() - 2 * barInset), barHeight);
    bar_->raise();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), radius_, radius_);
    // A mask clips child widgets as well, so the corners are cut from the picture and not just
    // from the black behind it.
    setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void InlineVideoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

} // namespace tf::app::detail
