#pragma once

// Test code only: the largest area one paint of a widget covered, to tell a
// redraw of what changed from a redraw of the whole widget.

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tf::testing {

class LargestPaint : public QObject {
public:
    explicit LargestPaint(QWidget* widget) { widget->installEventFilter(this); }

    // Since the widget was watched or last asked.
    int take() { return std::exchange(largest_, 0); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRect rect = static_cast<QPaintEvent*>(event)->rect();
            largest_ = std::max(largest_, rect.width() * rect.height());
        }
        return false;
    }

private:
    int largest_ = 0;
};

} // namespace tf::testing
