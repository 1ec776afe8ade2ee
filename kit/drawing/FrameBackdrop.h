#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <vector>

class QPainter;
class QRegion;
class QWidget;

namespace tf::kit {

// What lies under a see-through view while frames are shown on it, kept
// from the window's own pixels: with it kept, the view is marked opaque, so
// that a new frame repaints the view alone instead of every widget under
// it. Kept anew, after the widgets under the view have drawn again, when
// one of them draws near the view, moves, shows, hides or changes its
// stacking, and when the view moves, is drawn in part or is drawn outside
// the window (a picture of it). One change goes unseen until the frames
// end: a widget under the view that redraws only a part lying wholly
// inside it, as Qt then draws nothing. A view that is opaque by itself
// keeps nothing. Main thread only.
class FrameBackdrop : public QObject {
public:
    FrameBackdrop(QWidget* view, QObject* parent);

    // In the view's paint event, before a frame is drawn over it: draws
    // what is kept, or keeps what the widgets under it have just drawn.
    void paintUnder(QPainter& painter, const QRegion& region);
    // The view draws itself, and the widgets under it draw, again.
    void release();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchUnder(QWidget* widget);
    void watchAll(QWidget* widget);
    void keep(QPainter& painter, const QRegion& region);
    void renewSoon();
    void drawKept(QPainter& painter);
    bool paintsWindow(QPainter& painter) const;
    QPoint placeInWindow() const;
    bool drawsNear(QWidget* widget, const QRect& rect) const;

    QPointer<QWidget> view_;
    QImage kept_;
    QPoint keptAt_;
    std::vector<QPointer<QWidget>> watched_;
    bool opaque_ = false;
    bool renewing_ = false;
};

} // namespace tf::kit
