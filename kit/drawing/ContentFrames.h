#pragma once

#include "kit/drawing/LazyFrames.h"
#include "platform/clock/Clock.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace tf::kit {

class FrameBackdrop;

// Pictures that stand in for a widget's own drawing for a while, one after
// the other, as a layer's contents animation with discrete steps does: of n
// frames over a duration d, frame i shows from i·d/n to (i+1)·d/n, each
// stretched over the widget's rectangle; then the widget draws itself again.
// Child widgets still draw over them. A widget runs at most one set per key:
// a new set under the same key replaces the running one. The set belongs to
// the widget and ends with it. Time comes from `clock`. Main thread only.
// While the only set on a see-through widget runs, what lies under the
// widget is kept (FrameBackdrop), so that a new frame repaints the widget
// alone.
class ContentFrames : public QObject {
    Q_OBJECT

public:
    // Starts showing `frames` on `view` under `key`; none when there are no
    // frames or no view.
    static ContentFrames* play(QWidget* view, const QString& key, std::vector<QImage> frames,
                               Clock::Duration duration, Clock& clock);
    // The same with frames drawn as they are first shown.
    static ContentFrames* playDrawn(QWidget* view, const QString& key, LazyFrames frames, Clock::Duration duration,
                                    Clock& clock);
    // Ends the set running under `key`, if any; the widget draws itself.
    static void remove(QWidget* view, const QString& key);
    static ContentFrames* running(const QWidget* view, const QString& key);

    const LazyFrames& frames() const { return frames_; }
    std::size_t shown() const { return shown_; }
    Clock::Duration duration() const { return duration_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContentFrames(QWidget* view, const QString& key, LazyFrames frames, Clock::Duration duration);
    static QString objectNameFor(const QString& key);
    QCoro::Task<void> run(Clock& clock);
    // Deletes the set.
    void finish();
    // The widgets under the view draw under every frame again.
    void dropBackdrop();

    QPointer<QWidget> view_;
    FrameBackdrop* backdrop_ = nullptr;
    LazyFrames frames_;
    Clock::Duration duration_;
    std::size_t shown_ = 0;
};

} // namespace tf::kit
