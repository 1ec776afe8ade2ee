#pragma once

#include "app/views/marks/MotionContext.h"
#include "core/present/ActionMotion.h"

#include <QAbstractButton>
#include <QColor>
#include <QDateTime>

#include <optional>
#include <stop_token>

namespace tf::app {

class HoverTracker;

// The tick box of every to-do: a rounded square in `empty`, tinted towards
// `fill` while the pointer is over it; ticked, the square fills with `fill`
// and shows the check mark in `tick`. Ticking plays a short springy motion
// that the owner starts with animate(), from the moment the tick began, so a
// row set up again mid-motion carries on where the motion is. Unticking
// never moves. The clickable area is 44 pixels square, the box `side` wide
// in its middle. A click toggles it; the owner plays the sound.
class ThemeCheckbox : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int clickSide = 44;

    explicit ThemeCheckbox(QWidget* parent = nullptr, MotionContext motion = {});
    ~ThemeCheckbox() override;

    QColor empty() const { return empty_; }
    void setEmpty(const QColor& color);
    QColor fill() const { return fill_; }
    void setFill(const QColor& color);
    QColor tick() const { return tick_; }
    void setTick(const QColor& color);
    double side() const { return side_; }
    void setSide(double side);

    // Checked, unchecked or mixed; mixed looks unticked, and a click on it ticks.
    Qt::CheckState checkState() const;
    void setCheckState(Qt::CheckState state);

    // Plays the tick motion begun at `since`, or shows the settled look when
    // there is none or motion is reduced. At most one motion runs: this
    // stops the one before.
    void animate(std::optional<QDateTime> since);
    const ActionMotion& motion() const { return motion_; }
    bool isAnimating() const { return bool(playback_); }
    bool hovering() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    static QCoro::Task<void> play(QPointer<ThemeCheckbox> box, MotionContext motion, QDateTime since,
                                  std::stop_token stop);
    void stopPlayback();
    QRectF box() const;
    void paintTicked(QPainter& painter, const QRectF& box) const;
    QColor emptyLook() const;

    MotionContext motionContext_;
    QColor empty_;
    QColor fill_;
    QColor tick_ = Qt::white;
    double side_ = 18;
    bool mixed_ = false;
    ActionMotion motion_ = ActionMotion::settled;
    std::optional<std::stop_source> playback_;
    HoverTracker* hover_;
};

} // namespace tf::app
