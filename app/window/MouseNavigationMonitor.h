#pragma once

#include <QObject>

namespace tf::app {

// The one application-wide watch of the back and forward mouse buttons: a
// release over a main window moves its model back or forward (even with
// nowhere to go) and goes no further; over any other window it passes.
class MouseNavigationMonitor : public QObject {
    Q_OBJECT

public:
    // Installs it on the application once; later calls change nothing.
    static MouseNavigationMonitor* install();
    static MouseNavigationMonitor* installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MouseNavigationMonitor(QObject* parent);
};

} // namespace tf::app
