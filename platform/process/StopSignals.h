#pragma once

#include <QObject>

class QSocketNotifier;

namespace tf {

// Turns SIGINT and SIGTERM into a Qt signal, so that a program stops
// through its event loop (destructors run, the database closes) instead of
// dying in the middle of a write. A second signal of the same kind kills
// as usual. One at a time per process; the default handlers come back when
// it is destroyed.
class StopSignals : public QObject {
    Q_OBJECT
public:
    // Throws TfError when the handlers cannot be installed.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested(int signalNumber);

private:
    void drain();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tf
