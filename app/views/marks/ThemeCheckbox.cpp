/*
 * Draws a tick box and runs its tick motion on top of the checked flag that QAbstractButton keeps.
 * The mixed state lives beside that flag in mixed_, and checkState() joins the two. animate()
 * stores the current moment in motion_ and starts the play() coroutine, whose steps overwrite
 * motion_ and ask for a repaint; paintEvent() only reads what is stored. playback_ holds the stop
 * source of the running motion, so it is also the record of whether one runs.
 */
#include "app/views/marks/ThemeCheckbox.h"

#include "app/views/controls/HoverTracker.h"
#include "app/views/marks/PlayActionMotion.h"
#include "app/views/marks/ShapePaths.h"
#include "kit/desktop/DesktopColors.h"

#include <QPainter>
#include <QPainterPath>

namespace tf::app {
namespace {

// Mixes each channel, alpha included, in a straight line: fraction 0 gives `from`, 1 gives `to`.
// Grey 128 towards black at 0.3 gives 128 * 0.7, about 90.
QColor blended(const QColor& from, const QColor& to, float fraction)
{
    const auto mix = [fraction](float a, float b) { return a + (b - a) * fraction; };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

QColor fadedBy(QColor color, double factor)
{
    // Multiplies rather than replaces, so a translucent colour keeps its share: alpha 0.5 at
    // factor 0.5 becomes 0.25.
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

} // namespace

ThemeCheckbox::ThemeCheckbox(QWidget* parent, MotionContext motion)
    : QAbstractButton(parent),
      motionContext_(std::move(motion)),
      empty_(kit::DesktopColors::quaternaryLabel()),
      fill_(kit::DesktopColors::controlAccent()),
      hover_(new HoverTracker(this, HoverTracker::Scope::activeWindow, [this](bool) { update(); }))
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
}

ThemeCheckbox::~ThemeCheckbox()
{
    // Destroying a stop_source does not request a stop, so the coroutine has to be told here.
    stopPlayback();
}

void ThemeCheckbox::setEmpty(const QColor& color)
{
    empty_ = color;
    update();
}

void ThemeCheckbox::setFill(const QColor& color)
{
    fill_ = color;
    update();
}

void ThemeCheckbox::setTick(const QColor& color)
{
    tick_ = color;
    update();
}

void ThemeCheckbox::setSide(double side)
{
    side_ = side;
    update();
}

Qt::CheckState ThemeCheckbox::checkState() const
{
    if (isChecked()) {
        return Qt::Checked;
    }
    return mixed_ ? Qt::PartiallyChecked : Qt::Unchecked;
}

void ThemeCheckbox::setCheckState(Qt::CheckState state)
{
    const bool mixed = state == Qt::PartiallyChecked;
    // Set before setChecked(), so a slot on toggled() that asks checkState() already gets the new
    // answer. Between mixed and unchecked the checked flag stays the same and toggled() is not
    // emitted.
    if (mixed != mixed_) {
        mixed_ = mixed;
        update();
    }
    setChecked(state == Qt::Checked);
}

// QAbstractButton calls this from setChecked(). Clearing mixed_ on a tick keeps the two flags from
// being true together.
void ThemeCheckbox::checkStateSet()
{
    if (isChecked()) {
        mixed_ = false;
    }
    update();
}

void ThemeCheckbox::nextCheckState()
{
    // Mixed counts as unchecked here, so a click on it ticks, and the click after that leads to
    // unchecked, not back to mixed.
    mixed_ = false;
    setChecked(!isChecked());
}

bool ThemeCheckbox::hovering() const
{
    return hover_->hovering();
}

QSize ThemeCheckbox::sizeHint() const
{
    return {clickSide, clickSide};
}

void ThemeCheckbox::stopPlayback()
{
    if (playback_) {
        playback_->request_stop();
        playback_.reset();
    }
}

void ThemeCheckbox::animate(std::optional<QDateTime> since)
{
    stopPlayback();
    motion_ = ActionMotion::settled;
    if (since && !motionContext_.reduceMotion()) {
        // Computed at once, so the next paint shows the right moment without waiting for the
        // coroutine's first step.
        motion_ = ActionMotion(since, motionContext_.clock->now());
        // The source must exist before play() is called, since the token comes from it.
        playback_.emplace();
        play(QPointer<ThemeCheckbox>(this), motionContext_, *since, playback_->get_token());
    }
    update();
}

// Holds the box weakly: a box deleted meanwhile stops its motion, and a
// motion replaced by a newer one no longer touches it.
QCoro::Task<void> ThemeCheckbox::play(QPointer<ThemeCheckbox> box, MotionContext motion, QDateTime since,
                                      std::stop_token stop)
{
    std::function<void(const ActionMotion&)> step = [box, stop](const ActionMotion& moment) {
        if (box && !stop.stop_requested()) {
            box->motion_ = moment;
            box->update();
        }
    };
    // Held in a local: GCC 12 mishandles temporaries inside a co_await.
    QCoro::Task<void> motionTask = playActionMotion(std::move(motion), std::move(since), std::move(step), stop);
    co_await motionTask;
    // A replaced motion also gets here, after its stop was requested. Without the check it would
    // reset the playback_ that now belongs to its successor.
    if (box && !stop.stop_requested()) {
        box->playback_.reset();
    }
}

QRectF ThemeCheckbox::box() const
{
    // Taken in QRectF because QRect::center() rounds to whole pixels: a 44 pixel widget has its
    // centre at 22, not 21, which puts an 18 pixel box at 13 to 31.
    const QPointF centre = QRectF(rect()).center();
    return {centre.x() - side_ / 2, centre.y() - side_ / 2, side_, side_};
}

QColor ThemeCheckbox::emptyLook() const
{
    return hovering() && isEnabled() ? blended(empty_, fill_, 0.3f) : empty_;
}

// Qt counts downwards, so the turn is clockwise on screen for a positive
// boxTurn with no sign change.
void ThemeCheckbox::paintTicked(QPainter& painter, const QRectF& square) const
{
    // The corner grows with the side: 18 * 7 / 24 = 5.25.
    const double corner = side_ * 7 / 24;
    QPainterPath shape;
    shape.addRoundedRect(square, corner, corner);
    transformAroundCenter(shape, motion_.boxScale(), motion_.boxTurn());
    painter.fillPath(shape, fill_);

    // The mark is built from the unscaled square and has its own scale and no turn, so the box's
    // spring does not carry over to it.
    QPainterPath mark = roundedCrossPath(square);
    transformAroundCenter(mark, motion_.crossScale(), 0);
    painter.fillPath(mark, fadedBy(tick_, motion_.crossOpacity()));
}

void ThemeCheckbox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square = box();
    if (isChecked()) {
        paintTicked(painter, square);
        return;
    }
    const double corner = side_ * 7 / 24;
    QPainterPath shape;
    shape.addRoundedRect(square, corner, corner);
    painter.fillPath(shape, emptyLook());
}

} // namespace tf::app
