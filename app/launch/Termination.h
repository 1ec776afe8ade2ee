#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

namespace tf::app {

class AppModel;

// The one way the program quits (the menu, SIGINT and SIGTERM, the end of
// the desktop session): signed out, at once; in a session, one last sync
// round pushes what is queued, the model shuts down, then the program ends.
// Events keep running meanwhile; a request while one runs waits for it.
// The round is bounded by the transport's own time-outs, not by a limit here.
class Termination : public QObject {
    Q_OBJECT

public:
    Termination(std::function<AppModel*()> model, std::function<void()> quit, QObject* parent = nullptr);

    void request();
    bool running() const { return running_; }

signals:
    // Just before the program is told to end.
    void quitting();

private:
    QCoro::Task<void> lastRound();
    // Waits, five seconds at most, for the page saves under way.
    static QCoro::Task<void> savesStored();
    void finish();

    std::function<AppModel*()> model_;
    std::function<void()> quit_;
    bool running_ = false;
    bool finished_ = false;
};

} // namespace tf::app
