#pragma once

#include <QObject>

class QWidget;

namespace tf::app {

// Notes in the run's records when a window first paints, timed from the
// program's start, then stops watching.
class FirstPaintWatch : public QObject {
public:
    static void watch(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit FirstPaintWatch(QWidget& window);
};

} // namespace tf::app
