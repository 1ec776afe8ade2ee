#pragma once

#include "platform/clock/Clock.h"

#include <QPixmap>
#include <QWidget>

#include <chrono>

namespace tf::app {

// The picture a cross-fade lays over its view: what the view showed when
// the fade began, drawn over the view's new contents with falling opacity,
// then removed. Clicks pass through to the view beneath. It belongs to the
// view and ends with it.
class Crossfade : public QWidget {
    Q_OBJECT

public:
    // Replaces a running cross-fade of `view`; none for a view without size.
    static Crossfade* start(QWidget* view, Clock& clock, std::chrono::milliseconds duration);
    static Crossfade* running(const QWidget* view);

    double opacity() const { return opacity_; }
    std::chrono::milliseconds duration() const { return duration_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Crossfade(QWidget* view, QPixmap picture, std::chrono::milliseconds duration);
    void run(Clock& clock);

    QPixmap picture_;
    std::chrono::milliseconds duration_;
    double opacity_ = 1;
};

} // namespace tf::app
