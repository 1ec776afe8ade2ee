#pragma once

// The paint events the widgets under one widget receive, so that a driver
// times a step until the window has drawn it, once, as the screen would,
// instead of rendering it again by hand after the event loop has painted.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace tf::bench {

class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget& root) : root_(root) { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCount() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count() const { return count_; }
    // Turns the event loop until something under the root has painted since
    // the count was `before`.
    void waitSince(int before) const
    {
        while (count_ == before) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget == &root_ || root_.isAncestorOf(widget)) {
                ++count_;
            }
        }
        return false;
    }

private:
    QWidget& root_;
    int count_ = 0;
};

} // namespace tf::bench
